/*
 * Checks swatch spacing, swatch positions, the badge offset and pointer hits against numbers
 * worked out by hand. The tests form a chain: slotSpacing() gives the step in degrees, and slot()
 * and hover() feed that step, with half of it as the first offset, into slotPosition() and
 * slotAt(). A wrong step therefore shows up in the position and hover rows too. Angles are in
 * degrees with y growing downwards, so 180 is left, 270 straight up and 360 right.
 */
#include "colorarcgeometry.h"

#include <QTest>

#include <cmath>

// The selector's swatch arcs at UI scale 1: an arc area of 240 × 90 with the centre at its bottom middle,
// slots of 10 px 2 px apart on a radius of 98.
class TestColorArcGeometry : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs a slot once for each row of the slot with the same name plus _data, so the two
    // names must change together.
    void slotSpacing_data();
    void slotSpacing();
    void slotPositions_data();
    void slotPositions();
    void badgeSitsFurtherOut_data();
    void badgeSitsFurtherOut();
    void hover_data();
    void hover();

private:
    static constexpr double kCenterX = 120;
    static constexpr double kCenterY = 90;
    static constexpr double kRadius = 98;
    ColorArcGeometry& geometry() { return *ColorArcGeometry::create(nullptr, nullptr); }
    double arcSpacing() { return geometry().slotSpacing(10, 2, kRadius); }
    // Slot 0 stands half a step in from start and later slots move towards 270. With start 180 it
    // is at 180 + 3.51 = 183.51°, with start 360 at 356.49°, so both arcs climb from their outer
    // end to the top.
    QPointF slot(double start, int index, int count)
    {
        return geometry().slotPosition(kCenterX, kCenterY, kRadius, start, 270, index, count, arcSpacing() / 2,
                                       arcSpacing());
    }
};

void TestColorArcGeometry::slotSpacing_data()
{
    QTest::addColumn<double>("slotSize");
    QTest::addColumn<double>("radius");
    QTest::addColumn<double>("degrees");
    // The step is the angle whose chord is slot plus gap: 2 · asin((10 + 2) / (2 · 98)) = 7.0201°.
    QTest::newRow("scale 1") << 10.0 << 98.0 << 7.0201;
    // The 2 px gap is not scaled, so the slots close up a little at scale 2.
    QTest::newRow("scale 2") << 20.0 << 196.0 << 6.4345;
    // A chord longer than the diameter is capped: the slots stand half a turn apart.
    QTest::newRow("chord beyond the diameter") << 300.0 << 98.0 << 180.0;
    // A radius of 0 has to give a step of 0, as the chord formula would divide by it.
    QTest::newRow("no radius") << 10.0 << 0.0 << 0.0;
}

void TestColorArcGeometry::slotSpacing()
{
    QFETCH(double, slotSize);
    QFETCH(double, radius);
    QFETCH(double, degrees);
    QVERIFY2(qAbs(geometry().slotSpacing(slotSize, 2, radius) - degrees) < 1e-3,
             qPrintable(QString::number(geometry().slotSpacing(slotSize, 2, radius))));
}

void TestColorArcGeometry::slotPositions_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("count");
    QTest::addColumn<QPointF>("expected");
    QTest::newRow("favourite 0 of 6") << 180.0 << 0 << 6 << QPointF(22.18, 84.00);
    // Slot 6 is at 183.51 + 6 · 7.02 = 225.63°, so x = 120 + 98 · cos = 51.47 and y = 90 + 98 ·
    // sin = 19.94.
    QTest::newRow("favourite 6 of 7") << 180.0 << 6 << 7 << QPointF(51.47, 19.94);
    QTest::newRow("the only favourite") << 180.0 << 0 << 1 << QPointF(22.18, 84.00);
    QTest::newRow("history 0 of 6") << 360.0 << 0 << 6 << QPointF(217.82, 84.00);
    QTest::newRow("history 6 of 7") << 360.0 << 6 << 7 << QPointF(188.53, 19.94);
    QTest::newRow("no slots") << 180.0 << 0 << 0 << QPointF(0, 0);
}

void TestColorArcGeometry::slotPositions()
{
    QFETCH(double, start);
    QFETCH(int, index);
    QFETCH(int, count);
    QFETCH(QPointF, expected);
    const QPointF actual = slot(start, index, count);
    QVERIFY2(qAbs(actual.x() - expected.x()) < 0.01 && qAbs(actual.y() - expected.y()) < 0.01,
             qPrintable(QStringLiteral("(%1, %2)").arg(actual.x()).arg(actual.y())));
}

void TestColorArcGeometry::badgeSitsFurtherOut_data()
{
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<QPointF>("expected");
    // The point moves 12 px along the line from the centre: (-97.82, -6.00) / 98 · 12 = (-11.98,
    // -0.73).
    QTest::newRow("favourite 0") << QPointF(22.1843, 83.9998) << QPointF(10.21, 83.27);
    QTest::newRow("straight up") << QPointF(120, 0) << QPointF(120, -12);
    // The centre has no outward direction, so the point must come back unchanged.
    QTest::newRow("at the centre") << QPointF(120, 90) << QPointF(120, 90);
}

void TestColorArcGeometry::badgeSitsFurtherOut()
{
    QFETCH(QPointF, point);
    QFETCH(QPointF, expected);
    const QPointF actual = geometry().pushedOutwards(point, kCenterX, kCenterY, 12);
    QVERIFY2(qAbs(actual.x() - expected.x()) < 0.01 && qAbs(actual.y() - expected.y()) < 0.01,
             qPrintable(QStringLiteral("(%1, %2)").arg(actual.x()).arg(actual.y())));
}

void TestColorArcGeometry::hover_data()
{
    QTest::addColumn<QPointF>("pointer");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("hovered");
    const QPointF first(22.1843, 83.9998);
    QTest::newRow("on slot 0") << first << 3 << 0;
    // This row and the next pin the radial tolerance of 16 as inclusive: 114 - 98 = 16 hits, 115 -
    // 98 = 17 misses.
    QTest::newRow("16 px outside the radius") << QPointF(120 - 114, 90) << 3 << 0;
    QTest::newRow("17 px outside the radius") << QPointF(120 - 115, 90) << 3 << -1;
    QTest::newRow("17 px inside the radius") << QPointF(120 - 81, 90) << 3 << -1;
    // On the radius beyond the last shown slot: slot 2 is at 197.55°, this point at 212°.
    QTest::newRow("past the last slot") << QPointF(120 - 98 * 0.848, 90 - 98 * 0.5299) << 3 << -1;
    // Same pointer as the row above, but slot 4 now exists at 183.51 + 4 · 7.02 = 211.59°, right
    // beside it.
    QTest::newRow("past the last slot, one more shown") << QPointF(120 - 98 * 0.848, 90 - 98 * 0.5299) << 6 << 4;
    // Half way between slot 0 (183.51°) and slot 1 (190.53°): the lower index wins.
    QTest::newRow("tie") << QPointF(120 - 98 * std::cos(7.02 * M_PI / 180), 90 - 98 * std::sin(7.02 * M_PI / 180))
                         << 3 << 0;
    QTest::newRow("no slots") << first << 0 << -1;
}

void TestColorArcGeometry::hover()
{
    QFETCH(QPointF, pointer);
    QFETCH(int, count);
    QFETCH(int, hovered);
    QCOMPARE(geometry().slotAt(pointer, kCenterX, kCenterY, kRadius, 180, 270, count, arcSpacing() / 2, arcSpacing(), 16,
                               18),
             hovered);
}

QTEST_APPLESS_MAIN(TestColorArcGeometry)
#include "tst_colorarcgeometry.moc"
