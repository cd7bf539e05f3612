/*
 * Checks the geometry behind hit tests on paths: distances from a point or rectangle to a
 * polyline, overlap with a rectangle, the inside of a polygon, and the flattening of a quadratic
 * curve into such a polyline. The functions are static and keep no state between the tests, so the
 * slots can run in any order. Paths may be open or closed, and several tables use the same
 * L-shaped corner, whose closing edge is the diagonal from (100, 100) to (0, 0). The flattening
 * test in turn relies on distanceToPath for its measurements.
 */
#include "pathhittest.h"

#include <QLineF>
#include <QTest>

#include <cmath>

using Points = QList<QPointF>;
using Path = PathHitTest::Path;

class TestPathHitTest : public QObject
{
    Q_OBJECT

private slots:
    void distanceToSegment_data()
    {
        QTest::addColumn<QPointF>("p");
        QTest::addColumn<QPointF>("a");
        QTest::addColumn<QPointF>("b");
        QTest::addColumn<double>("distance");
        QTest::newRow("beside the middle") << QPointF(50, 7) << QPointF(0, 0) << QPointF(100, 0) << 7.0;
        // Off the ends the nearest point is the end itself, which gives a 3-4-5 triangle; the
        // endless line would be 4 away.
        QTest::newRow("before the start") << QPointF(-3, 4) << QPointF(0, 0) << QPointF(100, 0) << 5.0;
        QTest::newRow("past the end") << QPointF(103, -4) << QPointF(0, 0) << QPointF(100, 0) << 5.0;
        // The nearest point is (5, 5), at a distance of sqrt(25 + 25).
        QTest::newRow("diagonal") << QPointF(0, 10) << QPointF(0, 0) << QPointF(10, 10) << std::sqrt(50.0);
        // A segment of length 0.005 is treated as the point a. Measuring to b would give about
        // 4.997, which the comparison would tell from 5.
        QTest::newRow("degenerate measures to a") << QPointF(3, 4) << QPointF(0, 0) << QPointF(0.005, 0) << 5.0;
    }

    void distanceToSegment()
    {
        QFETCH(QPointF, p);
        QFETCH(QPointF, a);
        QFETCH(QPointF, b);
        QFETCH(double, distance);
        QCOMPARE(PathHitTest::distanceToSegment(p, a, b), distance);
    }

    void distanceToPath_data()
    {
        QTest::addColumn<Points>("points");
        QTest::addColumn<int>("path");
        QTest::addColumn<QPointF>("p");
        QTest::addColumn<double>("distance");
        const Points longLine {{0, 0}, {1000, 0}};
        QTest::newRow("anywhere along a long segment") << longLine << int(Path::Open) << QPointF(25, 0) << 0.0;
        QTest::newRow("beside a long segment") << longLine << int(Path::Open) << QPointF(777, -3) << 3.0;
        const Points corner {{0, 0}, {100, 0}, {100, 100}};
        QTest::newRow("nearest of several segments") << corner << int(Path::Open) << QPointF(96, 50) << 4.0;
        // The edges present are 40 and 70 away. Closing the path adds the diagonal, which is |30 -
        // 40| / sqrt(2) = sqrt(50) away, about 7.07.
        QTest::newRow("open path has no closing edge") << corner << int(Path::Open) << QPointF(30, 40) << 40.0;
        QTest::newRow("closed path measures the closing edge") << corner << int(Path::Closed) << QPointF(30, 40)
                                                               << std::sqrt(50.0);
        QTest::newRow("single point") << Points {{3, 0}} << int(Path::Open) << QPointF(0, 4) << 5.0;
    }

    void distanceToPath()
    {
        QFETCH(Points, points);
        QFETCH(int, path);
        QFETCH(QPointF, p);
        QFETCH(double, distance);
        // An absolute tolerance, because QCOMPARE on doubles is relative and would reject a tiny
        // rounding error where 0 is expected.
        QVERIFY(std::abs(PathHitTest::distanceToPath(points, p, Path(path)) - distance) < 1e-9);
    }

    // Infinity keeps an empty path out of any finite reach, so callers need no separate check for
    // it.
    void emptyPathIsNeverNear()
    {
        QVERIFY(std::isinf(PathHitTest::distanceToPath({}, QPointF())));
        QVERIFY(!PathHitTest::pathIntersectsRect({}, QRectF(-10, -10, 20, 20)));
    }

    // Borders count as part of the rectangle, and a segment can cross it with both ends outside.
    void segmentIntersectsRect_data()
    {
        QTest::addColumn<QPointF>("p1");
        QTest::addColumn<QPointF>("p2");
        QTest::addColumn<bool>("intersects");
        // Against the rectangle (0, 0) to (100, 100).
        QTest::newRow("both ends inside") << QPointF(10, 10) << QPointF(90, 90) << true;
        QTest::newRow("both ends on the border") << QPointF(0, 0) << QPointF(100, 0) << true;
        QTest::newRow("both ends left") << QPointF(-10, -50) << QPointF(-5, 150) << false;
        QTest::newRow("both ends below") << QPointF(-50, 101) << QPointF(150, 120) << false;
        QTest::newRow("straight through, ends outside") << QPointF(-50, 50) << QPointF(150, 50) << true;
        QTest::newRow("diagonal through the corners") << QPointF(-10, -10) << QPointF(110, 110) << true;
        // The bounding boxes overlap here, but the segment lies on x + y = -5 and passes outside
        // the corner (0, 0). Comparing boxes is therefore not enough.
        QTest::newRow("diagonal past a corner") << QPointF(-10, 5) << QPointF(5, -10) << false;
        QTest::newRow("one end inside") << QPointF(50, 50) << QPointF(500, 50) << true;
        QTest::newRow("along the top edge, ends outside") << QPointF(-10, 0) << QPointF(110, 0) << true;
        QTest::newRow("touching the right edge") << QPointF(100, -20) << QPointF(100, 20) << true;
    }

    void segmentIntersectsRect()
    {
        QFETCH(QPointF, p1);
        QFETCH(QPointF, p2);
        QFETCH(bool, intersects);
        const QRectF rect(0, 0, 100, 100);
        QCOMPARE(PathHitTest::segmentIntersectsRect(p1, p2, rect), intersects);
        // The answer must not depend on the direction in which the segment is given.
        QCOMPARE(PathHitTest::segmentIntersectsRect(p2, p1, rect), intersects);
        // A marquee dragged up and to the left arrives with a negative size.
        QCOMPARE(PathHitTest::segmentIntersectsRect(p1, p2, QRectF(100, 100, -100, -100)), intersects);
    }

    void pathIntersectsRect_data()
    {
        QTest::addColumn<Points>("points");
        QTest::addColumn<int>("path");
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<bool>("intersects");
        const Points longLine {{0, 0}, {1000, 0}};
        // Neither end lies in the marquee, so testing the path's points alone would miss this.
        QTest::newRow("marquee between the ends of a long segment") << longLine << int(Path::Open)
                                                                    << QRectF(480, -5, 10, 10) << true;
        QTest::newRow("marquee beside a long segment") << longLine << int(Path::Open) << QRectF(480, 1, 10, 10)
                                                       << false;
        QTest::newRow("zero-width marquee on the line") << longLine << int(Path::Open) << QRectF(300, -5, 0, 10)
                                                        << true;
        const Points corner {{0, 0}, {100, 0}, {100, 100}};
        // The marquee is centred on (50, 50), far from both drawn edges but right on the closing
        // diagonal.
        QTest::newRow("open path misses at the closing edge") << corner << int(Path::Open)
                                                              << QRectF(45, 45, 10, 10) << false;
        QTest::newRow("closed path has the closing edge") << corner << int(Path::Closed)
                                                          << QRectF(45, 45, 10, 10) << true;
        // The point is the marquee's bottom right corner. A path of one point has no segment, so
        // it needs a containment test of its own.
        QTest::newRow("single point inside, borders included") << Points {{10, 10}} << int(Path::Open)
                                                               << QRectF(0, 0, 10, 10) << true;
        QTest::newRow("single point outside") << Points {{10, 10.5}} << int(Path::Open)
                                              << QRectF(0, 0, 10, 10) << false;
    }

    void pathIntersectsRect()
    {
        QFETCH(Points, points);
        QFETCH(int, path);
        QFETCH(QRectF, rect);
        QFETCH(bool, intersects);
        QCOMPARE(PathHitTest::pathIntersectsRect(points, rect, Path(path)), intersects);
    }

    // The distance is 0 once the path meets the rectangle. Otherwise it is the shortest gap, which
    // may lie at an end of the path or at a corner of the rectangle.
    void distanceToRect_data()
    {
        QTest::addColumn<Points>("points");
        QTest::addColumn<int>("path");
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<double>("distance");
        const Points longLine {{0, 0}, {1000, 0}};
        QTest::newRow("crossing") << longLine << int(Path::Open) << QRectF(480, -5, 10, 10) << 0.0;
        QTest::newRow("beside the middle of a long segment") << longLine << int(Path::Open)
                                                             << QRectF(480, 3, 10, 10) << 3.0;
        QTest::newRow("off the end, nearest at a corner") << longLine << int(Path::Open)
                                                          << QRectF(1003, 4, 10, 10) << 5.0;
        // Once normalised, this spans y from 3 to 13, so the gap is 3.
        QTest::newRow("dragged up and left") << longLine << int(Path::Open) << QRectF(490, 13, -10, -10) << 3.0;
        const Points diagonal {{0, 0}, {100, 100}};
        // The corner (60, 50) is the nearest spot, 10 / sqrt(2) from the diagonal. Measuring from
        // the path's two ends to the rectangle would give a longer distance.
        QTest::newRow("corner beside a diagonal") << diagonal << int(Path::Open) << QRectF(60, 30, 20, 20)
                                                  << std::sqrt(50.0);
        const Points corner {{0, 0}, {100, 0}, {100, 100}};
        // Both drawn edges are 55 away: 55 - 0 below the top one and 100 - 45 left of the right
        // one. Closed, the corner (45, 55) is 10 / sqrt(2) from the diagonal.
        QTest::newRow("open path has no closing edge") << corner << int(Path::Open) << QRectF(40, 55, 5, 5)
                                                       << 55.0;
        QTest::newRow("closed path measures the closing edge") << corner << int(Path::Closed)
                                                               << QRectF(40, 55, 5, 5) << std::sqrt(50.0);
        QTest::newRow("single point") << Points {{0, 0}} << int(Path::Open) << QRectF(3, 4, 10, 10) << 5.0;
    }

    void distanceToRect()
    {
        QFETCH(Points, points);
        QFETCH(int, path);
        QFETCH(QRectF, rect);
        QFETCH(double, distance);
        QVERIFY(std::abs(PathHitTest::distanceToRect(points, rect, Path(path)) - distance) < 1e-9);
        QVERIFY(std::isinf(PathHitTest::distanceToRect({}, rect)));
    }

    void polygonContains_data()
    {
        QTest::addColumn<QPointF>("p");
        QTest::addColumn<bool>("inside");
        // A U shape open at the top: the notch between its arms is outside.
        QTest::newRow("in the left arm") << QPointF(10, 50) << true;
        QTest::newRow("in the base") << QPointF(50, 90) << true;
        // Inside the bounding box but outside the polygon. A ray to the right crosses the edges at
        // x = 80 and x = 100, an even number.
        QTest::newRow("in the notch") << QPointF(50, 30) << false;
        QTest::newRow("left of the shape") << QPointF(-1, 50) << false;
        QTest::newRow("below the shape") << QPointF(50, 101) << false;
    }

    void polygonContains()
    {
        QFETCH(QPointF, p);
        QFETCH(bool, inside);
        // The last point joins back to the first without being repeated; that left edge from (0,
        // 100) to (0, 0) is part of the outline.
        const Points u {{0, 0}, {20, 0}, {20, 80}, {80, 80}, {80, 0}, {100, 0}, {100, 100}, {0, 100}};
        QCOMPARE(PathHitTest::polygonContains(u, p), inside);
    }

    // A single chord would stray 20, 450 and 30 from these curves, half the height of the control
    // point in each case, so all three have to be split to stay within the tolerance.
    void flattenQuadratic_data()
    {
        QTest::addColumn<QPointF>("p0");
        QTest::addColumn<QPointF>("p1");
        QTest::addColumn<QPointF>("p2");
        QTest::addColumn<double>("maxDeviation");
        QTest::newRow("gentle bend") << QPointF(0, 0) << QPointF(500, 40) << QPointF(1000, 0) << 0.25;
        QTest::newRow("sharp bend") << QPointF(0, 0) << QPointF(50, 900) << QPointF(100, 0) << 0.25;
        QTest::newRow("fine tolerance") << QPointF(0, 0) << QPointF(50, 60) << QPointF(100, 0) << 0.01;
    }

    void flattenQuadratic()
    {
        QFETCH(QPointF, p0);
        QFETCH(QPointF, p1);
        QFETCH(QPointF, p2);
        QFETCH(double, maxDeviation);
        const Points points = PathHitTest::flattenQuadratic(p0, p1, p2, maxDeviation);
        // The ends are compared with the inputs directly, so that flattening does not shift where
        // a curve starts or stops.
        QCOMPARE(points.first(), p0);
        QCOMPARE(points.last(), p2);
        // Takes 1001 points on the exact curve and measures each to the polyline. The 1e-9 allows
        // for rounding in that measurement, not for a looser curve.
        for (int i = 0; i <= 1000; ++i) {
            const double t = i / 1000.0;
            const QPointF onCurve = (1 - t) * (1 - t) * p0 + 2 * (1 - t) * t * p1 + t * t * p2;
            QVERIFY2(PathHitTest::distanceToPath(points, onCurve) <= maxDeviation + 1e-9,
                     qPrintable(QString::number(t)));
        }
    }

    // The control point is in the middle of the chord, so the deviation is 0 and the two ends are
    // enough. Extra points would change no distance but would add segments to test.
    void flatteningAStraightCurveKeepsOneSegment()
    {
        QCOMPARE(PathHitTest::flattenQuadratic(QPointF(0, 0), QPointF(500, 0), QPointF(1000, 0), 0.25),
                 (Points {{0, 0}, {1000, 0}}));
    }
};

// No application object is created, as the tests use plain value types and need no event loop.
QTEST_APPLESS_MAIN(TestPathHitTest)
#include "tst_pathhittest.moc"
