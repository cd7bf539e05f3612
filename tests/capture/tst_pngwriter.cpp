/*
 * Encodes small generated images with PngWriter and checks the bytes in two ways: Qt decodes them
 * again for the pixels and the resolution, and chunksOf() splits them for the chunk order and
 * checksums. sample() makes the input in the format a row asks for, with varying alpha or opaque.
 */
#include "pngwriter.h"

#include <QBuffer>
#include <QImageReader>
#include <QTest>
#include <QtEndian>

#include <zlib.h>

namespace {

// Straight colours with every alpha from 0 to 255 along the rows, or opaque ones.
QImage sample(QImage::Format format, bool withAlpha)
{
    // A row of 67 RGB888 pixels takes 201 bytes, which QImage pads to 204, so rows in that format
    // do not follow each other without a gap.
    QImage image(67, 13, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Alpha climbs by 4 along a row and by 1 from row to row: x = 63, y = 3 gives 255, and
            // x = 64, y = 0 wraps to 0.
            const int alpha = withAlpha ? (x * 4 + y) % 256 : 255;
            image.setPixel(x, y, qRgba((x * 3) % 256, (y * 17) % 256, (x * y) % 256, alpha));
        }
    }
    return image.convertToFormat(format);
}

struct Chunk
{
    QByteArray type;
    QByteArray data;
    bool crcMatches = false;
};

QList<Chunk> chunksOf(const QByteArray& png)
{
    QList<Chunk> chunks;
    // The first chunk follows the 8-byte signature. A chunk has 12 bytes besides its data: length,
    // type and checksum, 4 each.
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const quint32 length = qFromBigEndian<quint32>(png.constData() + at);
        // The checksum covers the type and the data but not the length field, so these two are cut
        // out together.
        const QByteArray typed = png.mid(at + 4, qsizetype(length) + 4);
        const quint32 crc = qFromBigEndian<quint32>(png.constData() + at + 8 + length);
        const auto* bytes = reinterpret_cast<const Bytef*>(typed.constData());
        chunks.append({typed.left(4), typed.mid(4), crc32(0, bytes, uInt(typed.size())) == crc});
        // A pHYs chunk with 9 bytes of data has its checksum at offset 17, and the next chunk
        // starts at offset 21.
        at += 12 + qsizetype(length);
    }
    return chunks;
}

}

// Our PNG writer: exact pixels in straight alpha, the right colour type, the resolution, sound chunks.
class tst_PngWriter : public QObject
{
    Q_OBJECT

private slots:
    void decodesToTheInputPixels_data()
    {
        QTest::addColumn<QImage::Format>("format");
        QTest::addColumn<bool>("withAlpha");
        QTest::addColumn<int>("colourType");
        // Colour type 6 is RGB with alpha and 2 is plain RGB. The opaque rows expect 2 even for
        // formats that have an alpha channel.
        QTest::newRow("ARGB32 premultiplied") << QImage::Format_ARGB32_Premultiplied << true << 6;
        QTest::newRow("RGBA8888 premultiplied") << QImage::Format_RGBA8888_Premultiplied << true << 6;
        QTest::newRow("ARGB32") << QImage::Format_ARGB32 << true << 6;
        QTest::newRow("RGBA8888") << QImage::Format_RGBA8888 << true << 6;
        QTest::newRow("RGB32") << QImage::Format_RGB32 << false << 2;
        QTest::newRow("opaque ARGB32 premultiplied") << QImage::Format_ARGB32_Premultiplied << false << 2;
        QTest::newRow("opaque RGBA8888") << QImage::Format_RGBA8888 << false << 2;
        QTest::newRow("RGB888, converted first") << QImage::Format_RGB888 << false << 2;
        QTest::newRow("RGBA64, converted first") << QImage::Format_RGBA64 << true << 6;
    }

    void decodesToTheInputPixels()
    {
        QFETCH(QImage::Format, format);
        QFETCH(bool, withAlpha);
        QFETCH(int, colourType);
        const QImage input = sample(format, withAlpha);
        const QByteArray png = PngWriter::encode(input);
        QVERIFY(png.startsWith("\x89PNG\r\n\x1a\n"));
        // Byte 25 is the colour type: 8 of signature, 8 of length and type, 4 of width, 4 of
        // height and 1 of bit depth come before it.
        QCOMPARE(int(png.at(25)), colourType);

        QImage decoded;
        QVERIFY(decoded.loadFromData(png, "PNG"));
        QCOMPARE(decoded.size(), input.size());
        // Compared premultiplied: every straight value that premultiplies to the input's is exact.
        QCOMPARE(decoded.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 input.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }

    void chunksCarryTheResolutionAndValidChecksums_data()
    {
        QTest::addColumn<int>("level");
        QTest::newRow("level 1") << 1;
        QTest::newRow("level 3") << 3;
    }

    void chunksCarryTheResolutionAndValidChecksums()
    {
        QFETCH(int, level);
        QImage input = sample(QImage::Format_ARGB32_Premultiplied, true);
        // The two directions differ, so swapped values would be noticed.
        input.setDotsPerMeterX(7559);
        input.setDotsPerMeterY(3780);
        const QByteArray png = PngWriter::encode(input, level);

        const QList<Chunk> chunks = chunksOf(png);
        QStringList types;
        for (const Chunk& chunk : chunks) {
            types.append(QString::fromLatin1(chunk.type));
            QVERIFY2(chunk.crcMatches, chunk.type.constData());
        }
        // PNG wants pHYs before the image data; the exact list also asks for a single IDAT at both
        // levels.
        QCOMPARE(types, (QStringList{"IHDR", "pHYs", "IDAT", "IEND"}));
        // 7559 is 0x1d87 and 3780 is 0xec4, both big-endian, and the last byte 1 gives the unit as
        // the metre.
        QCOMPARE(chunks.at(1).data, QByteArray::fromHex("00001d8700000ec401"));

        const QImage decoded = QImage::fromData(png, "PNG");
        QCOMPARE(decoded.dotsPerMeterX(), 7559);
        QCOMPARE(decoded.dotsPerMeterY(), 3780);
    }

    void nullImageGivesNoBytes()
    {
        QVERIFY(PngWriter::encode(QImage()).isEmpty());
    }
};

QTEST_MAIN(tst_PngWriter)
#include "tst_pngwriter.moc"
