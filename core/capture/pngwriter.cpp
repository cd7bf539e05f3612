/*
 * Builds a PNG in one byte array: signature, header, optional resolution, image data and end
 * chunk, in that order. The image is first brought to a layout whose rows can be read directly,
 * and checked for opacity, which settles whether three or four channels are written. Rows are then
 * filtered one at a time and fed to a single deflate stream that writes straight into the output.
 * A failure there discards the whole result, so a caller gets a complete file or nothing.
 */
#include "pngwriter.h"

#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// The order of the channels in memory and whether colour is multiplied by alpha: what filterRow
// must know to read a pixel.
enum class PixelLayout { Argb32, Argb32Premultiplied, Rgba8888, Rgba8888Premultiplied };

// An image whose rows can be read in one of the four layouts. The header and the rows both take
// their channel count from opaque, so the two agree.
struct Source
{
    QImage image;
    PixelLayout layout;
    bool opaque;
};

// These formats leave the fourth byte unused, so it must not be read as alpha.
bool isOpaqueLayout(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_RGBX8888;
}

PixelLayout layoutOf(QImage::Format format)
{
    switch (format) {
    case QImage::Format_ARGB32_Premultiplied:
        return PixelLayout::Argb32Premultiplied;
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBX8888:
        return PixelLayout::Rgba8888;
    case QImage::Format_RGBA8888_Premultiplied:
        return PixelLayout::Rgba8888Premultiplied;
    // Serves RGB32 and ARGB32, which are read alike, and relies on prepare having converted the
    // formats not listed there.
    default:
        return PixelLayout::Argb32;
    }
}

// Stops at the first pixel that is not opaque, so only an opaque image pays for the full scan.
bool everyPixelOpaque(const QImage& image, PixelLayout layout)
{
    const bool argb = layout == PixelLayout::Argb32 || layout == PixelLayout::Argb32Premultiplied;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const uchar*>(image.constScanLine(y));
        if (argb) {
            const auto* pixels = reinterpret_cast<const QRgb*>(row);
            for (int x = 0; x < image.width(); ++x) {
                if (qAlpha(pixels[x]) != 255)
                    return false;
            }
        } else {
            for (int x = 0; x < image.width(); ++x) {
                // These formats fix the byte order in memory, so alpha is byte 3 on any machine;
                // the QRgb above is a native 32-bit word.
                if (row[x * 4 + 3] != 255)
                    return false;
            }
        }
    }
    return true;
}

Source prepare(const QImage& image)
{
    static const QImage::Format direct[] = {QImage::Format_RGB32, QImage::Format_ARGB32,
                                            QImage::Format_ARGB32_Premultiplied, QImage::Format_RGBX8888,
                                            QImage::Format_RGBA8888, QImage::Format_RGBA8888_Premultiplied};
    const bool taken = std::find(std::begin(direct), std::end(direct), image.format()) != std::end(direct);
    // An image in a direct format is shared, not copied. The others are converted, which also
    // brings deeper channels down to 8 bits.
    Source source{taken ? image : image.convertToFormat(QImage::Format_ARGB32), PixelLayout::Argb32, false};
    source.layout = layoutOf(source.image.format());
    // The format is asked first, which spares RGB32 the scan and keeps its unused byte out of the
    // decision. An ARGB32 image with alpha 255 throughout is written as RGB, one byte less per
    // pixel before compression.
    source.opaque = isOpaqueLayout(source.image.format()) || everyPixelOpaque(source.image, source.layout);
    return source;
}

// One row in straight 8-bit channels, then filtered with SUB: each byte less the byte one pixel left.
void filterRow(const Source& source, int y, uchar* straight, uchar* out)
{
    const int width = source.image.width();
    const int channels = source.opaque ? 3 : 4;
    const uchar* row = source.image.constScanLine(y);
    uchar* p = straight;
    switch (source.layout) {
    case PixelLayout::Argb32:
    case PixelLayout::Argb32Premultiplied: {
        // At alpha 255 premultiplied and straight colour are the same, so an opaque image skips
        // the conversion.
        const bool premultiplied = source.layout == PixelLayout::Argb32Premultiplied && !source.opaque;
        const auto* pixels = reinterpret_cast<const QRgb*>(row);
        for (int x = 0; x < width; ++x) {
            // PNG stores straight colour: a premultiplied red of 64 at alpha 128 is written as
            // 128.
            const QRgb pixel = premultiplied ? qUnpremultiply(pixels[x]) : pixels[x];
            p[0] = uchar(qRed(pixel));
            p[1] = uchar(qGreen(pixel));
            p[2] = uchar(qBlue(pixel));
            if (channels == 4)
                p[3] = uchar(qAlpha(pixel));
            p += channels;
        }
        break;
    }
    case PixelLayout::Rgba8888:
    case PixelLayout::Rgba8888Premultiplied: {
        const bool premultiplied = source.layout == PixelLayout::Rgba8888Premultiplied && !source.opaque;
        for (int x = 0; x < width; ++x) {
            const uchar* in = row + x * 4;
            if (premultiplied && in[3] != 255) {
                const QRgb pixel = qUnpremultiply(qRgba(in[0], in[1], in[2], in[3]));
                p[0] = uchar(qRed(pixel));
                p[1] = uchar(qGreen(pixel));
                p[2] = uchar(qBlue(pixel));
            } else {
                std::memcpy(p, in, 3);
            }
            if (channels == 4)
                p[3] = in[3];
            p += channels;
        }
        break;
    }
    }
    const int bytes = width * channels;
    // 1 is PNG's number for the SUB filter. The RGB pixels (10, 20, 30) and (13, 18, 30) become 1,
    // 10, 20, 30, 3, 254, 0, as the differences wrap modulo 256.
    out[0] = 1;
    // The first pixel has no left neighbour and goes in unchanged. The differences are taken
    // between unfiltered bytes, hence the separate straight buffer.
    std::memcpy(out + 1, straight, size_t(channels));
    for (int i = channels; i < bytes; ++i)
        out[1 + i] = uchar(straight[i] - straight[i - channels]);
}

void appendBigEndian(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

void appendChunk(QByteArray& out, const char* type, const QByteArray& data)
{
    appendBigEndian(out, quint32(data.size()));
    // The length written above counts the data alone, while the CRC covers type and data, so its
    // start is noted after the length.
    const qsizetype start = out.size();
    out.append(type, 4);
    out.append(data);
    const auto* typed = reinterpret_cast<const Bytef*>(out.constData() + start);
    appendBigEndian(out, quint32(crc32(0, typed, uInt(data.size() + 4))));
}

QByteArray headerData(const QImage& image, bool opaque)
{
    QByteArray header;
    appendBigEndian(header, quint32(image.width()));
    appendBigEndian(header, quint32(image.height()));
    header.append(char(8));               // bit depth
    header.append(char(opaque ? 2 : 6));  // truecolour, with alpha when not opaque
    header.append(3, char(0));            // deflate, adaptive filtering, no interlace
    return header;
}

QByteArray physicalDimensions(const QImage& image)
{
    QByteArray data;
    appendBigEndian(data, quint32(image.dotsPerMeterX()));
    appendBigEndian(data, quint32(image.dotsPerMeterY()));
    data.append(char(1));  // unit: metre
    return data;
}

// Appends the IDAT chunk by deflating straight into the output, then patches its length and CRC.
bool appendImageData(QByteArray& out, const Source& source, int level)
{
    const int channels = source.opaque ? 3 : 4;
    // One byte more for the filter number: 100 opaque pixels make 301 bytes. The product is formed
    // in qsizetype, so a large image does not overflow int.
    const qsizetype rowBytes = qsizetype(source.image.width()) * channels + 1;
    const qsizetype rawBytes = rowBytes * source.image.height();

    z_stream stream{};
    // Window bits of 15 keep the zlib header and checksum that PNG expects around the deflated
    // data.
    if (deflateInit2(&stream, level, Z_DEFLATED, 15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    // Positions are kept as offsets, because the resizes below may move the buffer.
    const qsizetype lengthAt = out.size();
    // Reserves four bytes for the length, known only after compression, and four for the type.
    out.append(8, char(0));
    std::memcpy(out.data() + lengthAt + 4, "IDAT", 4);
    const qsizetype dataAt = out.size();
    const qsizetype bound = qsizetype(deflateBound(&stream, uLong(rawBytes)));
    // One IDAT chunk holds it all, and a chunk's length is below 2^31.
    if (bound > std::numeric_limits<qint32>::max()) {
        deflateEnd(&stream);
        return false;
    }
    // Room for the worst case, so deflate does not run out of output and takes in each row whole.
    // That lets one filtered buffer serve all rows.
    out.resize(dataAt + bound);

    QByteArray straight(rowBytes, Qt::Uninitialized);
    QByteArray filtered(rowBytes, Qt::Uninitialized);
    // out must not grow between here and the end of the loop, or next_out would point into the old
    // memory.
    stream.next_out = reinterpret_cast<Bytef*>(out.data() + dataAt);
    stream.avail_out = uInt(bound);
    bool ok = true;
    for (int y = 0; y < source.image.height() && ok; ++y) {
        filterRow(source, y, reinterpret_cast<uchar*>(straight.data()), reinterpret_cast<uchar*>(filtered.data()));
        stream.next_in = reinterpret_cast<Bytef*>(filtered.data());
        stream.avail_in = uInt(rowBytes);
        const bool last = y == source.image.height() - 1;
        // Z_FINISH on the last row closes the stream and has to report Z_STREAM_END; the rows
        // before it report Z_OK. Another result ends the loop.
        const int result = deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
        ok = last ? result == Z_STREAM_END : result == Z_OK;
    }
    const qsizetype compressed = qsizetype(stream.total_out);
    deflateEnd(&stream);
    if (!ok)
        return false;
    // Cuts off the unused part of the worst-case room, so that the CRC follows the data directly.
    out.resize(dataAt + compressed);
    qToBigEndian(quint32(compressed), out.data() + lengthAt);
    const auto* typed = reinterpret_cast<const Bytef*>(out.constData() + lengthAt + 4);
    appendBigEndian(out, quint32(crc32(0, typed, uInt(compressed + 4))));
    return true;
}

}

QByteArray PngWriter::encode(const QImage& image, int compressionLevel)
{
    if (image.isNull())
        return {};
    const Source source = prepare(image);
    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    appendChunk(out, "IHDR", headerData(source.image, source.opaque));
    // PNG wants pHYs before the image data. The resolution comes from the caller's image, and one
    // of 0 or below on either axis is left out.
    if (image.dotsPerMeterX() > 0 && image.dotsPerMeterY() > 0)
        appendChunk(out, "pHYs", physicalDimensions(image));
    // After a failure out may hold half a chunk, so none of it is returned.
    if (!appendImageData(out, source, compressionLevel))
        return {};
    appendChunk(out, "IEND", {});
    return out;
}
