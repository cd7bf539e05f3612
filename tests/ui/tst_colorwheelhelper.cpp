/*
 * Checks a colour wheel made of two quarter discs above a centre line: the left one picks a hue by
 * angle, the right one mixes white, black and the given hue. Points are first sorted into
 * quarters, then turned into colours, and colours of the right quarter are turned back into
 * points. The round trip joins the last two directions, so a change to the mixing must be matched
 * in the inverse. All tests share one helper instance, and the last test checks that it is tied to
 * no engine.
 */
#include "colorwheelhelper.h"

#include <QQmlEngine>
#include <QTest>

#include <cmath>

// The wheel's geometry on a radius of 100 with the centre at (100, 100), the canvas's bottom edge.
class TestColorWheelHelper : public QObject
{
    Q_OBJECT

private slots:
    void quarters_data();
    void quarters();
    void colorsOutsideEveryQuarterAreInvalid_data();
    void colorsOutsideEveryQuarterAreInvalid();
    void rimFadesOut_data();
    void rimFadesOut();
    void hueArc_data();
    void hueArc();
    void toneArcRunsFromWhiteToBlackUnderTheHue();
    void positionsOfKnownColours_data();
    void positionsOfKnownColours();
    void positionRoundTrip_data();
    void positionRoundTrip();
    void oneInstanceForEveryEngine();

private:
    static constexpr double kCenter = 100;
    static constexpr double kRadius = 100;
    // Angles are in radians and y grows downwards, so angles from π to 2π lie above the centre
    // line. For example, 5π/4 at distance 100 is (29.29, 29.29), up and to the left, and 7π/4 is
    // its mirror image on the right.
    static QPointF atAngle(double angle, double distance)
    {
        return {kCenter + distance * std::cos(angle), kCenter + distance * std::sin(angle)};
    }
    // create() hands back the same object on each call, so this reference stays good between
    // calls, and null engines are enough for the geometry tests.
    ColorWheelHelper& helper() { return *ColorWheelHelper::create(nullptr, nullptr); }
};

// Quarter 0 is the left one, 1 the right one and -1 means neither. An extendedLeftRadius of -1
// stands for no band; 125 lets the left quarter reach from the rim at 100 out to 125.
void TestColorWheelHelper::quarters_data()
{
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<double>("extendedLeftRadius");
    QTest::addColumn<int>("quarter");

    const double pi = M_PI;
    QTest::newRow("centre column, above") << QPointF(100, 40) << -1.0 << -1;
    // The gap between the quarters includes both its edges, so x from 99 to 101 belongs to
    // neither.
    QTest::newRow("centre column, left edge") << QPointF(99, 40) << -1.0 << -1;
    QTest::newRow("centre column, right edge") << QPointF(101, 40) << -1.0 << -1;
    // The centre line itself is treated differently on the two sides: this point is in no quarter,
    // while its mirror image in the next row is in the left one. Other tests keep y just under 100
    // for this reason.
    QTest::newRow("centre line right of the gap") << QPointF(150, 100) << -1.0 << -1;
    QTest::newRow("centre line left of the gap") << QPointF(50, 100) << -1.0 << 0;
    QTest::newRow("left quarter") << QPointF(60, 60) << -1.0 << 0;
    QTest::newRow("right quarter") << QPointF(140, 60) << -1.0 << 1;
    QTest::newRow("on the rim, left") << atAngle(5 * pi / 4, 100) << -1.0 << 0;
    QTest::newRow("below the centre line") << QPointF(140, 120) << -1.0 << -1;
    QTest::newRow("beyond the rim, left, no band") << atAngle(5 * pi / 4, 110) << -1.0 << -1;
    QTest::newRow("beyond the rim, left, in the band") << atAngle(5 * pi / 4, 110) << 125.0 << 0;
    QTest::newRow("beyond the rim, left, past the band") << atAngle(5 * pi / 4, 130) << 125.0 << -1;
    // The band widens the left quarter only, so the same distance on the right stays outside.
    QTest::newRow("beyond the rim, right, in the band") << atAngle(7 * pi / 4, 110) << 125.0 << -1;
    // Beyond the rim the centre gap no longer applies: this point is about 110 from the centre and
    // only 0.5 px left of it, yet it counts as left.
    QTest::newRow("in the band, in the centre column") << QPointF(99.5, -10) << 125.0 << 0;
}

void TestColorWheelHelper::quarters()
{
    QFETCH(QPointF, point);
    QFETCH(double, extendedLeftRadius);
    QFETCH(int, quarter);
    QCOMPARE(helper().getQuarterAt(point.x(), point.y(), kCenter, kCenter, kRadius, extendedLeftRadius), quarter);
}

void TestColorWheelHelper::colorsOutsideEveryQuarterAreInvalid_data()
{
    QTest::addColumn<QPointF>("point");
    QTest::newRow("centre column") << QPointF(100, 40);
    QTest::newRow("centre line right of the gap") << QPointF(150, 100);
    QTest::newRow("beyond the rim") << atAngle(5 * M_PI / 4, 110);
    QTest::newRow("below the centre line") << QPointF(60, 120);
}

void TestColorWheelHelper::colorsOutsideEveryQuarterAreInvalid()
{
    QFETCH(QPointF, point);
    QVERIFY(!helper().getWheelColorAt(point.x(), point.y(), kCenter, kCenter, kRadius, 0.3).isValid());
}

void TestColorWheelHelper::rimFadesOut_data()
{
    QTest::addColumn<double>("angle");
    QTest::addColumn<double>("distance");
    QTest::addColumn<double>("alpha");
    // The tiny step inwards keeps rounding in cos and sin from putting the point past the rim,
    // where the colour would be invalid instead of transparent.
    QTest::newRow("on the rim, hue arc") << 5 * M_PI / 4 << 100.0 - 1e-9 << 0.0;
    QTest::newRow("on the rim, tone arc") << 7 * M_PI / 4 << 100.0 - 1e-9 << 0.0;
    // Alpha falls in a straight line over the last 2 px: (100 - 99) / 2 = 0.5.
    QTest::newRow("halfway into the rim") << 7 * M_PI / 4 << 99.0 << 0.5;
    QTest::newRow("2 px inside") << 7 * M_PI / 4 << 98.0 << 1.0;
    QTest::newRow("well inside") << 5 * M_PI / 4 << 50.0 << 1.0;
}

void TestColorWheelHelper::rimFadesOut()
{
    QFETCH(double, angle);
    QFETCH(double, distance);
    QFETCH(double, alpha);
    const QPointF point = atAngle(angle, distance);
    const QColor colour = helper().getWheelColorAt(point.x(), point.y(), kCenter, kCenter, kRadius, 0.3);
    QVERIFY(colour.isValid());
    QVERIFY2(std::abs(colour.alphaF() - alpha) < 1e-3, qPrintable(QString::number(colour.alphaF())));
}

void TestColorWheelHelper::hueArc_data()
{
    QTest::addColumn<double>("angle");
    QTest::addColumn<double>("huePadding");
    QTest::addColumn<double>("hue");

    const double padding = 2 * M_PI / 180;
    // The top of the arc lies in the centre column; 0.03 rad before it is hue 1 - 0.03 / (π / 2).
    QTest::newRow("left end is hue 0") << M_PI << 0.0 << 0.0;
    QTest::newRow("middle is hue 0.5") << 5 * M_PI / 4 << 0.0 << 0.5;
    // At distance 90 this point is about 2.7 px left of the centre, just clear of the gap, and its
    // hue is about 0.981.
    QTest::newRow("towards the top hue 1") << 3 * M_PI / 2 - 0.03 << 0.0 << 1 - 0.03 / (M_PI / 2);
    QTest::newRow("inside the padding is hue 0") << M_PI + padding / 2 << padding << 0.0;
    QTest::newRow("just before the padding ends") << M_PI + padding * 0.99 << padding << 0.0;
    // The padding takes the same angle off both ends, so the middle stays put: (45 - 2) / (90 - 4)
    // = 0.5.
    QTest::newRow("padding compresses the arc") << 5 * M_PI / 4 << padding << 0.5;
}

// The hue follows the angle along the arc; white mixed in towards the centre keeps the hue.
void TestColorWheelHelper::hueArc()
{
    QFETCH(double, angle);
    QFETCH(double, huePadding);
    QFETCH(double, hue);
    // Distance 90 is clear of the 2 px fade at the rim, which is why alpha can be compared with
    // exactly 1 below.
    const QPointF point = atAngle(angle, 90);
    // The left quarter takes its hue from the angle. The 0.7 passed here is no row's expected hue,
    // so a result that used it would fail.
    const QColor colour = helper().getWheelColorAt(point.x(), point.y(), kCenter, kCenter, kRadius, 0.7, huePadding);
    QVERIFY(colour.isValid());
    QCOMPARE(colour.alphaF(), 1.0f);
    // Qt reports a hue of -1 for greys, which is read as 0 here. The second half of the check
    // below treats hue as a circle, so a found 0.001 would also match an expected 1.
    const double found = colour.hslHueF() < 0 ? 0.0 : colour.hslHueF();
    QVERIFY2(std::abs(found - hue) < 0.002 || std::abs(found + 1 - hue) < 0.002,
             qPrintable(QString::number(found)));
    // 10 % of white at nine tenths of the radius.
    QVERIFY2(std::abs(colour.lightnessF() - 0.55) < 0.002, qPrintable(QString::number(colour.lightnessF())));
}

void TestColorWheelHelper::toneArcRunsFromWhiteToBlackUnderTheHue()
{
    const double hue = 1.0 / 3.0; // green
    const auto at = [&](double x, double y) {
        return helper().getWheelColorAt(x, y, kCenter, kCenter, kRadius, hue);
    };
    // White starts 2 px right of the centre and black ends at the rim, 98 px further on. The y of
    // 99.9999 stays just above the centre line, which belongs to no quarter on this side. name()
    // leaves out alpha, so the fade near the rim does not disturb the black check.
    QCOMPARE(at(102, 99.9999).name(), QStringLiteral("#ffffff"));
    QCOMPARE(at(199.99, 99.9999).name(), QStringLiteral("#000000"));
    // 60 % along the bottom edge is mid-grey.
    const QColor grey = at(102 + 0.6 * 98, 99.9999);
    QVERIFY(std::abs(grey.redF() - 0.5) < 0.002 && std::abs(grey.greenF() - 0.5) < 0.002);
    // Towards the top the pure hue takes over.
    const QColor top = at(103, 5);
    QVERIFY2(top.green() > 240 && top.red() < 15 && top.blue() < 15, qPrintable(top.name()));
}

void TestColorWheelHelper::positionsOfKnownColours_data()
{
    // The hue is passed apart from the colour because white and black carry none of their own.
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<double>("hue");
    QTest::addColumn<QPointF>("position");
    QTest::newRow("white") << QColor(Qt::white) << 0.3 << QPointF(102, 100);
    QTest::newRow("black") << QColor(Qt::black) << 0.3 << QPointF(200, 100);
    // A pure hue belongs at the middle of the right rim, about (170.7, 29.3), whatever the hue is.
    QTest::newRow("pure red at hue 0") << QColor(Qt::red) << 0.0 << atAngle(7 * M_PI / 4, 100);
    QTest::newRow("pure hue 0.6") << QColor::fromHslF(0.6f, 1, 0.5f) << 0.6 << atAngle(7 * M_PI / 4, 100);
    QTest::newRow("translucent white ignores alpha") << QColor(255, 255, 255, 10) << 0.3 << QPointF(102, 100);
}

void TestColorWheelHelper::positionsOfKnownColours()
{
    QFETCH(QColor, colour);
    QFETCH(double, hue);
    QFETCH(QPointF, position);
    const QPointF found = helper().getWheelPositionForColor(colour, kCenter, kCenter, kRadius, hue);
    // Channels are 16-bit: at the rim, where the hue's share is near 1, that moves the point by up to a pixel.
    QVERIFY2(QLineF(found, position).length() <= 1.0,
             qPrintable(QStringLiteral("(%1, %2)").arg(found.x()).arg(found.y())));
}

void TestColorWheelHelper::positionRoundTrip_data()
{
    QTest::addColumn<double>("hue");
    for (const double hue : {0.0, 1.0 / 6.0, 0.33, 0.5, 0.66, 0.9})
        QTest::newRow(qPrintable(QString::number(hue))) << hue;
}

// Every whole-pixel point of the tone quarter from 2 px right of the centre, whose colour is not too dark
// for its mix to be read back, maps back to itself within a pixel. In the top rows, where the hue's share
// nears 1, the inverse divides by what is left of the grey, and a colour's 16-bit channels allow up to
// two pixels there.
void TestColorWheelHelper::positionRoundTrip()
{
    QFETCH(double, hue);
    int checked = 0;
    double worst = 0;
    double worstNearTheTop = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 102; x <= 200; ++x) {
            const QColor colour = helper().getWheelColorAt(x, y, kCenter, kCenter, kRadius, hue);
            // Points past the rim have no colour and are left out. Points in the fade stay in,
            // since the inverse ignores alpha.
            if (!colour.isValid() || colour.lightnessF() < 0.1)
                continue;
            const QPointF found = helper().getWheelPositionForColor(colour, kCenter, kCenter, kRadius, hue);
            const double error = QLineF(found, QPointF(x, y)).length();
            // Only rows 0 and 1 satisfy 100 - y > 98 and get the looser limit; from row 2 down
            // errors go into worst.
            double& bound = kCenter - y > 0.98 * kRadius ? worstNearTheTop : worst;
            bound = std::max(bound, error);
            ++checked;
        }
    }
    // Without this floor the test would pass with both errors at 0 if every colour came back
    // invalid.
    QVERIFY(checked > 5000);
    QVERIFY2(worst <= 1.0, qPrintable(QString::number(worst)));
    QVERIFY2(worstNearTheTop <= 2.0, qPrintable(QString::number(worstNearTheTop)));
}

void TestColorWheelHelper::oneInstanceForEveryEngine()
{
    QQmlEngine first;
    QQmlEngine second;
    ColorWheelHelper* fromFirst = ColorWheelHelper::create(&first, &first);
    // Both engines must get the same pointer, so neither may delete it. With C++ ownership an
    // engine leaves the object alone when it goes, and without a parent no other QObject takes it
    // along.
    QCOMPARE(ColorWheelHelper::create(&second, &second), fromFirst);
    QCOMPARE(QJSEngine::objectOwnership(fromFirst), QJSEngine::CppOwnership);
    QVERIFY(fromFirst->parent() == nullptr);
}

// No GUI is needed, but a QQmlEngine must have a core application object, which this main creates.
QTEST_GUILESS_MAIN(TestColorWheelHelper)
#include "tst_colorwheelhelper.moc"
