#include "backgroundfill.h"

#include <QTest>

class TestBackgroundFill : public QObject
{
    Q_OBJECT

private slots:
    void defaultIsTheEmptyMap();
    void readsPartialMaps();
    void parsesGradientStops();
    void equality_data();
    void equality();
    void mapFormRoundTrips();
};

void TestBackgroundFill::defaultIsTheEmptyMap()
{
    const BackgroundFill fill = BackgroundFill::fromVariantMap({});
    QVERIFY(fill == BackgroundFill());
    QCOMPARE(fill.type, -1);
    QCOMPARE(fill.solidColor, QColor(0xD6, 0xE5, 0xED));
    QVERIFY(fill.gradientColors.isEmpty());
    QCOMPARE(fill.noiseScale, 1.0);
    QCOMPARE(fill.noiseIntensity, 1.0);
    QCOMPARE(fill.presetIndex, 0);
    QCOMPARE(fill.gradientGrain, 0.015);
    QCOMPARE(fill.gradientRotation, 0.0);
    QCOMPARE(fill.imageMode, 0);
    QCOMPARE(fill.imageAssetId, QString());
}

void TestBackgroundFill::readsPartialMaps()
{
    BackgroundFill red;
    red.type = 0;
    red.solidColor = Qt::red;
    QVERIFY(BackgroundFill::fromVariantMap({{"type", 0}, {"solidColor", "#ff0000"}}) == red);

    // A present value that does not convert gives zero, not the default.
    const BackgroundFill unconvertible =
        BackgroundFill::fromVariantMap({{"type", "x"}, {"noiseScale", "big"}, {"solidColor", "nonsense"}});
    QCOMPARE(unconvertible.type, 0);
    QCOMPARE(unconvertible.noiseScale, 0.0);
    QVERIFY(!unconvertible.solidColor.isValid());
}

void TestBackgroundFill::parsesGradientStops()
{
    const BackgroundFill fill =
        BackgroundFill::fromVariantMap({{"gradientColors", QVariantList{"#000000", "white", "??"}}});
    QCOMPARE(fill.gradientColors.size(), 3);
    QCOMPARE(fill.gradientColors.at(0).metaType(), QMetaType::fromType<QColor>());
    QCOMPARE(fill.gradientColors.at(0).value<QColor>(), QColor(Qt::black));
    QCOMPARE(fill.gradientColors.at(1).value<QColor>(), QColor(Qt::white));
    QVERIFY(!fill.gradientColors.at(2).value<QColor>().isValid());
}

void TestBackgroundFill::equality_data()
{
    QTest::addColumn<QVariantMap>("changes");
    QTest::addColumn<bool>("equal");

    QTest::newRow("grain within the fuzzy range") << QVariantMap{{"gradientGrain", 0.015 + 1e-15}} << true;
    QTest::newRow("rotation 1e-20 is not 0") << QVariantMap{{"gradientRotation", 1e-20}} << false;
    QTest::newRow("noise scale") << QVariantMap{{"noiseScale", 1.0001}} << false;
    QTest::newRow("one more stop") << QVariantMap{{"gradientColors", QVariantList{"#ffffff"}}} << false;
    QTest::newRow("asset id") << QVariantMap{{"imageAssetId", "a"}} << false;
    QTest::newRow("image mode") << QVariantMap{{"imageMode", 1}} << false;
    QTest::newRow("preset") << QVariantMap{{"presetIndex", 2}} << false;
}

void TestBackgroundFill::equality()
{
    QFETCH(QVariantMap, changes);
    QFETCH(bool, equal);
    QCOMPARE(BackgroundFill::fromVariantMap(changes) == BackgroundFill(), equal);
}

void TestBackgroundFill::mapFormRoundTrips()
{
    BackgroundFill fill;
    fill.type = 1;
    fill.solidColor = QColor(1, 2, 3, 4);
    fill.gradientColors = {QColor(Qt::red), QColor(0, 255, 0, 128)};
    fill.noiseScale = 0.5;
    fill.noiseIntensity = 2.0;
    fill.presetIndex = 7;
    fill.gradientGrain = 0.1;
    fill.gradientRotation = 45.0;
    fill.imageMode = 1;
    fill.imageAssetId = QStringLiteral("asset");

    const QVariantMap map = fill.toVariantMap();
    QCOMPARE(map.size(), 10);
    QCOMPARE(map.value("solidColor"), QVariant("#04010203"));
    QVERIFY(BackgroundFill::fromVariantMap(map) == fill);
}

QTEST_GUILESS_MAIN(TestBackgroundFill)
#include "tst_backgroundfill.moc"
