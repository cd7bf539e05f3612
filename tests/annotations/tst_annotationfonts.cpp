/*
 * Checks that the bundled Inter faces are present, register once, and resolve to the face that a
 * weight and an italic flag ask for. Registration fills the application's font database, which the
 * test functions share. The results are read back through QFontInfo and QFontMetricsF, because a
 * QFont holds just the request and not the face that was matched.
 */
#include "annotationfonts.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QTest>

class TestAnnotationFonts : public QObject
{
    Q_OBJECT

private slots:
    void bundledFilesAreInTheResources()
    {
        const QStringList paths = AnnotationFonts::resourcePaths();
        // Nine weights, each upright and italic.
        QCOMPARE(paths.size(), 18);
        for (const QString& path : paths) {
            QVERIFY2(path.startsWith(QLatin1String(":/qt/qml/com/orvendale/components/assets/")), qPrintable(path));
            // QFileInfo gives a size of 0 for a missing file too, so this one check covers both an
            // absent and an empty resource.
            QVERIFY2(QFileInfo(path).size() > 0, qPrintable(path));
        }
    }

    void registeringTwiceAddsNothing()
    {
        const QStringList families = AnnotationFonts::registerBundledFonts();
        QVERIFY(families.contains(QStringLiteral("Inter")));
        const int fontCount = QFontDatabase::styles(QStringLiteral("Inter")).size();
        QCOMPARE(AnnotationFonts::registerBundledFonts(), families);
        QCOMPARE(QFontDatabase::styles(QStringLiteral("Inter")).size(), fontCount);
    }

    void weightAxisPicksTheNearestFace_data()
    {
        QTest::addColumn<double>("weightAxis");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<QString>("styleName");
        QTest::newRow("thin") << 100.0 << false << "Thin";
        QTest::newRow("regular") << 400.0 << false << "Regular";
        QTest::newRow("regular italic") << 400.0 << true << "Italic";
        QTest::newRow("bold") << 700.0 << false << "Bold";
        QTest::newRow("bold italic") << 700.0 << true << "Bold Italic";
        QTest::newRow("black") << 900.0 << false << "Black";
        QTest::newRow("fraction rounds") << 699.6 << false << "Bold";
        // 5000 lies beyond the 1 to 1000 that a Qt 6 font weight accepts, yet it must still end at
        // the heaviest face.
        QTest::newRow("beyond the axis") << 5000.0 << false << "Black";
    }

    void weightAxisPicksTheNearestFace()
    {
        QFETCH(double, weightAxis);
        QFETCH(bool, italic);
        QFETCH(QString, styleName);
        // Registering again is harmless, as the test above shows, and lets a single row run by
        // itself.
        QVERIFY(AnnotationFonts::registerBundledFonts().contains(QStringLiteral("Inter")));
        const QFont font = AnnotationFonts::font(QStringLiteral("Inter"), weightAxis, 24, italic);
        const QFontInfo info(font);
        QCOMPARE(info.family(), QStringLiteral("Inter"));
        QCOMPARE(info.styleName(), styleName);
        QCOMPARE(info.italic(), italic);
        QCOMPARE(info.pixelSize(), 24);
    }

    void weightBetweenFacesResolvesLikeTheDrawnFont_data()
    {
        QTest::addColumn<int>("weight");
        // The steps of 50 also produce weights midway between two faces, such as 450 between 400
        // and 500, where two ways of choosing could differ.
        for (int weight = 100; weight <= 900; weight += 50)
            QTest::addRow("%d", weight) << weight;
    }

    // The renderer passes the weight axis to its font's weight; both must land on the same face.
    void weightBetweenFacesResolvesLikeTheDrawnFont()
    {
        QFETCH(int, weight);
        QFont drawn(QStringLiteral("Inter"));
        drawn.setPixelSize(30);
        drawn.setWeight(static_cast<QFont::Weight>(weight));
        const QFont measured = AnnotationFonts::font(QStringLiteral("Inter"), weight, 30, false);
        QCOMPARE(QFontInfo(measured).styleName(), QFontInfo(drawn).styleName());
        // Equal style names do not prove equal size, so the width of a sample text is compared as
        // well.
        QCOMPARE(QFontMetricsF(measured).horizontalAdvance(QStringLiteral("Measured")),
                 QFontMetricsF(drawn).horizontalAdvance(QStringLiteral("Measured")));
    }
};

// The font database needs a QGuiApplication, so the guiless main would not do here.
QTEST_MAIN(TestAnnotationFonts)
#include "tst_annotationfonts.moc"
