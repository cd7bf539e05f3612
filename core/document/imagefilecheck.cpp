#include "imagefilecheck.h"

#include <QByteArray>
#include <QFile>
#include <QtEndian>

namespace {

const QByteArray kPngSignature("\x89PNG\r\n\x1a\n", 8);
constexpr qint64 kPngChunkFrame = 12; // length, type and CRC
constexpr quint8 kMarker = 0xff;
constexpr quint8 kStartOfImage = 0xd8;
constexpr quint8 kEndOfImage = 0xd9;
constexpr quint8 kStartOfScan = 0xda;
constexpr qint64 kRiffHeaderSize = 8;

QString cutShort()
{
    return QStringLiteral("the file is cut short");
}

QString pngDamage(QIODevice& device)
{
    const qint64 size = device.size();
    qint64 at = kPngSignature.size();
    bool hasData = false;
    while (at + kPngChunkFrame <= size) {
        if (!device.seek(at))
            return cutShort();
        const QByteArray head = device.read(8);
        if (head.size() != 8)
            return cutShort();
        const qint64 length = qFromBigEndian<quint32>(head.constData());
        const QByteArray type = head.mid(4, 4);
        at += kPngChunkFrame + length;
        if (at > size)
            return cutShort();
        if (type == "IDAT")
            hasData = hasData || length > 0;
        else if (type == "IEND")
            return hasData ? QString() : QStringLiteral("it holds no image data");
    }
    return cutShort();
}

// The segments up to the first scan, each scan's data up to the marker that ends it, and so on to the
// end marker; only a file that ends before it is damaged.
QString jpegDamage(QIODevice& device)
{
    const QByteArray bytes = device.readAll();
    const auto byteAt = [&bytes](qsizetype at) { return quint8(bytes.at(at)); };
    qsizetype at = 2;
    bool inScan = false;
    while (at + 1 < bytes.size()) {
        // Within a scan its data; between segments stray bytes, which decoders step over.
        if (byteAt(at) != kMarker) {
            at = bytes.indexOf(char(kMarker), at);
            if (at < 0)
                return cutShort();
            continue;
        }
        const quint8 marker = byteAt(at + 1);
        // A fill byte before a marker; within a scan a stuffed zero. Restart and temporary markers stand
        // alone, without a length.
        if (marker == kMarker) {
            ++at;
            continue;
        }
        if ((inScan && marker == 0x00) || marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) {
            at += 2;
            continue;
        }
        if (marker == kEndOfImage)
            return QString();
        if (at + 3 >= bytes.size())
            return cutShort();
        const qsizetype length = qFromBigEndian<quint16>(bytes.constData() + at + 2);
        at += 2 + length;
        inScan = marker == kStartOfScan;
    }
    return cutShort();
}

QString webpDamage(QIODevice& device)
{
    const QByteArray head = device.read(kRiffHeaderSize);
    if (head.size() != kRiffHeaderSize)
        return cutShort();
    const qint64 declared = qFromLittleEndian<quint32>(head.constData() + 4);
    return device.size() < kRiffHeaderSize + declared ? cutShort() : QString();
}

}

QString ImageFileCheck::damage(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return damage(file);
}

QString ImageFileCheck::damage(QIODevice& device)
{
    if (!device.seek(0))
        return QString();
    const QByteArray head = device.peek(12);
    if (head.startsWith(kPngSignature))
        return pngDamage(device);
    if (head.size() >= 2 && quint8(head.at(0)) == kMarker && quint8(head.at(1)) == kStartOfImage)
        return jpegDamage(device);
    if (head.startsWith("RIFF") && head.mid(8, 4) == "WEBP")
        return webpDamage(device);
    return QString();
}
