/*
 * Checks ReducedDecode in two stages: a table for the size that levelSize picks from a stored and
 * a drawn size, then real decodes of pictures encoded in memory. Both tables rest on one rule: the
 * stored size is halved while it still covers each side asked for, with sides rounded up. The
 * decode tests build a two-coloured picture, encode it, decode it at a drawn size and sample one
 * pixel in each half, so a wrong size and a wrong orientation both show. The last test covers
 * input that cannot be decoded.
 */
#include "reduceddecode.h"

#include <QBuffer>
#include <QImageWriter>
#include <QTest>

namespace {

// Red on the left half, blue on the right, so that a scaled or turned decode shows where each half went.
QImage halves(const QSize& size)
{
    // Format_RGB32 keeps each pixel in 32 bits, which is what lets a scan line be filled as an
    // array of QRgb below.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        // The half is rounded down, so with an odd width the middle column stays blue.
        std::fill(line, line + size.width() / 2, qRgb(255, 0, 0));
    }
    return image;
}

// The result of write is not returned. When nothing was encoded the array is empty, and the caller
// has to test for that before decoding.
QByteArray encoded(const QImage& image, const QByteArray& format,
                   QImageIOHandler::Transformations transformation = QImageIOHandler::TransformationNone)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setTransformation(transformation);
    writer.write(image);
    return bytes;
}

// JPEG and lossy WebP do not give back exact colours, so each channel may be off by up to 39. Red
// and blue differ by 255 in two channels, so they cannot be mistaken for each other.
bool isNear(QRgb pixel, QRgb expected)
{
    return std::abs(qRed(pixel) - qRed(expected)) < 40 && std::abs(qGreen(pixel) - qGreen(expected)) < 40
        && std::abs(qBlue(pixel) - qBlue(expected)) < 40;
}

}

class TestReducedDecode : public QObject
{
    Q_OBJECT

private slots:
    void levelCoversWhatIsDrawn_data()
    {
        QTest::addColumn<QSize>("stored");
        QTest::addColumn<QSize>("drawn");
        QTest::addColumn<QSize>("level");

        QTest::newRow("nothing asked") << QSize(8192, 8192) << QSize(-1, -1) << QSize(8192, 8192);
        QTest::newRow("neither side") << QSize(8192, 8192) << QSize(0, 0) << QSize(8192, 8192);
        QTest::newRow("drawn whole") << QSize(8192, 8192) << QSize(8192, 8192) << QSize(8192, 8192);
        QTest::newRow("drawn larger") << QSize(800, 600) << QSize(1600, 1200) << QSize(800, 600);
        // Half of 8192 is 4096, one short of the 4097 asked for, so no halving is allowed.
        QTest::newRow("just past a half") << QSize(8192, 8192) << QSize(4097, 10) << QSize(8192, 8192);
        QTest::newRow("exactly a half") << QSize(8192, 8192) << QSize(4096, 4096) << QSize(4096, 4096);
        // 8192 / 32 = 256 still covers 190, while 8192 / 64 = 128 would not.
        QTest::newRow("a canvas of forty") << QSize(8192, 8192) << QSize(190, 190) << QSize(256, 256);
        // One halving gives 4000x500, which covers 100x400. A second would give a height of 250,
        // too low although the width still had room.
        QTest::newRow("the tighter side decides") << QSize(8000, 1000) << QSize(100, 400) << QSize(4000, 500);
        // A side of zero sets no demand: 8192 / 8 = 1024 covers 1000, and the height simply
        // follows.
        QTest::newRow("width only") << QSize(8192, 4096) << QSize(1000, 0) << QSize(1024, 512);
        QTest::newRow("height only") << QSize(8192, 4096) << QSize(0, 1000) << QSize(2048, 1024);
        // A quarter of 1001x333 is 250.25x83.25, rounded up to 251x84.
        QTest::newRow("odd sides round up") << QSize(1001, 333) << QSize(200, 50) << QSize(251, 84);
        QTest::newRow("down to a pixel") << QSize(7, 3) << QSize(1, 1) << QSize(1, 1);
        QTest::newRow("empty stored") << QSize(0, 0) << QSize(10, 10) << QSize(0, 0);
    }

    void levelCoversWhatIsDrawn()
    {
        QFETCH(QSize, stored);
        QFETCH(QSize, drawn);
        QFETCH(QSize, level);
        QCOMPARE(ReducedDecode::levelSize(stored, drawn), level);
    }

    void decodesAtTheLevel_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<bool>("turned");
        QTest::addColumn<QSize>("drawn");
        QTest::addColumn<QSize>("decoded");
        QTest::addColumn<QSize>("full");

        for (const QByteArray& format : {QByteArray("png"), QByteArray("jpg"), QByteArray("webp")}) {
            QTest::addRow("%s whole", format.constData()) << format << false << QSize() << QSize(800, 400) << QSize(800, 400);
            // 800x400 quartered is 200x100, which covers 150x90. An eighth, 100x50, would not.
            QTest::addRow("%s a quarter", format.constData()) << format << false << QSize(150, 90) << QSize(200, 100)
                                                              << QSize(800, 400);
            QTest::addRow("%s larger than stored", format.constData())
                << format << false << QSize(2000, 2000) << QSize(800, 400) << QSize(800, 400);
        }
        // Drawn upright: the level is taken on the turned picture.
        QTest::newRow("jpg turned by its EXIF") << QByteArray("jpg") << true << QSize(90, 150) << QSize(100, 200)
                                                << QSize(400, 800);
    }

    void decodesAtTheLevel()
    {
        QFETCH(QByteArray, format);
        QFETCH(bool, turned);
        QFETCH(QSize, drawn);
        QFETCH(QSize, decoded);
        QFETCH(QSize, full);

        // The pixels are always laid out as 800x400. With a rotation the decoder is expected to
        // report 400x800 and to compare the drawn size with that.
        const QByteArray bytes = encoded(halves(QSize(800, 400)), format,
                                         turned ? QImageIOHandler::TransformationRotate90
                                                : QImageIOHandler::TransformationNone);
        QVERIFY(!bytes.isEmpty());
        QSize fullSize;
        QString error;
        const QImage image = ReducedDecode::decode(bytes, drawn, &fullSize, &error);
        QVERIFY2(!image.isNull(), qPrintable(error));
        QCOMPARE(image.size(), decoded);
        QCOMPARE(fullSize, full);
        // Turned a quarter clockwise, the left half is on top.
        const QPoint red = turned ? QPoint(image.width() / 2, image.height() / 4)
                                  : QPoint(image.width() / 4, image.height() / 2);
        // Both samples lie at the centre of their half, far from the colour edge that scaling and
        // compression blur. For a 200x100 decode they are (50, 50) and (150, 50).
        const QPoint blue = turned ? QPoint(image.width() / 2, 3 * image.height() / 4)
                                   : QPoint(3 * image.width() / 4, image.height() / 2);
        QVERIFY(isNear(image.pixel(red), qRgb(255, 0, 0)));
        QVERIFY(isNear(image.pixel(blue), qRgb(0, 0, 255)));
    }

    void bytesThatAreNoImageGiveTheReason()
    {
        // Starts out valid so that the last check proves decode reset it, and did not merely leave
        // it alone.
        QSize fullSize(1, 1);
        QString error;
        QVERIFY(ReducedDecode::decode("not an image", QSize(10, 10), &fullSize, &error).isNull());
        QVERIFY(!error.isEmpty());
        QVERIFY(!fullSize.isValid());
    }
};

QTEST_GUILESS_MAIN(TestReducedDecode)
#include "tst_reduceddecode.moc"
