#include "jpegwriter.h"

#include "documentsavepool.h"

#include <QColorSpace>
#include <QFuture>
#include <QList>
#include <QThread>
#include <QtConcurrent/QtConcurrentMap>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace {

// Luma sampled at twice the chroma both ways: an MCU covers 16 x 16 pixels.
constexpr int kMcuSide = 16;
// A band holds at least this many MCU rows: below it, the cost of one more encoder outweighs the gain.
constexpr int kMinBandMcuRows = 4;
// The restart interval is a 16-bit count of MCUs.
constexpr int kMaxRestartInterval = 65535;

struct ErrorManager
{
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

[[noreturn]] void exitOnError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

void ignoreMessage(j_common_ptr, int) {}

// The output buffer of one encode; jpeg_mem_dest grows it with malloc.
struct MemoryDestination
{
    unsigned char* bytes = nullptr;
    unsigned long size = 0;
    ~MemoryDestination() { std::free(bytes); }
};

struct Band
{
    int top = 0;
    int rows = 0;
    bool first = false;
};

// Rows [band.top, band.top + band.rows) of a 32-bit image as a JPEG of their own; the first band carries
// the colour profile. libjpeg leaves through longjmp on an error, so nothing here owns anything the jump
// would skip but the destination, which outlives the jump.
bool encodeBand(const QImage& image, const Band& band, int quality, const QByteArray& profile,
                MemoryDestination* destination)
{
    jpeg_compress_struct info{};
    ErrorManager error{};
    info.err = jpeg_std_error(&error.base);
    error.base.error_exit = exitOnError;
    error.base.emit_message = ignoreMessage;
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &destination->bytes, &destination->size);
    info.image_width = JDIMENSION(image.width());
    info.image_height = JDIMENSION(band.rows);
    info.input_components = 4;
    // Format_RGB32 and its alpha forms lie in memory as B, G, R, X on little-endian machines.
    info.in_color_space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    info.comp_info[0].h_samp_factor = 2;
    info.comp_info[0].v_samp_factor = 2;
    info.density_unit = 1;
    info.X_density = UINT16(qBound(1, qRound(image.dotsPerMeterX() * 0.0254), 65535));
    info.Y_density = UINT16(qBound(1, qRound(image.dotsPerMeterY() * 0.0254), 65535));
    jpeg_start_compress(&info, TRUE);
    if (band.first && !profile.isEmpty())
        jpeg_write_icc_profile(&info, reinterpret_cast<const JOCTET*>(profile.constData()), uint(profile.size()));
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(image.constScanLine(band.top + int(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

QByteArray encodeBandBytes(const QImage& image, const Band& band, int quality, const QByteArray& profile)
{
    MemoryDestination destination;
    if (!encodeBand(image, band, quality, profile, &destination) || destination.bytes == nullptr)
        return {};
    return QByteArray(reinterpret_cast<const char*>(destination.bytes), qsizetype(destination.size));
}

// Where a band's markers stand: its frame header, its scan header and the entropy-coded data after it.
struct BandLayout
{
    qsizetype frameHeader = -1;
    qsizetype scanHeader = -1;
    qsizetype data = -1;
    qsizetype dataEnd = -1;
};

quint16 readBigEndian16(const QByteArray& bytes, qsizetype at)
{
    return quint16((quint8(bytes.at(at)) << 8) | quint8(bytes.at(at + 1)));
}

// Walks the marker segments from the start of image to the scan; the data runs to the end-of-image marker.
BandLayout layoutOf(const QByteArray& bytes)
{
    BandLayout layout;
    const qsizetype size = bytes.size();
    if (size < 4 || quint8(bytes.at(0)) != 0xFF || quint8(bytes.at(1)) != 0xD8 || quint8(bytes.at(size - 2)) != 0xFF
        || quint8(bytes.at(size - 1)) != 0xD9)
        return layout;
    qsizetype at = 2;
    while (at + 4 <= size && quint8(bytes.at(at)) == 0xFF) {
        const quint8 marker = quint8(bytes.at(at + 1));
        const qsizetype next = at + 2 + readBigEndian16(bytes, at + 2);
        if (marker == 0xC0)
            layout.frameHeader = at;
        if (marker == 0xDA) {
            layout.scanHeader = at;
            layout.data = next;
            layout.dataEnd = size - 2;
            break;
        }
        at = next;
    }
    if (layout.data < 0 || layout.data > layout.dataEnd || layout.frameHeader < 0)
        return {};
    return layout;
}

void appendBigEndian16(QByteArray* bytes, int value)
{
    bytes->append(char((value >> 8) & 0xFF));
    bytes->append(char(value & 0xFF));
}

// The first band's headers with the whole image's height and a restart interval of one band, then every
// band's data, a restart marker between two.
QByteArray joinBands(const QList<QByteArray>& bands, int height, int restartInterval)
{
    QList<BandLayout> layouts;
    qsizetype total = 16;
    for (const QByteArray& band : bands) {
        const BandLayout layout = layoutOf(band);
        if (layout.data < 0)
            return {};
        layouts.append(layout);
        total += layout.dataEnd - layout.data + 2;
    }
    const QByteArray& first = bands.constFirst();
    const BandLayout& head = layouts.constFirst();
    QByteArray joined;
    joined.reserve(total + head.data);
    joined.append(first.constData(), head.scanHeader);
    // The frame header: marker, length, precision, then the height.
    const qsizetype heightAt = head.frameHeader + 5;
    joined[heightAt] = char((height >> 8) & 0xFF);
    joined[heightAt + 1] = char(height & 0xFF);
    joined.append(char(0xFF));
    joined.append(char(0xDD));
    appendBigEndian16(&joined, 4);
    appendBigEndian16(&joined, restartInterval);
    joined.append(first.constData() + head.scanHeader, head.data - head.scanHeader);
    for (qsizetype i = 0; i < bands.size(); ++i) {
        if (i > 0) {
            joined.append(char(0xFF));
            joined.append(char(0xD0 + (i - 1) % 8));
        }
        joined.append(bands.at(i).constData() + layouts.at(i).data, layouts.at(i).dataEnd - layouts.at(i).data);
    }
    joined.append(char(0xFF));
    joined.append(char(0xD9));
    return joined;
}

QImage asThirtyTwoBit(const QImage& image)
{
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return image;
    default:
        return image.convertToFormat(QImage::Format_RGB32);
    }
}

}

QByteArray JpegWriter::encode(const QImage& source, int quality)
{
    if (source.isNull() || source.width() > JPEG_MAX_DIMENSION || source.height() > JPEG_MAX_DIMENSION)
        return {};
    const QImage image = asThirtyTwoBit(source);
    const QByteArray profile = image.colorSpace().isValid() ? image.colorSpace().iccProfile() : QByteArray();
    const int mcuColumns = (image.width() + kMcuSide - 1) / kMcuSide;
    const int mcuRows = (image.height() + kMcuSide - 1) / kMcuSide;
    const int wanted = qBound(1, mcuRows / kMinBandMcuRows, QThread::idealThreadCount());
    const int bandMcuRows = qMin((mcuRows + wanted - 1) / wanted, qMax(1, kMaxRestartInterval / mcuColumns));
    const int bandRows = bandMcuRows * kMcuSide;
    QList<Band> bands;
    for (int top = 0; top < image.height(); top += bandRows)
        bands.append({top, qMin(bandRows, image.height() - top), top == 0});
    if (bands.size() == 1)
        return encodeBandBytes(image, bands.constFirst(), quality, profile);
    const auto encodeOne = [&image, quality, &profile](const Band& band) {
        return encodeBandBytes(image, band, quality, profile);
    };
    const QFuture<QByteArray> encoded = QtConcurrent::mapped(DocumentSavePool::instance(), bands, encodeOne);
    DocumentSavePool::waitFor(QFuture<void>(encoded));
    return joinBands(encoded.results(), image.height(), bandMcuRows * mcuColumns);
}
