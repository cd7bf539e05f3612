/*
 * Checks how a BackgroundFill is written to a variant map, read back from one and compared with
 * another fill. Values run from a fill through toVariantMap() into fromVariantMap(), and
 * operator== judges the result, so that operator has tests of its own for its tolerance and for
 * the fields it covers. Partial maps and text that does not convert enter at fromVariantMap()
 * directly. A slot ending in _data fills a table, and the slot of the same name without the suffix
 * runs once per row.
 */
#include "backgroundfill.h"

#include <QTest>

namespace {

// Gives each of the ten mapped fields a value other than its default. A field lost on the way
// through the map falls back to its default and breaks the comparison, which a default fill would
// hide.
BackgroundFill gradient()
{
    BackgroundFill fill;
    fill.type = 1;
    fill.solidColor = QColor(10, 20, 30, 40);
    fill.gradientColors = {QColor(Qt::red), QColor(0, 0, 255, 128)};
    fill.noiseScale = 2.5;
    fill.noiseIntensity = 0.25;
    fill.presetIndex = 4;
    fill.gradientGrain = 0.05;
    fill.gradientRotation = -45.0;
    fill.imageMode = 1;
    fill.imageAssetId = QStringLiteral("asset-7");
    return fill;
}

}

class TestBackgroundFill : public QObject
{
    Q_OBJECT

private slots:
    void defaultsEqualAnEmptyMap()
    {
        const BackgroundFill fill = BackgroundFill::fromVariantMap({});
        QCOMPARE(fill, BackgroundFill());
        QCOMPARE(fill.type, -1);
        QCOMPARE(fill.solidColor, QColor(QStringLiteral("#D6E5ED")));
        QVERIFY(fill.gradientColors.isEmpty());
        QCOMPARE(fill.noiseScale, 1.0);
        QCOMPARE(fill.noiseIntensity, 1.0);
        QCOMPARE(fill.presetIndex, 0);
        QCOMPARE(fill.gradientGrain, 0.015);
        QCOMPARE(fill.gradientRotation, 0.0);
        QCOMPARE(fill.imageMode, 0);
        QCOMPARE(fill.imageAssetId, QString());
    }

    void mapFormRoundTrip_data()
    {
        QTest::addColumn<BackgroundFill>("fill");
        QTest::newRow("default") << BackgroundFill();
        QTest::newRow("gradient with translucent stop") << gradient();
        BackgroundFill solid;
        solid.type = 0;
        solid.solidColor = QColor(Qt::red);
        QTest::newRow("solid") << solid;
    }

    void mapFormRoundTrip()
    {
        QFETCH(BackgroundFill, fill);
        const QVariantMap map = fill.toVariantMap();
        // QVariantMap sorts its keys, so this list is alphabetical whatever order the fields are
        // written in.
        QCOMPARE(map.keys(), (QStringList{"gradientColors", "gradientGrain", "gradientRotation", "imageAssetId",
                                          "imageMode", "noiseIntensity", "noiseScale", "presetIndex", "solidColor",
                                          "type"}));
        // The colour is stored as text with alpha first: QColor(10, 20, 30, 40) becomes #280a141e.
        QCOMPARE(map.value("solidColor"), QVariant(fill.solidColor.name(QColor::HexArgb)));
        const BackgroundFill back = BackgroundFill::fromVariantMap(map);
        QCOMPARE(back, fill);
        // The stops must come back as QColor values, not as text that merely names the colour.
        for (const QVariant& stop : back.gradientColors)
            QCOMPARE(stop.metaType(), QMetaType::fromType<QColor>());
        QCOMPARE(back.toVariantMap(), map);
    }

    void partialMaps_data()
    {
        QTest::addColumn<QVariantMap>("map");
        QTest::addColumn<BackgroundFill>("expected");
        BackgroundFill red;
        red.type = 0;
        red.solidColor = QColor(Qt::red);
        QTest::newRow("solid red") << QVariantMap{{"type", 0}, {"solidColor", "#ff0000"}} << red;
        BackgroundFill typeZero;
        typeZero.type = 0;
        // A missing key keeps the default, -1 for the type, but a value that does not convert
        // gives 0. The same rule turns the scale "big" into 0.0 and not into the default 1.0.
        QTest::newRow("type that does not convert is 0") << QVariantMap{{"type", "x"}} << typeZero;
        BackgroundFill zeroScale;
        zeroScale.noiseScale = 0.0;
        QTest::newRow("scale that does not convert is 0") << QVariantMap{{"noiseScale", "big"}} << zeroScale;
        BackgroundFill stops;
        stops.gradientColors = {QColor(Qt::black), QColor(Qt::white)};
        QTest::newRow("stops from names") << QVariantMap{{"gradientColors", QVariantList{"#000000", "white"}}} << stops;
    }

    void partialMaps()
    {
        QFETCH(QVariantMap, map);
        QFETCH(BackgroundFill, expected);
        QCOMPARE(BackgroundFill::fromVariantMap(map), expected);
    }

    void unparsableStopStaysInItsPlace()
    {
        const BackgroundFill fill =
            BackgroundFill::fromVariantMap({{"gradientColors", QVariantList{"#000000", "nonsense", "#ffffff"}}});
        // The bad stop becomes an invalid colour. Dropping it would move white from index 2 to 1.
        QCOMPARE(fill.gradientColors.size(), 3);
        QCOMPARE(fill.gradientColors.at(0).value<QColor>(), QColor(Qt::black));
        QVERIFY(!fill.gradientColors.at(1).value<QColor>().isValid());
        QCOMPARE(fill.gradientColors.at(2).value<QColor>(), QColor(Qt::white));
        QVERIFY(!BackgroundFill::fromVariantMap({{"solidColor", "nonsense"}}).solidColor.isValid());
    }

    void fuzzyEquality_data()
    {
        QTest::addColumn<double>("grainA");
        QTest::addColumn<double>("grainB");
        QTest::addColumn<double>("rotationA");
        QTest::addColumn<double>("rotationB");
        QTest::addColumn<bool>("equal");
        // Qt's relative comparison multiplies the gap by 1e12 and holds it against the smaller
        // value: 1e-15 gives 0.001, below 0.015, so the grains are equal.
        QTest::newRow("grain within 1e-15") << 0.015 << 0.015 + 1e-15 << 0.0 << 0.0 << true;
        QTest::newRow("grain apart") << 0.015 << 0.016 << 0.0 << 0.0 << false;
        // A relative tolerance vanishes at zero: 1e-20 becomes 1e-8, which is more than 0, so the
        // rotations differ.
        QTest::newRow("zero equals only zero") << 0.015 << 0.015 << 0.0 << 1e-20 << false;
        QTest::newRow("rotation within tolerance") << 0.015 << 0.015 << 90.0 << 90.0 + 1e-12 << true;
    }

    void fuzzyEquality()
    {
        QFETCH(double, grainA);
        QFETCH(double, grainB);
        QFETCH(double, rotationA);
        QFETCH(double, rotationB);
        QFETCH(bool, equal);
        BackgroundFill a;
        BackgroundFill b;
        a.gradientGrain = grainA;
        b.gradientGrain = grainB;
        a.gradientRotation = rotationA;
        b.gradientRotation = rotationB;
        QCOMPARE(a == b, equal);
    }

    void everyFieldTakesPartInEquality()
    {
        const BackgroundFill base = gradient();
        // Holds one entry per key of the map form, each unlike the value in gradient(). A new
        // field needs an entry here, or nothing notices when operator== skips it.
        QVariantMap changes{{"type", 2}, {"solidColor", "#000000"}, {"gradientColors", QVariantList{"#ff0000"}},
                            {"noiseScale", 9.0}, {"noiseIntensity", 9.0}, {"presetIndex", 9},
                            {"gradientGrain", 0.9}, {"gradientRotation", 9.0}, {"imageMode", 0},
                            {"imageAssetId", "other"}};
        for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
            // Starting again from the full map leaves one changed field per trial. If changes
            // piled up, an earlier difference would mask a field that is not compared.
            QVariantMap map = base.toVariantMap();
            map.insert(it.key(), it.value());
            QVERIFY2(!(BackgroundFill::fromVariantMap(map) == base), qPrintable(it.key()));
        }
    }
};

QTEST_APPLESS_MAIN(TestBackgroundFill)
#include "tst_backgroundfill.moc"
