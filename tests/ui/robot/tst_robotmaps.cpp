/*
 * Checks the map images twice over, first as stored bytes and then as decoded pixels. Qt Test runs
 * the data function first and then the check once for each of its rows, so a row carries what sets
 * one file apart: size, shared colour and whether alpha varies. The header is read from the raw
 * bytes because decoding converts the image and would hide how it was stored. The folder check
 * complements the table by catching files that no row names.
 */
#include "robotinventory.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>
#include <QtEndian>

// The robot's maps as files: 8-bit RGBA PNG images of their sizes, with the pixels the materials expect.
class RobotMapsTest : public QObject
{
    Q_OBJECT

private slots:
    void eachMapHasItsFormAndPixels_data();
    void eachMapHasItsFormAndPixels();
    void theFolderHoldsTheFourteenMaps();
};

void RobotMapsTest::eachMapHasItsFormAndPixels_data()
{
    // QFETCH finds a column by the name and type of its variable, so these strings and types must
    // stay in step with the declarations at the top of the test.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("size");
    // An opaque colour that every pixel has, or a colour with any alpha that every pixel shares.
    QTest::addColumn<QColor>("everyPixel");
    QTest::addColumn<bool>("alphaVaries");
    // A default-constructed QColor is invalid, which switches the shared-colour check off for the
    // atlas rows. Black, as in the radiation sticker's row, is a valid colour and is checked.
    const QColor none;
    QTest::newRow("atlas colour") << QStringLiteral("textureData24.png") << QSize(1024, 1024) << none << true;
    QTest::newRow("atlas metalness and roughness") << QStringLiteral("textureData26.png") << QSize(1024, 1024) << none << false;
    QTest::newRow("atlas normals") << QStringLiteral("textureData28.png") << QSize(1024, 1024) << none << false;
    QTest::newRow("atlas emission") << QStringLiteral("textureData30.png") << QSize(1024, 1024) << none << true;
    QTest::newRow("radiation sticker") << QStringLiteral("textureData108.png") << QSize(512, 487) << QColor(0, 0, 0) << true;
    QTest::newRow("pink heart roughness") << QStringLiteral("textureData101.png") << QSize(512, 418) << QColor(0, 255, 0) << false;
    QTest::newRow("pink heart") << QStringLiteral("textureData99.png") << QSize(512, 418) << QColor(255, 124, 224) << true;
    QTest::newRow("radiation roughness") << QStringLiteral("textureData110.png") << QSize(512, 487) << QColor(0, 147, 0) << false;
    QTest::newRow("left heart roughness") << QStringLiteral("textureData55.png") << QSize(512, 418) << QColor(0, 64, 0) << false;
    QTest::newRow("lime circle") << QStringLiteral("textureData115.png") << QSize(172, 172) << QColor(179, 255, 70) << true;
    QTest::newRow("lime sticker") << QStringLiteral("textureData46.png") << QSize(512, 418) << QColor(153, 218, 60) << true;
    QTest::newRow("lime circle roughness") << QStringLiteral("textureData117.png") << QSize(172, 172) << QColor(0, 192, 0) << false;
    QTest::newRow("lime sticker roughness") << QStringLiteral("textureData.png") << QSize(512, 418) << QColor(0, 64, 0) << false;
    QTest::newRow("left heart") << QStringLiteral("textureData53.png") << QSize(512, 418) << QColor(166, 249, 75) << true;
}

void RobotMapsTest::eachMapHasItsFormAndPixels()
{
    QFETCH(QString, file);
    QFETCH(QSize, size);
    QFETCH(QColor, everyPixel);
    QFETCH(bool, alphaVaries);

    // The folder name is joined without a separator, so robotFolder has to end in one.
    QFile png(robotFolder + QStringLiteral("maps/") + file);
    QVERIFY(png.open(QIODevice::ReadOnly));
    const QByteArray bytes = png.readAll();
    // The signature, then the header chunk: width, height, bit depth 8, colour type 6 (RGBA), not interlaced.
    QVERIFY(bytes.startsWith("\x89PNG\r\n\x1a\n"));
    QCOMPARE(bytes.mid(12, 4), QByteArray("IHDR"));
    // The signature takes 8 bytes, the chunk's length 4 and its type 4, so the header's data
    // starts at byte 16. Within it the width is at 0, the height at 4, the bit depth at 8, the
    // colour type at 9 and the interlace method at 12.
    const auto* header = reinterpret_cast<const uchar*>(bytes.constData() + 16);
    QCOMPARE(QSize(int(qFromBigEndian<quint32>(header)), int(qFromBigEndian<quint32>(header + 4))), size);
    QCOMPARE(int(header[8]), 8);
    QCOMPARE(int(header[9]), 6);
    QCOMPARE(int(header[12]), 0);

    // ARGB32 is not premultiplied, so a fully clear pixel keeps its colour and can still be
    // compared. It also gives the 32-bit layout that the QRgb cast below relies on. Bytes that
    // fail to decode give a null image, which the size comparison rejects.
    const QImage image = QImage::fromData(bytes).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), size);
    bool transparent = false, opaque = false;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            transparent = transparent || qAlpha(p) == 0;
            opaque = opaque || qAlpha(p) == 255;
            // qRgb sets alpha to 255, as QColor::rgb does, so only the colour is compared: a clear
            // pink pixel 00ff7ce0 becomes ffff7ce0 and matches 255, 124, 224. Where alpha does not
            // vary, the pixel must be opaque as well.
            if (everyPixel.isValid() && (qRgb(qRed(p), qGreen(p), qBlue(p)) != everyPixel.rgb() || (!alphaVaries && qAlpha(p) != 255)))
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is %3").arg(x).arg(y).arg(p, 8, 16)));
            // Red must be empty and green may reach 192 at most; blue is left free.
            if (file == u"textureData26.png" && (qRed(p) != 0 || qGreen(p) > 192 || qAlpha(p) != 255))
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is %3").arg(x).arg(y).arg(p, 8, 16)));
            // In the usual encoding of normals 120 stands for 120 / 255 * 2 - 1, about -0.06, so
            // no normal may lean noticeably behind the surface.
            if (file == u"textureData28.png" && (qBlue(p) < 120 || qAlpha(p) != 255))
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is %3").arg(x).arg(y).arg(p, 8, 16)));
        }
    }
    // Outlines and the atlas's marks live in alpha: fully clear around them and solid inside.
    QCOMPARE(transparent, alphaVaries);
    // Without this an image with clear pixels and no solid ones would pass. Partly clear pixels
    // count for neither flag.
    QVERIFY(opaque);
}

void RobotMapsTest::theFolderHoldsTheFourteenMaps()
{
    // The table has 14 rows with different file names and opens each, so this count leaves no room
    // for a file without a row.
    QCOMPARE(QDir(robotFolder + QStringLiteral("maps")).entryList(QDir::Files).size(), 14);
    // Two materials load two files of the same bytes as separate maps.
    QFile plain(robotFolder + QStringLiteral("maps/textureData.png")), other(robotFolder + QStringLiteral("maps/textureData55.png"));
    QVERIFY(plain.open(QIODevice::ReadOnly) && other.open(QIODevice::ReadOnly));
    QCOMPARE(plain.readAll(), other.readAll());
}

QTEST_GUILESS_MAIN(RobotMapsTest)
#include "tst_robotmaps.moc"
