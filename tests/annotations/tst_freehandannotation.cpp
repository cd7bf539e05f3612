/*
 * Tests freehand strokes, pen and highlighter, through their shared base: point storage,
 * simplification, handles, resizing, hit testing, outline options, inspector metadata and the CBOR
 * form. Points travel as a flat list of x, y and pressure, which the helpers build and read back.
 * The factory has to be initialized before any stroke is made by type name, which happens once at
 * the start. Many tests attach signal spies only after the stroke is set up, so that the counts
 * cover just the edit under test.
 */
#include "annotationfactory.h"
#include "highlighterannotation.h"
#include "penannotation.h"

#include <QCborArray>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Three numbers for each point, so point i starts at index 3 * i. An empty list of points gives an
// empty list, which strokes accept as "no points".
QVariantList flatten(const QList<StrokePoint>& points)
{
    QVariantList data;
    for (const StrokePoint& point : points)
        data << point.x << point.y << point.pressure;
    return data;
}

// The caller owns the stroke. The type must be a registered freehand type, because the result of
// the cast is used at once.
std::unique_ptr<FreehandAnnotation> makeStroke(const QString& type, const QList<StrokePoint>& points)
{
    std::unique_ptr<FreehandAnnotation> stroke(
        qobject_cast<FreehandAnnotation*>(AnnotationFactory::instance()->createAnnotation(type)));
    stroke->setStrokeDataVariant(flatten(points));
    return stroke;
}

// Drops the pressure, so tests can compare which points survived by place alone.
QList<QPointF> positions(const FreehandAnnotation& stroke)
{
    QList<QPointF> result;
    for (const StrokePoint& point : stroke.points())
        result.append(QPointF(point.x, point.y));
    return result;
}

}

class TestFreehandAnnotation : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the other slots. The factory lookups by type name below
    // depend on it.
    void initTestCase() { AnnotationFactory::initialize(); }

    void factoryCreatesBothTypes_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("className");
        QTest::newRow("pen") << "pen" << "PenAnnotation";
        QTest::newRow("highlight") << "highlight" << "HighlighterAnnotation";
    }

    void factoryCreatesBothTypes()
    {
        QFETCH(QString, type);
        QFETCH(QString, className);
        QVERIFY(AnnotationFactory::instance()->registeredTypes().contains(type));
        // The unique_ptr deletes the annotation, which is why the factory must hand it over
        // without a QObject parent: a parent would delete it as well.
        std::unique_ptr<Annotation> annotation(AnnotationFactory::instance()->createAnnotation(type));
        QVERIFY(annotation);
        QCOMPARE(annotation->metaObject()->className(), className.toLatin1());
        QCOMPARE(annotation->type(), type);
        QVERIFY(!annotation->parent());
    }

    void strokeDataReadsWholePointsOnly_data()
    {
        QTest::addColumn<QVariantList>("data");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QVariantList>("stored");

        QTest::newRow("two points") << QVariantList{1, 2, 0.5, 3, 4, 0.25} << true
                                    << QVariantList{1.0, 2.0, 0.5, 3.0, 4.0, 0.25};
        QTest::newRow("empty") << QVariantList{} << true << QVariantList{};
        // A value that cannot be read as a number does not refuse the list; only the length of the
        // list decides that.
        QTest::newRow("text that is no number reads as 0") << QVariantList{"a", 2, 0.5} << true
                                                           << QVariantList{0.0, 2.0, 0.5};
        // Seven numbers are two points and one left over. The whole list is refused, not cut to
        // the two complete points.
        QTest::newRow("seven numbers are refused") << QVariantList{1, 2, 0.5, 3, 4, 0.25, 9} << false
                                                   << QVariantList{};
        QTest::newRow("one number is refused") << QVariantList{7} << false << QVariantList{};
    }

    void strokeDataReadsWholePointsOnly()
    {
        QFETCH(QVariantList, data);
        QFETCH(bool, accepted);
        QFETCH(QVariantList, stored);

        // Starting with two points tells a refusal, which keeps them, from an accepted empty list,
        // which removes them.
        const QVariantList before{10.0, 10.0, 0.0, 20.0, 20.0, 0.0};
        PenAnnotation pen;
        pen.setStrokeDataVariant(before);
        QSignalSpy strokeSpy(&pen, &FreehandAnnotation::strokeDataChanged);
        QSignalSpy geometrySpy(&pen, &Annotation::geometryChanged);
        // The expectation has to be set before the call that warns. Qt Test also fails the row if
        // the announced warning never comes.
        if (!accepted)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Refusing stroke data"));

        pen.setStrokeDataVariant(data);

        QCOMPARE(pen.strokeDataVariant(), accepted ? stored : before);
        QCOMPARE(pen.pointCount(), int(pen.strokeDataVariant().size() / 3));
        // An accepted list is announced once on each signal, however many points it holds, and a
        // refused one stays silent.
        QCOMPARE(strokeSpy.count(), accepted ? 1 : 0);
        QCOMPARE(geometrySpy.count(), accepted ? 1 : 0);
    }

    void editsEmitStrokeAndGeometryChanges()
    {
        PenAnnotation pen;
        QSignalSpy strokeSpy(&pen, &FreehandAnnotation::strokeDataChanged);
        QSignalSpy geometrySpy(&pen, &Annotation::geometryChanged);

        pen.addPoint(1, 2, 0.5);
        pen.addPoint(3, 4, 0.5);
        QCOMPARE(pen.strokeDataVariant(), (QVariantList{1.0, 2.0, 0.5, 3.0, 4.0, 0.5}));
        // Setting the endpoints replaces the whole stroke with two points of pressure 0; the
        // points added before are gone.
        pen.setStrokeEndpoints(0, 0, 50, 10);
        QCOMPARE(pen.strokeDataVariant(), (QVariantList{0.0, 0.0, 0.0, 50.0, 10.0, 0.0}));
        QCOMPARE(strokeSpy.count(), 3);
        QCOMPARE(geometrySpy.count(), 3);

        // Outline inputs change the outline only; colour and shadow leave it alone.
        pen.setStrokeWidth(20);
        pen.setThinning(10);
        // 20 + 1e-14 is a different double from 20, but close enough to count as the same width,
        // so no signal follows.
        pen.setStrokeWidth(20.0 + 1e-14);
        pen.setColor(Qt::red);
        pen.setShadowEnabled(false);
        // Three point edits, then one width change and one thinning change make 5. The geometry
        // count stays at the 3 point edits.
        QCOMPARE(strokeSpy.count(), 5);
        QCOMPARE(geometrySpy.count(), 3);
    }

    void simplification_data()
    {
        QTest::addColumn<double>("thinning");
        QTest::addColumn<QList<StrokePoint>>("points");
        QTest::addColumn<QList<QPointF>>("kept");

        // Four points on a straight line, the fewest that simplification works on. Only the second
        // one varies in pressure, so its pressure alone decides whether it stays.
        const auto line = [](double middlePressure) {
            return QList<StrokePoint>{{0, 0, 0.5}, {10, 0, middlePressure}, {20, 0, 0.5}, {30, 0, 0.5}};
        };
        const QList<QPointF> ends{{0, 0}, {30, 0}};
        // Pen options: size 15, so pressure weighs 2 x 15 x thinning; at thinning 70 a deviation
        // above 1/21 keeps the point.
        QTest::newRow("collinear, equal pressures") << 70.0 << line(0.5) << ends;
        // The dip is 0.07 from its neighbours' 0.5. Weighted by 2 x 15 x 0.7 = 21 that is 1.47,
        // above the tolerance of 1, so the point stays.
        QTest::newRow("pressure dip kept") << 70.0 << line(0.43) << QList<QPointF>{{0, 0}, {10, 0}, {30, 0}};
        // Here the weighted deviation is 0.03 x 21 = 0.63, below 1.
        QTest::newRow("small pressure change dropped") << 70.0 << line(0.47) << ends;
        // With thinning 0 the weight is 0, so even a drop from 0.5 to 0 does not save a point on
        // the line.
        QTest::newRow("no thinning ignores pressure") << 0.0 << line(0.0) << ends;
        QTest::newRow("three points are never simplified")
            << 70.0 << QList<StrokePoint>{{0, 0, 0.5}, {10, 0, 0.5}, {20, 0, 0.5}}
            << QList<QPointF>{{0, 0}, {10, 0}, {20, 0}};
        // The corner at (20, 0) lies about 14.1 from the line between the ends and splits the
        // stroke there. The middle point of each half is then on its line and goes.
        QTest::newRow("corner kept")
            << 70.0 << QList<StrokePoint>{{0, 0, 0.5}, {10, 0, 0.5}, {20, 0, 0.5}, {20, 10, 0.5}, {20, 20, 0.5}}
            << QList<QPointF>{{0, 0}, {20, 0}, {20, 20}};
        // The bump is 0.9 off the line, just under the tolerance of 1.
        QTest::newRow("bump within tolerance dropped")
            << 70.0 << QList<StrokePoint>{{0, 0, 0.5}, {10, 0.9, 0.5}, {20, 0, 0.5}, {30, 0, 0.5}} << ends;
    }

    void simplification()
    {
        QFETCH(double, thinning);
        QFETCH(QList<StrokePoint>, points);
        QFETCH(QList<QPointF>, kept);

        PenAnnotation pen;
        pen.setThinning(thinning);
        pen.setStrokeDataVariant(flatten(points));
        QSignalSpy strokeSpy(&pen, &FreehandAnnotation::strokeDataChanged);

        pen.simplifyPath(1.0);

        QCOMPARE(positions(pen), kept);
        // A pass over four or more points reports one change. With three points the call does
        // nothing and must not emit.
        QCOMPARE(strokeSpy.count(), points.size() < 4 ? 0 : 1);
    }

    // The same straight stroke finishes with 4 or 2 points depending on thinning alone. Calling
    // simplifyPath directly would reduce it to its ends in both cases, so the condition belongs to
    // finishing.
    void finishingSimplifiesOnlyWithoutThinning_data()
    {
        QTest::addColumn<double>("thinning");
        QTest::addColumn<int>("pointCount");
        QTest::newRow("thinning 70 keeps every point") << 70.0 << 4;
        QTest::newRow("thinning 0 simplifies") << 0.0 << 2;
    }

    void finishingSimplifiesOnlyWithoutThinning()
    {
        QFETCH(double, thinning);
        QFETCH(int, pointCount);

        PenAnnotation pen;
        pen.setThinning(thinning);
        pen.setStrokeDataVariant({0, 0, 0.5, 10, 0, 0.5, 20, 0, 0.5, 30, 0, 0.5});
        QSignalSpy anySpy(&pen, &Annotation::anyPropertyChanged);

        pen.finalizeCreation();

        QCOMPARE(pen.pointCount(), pointCount);
        // Property changes made after finishing still have to be reported through
        // anyPropertyChanged.
        pen.setColor(Qt::green);
        QVERIFY(anySpy.count() > 0);
    }

    // A handle's id is the index of its point written as text. With three points "0" to "2" are
    // valid, and every other text must be refused without moving anything.
    void controlPoints_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("moved");
        QTest::newRow("first") << "0" << true;
        QTest::newRow("last") << "2" << true;
        QTest::newRow("negative") << "-1" << false;
        QTest::newRow("not a number") << "end" << false;
        QTest::newRow("one past the end") << "3" << false;
        // This number does not fit in an int, so it must be refused and not wrap round to some
        // valid index.
        QTest::newRow("beyond int") << "99999999999" << false;
    }

    void controlPoints()
    {
        QFETCH(QString, id);
        QFETCH(bool, moved);

        PenAnnotation pen;
        pen.setStrokeDataVariant({0, 0, 0.5, 10, 0, 0.25, 20, 0, 0.5});
        const QList<ControlPoint> handles = pen.getControlPoints();
        QCOMPARE(handles.size(), 3);
        QCOMPARE(handles[1].id, QStringLiteral("1"));
        QCOMPARE(handles[1].position, QPointF(10, 0));
        QSignalSpy movedSpy(&pen, &Annotation::controlPointUpdated);
        QSignalSpy strokeSpy(&pen, &FreehandAnnotation::strokeDataChanged);

        QCOMPARE(pen.updateControlPoint(id, QPointF(5, 7)), moved);

        QCOMPARE(movedSpy.count(), moved ? 1 : 0);
        QCOMPARE(strokeSpy.count(), moved ? 1 : 0);
        if (moved) {
            // The id is converted only after a successful move, so it is known to be a valid index
            // here.
            const StrokePoint& point = pen.points()[id.toInt()];
            QCOMPARE(QPointF(point.x, point.y), QPointF(5, 7));
        }
        // No row moves the middle point, so its pressure must be unchanged whether the update was
        // accepted or refused.
        QCOMPARE(pen.points()[1].pressure, 0.25);
    }

    // During a gesture only the target rectangle is remembered, and the points are scaled once,
    // when resizing ends. Scaling from the untouched points keeps rounding errors from piling up
    // over many mouse moves.
    void resizeThroughPendingBounds()
    {
        PenAnnotation pen;
        pen.setStrokeDataVariant({0, 0, 0.5, 100, 50, 0.25});
        const QVariantList before = pen.strokeDataVariant();
        QSignalSpy strokeSpy(&pen, &FreehandAnnotation::strokeDataChanged);
        QSignalSpy geometrySpy(&pen, &Annotation::geometryChanged);

        pen.setResizing(true);
        QVERIFY(pen.updateFromBounds(QRectF(10, 20, 200, 25), EditorTypes::ResizeSource::SouthEast));
        QVERIFY(pen.updateFromBounds(QRectF(10, 20, 300, 100), EditorTypes::ResizeSource::SouthEast));

        // The target is reported while the points still hold their old coordinates.
        QCOMPARE(pen.property("pointBounds").toRectF(), QRectF(10, 20, 300, 100));
        QCOMPARE(pen.localBoundingRect(), QRectF(10, 20, 300, 100));
        QCOMPARE(pen.strokeDataVariant(), before);
        // Each of the two updates announces a new outline, but the geometry signal waits until the
        // points really change.
        QCOMPARE(strokeSpy.count(), 2);
        QCOMPARE(geometrySpy.count(), 0);

        pen.setResizing(false);
        // The last target alone counts. The old box of 100 x 50 at (0, 0) maps to 300 x 100 at
        // (10, 20), so (100, 50) becomes (10 + 300, 20 + 100) = (310, 120). Pressures are not
        // scaled.
        QCOMPARE(pen.strokeDataVariant(), (QVariantList{10.0, 20.0, 0.5, 310.0, 120.0, 0.25}));
        QCOMPARE(pen.computeBounds(), QRectF(10, 20, 300, 100));
        QCOMPARE(strokeSpy.count(), 3);
        QCOMPARE(geometrySpy.count(), 1);
    }

    void resizeOutsideAGesture_data()
    {
        QTest::addColumn<QVariantList>("data");
        QTest::addColumn<QRectF>("bounds");
        QTest::addColumn<bool>("resized");
        QTest::addColumn<QVariantList>("result");

        // The box of 10 x 20 becomes 20 x 10 at (5, 5), so x doubles and y halves: (10, 20) goes
        // to (5 + 20, 5 + 10) = (25, 15).
        QTest::newRow("scales both axes") << QVariantList{0, 0, 0.5, 10, 20, 0.5} << QRectF(5, 5, 20, 10) << true
                                          << QVariantList{5.0, 5.0, 0.5, 25.0, 15.0, 0.5};
        // A height of 0 gives no factor to scale by. The requested height of 80 is ignored and y
        // becomes the top edge, 10, while x still doubles.
        QTest::newRow("flat stroke keeps its height, moves to the top edge")
            << QVariantList{0, 40, 0, 100, 40, 0} << QRectF(0, 10, 200, 80) << true
            << QVariantList{0.0, 10.0, 0.0, 200.0, 10.0, 0.0};
        // With neither width nor height there is nothing to scale, so the call returns false and
        // leaves the points where they are.
        QTest::newRow("a dot cannot be resized") << QVariantList{3, 3, 0.5, 3, 3, 0.5} << QRectF(0, 0, 10, 10)
                                                 << false << QVariantList{3.0, 3.0, 0.5, 3.0, 3.0, 0.5};
        QTest::newRow("no points") << QVariantList{} << QRectF(0, 0, 10, 10) << false << QVariantList{};
    }

    void resizeOutsideAGesture()
    {
        QFETCH(QVariantList, data);
        QFETCH(QRectF, bounds);
        QFETCH(bool, resized);
        QFETCH(QVariantList, result);

        HighlighterAnnotation highlighter;
        highlighter.setStrokeDataVariant(data);
        QCOMPARE(highlighter.updateFromBounds(bounds, EditorTypes::ResizeSource::None), resized);
        QCOMPARE(highlighter.strokeDataVariant(), result);
    }

    // Uses the numbers of the flat row above, because a gesture must end in the same points as a
    // direct resize.
    void flatStrokeResizedByAGesture()
    {
        PenAnnotation pen;
        pen.setStrokeDataVariant({0, 40, 0, 100, 40, 0});
        pen.setResizing(true);
        pen.updateFromBounds(QRectF(0, 10, 200, 80), EditorTypes::ResizeSource::East);
        pen.setResizing(false);
        QCOMPARE(pen.strokeDataVariant(), (QVariantList{0.0, 10.0, 0.0, 200.0, 10.0, 0.0}));
    }

    // The rows fit a reach of 15 times the scale, measured to the segments and not to the stored
    // points. (437, 14) is over 400 from the nearest point but only 14 from the line, so it is a
    // hit.
    void containsPoint_data()
    {
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<double>("scale");
        QTest::addColumn<bool>("hit");

        // A long segment from (0, 0) to (1000, 0), then a bend down to (1000, 400).
        QTest::newRow("middle of a long segment") << QPointF(437, 14) << 1.0 << true;
        QTest::newRow("just outside the tolerance") << QPointF(437, 15.5) << 1.0 << false;
        QTest::newRow("scale 2 reaches 30") << QPointF(500, 30) << 2.0 << true;
        QTest::newRow("scale 2 stops past 30") << QPointF(500, 30.5) << 2.0 << false;
        QTest::newRow("beyond the start cap") << QPointF(-14, 0) << 1.0 << true;
        QTest::newRow("next to the second segment") << QPointF(1010, 250) << 1.0 << true;
        // This point is 100 from the vertical segment and 200 from the horizontal one. The area a
        // bend encloses is not part of the stroke.
        QTest::newRow("inside the bend") << QPointF(900, 200) << 1.0 << false;
    }

    void containsPoint()
    {
        QFETCH(QPointF, point);
        QFETCH(double, scale);
        QFETCH(bool, hit);

        // The stroke's width plays no part: a wide highlighter is hit like a thin pen.
        for (const QString& type : {QStringLiteral("pen"), QStringLiteral("highlight")}) {
            const auto stroke = makeStroke(type, {{0, 0, 0.5}, {1000, 0, 0.5}, {1000, 400, 0.5}});
            QCOMPARE(stroke->containsPoint(point, scale), hit);
        }
    }

    void containsPointOfTinyStrokes()
    {
        PenAnnotation pen;
        // A stroke without points is hit nowhere, not even at the origin.
        QVERIFY(!pen.containsPoint(QPointF(0, 0), 1.0));
        pen.addPoint(50, 50, 0.5);
        // A single point is hit like a disc: (60, 60) is about 14.1 away and inside the reach of
        // 15, while (61, 61) is about 15.6 away and outside.
        QVERIFY(pen.containsPoint(QPointF(60, 60), 1.0));
        QVERIFY(!pen.containsPoint(QPointF(61, 61), 1.0));
        // The two points now lie 0.01 apart. Such a very short segment must still be hit from 14
        // away.
        pen.addPoint(50.01, 50, 0.5);
        QVERIFY(pen.containsPoint(QPointF(50, 64), 1.0));
    }

    void intersectsRect_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<bool>("selected");

        // The same stroke: (0, 0) to (1000, 0) to (1000, 400).
        for (const QString& type : {QStringLiteral("pen"), QStringLiteral("highlight")}) {
            const QByteArray name = type.toLatin1();
            QTest::addRow("%s holds a point", name.constData()) << type << QRectF(990, 390, 20, 20) << true;
            // The rectangle spans x from 100 to 120 and holds no stored point, so testing the
            // points alone would miss it.
            QTest::addRow("%s crossed between its samples", name.constData()) << type << QRectF(100, -10, 20, 20)
                                                                               << true;
            QTest::addRow("%s crossed near the far end", name.constData()) << type << QRectF(980, 300, 40, 5)
                                                                            << true;
            // Negative width and height describe the same area as the row crossed between its
            // samples, as when a selection is dragged up and to the left.
            QTest::addRow("%s, drawn from bottom right", name.constData()) << type << QRectF(120, 10, -20, -20)
                                                                            << true;
            QTest::addRow("%s touched with an edge", name.constData()) << type << QRectF(300, 0, 10, 10) << true;
            QTest::addRow("%s, inside the bend", name.constData()) << type << QRectF(800, 100, 100, 100) << false;
        }
        // A pen of size 15 reaches 7.5 from its points, a highlighter of size 45 reaches 22.5.
        QTest::newRow("pen, over the stroke's edge") << "pen" << QRectF(300, -20, 10, 13) << true;
        QTest::newRow("pen, beside the stroke") << "pen" << QRectF(300, -20, 10, 12) << false;
        // The nearest corner of the rectangle, (1006, -6), is about 8.5 from the bend at (1000,
        // 0). That is beyond the pen's 7.5 but well within the highlighter's 22.5, which is why
        // the last row selects the same rectangle.
        QTest::newRow("pen, off the outer corner") << "pen" << QRectF(1006, -16, 10, 10) << false;
        // Ends at y = -20, inside the highlighter's reach of 22.5; the row after it ends at -23
        // and misses.
        QTest::newRow("highlighter, over the stroke's edge") << "highlight" << QRectF(300, -40, 10, 20) << true;
        QTest::newRow("highlighter, beside the stroke") << "highlight" << QRectF(300, -40, 10, 17) << false;
        QTest::newRow("highlighter, over the outer corner") << "highlight" << QRectF(1006, -16, 10, 10) << true;
    }

    void intersectsRect()
    {
        QFETCH(QString, type);
        QFETCH(QRectF, rect);
        QFETCH(bool, selected);

        const auto stroke = makeStroke(type, {{0, 0, 0.5}, {1000, 0, 0.5}, {1000, 400, 0.5}});
        QCOMPARE(stroke->intersectsRect(rect), selected);
        // An empty stroke is not selected by any of the rectangles, including those that hit the
        // drawn one.
        QVERIFY(!makeStroke(type, {})->intersectsRect(rect));
    }

    // Thinning is a percentage on the annotation and a fraction in the options, so the pen's 70
    // becomes 0.7 and the highlighter's 25 becomes 0.25.
    void outlineOptions_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("size");
        QTest::addColumn<double>("thinning");
        QTest::addColumn<bool>("tapered");

        QTest::newRow("pen") << "pen" << 15.0 << 0.7 << true;
        QTest::newRow("highlight") << "highlight" << 45.0 << 0.25 << false;
    }

    void outlineOptions()
    {
        QFETCH(QString, type);
        QFETCH(double, size);
        QFETCH(double, thinning);
        QFETCH(bool, tapered);

        // The options come from the properties and not from the points, so an empty stroke is
        // enough.
        const auto stroke = makeStroke(type, {});
        const PerfectFreehand::StrokeOptions options = stroke->getFreehandOptions();
        QCOMPARE(options.size, size);
        QCOMPARE(options.thinning, thinning);
        QCOMPARE(options.smoothing, 0.5);
        QCOMPARE(options.streamline, 0.5);
        QVERIFY(options.simulatePressure);
        QVERIFY(!options.last);
        QVERIFY(!options.easing);
        for (const PerfectFreehand::TaperOptions* end : {&options.start, &options.end}) {
            QVERIFY(end->cap);
            QCOMPARE(end->taperEnabled, tapered);
            // The taper length is three times the size, 45 for a pen of 15. Without tapering it
            // must be 0.
            QCOMPARE(end->taper, tapered ? 3 * size : 0.0);
            QCOMPARE(bool(end->easing), tapered);
        }
        if (tapered) {
            // The easing functions exist only on tapered ends, so they are called only here. The
            // values fit t(2 - t) at the start, 0.5 x 1.5 = 0.75, and 1 - (1 - t)^3 at the end, 1
            // - 0.125 = 0.875.
            QCOMPARE(options.start.easing(0.5), 0.75);
            QCOMPARE(options.end.easing(0.5), 0.875);
            QCOMPARE(options.end.easing(1.0), 1.0);
        }

        // The options follow the properties.
        stroke->setProperty("strokeWidth", 10.0);
        stroke->setProperty("thinning", 50.0);
        QCOMPARE(stroke->getFreehandOptions().size, 10.0);
        QCOMPARE(stroke->getFreehandOptions().thinning, 0.5);
        QCOMPARE(stroke->getFreehandOptions().start.taper, tapered ? 30.0 : 0.0);
    }

    // The type string, the noun shown to the user and the defaults group are separate names. For
    // "highlight" the other two are "Highlighter" and "highlighter", so none can be derived from
    // another.
    void defaultsAndInspector_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<bool>("shadow");
        QTest::addColumn<double>("maxSize");
        QTest::addColumn<QString>("noun");
        QTest::addColumn<QString>("defaultsGroup");

        QTest::newRow("pen") << "pen" << QColor(0x00, 0xbf, 0xff) << true << 40.0 << "Pen" << "pen";
        QTest::newRow("highlight") << "highlight" << QColor(255, 240, 31, 102) << false << 120.0 << "Highlighter"
                                   << "highlighter";
    }

    void defaultsAndInspector()
    {
        QFETCH(QString, type);
        QFETCH(QColor, color);
        QFETCH(bool, shadow);
        QFETCH(double, maxSize);
        QFETCH(QString, noun);
        QFETCH(QString, defaultsGroup);

        const QVariantMap properties = AnnotationFactory::instance()->getProperties(type);
        QCOMPARE(properties.value("tooltip").toString(), noun);
        QCOMPARE(properties.value("icon").toString(), QStringLiteral("icons/%1.qml").arg(type));
        QCOMPARE(properties.value("cursor").toInt(), int(Qt::CrossCursor));
        QCOMPARE(properties.value("requiredPoints").toInt(), 2);
        QCOMPARE(properties.value("controlPointVisibility").toInt(), 0);
        QVERIFY(properties.value("showBoundingBox").toBool());
        QVERIFY(properties.value("continuousDrawing").toBool());
        QVERIFY(!properties.value("editable").toBool());
        QCOMPARE(properties.value("defaultsGroup").toString(), defaultsGroup);

        // Only the four style properties reach the options panel.
        const QVariantMap configurable = properties.value("configurableProperties").toMap();
        // QVariantMap sorts its keys, so this list is alphabetical. The order in the panel comes
        // from uiOrder instead: size 1, pressure 2, shadow 90, colour 100.
        QCOMPARE(configurable.keys(), (QStringList{"color", "shadowEnabled", "strokeWidth", "thinning"}));

        const QVariantMap size = configurable.value("strokeWidth").toMap();
        QCOMPARE(size.value("type").toString(), QStringLiteral("number"));
        QCOMPARE(size.value("displayName").toString(), QStringLiteral("Size"));
        QCOMPARE(size.value("tooltip").toString(), noun + QStringLiteral(" stroke size"));
        QCOMPARE(size.value("min").toDouble(), 0.5);
        QCOMPARE(size.value("max").toDouble(), maxSize);
        QCOMPARE(size.value("uiOrder").toInt(), 1);
        // A setting that does not apply has no key at all, so contains() is tested and not an
        // empty value.
        QVERIFY(!size.contains("group"));

        const QVariantMap colour = configurable.value("color").toMap();
        QCOMPARE(colour.value("type").toString(), QStringLiteral("color"));
        QCOMPARE(colour.value("default").value<QColor>(), color);
        QCOMPARE(colour.value("tooltip").toString(), noun + QStringLiteral(" color"));
        QCOMPARE(colour.value("uiOrder").toInt(), 100);
        QVERIFY(!colour.contains("icon"));
        QVERIFY(!colour.contains("min"));

        const QVariantMap pressure = configurable.value("thinning").toMap();
        QCOMPARE(pressure.value("displayName").toString(), QStringLiteral("Pressure"));
        QCOMPARE(pressure.value("max").toDouble(), 100.0);
        QCOMPARE(pressure.value("uiOrder").toInt(), 2);

        const QVariantMap shadowDescriptor = configurable.value("shadowEnabled").toMap();
        QCOMPARE(shadowDescriptor.value("type").toString(), QStringLiteral("bool"));
        QCOMPARE(shadowDescriptor.value("default").toBool(), shadow);
        QCOMPARE(shadowDescriptor.value("group").toString(), QStringLiteral("shadow"));
        QCOMPARE(shadowDescriptor.value("uiOrder").toInt(), 90);
    }

    void storedFormRoundTrips()
    {
        PenAnnotation pen;
        pen.setStrokeDataVariant({1, 2, 0.5, 30, 40, 0.25});
        // The style values set here differ from the pen's own (size 15, thinning 70, shadow on),
        // so one lost on the way would show up as a default in the restored pen.
        pen.setConstrained(true);
        pen.setStrokeWidth(8);
        pen.setColor(QColor(10, 20, 30, 40));
        pen.setThinning(0);
        pen.setShadowEnabled(false);

        const QCborMap form = pen.toCbor();
        // The type has to be the first key of the map, not merely present.
        QCOMPARE(form.keys().first().toString(), QStringLiteral("type"));
        QCOMPARE(form.value("type").toString(), QStringLiteral("pen"));
        QCOMPARE(form.value("strokeData").toArray().size(), 6);
        // The colour is stored as #AARRGGBB with the alpha first: 40, 10, 20, 30 is 28, 0a, 14, 1e
        // in hex. A form without alpha would restore an opaque colour.
        QCOMPARE(form.value("color").toString(), QStringLiteral("#280a141e"));
        // Resizing is the state of a running gesture and does not belong in the stored form.
        QVERIFY(!form.contains(QStringLiteral("resizing")));

        PenAnnotation restored;
        restored.fromCbor(form);
        QCOMPARE(restored.strokeDataVariant(), pen.strokeDataVariant());
        QVERIFY(restored.constrained());
        QCOMPARE(restored.strokeWidth(), 8.0);
        QCOMPARE(restored.color(), QColor(10, 20, 30, 40));
        QCOMPARE(restored.thinning(), 0.0);
        QVERIFY(!restored.shadowEnabled());
    }

    // The stored stroke is kept encoded between saves; after every kind of edit it must equal the
    // general encoding of the points, or a save would write a stale stroke.
    void storedStrokeFollowsEveryEdit_data()
    {
        QTest::addColumn<QString>("edit");
        for (const char* edit : {"append", "replace", "endpoints", "simplify", "control point", "resize",
                                 "gesture resize", "append after replace"})
            QTest::newRow(edit) << QString::fromLatin1(edit);
    }

    void storedStrokeFollowsEveryEdit()
    {
        QFETCH(QString, edit);
        auto stroke = makeStroke(QStringLiteral("pen"), {{0, 0, 0.5}, {10, 1, 0.5}, {20, 0, 0.5}, {30, 8, 0.5}});
        // Encodes the stroke once before the edit, so there is an earlier encoding that the edit
        // can make out of date. Without this call the comparison below would only test a first
        // encoding.
        stroke->toCbor();
        if (edit == "append") {
            stroke->addPoint(40, 2, 0.75);
        } else if (edit == "replace") {
            stroke->setStrokeDataVariant({1, 1, 0.1, 2, 2, 0.2});
        } else if (edit == "endpoints") {
            stroke->setStrokeEndpoints(5, 5, 50, 60);
        } else if (edit == "simplify") {
            // With tolerance 5, (20, 0) lies about 5.2 from the line between the ends and stays,
            // while (10, 1) goes. The edit therefore really changes the number of points.
            stroke->simplifyPath(5);
        } else if (edit == "control point") {
            stroke->updateControlPoint(QStringLiteral("2"), QPointF(22, 33));
        } else if (edit == "resize") {
            stroke->updateFromBounds(QRectF(0, 0, 60, 16), EditorTypes::ResizeSource::None);
        } else if (edit == "gesture resize") {
            stroke->setResizing(true);
            stroke->updateFromBounds(QRectF(0, 0, 90, 24), EditorTypes::ResizeSource::None);
            // The points change only here, at the end of the gesture, so this is the step that
            // must bring the encoding up to date.
            stroke->setResizing(false);
        } else {
            // Handles "append after replace". The replacement shortens the stroke to one point,
            // and the append must extend that new stroke and not the encoding of the old one.
            stroke->setStrokeDataVariant({1, 1, 0.1});
            stroke->addPoint(3, 4, 0.3);
        }
        QCOMPARE(stroke->toCbor().value(QStringLiteral("strokeData")),
                 QCborValue::fromVariant(stroke->strokeDataVariant()));
    }

    void truncatedStoredStrokeIsRefused()
    {
        PenAnnotation pen;
        pen.setStrokeDataVariant({1, 2, 0.5, 30, 40, 0.25});
        QCborMap form = pen.toCbor();
        // Four numbers are one point and a third of the next, so the list must be refused as a
        // whole, as in setStrokeDataVariant.
        form.insert(QStringLiteral("strokeData"), QCborArray{1.0, 2.0, 0.5, 30.0});

        PenAnnotation restored;
        // The stroke already holds points, so the check below can tell that a refused form leaves
        // them in place.
        restored.setStrokeDataVariant({5, 5, 0, 6, 6, 0});
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Refusing stroke data"));
        restored.fromCbor(form);
        QCOMPARE(restored.strokeDataVariant(), (QVariantList{5.0, 5.0, 0.0, 6.0, 6.0, 0.0}));
    }

    // A zigzag whose amplitude shrinks along the stroke makes every split peel off one point: the
    // recursive form went tens of thousands of frames deep and overflowed the stack.
    void longZigzagSimplifiesWithoutDeepRecursion()
    {
        QList<StrokePoint> points;
        constexpr int kPoints = 60000;
        // Even points lie on the base line and odd ones at kPoints - i, so the heights run 59999,
        // 59997 and so on down to 1 at the last point.
        for (int i = 0; i < kPoints; ++i)
            points.append({double(i), i % 2 == 1 ? double(kPoints - i) : 0.0, 0.5});
        PenAnnotation pen;
        // Without thinning pressure has no weight, so the split points depend on the shape alone.
        pen.setThinning(0.0);
        pen.setStrokeDataVariant(flatten(points));
        pen.simplifyPath(1.0);
        QCOMPARE(pen.points().first().x, 0.0);
        QCOMPARE(pen.points().last().x, double(kPoints - 1));
        // Every peak stands more than the tolerance off its neighbours' line.
        QVERIFY(pen.pointCount() > kPoints / 2);
    }

    // A stored stroke keeps at most the loading cap; shorter ones are taken whole.
    void loadedStrokeIsCapped_data()
    {
        QTest::addColumn<qsizetype>("stored");
        QTest::addColumn<qsizetype>("loaded");
        QTest::newRow("at the cap") << FreehandAnnotation::MaxLoadedPoints << FreehandAnnotation::MaxLoadedPoints;
        QTest::newRow("over the cap") << FreehandAnnotation::MaxLoadedPoints + 5 << FreehandAnnotation::MaxLoadedPoints;
    }

    void loadedStrokeIsCapped()
    {
        QFETCH(qsizetype, stored);
        QFETCH(qsizetype, loaded);
        QCborArray data;
        for (qsizetype i = 0; i < stored; ++i) {
            // x is the index of the point, so the last x after loading tells which points were
            // kept.
            data.append(double(i));
            data.append(0.0);
            data.append(0.5);
        }
        PenAnnotation pen;
        // An empty pen supplies the other keys of a valid form; only the stroke is replaced.
        QCborMap form = pen.toCbor();
        form.insert(QStringLiteral("strokeData"), data);
        // A stroke exactly at the cap must load without a warning, so the message is expected only
        // when points are cut off.
        if (stored > loaded)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cut to"));
        pen.fromCbor(form);
        QCOMPARE(pen.pointCount(), int(loaded));
        // The cut takes points from the end: the last one kept has the index loaded - 1, so the
        // start of the stroke is intact.
        QCOMPARE(pen.points().last().x, double(loaded - 1));
    }
};

// Runs without a GUI application, so the strokes must work with no window or screen. The moc
// output is included below because the test class is declared in this source file.
QTEST_GUILESS_MAIN(TestFreehandAnnotation)
#include "tst_freehandannotation.moc"
