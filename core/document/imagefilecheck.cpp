#include "imagefilecheck.h"

#include <QByteArray>
#include <QFile>
#include <QtEndian>

#include <cstring>

namespace {

const QByteArray kPngSignature("\x89PNG\r\n\x1a\n", 8);
constexpr qint64 kPngChunkFrame = 12; // length, type and CRC
constexpr qint64 kPngHeaderLength = 13;
// Deflate gives back at most this many bytes for each byte it reads.
constexpr qint64 kDeflateMaxRatio = 1032;
// The zlib header and checksum around the deflated data.
constexpr qint64 kZlibFrame = 6;
constexpr quint8 kMarker = 0xff;
constexpr quint8 kStartOfImage = 0xd8;
constexpr quint8 kEndOfImage = 0xd9;
constexpr quint8 kStartOfScan = 0xda;
// More than any profile or camera data holds; the decoder keeps comment segments in memory.
constexpr qint64 kMaxJpegSegmentBytes = 64 * 1024 * 1024;
// More entropy-coded bytes per sample than the coarsest coding with every byte stuffed takes.
constexpr qint64 kMaxJpegScanBytesPerSample = 8;
constexpr qint64 kJpegScanAllowance = 1024 * 1024;
constexpr qint64 kMaxJpegStrayBytes = 1024 * 1024;
constexpr qint64 kRiffHeaderSize = 8;

QString cutShort()
{
    return QStringLiteral("the file is cut short");
}

ImageFileCheck::Finding tooLarge()
{
    return {QStringLiteral("it holds far more bytes than its image"), true};
}

// The bytes of an image's pixels before their rows are filtered, from its header chunk.
qint64 pngPixelBytes(const QByteArray& header)
{
    if (header.size() < kPngHeaderLength)
        return 0;
    const qint64 width = qFromBigEndian<quint32>(header.constData());
    const qint64 height = qFromBigEndian<quint32>(header.constData() + 4);
    const int depth = quint8(header.at(8));
    const int channels = [type = quint8(header.at(9))] {
        switch (type) {
        case 2: return 3;
        case 4: return 2;
        case 6: return 4;
        default: return 1;
        }
    }();
    return height * ((width * depth * channels + 7) / 8);
}

// Its chunks up to the end chunk, with deflated data that can hold the pixels its header declares.
QString pngDamage(QIODevice& device)
{
    const qint64 size = device.size();
    qint64 at = kPngSignature.size();
    qint64 pixelBytes = 0;
    qint64 dataBytes = 0;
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
        if (type == "IHDR") {
            pixelBytes = pngPixelBytes(device.read(kPngHeaderLength));
        } else if (type == "IDAT") {
            dataBytes += length;
        } else if (type == "IEND") {
            if (dataBytes == 0)
                return QStringLiteral("it holds no image data");
            if (qMax<qint64>(dataBytes - kZlibFrame, 0) * kDeflateMaxRatio < pixelBytes)
                return QStringLiteral("it holds too little image data for its size");
            return QString();
        }
    }
    return cutShort();
}

// The bytes of a device read forward in blocks, any distance skipped by seeking.
class ForwardReader
{
public:
    explicit ForwardReader(QIODevice& device)
        : m_device(device)
    {
    }

    qint64 position() const { return m_start + m_at; }
    // Whether count bytes from the position are in the block, reading the next one when they are not.
    bool has(qint64 count)
    {
        if (m_at + count <= m_block.size())
            return true;
        m_start += m_at;
        m_at = 0;
        if (!m_device.seek(m_start))
            return false;
        m_block = m_device.read(qMax(count, kBlockSize));
        return m_block.size() >= count;
    }
    quint8 byteAt(qint64 offset) const { return quint8(m_block.at(m_at + offset)); }
    quint16 wordAt(qint64 offset) const { return qFromBigEndian<quint16>(m_block.constData() + m_at + offset); }
    void skip(qint64 count) { m_at += count; }
    // Up to the next marker byte in the block, or to its end.
    void skipToMarker()
    {
        const void* found = std::memchr(m_block.constData() + m_at, kMarker, size_t(m_block.size() - m_at));
        m_at = found ? static_cast<const char*>(found) - m_block.constData() : m_block.size();
    }

private:
    static constexpr qint64 kBlockSize = 64 * 1024;
    QIODevice& m_device;
    QByteArray m_block;
    qint64 m_start = 0;
    qint64 m_at = 0;
};

bool isFrameMarker(quint8 marker)
{
    return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

// The segments up to the first scan, each scan's data up to the marker that ends it, and so on to the
// end marker; only a file that ends before it is damaged, or one whose segments or scans run far past
// what its image can take. Nothing after the end marker is read.
ImageFileCheck::Finding jpegDamage(QIODevice& device)
{
    ForwardReader reader(device);
    reader.skip(2);
    bool inScan = false;
    qint64 segmentBytes = 0;
    qint64 strayBytes = 0;
    qint64 maxScanBytes = kJpegScanAllowance;
    for (;;) {
        // What is not a segment: scan data, markers, fill and stray bytes.
        if (reader.position() - segmentBytes > maxScanBytes)
            return tooLarge();
        if (!reader.has(2))
            return {cutShort()};
        // Within a scan its data; between segments stray bytes, which decoders step over, a few of them.
        if (reader.byteAt(0) != kMarker) {
            const qint64 from = reader.position();
            reader.skipToMarker();
            strayBytes += inScan ? 0 : reader.position() - from;
            if (strayBytes > kMaxJpegStrayBytes)
                return tooLarge();
            continue;
        }
        const quint8 marker = reader.byteAt(1);
        // A fill byte before a marker; within a scan a stuffed zero. Restart and temporary markers stand
        // alone, without a length.
        if (marker == kMarker) {
            reader.skip(1);
            continue;
        }
        if ((inScan && marker == 0x00) || marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) {
            reader.skip(2);
            continue;
        }
        if (marker == kEndOfImage)
            return {};
        if (!reader.has(4))
            return {cutShort()};
        const qint64 length = reader.wordAt(2);
        if (isFrameMarker(marker) && reader.has(10)) {
            const qint64 samples = qint64(reader.wordAt(5)) * reader.wordAt(7) * reader.byteAt(9);
            maxScanBytes += samples * kMaxJpegScanBytesPerSample;
        }
        segmentBytes += length;
        if (segmentBytes > kMaxJpegSegmentBytes)
            return tooLarge();
        reader.skip(2 + length);
        inScan = marker == kStartOfScan;
    }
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

ImageFileCheck::Finding ImageFileCheck::check(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return check(file);
}

ImageFileCheck::Finding ImageFileCheck::check(QIODevice& device)
{
    if (!device.seek(0))
        return {};
    const QByteArray head = device.peek(12);
    if (head.startsWith(kPngSignature))
        return {pngDamage(device)};
    if (head.size() >= 2 && quint8(head.at(0)) == kMarker && quint8(head.at(1)) == kStartOfImage)
        return jpegDamage(device);
    if (head.startsWith("RIFF") && head.mid(8, 4) == "WEBP")
        return {webpDamage(device)};
    return {};
}
