/*
 * Checks the arithmetic of the freehand stroke functions against worked numbers. Samples go
 * through getStrokePoints, whose smoothed points, running lengths, vectors and pressures are then
 * compared, while getStrokeRadius and simulatePressureFromVelocity are called directly with plain
 * values. Qt Test runs a slot once for each row of the slot named like it with _data added, so
 * column names and types must match the QFETCH calls.
 */
#include "perfectfreehand.h"

#include <QTest>

using namespace PerfectFreehand;

// Test data columns hold their values by meta type, so the element type of the QList<InputPoint>
// column is declared here.
Q_DECLARE_METATYPE(PerfectFreehand::InputPoint)

namespace {

StrokeOptions optionsOfSize(double size, bool last)
{
    StrokeOptions options;
    options.size = size;
    options.thinning = 0.5;
    options.streamline = 0.5;
    options.last = last;
    return options;
}

}

class TestPerfectFreehand : public QObject
{
    Q_OBJECT

private slots:
    void strokePointsOfWorkedInputs_data()
    {
        QTest::addColumn<QList<InputPoint>>("input");
        QTest::addColumn<bool>("last");
        QTest::addColumn<QList<double>>("xs");
        QTest::addColumn<QList<double>>("runningLengths");

        // The rows fit samples at 25, 50, 75 and 100, with a point moving 0.575 of the way from
        // the last kept one: 0.575 * 50 = 28.75, then 28.75 + 0.575 * (75 - 28.75) = 55.34375.
        const QList<InputPoint> horizontal = {{0, 0, 0}, {100, 0, 0}};
        // The candidate at 14.375 is dropped below the minimum length, yet its length counts.
        QTest::newRow("two points, last") << horizontal << true << QList<double>{0, 28.75, 55.34375, 100}
                                          << QList<double>{0, 43.125, 69.71875, 114.375};
        // An open stroke stops short of its final sample, at 55.34375 + 0.575 * (100 - 55.34375) =
        // 81.02109375; a finished one lands on 100.
        QTest::newRow("two points, open") << horizontal << false
                                          << QList<double>{0, 28.75, 55.34375, 81.02109375}
                                          << QList<double>{0, 43.125, 69.71875, 95.39609375};
    }

    void strokePointsOfWorkedInputs()
    {
        QFETCH(QList<InputPoint>, input);
        QFETCH(bool, last);
        QFETCH(QList<double>, xs);
        QFETCH(QList<double>, runningLengths);

        const QList<StrokePoint> points = getStrokePoints(input, optionsOfSize(16, last));
        // The sizes must agree first, because the loop indexes xs and runningLengths by positions
        // in points.
        QCOMPARE(points.size(), xs.size());
        for (qsizetype i = 0; i < points.size(); ++i) {
            QCOMPARE(points[i].point.x(), xs[i]);
            QCOMPARE(points[i].point.y(), 0.0);
            QCOMPARE(points[i].runningLength, runningLengths[i]);
            QCOMPARE(points[i].pressure, 0.0);
        }
        // Measured from the previous kept point, so the dropped candidate's 14.375 counts in
        // runningLength but not here.
        QCOMPARE(points[1].distance, 28.75);
        // Every vector points back along the stroke, the first one borrowing the second's.
        for (const StrokePoint& point : points)
            QCOMPARE(point.vector, QPointF(-1, 0));
    }

    void singlePointGetsANeighbour()
    {
        const QList<StrokePoint> points = getStrokePoints({{10, 10, 0.5}}, optionsOfSize(16, false));
        QCOMPARE(points.size(), 2);
        QCOMPARE(points[0].point, QPointF(10, 10));
        // Fits an added sample one unit away on both axes, at (11, 11), approached by 0.575.
        QCOMPARE(points[1].point, QPointF(10.575, 10.575));
        for (const StrokePoint& point : points) {
            QVERIFY(qAbs(point.vector.x() + M_SQRT1_2) < 1e-9);
            QVERIFY(qAbs(point.vector.y() + M_SQRT1_2) < 1e-9);
            QCOMPARE(point.pressure, 0.5);
        }
    }

    void missingPressureGetsDefaults()
    {
        const QList<StrokePoint> points =
            getStrokePoints({{0, 0, -1}, {40, 0, -1}, {80, 0, -1}}, optionsOfSize(16, false));
        QVERIFY(points.size() >= 2);
        // A negative pressure counts as missing: the first point starts light at 0.25 and the
        // later ones take 0.5.
        QCOMPARE(points.first().pressure, 0.25);
        for (qsizetype i = 1; i < points.size(); ++i)
            QCOMPARE(points[i].pressure, 0.5);
    }

    void repeatedSamplesAreSkipped()
    {
        const QList<StrokePoint> points =
            getStrokePoints({{5, 5, 0.5}, {5, 5, 0.5}, {5, 5, 0.5}}, optionsOfSize(16, false));
        QCOMPARE(points.size(), 1);
        // Without any distance between samples there is no direction, so the vector stays zero.
        QCOMPARE(points.first().vector, QPointF(0, 0));
    }

    void emptyInputGivesNoPoints()
    {
        QVERIFY(getStrokePoints({}, optionsOfSize(16, true)).isEmpty());
    }

    void strokeRadius_data()
    {
        QTest::addColumn<double>("size");
        QTest::addColumn<double>("thinning");
        QTest::addColumn<double>("pressure");
        QTest::addColumn<bool>("squareEasing");
        QTest::addColumn<double>("radius");

        // The radii fit size * easing(0.5 - thinning * (0.5 - pressure)); with no pressure that is
        // 16 * (0.5 - 0.7 * 0.5) = 2.4.
        QTest::newRow("half pressure") << 16.0 << 0.7 << 0.5 << false << 8.0;
        QTest::newRow("no pressure") << 16.0 << 0.7 << 0.0 << false << 2.4;
        QTest::newRow("full pressure, full thinning") << 16.0 << 1.0 << 1.0 << false << 16.0;
        QTest::newRow("no thinning ignores pressure") << 16.0 << 0.0 << 1.0 << false << 8.0;
        QTest::newRow("easing shapes the effective pressure") << 16.0 << 1.0 << 0.5 << true << 4.0;
    }

    void strokeRadius()
    {
        QFETCH(double, size);
        QFETCH(double, thinning);
        QFETCH(double, pressure);
        QFETCH(bool, squareEasing);
        QFETCH(double, radius);

        // Both branches of the conditional need one type, hence the explicit Easing around the
        // lambda; rows with the empty Easing expect a linear result.
        const Easing easing = squareEasing ? Easing([](double t) { return t * t; }) : Easing();
        QCOMPARE(getStrokeRadius(size, thinning, pressure, easing), radius);
    }

    void simulatedPressure_data()
    {
        QTest::addColumn<double>("previous");
        QTest::addColumn<double>("distance");
        QTest::addColumn<double>("pressure");

        // With s = min(1, distance / 16), the results fit previous + (1 - s - previous) * s / 2.
        // For distance 4, s is 0.25 and the pressure 0.5 + 0.25 * 0.125 = 0.53125.
        QTest::newRow("fast halves towards zero") << 0.5 << 16.0 << 0.25;
        QTest::newRow("very fast is capped at full speed") << 0.5 << 64.0 << 0.25;
        QTest::newRow("still keeps the pressure") << 0.5 << 0.0 << 0.5;
        QTest::newRow("slow rises towards one") << 0.5 << 4.0 << 0.53125;
        QTest::newRow("full pressure eases down") << 1.0 << 1.0 << 0.998046875;
    }

    void simulatedPressure()
    {
        QFETCH(double, previous);
        QFETCH(double, distance);
        QFETCH(double, pressure);
        QCOMPARE(simulatePressureFromVelocity(previous, distance, 16.0), pressure);
    }
};

QTEST_GUILESS_MAIN(TestPerfectFreehand)
#include "tst_perfectfreehand.moc"
