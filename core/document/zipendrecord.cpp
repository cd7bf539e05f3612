/*
 * Reads the start and the tail of a device to find a zip's end record, and turns what it found
 * into a reason a user can read. The reader fills one record and returns it early at the first
 * step that fails, so fields not reached keep their defaults; the failure text is then chosen from
 * those fields alone, without touching the device again.
 */
#include "zipendrecord.h"

#include <QByteArray>
#include <QIODevice>

namespace {

constexpr qint64 kEndRecordSize = 22;
// The end record is followed by a comment of at most 65,535 bytes.
constexpr qint64 kMaxTailSize = kEndRecordSize + 65535;
constexpr qint64 kZip64LocatorSize = 20;
const char kEndSignature[] = "PK\x05\x06";
const char kZip64LocatorSignature[] = "PK\x06\x07";
const char kLocalHeaderSignature[] = "PK\x03\x04";

quint64 littleEndian(const QByteArray& bytes, qsizetype at, int size)
{
    // Goes from the highest byte down, so bytes 34 12 give 0x1234. The cast to quint8 keeps a byte
    // of 0x80 or more from being sign-extended into the upper bits.
    quint64 value = 0;
    for (int index = size - 1; index >= 0; --index)
        value = (value << 8) | quint8(bytes.at(at + index));
    return value;
}

}

ZipEndRecord ZipEndRecord::read(QIODevice& device)
{
    ZipEndRecord record;
    record.m_fileSize = device.size();
    if (record.m_fileSize <= 0 || !device.seek(0))
        return record;
    const QByteArray head = device.read(4);
    record.m_startsAsArchive = head == QByteArray(kLocalHeaderSignature) || head == QByteArray(kEndSignature);
    // At most 65,577 bytes: the 20 beyond the longest end record keep a zip64 locator in view even
    // when the comment has its full length. A smaller file is read whole.
    const qint64 tailSize = qMin(record.m_fileSize, kMaxTailSize + kZip64LocatorSize);
    if (!device.seek(record.m_fileSize - tailSize))
        return record;
    const QByteArray tail = device.read(tailSize);
    if (tail.size() != tailSize)
        return record;
    const qsizetype at = tail.lastIndexOf(kEndSignature, tail.size() - kEndRecordSize);
    if (at < 0 || tail.size() - at > kMaxTailSize)
        return record;
    record.m_found = true;
    // Turns the index in the tail into a file position: with 100,000 bytes, a tail of 65,577 and a
    // match at 65,555, the record stands at 99,978.
    record.m_position = quint64(record.m_fileSize - tailSize + at);
    const quint64 disk = littleEndian(tail, at + 4, 2);
    const quint64 directoryDisk = littleEndian(tail, at + 6, 2);
    const quint64 entriesOnDisk = littleEndian(tail, at + 8, 2);
    const quint64 entries = littleEndian(tail, at + 10, 2);
    record.m_directorySize = littleEndian(tail, at + 12, 4);
    record.m_directoryOffset = littleEndian(tail, at + 16, 4);
    record.m_zip64 = at >= kZip64LocatorSize && tail.mid(at - kZip64LocatorSize, 4) == QByteArray(kZip64LocatorSignature);
    // A zip64 archive counts its disks and entries in its own record.
    record.m_split = !record.m_zip64 && (disk != 0 || directoryDisk != 0 || entriesOnDisk != entries);
    return record;
}

QString ZipEndRecord::failure() const
{
    if (m_fileSize <= 0)
        return QStringLiteral("the file is empty");
    if (!m_found)
        return m_startsAsArchive ? QStringLiteral("the archive is cut short") : QStringLiteral("it is not a zip archive");
    if (m_split)
        return QStringLiteral("it is one part of an archive split over several files");
    // The directory has to end at or before the end record: offset 900 and size 200 with the
    // record at 1,000 means bytes are gone. Zip64 archives skip this test, as their 32-bit fields
    // may hold only placeholders.
    if (!m_zip64 && m_directoryOffset + m_directorySize > m_position)
        return QStringLiteral("parts of the archive are missing");
    return QStringLiteral("its list of entries is damaged");
}
