/*
 * Checks that ImageAnalyzer reads colour and alpha at a pixel and answers with zeros outside the
 * image or for a null one.
 */
#include "imageanalyzer.h"

#include <QTest>

class TestImageAnalyzer : public QObject
{
    Q_OBJECT

private slots:
    void positions_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<bool>("valid");
        QTest::newRow("origin") << 0 << 0 << true;
        QTest::newRow("last pixel") << 3 << 1 << true;
        QTest::newRow("x at width") << 4 << 0 << false;
        QTest::newRow("y at height") << 0 << 2 << false;
        QTest::newRow("negative") << -1 << 0 << false;
    }

    // getPixelColor drops the stored alpha of 200 and returns an opaque colour; getAlpha is the
    // way to read it. An invalid position gives a fully transparent black, so alpha 0 there tells
    // it apart from a black pixel.
    void positions()
    {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(bool, valid);
        QImage image(4, 2, QImage::Format_ARGB32);
        image.fill(QColor(10, 20, 30, 200));
        ImageAnalyzer analyzer;
        QCOMPARE(analyzer.isValidPosition(image, x, y), valid);
        QCOMPARE(analyzer.getPixelColor(image, x, y), valid ? QColor(10, 20, 30) : QColor(0, 0, 0, 0));
        QCOMPARE(analyzer.getRed(image, x, y), valid ? 10 : 0);
        QCOMPARE(analyzer.getGreen(image, x, y), valid ? 20 : 0);
        QCOMPARE(analyzer.getBlue(image, x, y), valid ? 30 : 0);
        QCOMPARE(analyzer.getAlpha(image, x, y), valid ? 200 : 0);
    }

    // Premultiplied storage loses precision: 200 at alpha 128 is kept as about 100, and 100 * 255
    // / 128 is 199.2. Hence the tolerance of 1 on red, while alpha itself comes back exactly.
    void halfTransparentPixelInPremultipliedStorage()
    {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(200, 100, 50, 128));
        ImageAnalyzer analyzer;
        const QColor color = analyzer.getPixelColor(image, 0, 0);
        QCOMPARE(color.alpha(), 255);
        QVERIFY2(qAbs(color.red() - 200) <= 1, qPrintable(color.name()));
        QCOMPARE(analyzer.getAlpha(image, 0, 0), 128);
    }

    void nullImage()
    {
        ImageAnalyzer analyzer;
        const QImage null;
        // Even (0, 0) is invalid here, as both dimensions are 0.
        QVERIFY(!analyzer.isValidPosition(null, 0, 0));
        QCOMPARE(analyzer.getImageWidth(null), 0);
        QCOMPARE(analyzer.getImageHeight(null), 0);
        QCOMPARE(analyzer.getAlpha(null, 0, 0), 0);
        QCOMPARE(analyzer.getImageWidth(QImage(7, 3, QImage::Format_RGB32)), 7);
        QCOMPARE(analyzer.getImageHeight(QImage(7, 3, QImage::Format_RGB32)), 3);
    }
};

QTEST_APPLESS_MAIN(TestImageAnalyzer)
#include "tst_imageanalyzer.moc"
