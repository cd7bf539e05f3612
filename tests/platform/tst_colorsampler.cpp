/*
 * Checks that ColorSampler returns the colours of a square around a point as "#rrggbb" names, row
 * by row. Pixels outside the image count as black, and a negative or excessive radius or a null
 * image yields an empty list.
 */
#include "colorsampler.h"

#include <QColor>
#include <QImage>
#include <QRegularExpression>
#include <QTest>

class TestColorSampler : public QObject
{
    Q_OBJECT

private slots:
    void sampleCorner()
    {
        QImage image(10, 10, QImage::Format_ARGB32);
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 10; ++x)
                image.setPixelColor(x, y, QColor(x * 20, y * 20, 7, 10));
        }
        // Radius 1 gives a 3 by 3 grid centred on (0, 0), so indexes 0, 1, 2, 3 and 6 fall
        // outside. Index 5 is pixel (1, 0): red 20 is hex 14. The blue of 7 tells real pixels from
        // the black filler, and the alpha of 10 must not alter the names.
        const QStringList names = ColorSampler::sampleFromImage(image, 0, 0, 1);
        QCOMPARE(names.size(), 9);
        for (int outside : {0, 1, 2, 3, 6})
            QCOMPARE(names.at(outside), QStringLiteral("#000000"));
        QCOMPARE(names.at(4), QStringLiteral("#000007"));
        QCOMPARE(names.at(5), QStringLiteral("#140007"));
        QCOMPARE(names.at(7), QStringLiteral("#001407"));
        QCOMPARE(names.at(8), QStringLiteral("#141407"));
    }

    void sampleSizes_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<int>("radius");
        QTest::addColumn<int>("count");
        QImage white(5, 5, QImage::Format_RGB32);
        white.fill(Qt::white);
        QTest::newRow("radius 0") << white << 0 << 1;
        QTest::newRow("radius 2") << white << 2 << 25;
        QTest::newRow("negative radius") << white << -1 << 0;
        QTest::newRow("null image") << QImage() << 1 << 0;
    }

    void sampleSizes()
    {
        QFETCH(QImage, image);
        QFETCH(int, radius);
        QFETCH(int, count);
        const QStringList names = ColorSampler::sampleFromImage(image, 2, 2, radius);
        QCOMPARE(names.size(), count);
        // The centre of the grid: radius 2 gives 2 * 5 + 2 = 12 of 25.
        if (count > 0)
            QCOMPARE(names.at(radius * (2 * radius + 1) + radius), QStringLiteral("#ffffff"));
    }

    void hugeRadiusAndExtremePointsAreSafe()
    {
        QImage white(2, 2, QImage::Format_RGB32);
        white.fill(Qt::white);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("radius")));
        QVERIFY(ColorSampler::sampleFromImage(white, 0, 0, 100000).isEmpty());
        // Neighbours of these coordinates exceed the int range, yet must count as outside.
        const QStringList names = ColorSampler::sampleFromImage(white, INT_MAX, INT_MIN, 1);
        QCOMPARE(names, QStringList(9, QStringLiteral("#000000")));
    }
};

QTEST_GUILESS_MAIN(TestColorSampler)
#include "tst_colorsampler.moc"
