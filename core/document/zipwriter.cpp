/*
 * Writes a zip archive front to back without seeking: each entry's header and ready-made bytes go
 * straight to the device, while its central directory record collects in memory. Finishing appends
 * that directory and the end records, so entries must all be added first. A running offset,
 * advanced by each successful write, supplies the positions the directory records. The first
 * failure sticks: every later add or finish then returns false.
 */
#include "zipwriter.h"

#include <QIODevice>

#include <cerrno>

namespace {

constexpr quint32 kLocalHeaderSignature = 0x04034b50;
constexpr quint32 kCentralHeaderSignature = 0x02014b50;
constexpr quint32 kEndSignature = 0x06054b50;
constexpr quint32 kZip64EndSignature = 0x06064b50;
constexpr quint32 kZip64LocatorSignature = 0x07064b50;
constexpr quint16 kUtf8NameFlag = 0x0800;
constexpr quint16 kDeflated = 8;
constexpr quint16 kVersion = 20;
constexpr quint16 kZip64Version = 45;
constexpr quint64 kMax32 = 0xffffffff;
constexpr quint64 kMax16 = 0xffff;
// Data this small goes out with its header in one write.
constexpr qint64 kJoinedWriteSize = 16 * 1024;

// Appends the lowest width bytes, low byte first, and silently drops the rest, so a value too
// large for its field has to be capped or refused beforehand.
void put(QByteArray& bytes, quint64 value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes.append(char((value >> (8 * i)) & 0xff));
}

// The general purpose bits minizip derives from the level: how hard the data was deflated.
quint16 flagFor(int level)
{
    // Set for every entry, so readers take the name's bytes as UTF-8; the caller has to pass them
    // in that encoding.
    quint16 flag = kUtf8NameFlag;
    if (level == 8 || level == 9)
        flag |= 2;
    else if (level == 2)
        flag |= 4;
    else if (level == 1)
        flag |= 6;
    return flag;
}

}

ZipWriter::ZipWriter(QIODevice* device)
    : m_device(device)
{
}

// Packs the date into the high 16 bits and the time into the low 16. The year may be full or
// counted from 1900: 2024 and 124 both become 44. Months run from 1 to 12, and seconds are halved,
// so an odd one is lost. For 2024-05-17 13:45:30 the date is 17 + 160 + 22528 = 0x58B1 and the
// time 15 + 1440 + 26624 = 0x6DAF, giving 0x58B16DAF.
quint32 ZipWriter::dosTime(int year, int month, int day, int hour, int minute, int second)
{
    int years = year;
    if (years >= 1980)
        years -= 1980;
    else if (years >= 80)
        years -= 80;
    const quint32 date = quint32(day + 32 * month + 512 * years);
    const quint32 time = quint32(second / 2 + 32 * minute + 2048 * hour);
    return (date << 16) | time;
}

bool ZipWriter::write(const char* data, qint64 length)
{
    if (m_failed || length == 0)
        return !m_failed;
    // Cleared first, so that a device failing without setting errno reports 0 and not the code of
    // some earlier, unrelated call.
    errno = 0;
    // A short write counts as a failure too: part of the data may be in the file by then, and the
    // offset no longer tells where the next header would land.
    if (m_device->write(data, length) != length) {
        m_failed = true;
        m_errorCode = errno;
    } else {
        m_offset += quint64(length);
    }
    return !m_failed;
}

bool ZipWriter::add(const Entry& entry, const char* data)
{
    // Sizes stay below 0xffffffff because that value in a 32-bit field points readers to a zip64
    // field, which is written here for offsets only. A refused entry fails the whole archive, not
    // just itself, though nothing of it is written.
    if (m_failed || entry.name.size() > qsizetype(kMax16) || quint64(entry.size) >= kMax32
        || quint64(entry.compressedSize) >= kMax32 || entry.size < 0 || entry.compressedSize < 0) {
        m_failed = true;
        return false;
    }
    const quint16 method = entry.level == 0 ? 0 : kDeflated;
    const quint16 flag = flagFor(entry.level);
    // Taken before the writes below move the offset on: the directory needs the place where this
    // header starts.
    const quint64 headerOffset = m_offset;

    QByteArray header;
    header.reserve(30 + entry.name.size() + (entry.compressedSize < kJoinedWriteSize ? entry.compressedSize : 0));
    put(header, kLocalHeaderSignature, 4);
    put(header, kVersion, 2);
    put(header, flag, 2);
    put(header, method, 2);
    put(header, entry.dosTime, 4);
    put(header, entry.crc, 4);
    put(header, quint64(entry.compressedSize), 4);
    put(header, quint64(entry.size), 4);
    put(header, quint64(entry.name.size()), 2);
    // Length of the extra field, which local headers here never have.
    put(header, 0, 2);
    header.append(entry.name);
    if (entry.compressedSize < kJoinedWriteSize) {
        header.append(data, entry.compressedSize);
        if (!write(header.constData(), header.size()))
            return false;
    } else if (!write(header.constData(), header.size()) || !write(data, entry.compressedSize)) {
        return false;
    }

    // A header beyond 4 GiB keeps its offset in a zip64 field, and the record says it needs zip64.
    const bool farOffset = headerOffset >= kMax32;
    // Reached only once header and data are written, so the directory lists no entry whose write
    // failed.
    put(m_directory, kCentralHeaderSignature, 4);
    put(m_directory, farOffset ? kZip64Version : 0, 2);
    put(m_directory, farOffset ? kZip64Version : kVersion, 2);
    put(m_directory, flag, 2);
    put(m_directory, method, 2);
    put(m_directory, entry.dosTime, 4);
    put(m_directory, entry.crc, 4);
    put(m_directory, quint64(entry.compressedSize), 4);
    put(m_directory, quint64(entry.size), 4);
    put(m_directory, quint64(entry.name.size()), 2);
    // The extra field appended after the name: 2 bytes of id, 2 of length and 8 of offset.
    put(m_directory, farOffset ? 12 : 0, 2);
    put(m_directory, 0, 2); // comment
    put(m_directory, 0, 2); // disk
    put(m_directory, 0, 2); // internal attributes
    put(m_directory, 0, 4); // external attributes
    put(m_directory, farOffset ? kMax32 : headerOffset, 4);
    m_directory.append(entry.name);
    if (farOffset) {
        put(m_directory, 1, 2);
        put(m_directory, 8, 2);
        put(m_directory, headerOffset, 8);
    }
    ++m_count;
    return true;
}

bool ZipWriter::finish()
{
    // The directory starts where the last entry's data ended; this has to be read before the final
    // write advances the offset.
    const quint64 directoryOffset = m_offset;
    const quint64 directorySize = quint64(m_directory.size());
    QByteArray end = m_directory;
    // Counts and offsets that do not fit the end record stand in zip64 end records as well (minizip's
    // writer leaves them out for a count alone, and readers then see 65,535 entries).
    if (directoryOffset >= kMax32 || m_count > kMax16) {
        const quint64 recordOffset = directoryOffset + directorySize;
        put(end, kZip64EndSignature, 4);
        // The record's size without its first 12 bytes, the signature and this field: 2 + 2 + 4 +
        // 4 + 4 × 8 = 44. It has to change with the fields below.
        put(end, 44, 8);
        put(end, kZip64Version, 2);
        put(end, kZip64Version, 2);
        put(end, 0, 4);
        put(end, 0, 4);
        put(end, m_count, 8);
        put(end, m_count, 8);
        put(end, directorySize, 8);
        put(end, directoryOffset, 8);
        put(end, kZip64LocatorSignature, 4);
        put(end, 0, 4);
        // The zip64 record stands right behind the directory, and readers find it through this
        // offset.
        put(end, recordOffset, 8);
        put(end, 1, 4);
    }
    put(end, kEndSignature, 4);
    put(end, 0, 2);
    put(end, 0, 2);
    put(end, qMin(m_count, kMax16), 2);
    put(end, qMin(m_count, kMax16), 2);
    put(end, directorySize, 4);
    put(end, qMin(directoryOffset, kMax32), 4);
    put(end, 0, 2); // comment
    m_directory.clear();
    // Directory and end records go out in one write. It returns false if an earlier add failed,
    // and the device is not flushed here.
    return write(end.constData(), end.size());
}
