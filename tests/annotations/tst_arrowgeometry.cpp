/*
 * Checks the numbers ArrowGeometry produces for an arrow: its outline polygon, head dimensions,
 * junction parameters, normals, Bézier helpers and corner fillets. The outline cases start from a
 * default Shape, change a few members, build an ArrowGeometry from it and compare the result with
 * fixed values. Point order matters, because several tests index into the outline: it runs along
 * one side to the end tip and back along the other. Slots ending in _data fill the rows that the
 * slot of the same name fetches by column name. The cases share no state, so their order is free.
 */
#include "arrowgeometry.h"

#include <QLineF>
#include <QTest>

#include <cmath>

using Shape = ArrowGeometry::Shape;
using Points = QList<QPointF>;

namespace {

// Some expected points are written to three decimals, such as -9.370. Rounding like that shifts a
// point by at most about 0.0007, which this limit still accepts; a tighter one would need longer
// literals.
constexpr double kTolerance = 1e-3;

// Measures the straight distance, so errors in x and y add up, and the limit is absolute rather
// than relative to the coordinates.
bool near(const QPointF& a, const QPointF& b, double tolerance = kTolerance)
{
    return QLineF(a, b).length() <= tolerance;
}

// Builds the failure text. Four decimals show one digit more than the tolerance resolves, so a
// near miss can be told from a match.
QString describe(const Points& points)
{
    QStringList parts;
    for (const QPointF& p : points)
        parts << QStringLiteral("(%1, %2)").arg(p.x(), 0, 'f', 4).arg(p.y(), 0, 'f', 4);
    return parts.join(QStringLiteral(", "));
}

// Between the default ends (0, 0) and (100, 0) this control point makes x equal 100t and lets y
// peak at 20 for t = 0.5, which keeps the curved expectations easy to trace.
Shape bentArrow()
{
    Shape shape;
    shape.control = QPointF(50, 40);
    return shape;
}

}

class TestArrowGeometry : public QObject
{
    Q_OBJECT

private slots:
    void straightOutline_data()
    {
        QTest::addColumn<Shape>("shape");
        QTest::addColumn<Points>("expected");

        // The default stroke of 30 gives a half width of 15. The head is 41.25 long, so its base
        // lies at 100 - 41.25 = 58.75, with the barbs 20.625 to either side.
        Shape single;
        QTest::newRow("single head") << single
                                     << Points {{0, 15}, {58.75, 15}, {58.75, 20.625}, {100, 0},
                                                {58.75, -20.625}, {58.75, -15}, {0, -15}};
        // A second head replaces the two tail corners with a tip, two barbs and two necks, so the
        // outline grows from 7 points to 10 and starts at the tip on the start point.
        Shape twoHeads;
        twoHeads.doubleHead = true;
        QTest::newRow("double head") << twoHeads
                                     << Points {{0, 0}, {41.25, 20.625}, {41.25, 15}, {58.75, 15},
                                                {58.75, 20.625}, {100, 0}, {58.75, -20.625}, {58.75, -15},
                                                {41.25, -15}, {41.25, -20.625}};
        Shape pointy;
        // The width ratio multiplies half of the already lengthened head: 41.25 * 1.2 = 49.5, half
        // of it is 24.75, times 1.3 is 32.175. Raising the length ratio therefore widens the head
        // too.
        pointy.headWidthRatio = 1.3;
        pointy.headLengthRatio = 1.2;
        pointy.headTaperRatio = 0.6;
        pointy.headTaperOffset = 0.36;
        pointy.taperRatio = 1.5;
        // h = 49.5, H = 24.75 * 1.3, neck 0.36 * h toward the tip, neck width 9, tail width 22.5.
        QTest::newRow("pointy preset") << pointy
                                       << Points {{0, 22.5}, {68.32, 9}, {50.5, 32.175}, {100, 0},
                                                  {50.5, -32.175}, {68.32, -9}, {0, -22.5}};
        // The head is 41.25 * 1.1 = 45.375 long, so the barbs sit at 54.625 and the neck 4.5375
        // further on, at 59.1625. A taper ratio below 1 makes the tail (15 * 0.25 = 3.75) narrower
        // than the neck (15 * 0.7 = 10.5).
        Shape fancy;
        fancy.headLengthRatio = 1.1;
        fancy.headTaperRatio = 0.7;
        fancy.headTaperOffset = 0.1;
        fancy.taperRatio = 0.25;
        QTest::newRow("fancy preset") << fancy
                                      << Points {{0, 3.75}, {59.1625, 10.5}, {54.625, 22.6875}, {100, 0},
                                                 {54.625, -22.6875}, {59.1625, -10.5}, {0, -3.75}};
        // The neck moves by 0.1 * 41.25 = 4.125 to 62.875; the requested 0.5 would have put it at
        // 79.375.
        Shape capped;
        capped.headTaperRatio = 0.9;
        capped.headTaperOffset = 0.5;
        // The neck offset cannot exceed 1 - head taper (0.1 of the head length here).
        QTest::newRow("offset capped by taper") << capped
                                                << Points {{0, 15}, {62.875, 13.5}, {58.75, 20.625}, {100, 0},
                                                           {58.75, -20.625}, {62.875, -13.5}, {0, -15}};
        Shape vertical;
        vertical.end = QPointF(0, 100);
        // The left normal of a downward arrow points to -x.
        QTest::newRow("pointing down") << vertical
                                       << Points {{-15, 0}, {-15, 58.75}, {-20.625, 58.75}, {0, 100},
                                                  {20.625, 58.75}, {15, 58.75}, {15, 0}};
    }

    void straightOutline()
    {
        QFETCH(Shape, shape);
        QFETCH(Points, expected);
        const Points outline = ArrowGeometry(shape).outline();
        // The size has to be checked first, since the loop indexes the outline by the length of
        // the expected list.
        QVERIFY2(outline.size() == expected.size(), qPrintable(describe(outline)));
        for (qsizetype i = 0; i < expected.size(); ++i)
            QVERIFY2(near(outline[i], expected[i]), qPrintable(QString::number(i) + ": " + describe(outline)));
    }

    void headSizes_data()
    {
        QTest::addColumn<QPointF>("end");
        QTest::addColumn<double>("strokeWidth");
        QTest::addColumn<double>("baseLength");
        QTest::addColumn<double>("halfWidth");

        // The rows fit a length of 1.375 * stroke, raised to 0.17 * chord and then capped at 0.55
        // * chord. Here 41.25 lies between 17 and 55, so the stroke decides.
        QTest::newRow("default") << QPointF(100, 0) << 30.0 << 41.25 << 20.625;
        QTest::newRow("long chord, 0.17 of the chord wins") << QPointF(300, 0) << 30.0 << 51.0 << 25.5;
        // Half of the capped head would be 11, less than 0.625 * 30 = 18.75, so the stroke sets
        // the half width and the barbs still stand out beyond the body's 15.
        QTest::newRow("short chord, 0.55 of the chord wins") << QPointF(40, 0) << 30.0 << 22.0 << 18.75;
        QTest::newRow("thin body, half the head wins") << QPointF(100, 0) << 4.0 << 17.0 << 8.5;
    }

    void headSizes()
    {
        QFETCH(QPointF, end);
        QFETCH(double, strokeWidth);
        QFETCH(double, baseLength);
        QFETCH(double, halfWidth);
        Shape shape;
        shape.end = end;
        shape.strokeWidth = strokeWidth;
        const ArrowGeometry geometry(shape);
        QCOMPARE(geometry.baseHeadLength(), baseLength);
        QCOMPARE(geometry.headHalfWidth(), halfWidth);
    }

    // A rounded corner becomes nine points in place of one, a gain of 8. The straight rows follow:
    // 7 + 5 * 8 = 47, and 10 + 6 * 8 = 58.
    void roundedOutlineReplacesEachMarkedCorner_data()
    {
        QTest::addColumn<bool>("doubleHead");
        QTest::addColumn<bool>("bent");
        QTest::addColumn<int>("count");
        QTest::newRow("straight, one head") << false << false << 47;
        QTest::newRow("straight, two heads") << true << false << 58;
        // 37 vertices of which the tail corners, both barbs and the tip are rounded.
        QTest::newRow("curved, one head") << false << true << 37 + 5 * 8;
        // 24 vertices, rounded at both tips and all four barbs.
        QTest::newRow("curved, two heads") << true << true << 24 + 6 * 8;
    }

    void roundedOutlineReplacesEachMarkedCorner()
    {
        QFETCH(bool, doubleHead);
        QFETCH(bool, bent);
        QFETCH(int, count);
        Shape shape = bent ? bentArrow() : Shape();
        shape.doubleHead = doubleHead;
        shape.rounded = true;
        QCOMPARE(ArrowGeometry(shape).outline().size(), count);
    }

    void roundedTipStaysWithinTheSharpOutline()
    {
        Shape shape;
        shape.rounded = true;
        const Points outline = ArrowGeometry(shape).outline();
        // The upper bound is strict because the sharp tip lies exactly at x = 100 and must be
        // gone. The lower bound needs the tolerance, as the tail lies on x = 0.
        for (const QPointF& p : outline)
            QVERIFY2(p.x() >= -kTolerance && p.x() < 100.0, qPrintable(describe(outline)));
    }

    void curvedOutline()
    {
        const ArrowGeometry geometry(bentArrow());
        // The junction lies one head length, 41.25, back from the tip, measured along the curve.
        // The curve is symmetric, so the start junction is 1 - 0.6355 = 0.3645.
        QVERIFY(std::abs(geometry.junctionT(true) - 0.6355) < 1e-3);
        QVERIFY(std::abs(geometry.junctionT(false) - 0.3645) < 1e-3);

        const Points outline = geometry.outline();
        // Indices 0 to 15 are body samples, 16 is the neck, 17 a barb and 18 the tip; 19 to 36
        // mirror them. The checks below depend on this layout.
        QCOMPARE(outline.size(), 37);
        // The tangent at the tail is (100, 80), so the unit normal is (-80, 100) / 128.06; times
        // the half width of 15 this gives (-9.370, 11.713).
        QVERIFY2(near(outline.first(), QPointF(-9.370, 11.713)), qPrintable(describe(outline)));
        QVERIFY2(near(outline.last(), QPointF(9.370, -11.713)), qPrintable(describe(outline)));
        QVERIFY(near(outline[18], QPointF(100, 0)));
        // The end neck replaces the last body point, so it appears twice on each side.
        QCOMPARE(outline[15], outline[16]);
        QCOMPARE(outline[20], outline[21]);
        // Both barbs sit beside the junction, one on each side of the tip.
        const QPointF junction = geometry.pointAt(geometry.junctionT(true));
        QVERIFY(std::abs(QLineF(outline[17], junction).length() - 20.625) < kTolerance);
        QVERIFY(std::abs(QLineF(outline[19], junction).length() - 20.625) < kTolerance);
    }

    void curvedDoubleHeadOutline()
    {
        Shape shape = bentArrow();
        shape.doubleHead = true;
        const ArrowGeometry geometry(shape);
        const Points outline = geometry.outline();
        // Index 0 is the start tip, 1 a barb, 2 the neck, 3 to 9 the body, 10 the end neck, 11 a
        // barb and 12 the end tip. The loop below checks 4 to 8 and leaves out the body points
        // next to the necks.
        QCOMPARE(outline.size(), 24);
        QCOMPARE(outline.first(), QPointF(0, 0));
        QVERIFY(near(outline[12], QPointF(100, 0)));
        // The body runs from sample 9 to 15 at the neck's constant half width of 15.
        for (int k = 1; k <= 5; ++k)
            QVERIFY(std::abs(QLineF(outline[3 + k], geometry.pointAt((9 + k) / 24.0)).length() - 15.0) < kTolerance);
    }

    void curvedSlantsAreSubdividedWhenTheNeckIsOffset()
    {
        Shape shape = bentArrow();
        // An offset of 0.3 stays below the cap of 1 - 0.6 = 0.4, so it applies in full.
        shape.headTaperRatio = 0.6;
        shape.headTaperOffset = 0.3;
        const Points outline = ArrowGeometry(shape).outline();
        // Five extra points on each of the two slanted edges of the head.
        QCOMPARE(outline.size(), 37 + 10);
        // The five extra points take indices 17 to 21, which moves the barb from 17 to 22. They
        // divide the edge evenly, hence the steps of k / 6.
        const QPointF neck = outline[16];
        const QPointF barb = outline[22];
        for (int k = 1; k <= 5; ++k)
            QVERIFY(near(outline[16 + k], neck + (barb - neck) * (k / 6.0)));
    }

    void straightnessFollowsTheEffectiveControlPoint_data()
    {
        QTest::addColumn<QPointF>("start");
        QTest::addColumn<QPointF>("control");
        QTest::addColumn<bool>("straight");
        // A control point equal to the start or to (0, 0) counts as not set, and one within half a
        // unit of the chord's midpoint counts as no bend.
        QTest::newRow("at the start point") << QPointF(0, 0) << QPointF(0, 0) << true;
        QTest::newRow("exactly the origin") << QPointF(10, 0) << QPointF(0, 0) << true;
        QTest::newRow("half a unit from the midpoint") << QPointF(0, 0) << QPointF(50, 0.5) << true;
        QTest::newRow("one unit from the midpoint") << QPointF(0, 0) << QPointF(50, 1.0) << false;
    }

    void straightnessFollowsTheEffectiveControlPoint()
    {
        QFETCH(QPointF, start);
        QFETCH(QPointF, control);
        QFETCH(bool, straight);
        Shape shape;
        shape.start = start;
        shape.control = control;
        const Points outline = ArrowGeometry(shape).outline();
        // Seven is the vertex count of a straight single-headed arrow, so more points mean that
        // the curve was sampled.
        if (!straight) {
            QVERIFY(outline.size() > 7);
            return;
        }
        Shape unbent = shape;
        unbent.control = (start + shape.end) / 2.0;
        QCOMPARE(outline, ArrowGeometry(unbent).outline());
        QCOMPARE(outline.size(), 7);
    }

    void degenerateArrow()
    {
        Shape shape;
        // The chord decides: at 0.0005 long the arrow is degenerate even though the control point
        // lies far away.
        shape.end = QPointF(0.0005, 0);
        shape.control = QPointF(30, 30);
        const ArrowGeometry geometry(shape);
        QVERIFY(geometry.isDegenerate());
        QVERIFY(geometry.outline().isEmpty());

        // With all three points equal there is no direction to normalise, so the normal falls back
        // to (0, -1) and the junction must not become NaN.
        shape.end = shape.start;
        shape.control = shape.start;
        QCOMPARE(ArrowGeometry(shape).normalAt(0.5), QPointF(0, -1));
        QVERIFY(std::isfinite(ArrowGeometry(shape).junctionT(true)));
    }

    void junctionFallsBackWhenTheHeadOutgrowsTheCurve()
    {
        Shape shape;
        // The head becomes 41.25 * 3 = 123.75 long, more than the chord of 100, so no point on the
        // curve lies that far from the tip and fixed parameters are used.
        shape.headLengthRatio = 3.0;
        const ArrowGeometry geometry(shape);
        QVERIFY(geometry.headLength() > geometry.chordLength());
        QVERIFY(std::abs(geometry.junctionT(true) - 0.6) < 1e-9);
        QVERIFY(std::abs(geometry.junctionT(false) - 0.4) < 1e-9);
    }

    void curveNormalPointsLeftOfTravel_data()
    {
        QTest::addColumn<QPointF>("end");
        QTest::addColumn<QPointF>("normal");
        // The normal is the direction (dx, dy) turned into (-dy, dx), so (1, 0) gives (0, 1).
        QTest::newRow("right") << QPointF(100, 0) << QPointF(0, 1);
        QTest::newRow("down") << QPointF(0, 100) << QPointF(-1, 0);
        QTest::newRow("left") << QPointF(-100, 0) << QPointF(0, -1);
    }

    void curveNormalPointsLeftOfTravel()
    {
        QFETCH(QPointF, end);
        QFETCH(QPointF, normal);
        Shape shape;
        shape.end = end;
        QVERIFY(near(ArrowGeometry(shape).normalAt(0.3), normal, 1e-9));
    }

    void bezier()
    {
        const QPointF p0(0, 0), p1(50, 40), p2(100, 0);
        QCOMPARE(ArrowGeometry::bezierPointAt(p0, p1, p2, 0.0), p0);
        QCOMPARE(ArrowGeometry::bezierPointAt(p0, p1, p2, 1.0), p2);
        QCOMPARE(ArrowGeometry::bezierPointAt(p0, p1, p2, 0.5), QPointF(50, 20));
        // The tangent is the raw derivative, not a unit vector: 2 * (p1 - p0) = (100, 80).
        QCOMPARE(ArrowGeometry::bezierTangentAt(p0, p1, p2, 0.0), QPointF(100, 80));
        QCOMPARE(ArrowGeometry::bezierTangentAt(p0, p1, p2, 0.5), QPointF(100, 0));
    }

    void filletOfARightAngle()
    {
        // In a right angle the setback equals the radius, so the arc runs from 25 along one edge
        // to 25 along the other, around (25, 25).
        const Points arc = ArrowGeometry::filletCorner(QPointF(100, 0), QPointF(0, 0), QPointF(0, 100), 25.0);
        QCOMPARE(arc.size(), 9);
        QVERIFY(near(arc.first(), QPointF(25, 0), 1e-9));
        QVERIFY(near(arc.last(), QPointF(0, 25), 1e-9));
        for (const QPointF& p : arc)
            QVERIFY(std::abs(QLineF(p, QPointF(25, 25)).length() - 25.0) < 1e-9);
    }

    void filletSetbackIsLimitedByTheShorterEdge()
    {
        // The setback stops at half the shorter edge, 10 / 2 = 5, on both sides, so fillets at the
        // two ends of an edge cannot overlap.
        const Points arc = ArrowGeometry::filletCorner(QPointF(10, 0), QPointF(0, 0), QPointF(0, 100), 25.0);
        QVERIFY(near(arc.first(), QPointF(5, 0), 1e-9));
        QVERIFY(near(arc.last(), QPointF(0, 5), 1e-9));
    }

    void filletKeepsTheCorner_data()
    {
        QTest::addColumn<QPointF>("prev");
        QTest::addColumn<QPointF>("next");
        QTest::addColumn<double>("radius");
        // In these rows no usable arc exists: the radius or an edge is under 0.001, or the edges
        // nearly fold back or run straight on. The result is then the corner alone, not an empty
        // list.
        QTest::newRow("no radius") << QPointF(100, 0) << QPointF(0, 100) << 0.0005;
        QTest::newRow("edge too short") << QPointF(0.0005, 0) << QPointF(0, 100) << 25.0;
        QTest::newRow("spike") << QPointF(100, 0) << QPointF(100, 0.5) << 25.0;
        QTest::newRow("straight through") << QPointF(-100, 0) << QPointF(100, 0) << 25.0;
    }

    void filletKeepsTheCorner()
    {
        QFETCH(QPointF, prev);
        QFETCH(QPointF, next);
        QFETCH(double, radius);
        QCOMPARE(ArrowGeometry::filletCorner(prev, QPointF(0, 0), next, radius), Points {QPointF(0, 0)});
    }
};

QTEST_APPLESS_MAIN(TestArrowGeometry)
#include "tst_arrowgeometry.moc"
