/*
 * Checks a line annotation drawn as a quadratic curve from start to end, bent by one control
 * point. Much of it rests on the straight-line rule: while the line counts as straight, moving an
 * end carries the control point to the new midpoint, and a bent line keeps it. Setters and handle
 * drags judge straightness differently, so they have separate tables. Hit tests and marquee tests
 * follow the curve itself, with different reach around it. SignalRecorder notes the names of the
 * emitted signals, which pins their order as well as their number.
 */
#include "annotationfactory.h"
#include "lineannotation.h"
#include "signalrecorder.h"

#include <QTest>

#include <memory>

namespace {

// A bent line's control point C puts its curve's midpoint at 0.25 S + 0.5 C + 0.25 E.
void makeLine(LineAnnotation& line, const QPointF& start, const QPointF& end, const QPointF& control)
{
    // The control point goes last. While a line counts as straight, both end setters overwrite it
    // with the new midpoint: a control point of (50, 16) set before the end moves to (200, 0)
    // would finish at (100, 0).
    line.setStartPoint(start);
    line.setEndPoint(end);
    line.setControlPoint(control);
}

}

// A new line runs from (0, 0) to (100, 0), and the tables for moving, dragging and handles start
// from that chord unless they say otherwise.
class TestLineAnnotation : public QObject
{
    Q_OBJECT

private slots:
    void defaultsAndSpec()
    {
        LineAnnotation line;
        QCOMPARE(line.type(), QStringLiteral("line"));
        QCOMPARE(line.endPoint(), QPointF(100, 0));
        // A control point lying on the start is the unset state, which the slots below treat as a
        // straight line.
        QCOMPARE(line.controlPoint(), line.startPoint());
        QCOMPARE(line.strokeWidth(), 12.0);
        QCOMPARE(line.capStyle(), LineAnnotation::Round);
        const AnnotationSpec spec = line.spec();
        QCOMPARE(spec.tooltip, QStringLiteral("Draw Line"));
        QCOMPARE(spec.icon, QStringLiteral("icons/line.qml"));
        QCOMPARE(spec.requiredPoints, 2);
        QCOMPARE(spec.controlPointVisibility, 1);
        QCOMPARE(spec.defaultsGroup, QStringLiteral("shape"));

        const QVariantMap descriptors = line.properties().value(QStringLiteral("configurableProperties")).toMap();
        // QVariantMap returns its keys sorted, so this list is alphabetical whatever order the
        // properties were declared in.
        QCOMPARE(descriptors.keys(), (QStringList {"capStyle", "color", "shadowEnabled", "strokeWidth"}));
        const QVariantMap width = descriptors.value(QStringLiteral("strokeWidth")).toMap();
        QCOMPARE(width.value(QStringLiteral("min")).toDouble(), 0.1);
        QCOMPARE(width.value(QStringLiteral("max")).toDouble(), 40.0);
        QCOMPARE(width.value(QStringLiteral("uiOrder")).toInt(), 1);
    }

    void settersEmitOnlyOnChange()
    {
        LineAnnotation line;
        SignalRecorder recorder(&line);
        // The setter stores 0.0 although the descriptor's minimum is 0.1: that range is not
        // enforced here.
        line.setStrokeWidth(0.0);
        line.setCapStyle(LineAnnotation::Square);
        line.setColor(Qt::blue);
        line.setShadowEnabled(false);
        line.setControlPoint(QPointF(50, 40));
        QCOMPARE(line.strokeWidth(), 0.0);
        // Of these setters, the one for the control point is alone in emitting geometryChanged.
        // Stroke width does not, in line with bounds that leave the stroke out.
        QCOMPARE(recorder.names, (QStringList {"strokeWidthChanged", "capStyleChanged", "colorChanged",
                                               "shadowEnabledChanged", "controlPointChanged", "geometryChanged"}));
        recorder.names.clear();
        line.setStrokeWidth(0.0);
        line.setCapStyle(LineAnnotation::Square);
        line.setControlPoint(QPointF(50, 40));
        QVERIFY(recorder.names.isEmpty());
    }

    // The setters look at how far the control point itself is from the straight position: 16 still
    // counts as straight, 17 as bent. The drag rule in dragEnd looks at the curve's midpoint
    // instead, which lies half as far out.
    void movingAnEndKeepsAStraightLineStraight_data()
    {
        QTest::addColumn<QPointF>("control");
        QTest::addColumn<bool>("setStart");
        QTest::addColumn<QPointF>("moveTo");
        QTest::addColumn<QPointF>("expectedControl");
        QTest::addColumn<QStringList>("signalNames");
        // The control point sits on the start, so it moves to the middle of (20, 20) and (100, 0),
        // which is (60, 10).
        QTest::newRow("new line, start moved") << QPointF(0, 0) << true << QPointF(20, 20) << QPointF(60, 10)
                                               << QStringList {"controlPointChanged", "startPointChanged",
                                                               "geometryChanged"};
        QTest::newRow("control near the midpoint") << QPointF(50, 16) << false << QPointF(200, 0)
                                                   << QPointF(100, 0)
                                                   << QStringList {"controlPointChanged", "endPointChanged",
                                                                   "geometryChanged"};
        QTest::newRow("bent line keeps its control point") << QPointF(50, 17) << false << QPointF(200, 0)
                                                           << QPointF(50, 17)
                                                           << QStringList {"endPointChanged", "geometryChanged"};
    }

    void movingAnEndKeepsAStraightLineStraight()
    {
        QFETCH(QPointF, control);
        QFETCH(bool, setStart);
        QFETCH(QPointF, moveTo);
        QFETCH(QPointF, expectedControl);
        QFETCH(QStringList, signalNames);
        LineAnnotation line;
        line.setControlPoint(control);
        SignalRecorder recorder(&line);
        // Straightness has to be judged before the end moves. In the first row the control point
        // matches the old start (0, 0), not the new one.
        setStart ? line.setStartPoint(moveTo) : line.setEndPoint(moveTo);
        QCOMPARE(line.controlPoint(), expectedControl);
        // The control point's signal comes before that of the end, and geometryChanged comes once,
        // after both.
        QCOMPARE(recorder.names, signalNames);
    }

    // The handle sits on the curve's midpoint, not on the control point: (50, 60) puts it at 0.5 *
    // 60 = 30 below the chord. The first row is a special case, as the curve formula would give
    // (25, 0) for a control point on the start, yet the handle is shown at mid-chord.
    void handles_data()
    {
        QTest::addColumn<QPointF>("control");
        QTest::addColumn<QPointF>("controlHandle");
        QTest::newRow("new line, handle mid-chord") << QPointF(0, 0) << QPointF(50, 0);
        QTest::newRow("straight line") << QPointF(50, 0) << QPointF(50, 0);
        QTest::newRow("bent line, handle on the curve") << QPointF(50, 60) << QPointF(50, 30);
    }

    void handles()
    {
        QFETCH(QPointF, control);
        QFETCH(QPointF, controlHandle);
        LineAnnotation line;
        line.setControlPoint(control);
        // The order start, end, control is part of what is checked, since ids and positions are
        // compared by index.
        const QList<ControlPoint> handles = line.getControlPoints();
        QCOMPARE(handles.size(), 3);
        const QStringList ids {"start", "end", "control"};
        const QList<QPointF> positions {QPointF(0, 0), QPointF(100, 0), controlHandle};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(handles[i].id, ids[i]);
            QCOMPARE(handles[i].position, positions[i]);
            QCOMPARE(handles[i].type, i < 2 ? 0 : 1);
            QVERIFY(handles[i].visible);
            QVERIFY(handles[i].resetAction.property.isEmpty());
        }
        // The stroke width is not part of the bounds.
        QCOMPARE(line.localBoundingRect().height(), controlHandle.y());
    }

    // The dragged position is where the curve's midpoint should go, so the control point is solved
    // from the midpoint formula: C = 2 * (P - 0.25 S - 0.25 E). For P = (80, -40) that is 2 * (80
    // - 25, -40) = (110, -80).
    void dragControl_data()
    {
        QTest::addColumn<QPointF>("position");
        QTest::addColumn<QPointF>("expectedControl");
        QTest::newRow("near the chord straightens") << QPointF(50, 12) << QPointF(50, 0);
        // The distance counts to the chord, not to its middle: this position is 34 from (50, 0)
        // but 16 from the chord, and 16 is still straight.
        QTest::newRow("exactly 16 away straightens") << QPointF(20, -16) << QPointF(50, 0);
        QTest::newRow("curve passes through the drag") << QPointF(50, 30) << QPointF(50, 60);
        QTest::newRow("off-centre bend") << QPointF(80, -40) << QPointF(110, -80);
    }

    void dragControl()
    {
        QFETCH(QPointF, position);
        QFETCH(QPointF, expectedControl);
        LineAnnotation line;
        SignalRecorder recorder(&line);
        QVERIFY(line.updateControlPoint(QStringLiteral("control"), position));
        QCOMPARE(line.controlPoint(), expectedControl);
        // A drag adds controlPointUpdated between the property's own signal and geometryChanged.
        QCOMPARE(recorder.names, (QStringList {"controlPointChanged", "controlPointUpdated", "geometryChanged"}));
    }

    // A drag calls the line straight when the curve's midpoint is close to the chord. Control
    // point (50, 30) puts it 15 away and snaps, although the setters would see 30 and keep the
    // bend; (50, -40) puts it 20 away and stays.
    void dragEnd_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QPointF>("control");
        QTest::addColumn<QPointF>("expectedControl");
        QTest::addColumn<QStringList>("signalNames");
        // Dragged to (0, 100) or (100, 100), the other end staying put.
        QTest::newRow("curve midpoint 30 off the chord keeps the bend")
            << "end" << QPointF(50, 60) << QPointF(50, 60)
            << QStringList {"endPointChanged", "controlPointUpdated", "geometryChanged"};
        QTest::newRow("curve midpoint 15 off the chord snaps straight")
            << "end" << QPointF(50, 30) << QPointF(0, 50)
            << QStringList {"controlPointChanged", "endPointChanged", "controlPointUpdated", "geometryChanged"};
        QTest::newRow("control on the start point is straight")
            << "start" << QPointF(0, 0) << QPointF(100, 50)
            << QStringList {"controlPointChanged", "startPointChanged", "controlPointUpdated", "geometryChanged"};
        QTest::newRow("bent line, start dragged")
            << "start" << QPointF(50, -40) << QPointF(50, -40)
            << QStringList {"startPointChanged", "controlPointUpdated", "geometryChanged"};
    }

    void dragEnd()
    {
        QFETCH(QString, id);
        QFETCH(QPointF, control);
        QFETCH(QPointF, expectedControl);
        QFETCH(QStringList, signalNames);
        LineAnnotation line;
        line.setControlPoint(control);
        SignalRecorder recorder(&line);
        // The new position turns the chord, so it matters that the old shape is judged. With
        // control point (50, 30) and the end at (0, 100), the curve's midpoint would be (25, 40),
        // 25 off the new chord, yet the line still snaps.
        const QPointF target = id == QLatin1String("end") ? QPointF(0, 100) : QPointF(100, 100);
        QVERIFY(line.updateControlPoint(id, target));
        QCOMPARE(id == QLatin1String("end") ? line.endPoint() : line.startPoint(), target);
        QCOMPARE(line.controlPoint(), expectedControl);
        QCOMPARE(recorder.names, signalNames);
    }

    // Handle ids are matched exactly, case included. A refused id returns false and emits nothing,
    // so the caller can tell that the line is unchanged.
    void unknownHandleIsRefused()
    {
        LineAnnotation line;
        SignalRecorder recorder(&line);
        QVERIFY(!line.updateControlPoint(QStringLiteral("bend"), QPointF(50, 30)));
        QVERIFY(!line.updateControlPoint(QStringLiteral("Start"), QPointF(50, 30)));
        QVERIFY(recorder.names.isEmpty());
    }

    // A click reaches further than half the stroke: width 12 hits at 16 but not at 18, and width 2
    // hits at 6 but not at 8. A scale of 2 widens the reach enough for 18 to hit.
    void containsPoint_data()
    {
        QTest::addColumn<QPointF>("end");
        QTest::addColumn<QPointF>("control");
        QTest::addColumn<double>("strokeWidth");
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<double>("scale");
        QTest::addColumn<bool>("hit");
        QTest::newRow("16 from the line") << QPointF(100, 0) << QPointF(50, 0) << 12.0 << QPointF(50, 16) << 1.0
                                          << true;
        QTest::newRow("18 from the line") << QPointF(100, 0) << QPointF(50, 0) << 12.0 << QPointF(50, 18) << 1.0
                                          << false;
        QTest::newRow("18 from the line, zoomed out") << QPointF(100, 0) << QPointF(50, 0) << 12.0 << QPointF(50, 18)
                                                      << 2.0 << true;
        // The line ends for clicks too: the distance is taken to the segment, not to its endless
        // extension.
        QTest::newRow("past the end") << QPointF(100, 0) << QPointF(50, 0) << 12.0 << QPointF(118, 0) << 1.0
                                      << false;
        // Between the curve's old sample points on a long thin line.
        QTest::newRow("long line, between samples") << QPointF(1000, 0) << QPointF(500, 0) << 2.0 << QPointF(25, 0)
                                                    << 1.0 << true;
        QTest::newRow("long line, 6 beside it") << QPointF(1000, 0) << QPointF(500, 0) << 2.0 << QPointF(775, 6)
                                                << 1.0 << true;
        QTest::newRow("long line, 8 beside it") << QPointF(1000, 0) << QPointF(500, 0) << 2.0 << QPointF(775, 8)
                                                << 1.0 << false;
        QTest::newRow("control on the start point") << QPointF(1000, 0) << QPointF(0, 0) << 2.0 << QPointF(512, 3)
                                                    << 1.0 << true;
        // The curve from (0, 0) through (500, 200) to (1000, 0) peaks at (500, 200).
        QTest::newRow("on the curve's peak") << QPointF(1000, 0) << QPointF(500, 400) << 2.0 << QPointF(500, 200)
                                             << 1.0 << true;
        // At t = 0.025 the curve is at x = 25 and y = 2 * 0.975 * 0.025 * 400 = 19.5, so the point
        // lies exactly on it.
        QTest::newRow("on the curve between samples") << QPointF(1000, 0) << QPointF(500, 400) << 2.0
                                                      << QPointF(25, 19.5) << 1.0 << true;
        QTest::newRow("on the chord under a bend") << QPointF(1000, 0) << QPointF(500, 400) << 2.0
                                                   << QPointF(500, 0) << 1.0 << false;
    }

    void containsPoint()
    {
        QFETCH(QPointF, end);
        QFETCH(QPointF, control);
        QFETCH(double, strokeWidth);
        QFETCH(QPointF, point);
        QFETCH(double, scale);
        QFETCH(bool, hit);
        LineAnnotation line;
        // The end is set before the control point, for the same reason as in makeLine.
        line.setEndPoint(end);
        line.setControlPoint(control);
        line.setStrokeWidth(strokeWidth);
        QCOMPARE(line.containsPoint(point, scale), hit);
    }

    // Walks a straight and a bent line in small steps, so that a hit test with gaps between a few
    // sample points would fail somewhere. The stroke is 0.1, which leaves almost nothing but the
    // extra click reach to bridge a gap.
    void everyPointAlongALongLineHits()
    {
        LineAnnotation line;
        makeLine(line, QPointF(0, 0), QPointF(1000, 0), QPointF(500, 0));
        line.setStrokeWidth(0.1);
        for (int x = 0; x <= 1000; ++x)
            QVERIFY2(line.containsPoint(QPointF(x, 0)), qPrintable(QString::number(x)));

        makeLine(line, QPointF(0, 0), QPointF(600, 800), QPointF(900, 100));
        for (int i = 0; i <= 1000; ++i) {
            const double t = i / 1000.0;
            // The exact curve from the Bezier formula, independent of whatever approximation
            // containsPoint uses. A point 4.9 straight above or below it is at most 4.9 away from
            // the curve.
            const QPointF onCurve = (1 - t) * (1 - t) * line.startPoint() + 2 * (1 - t) * t * line.controlPoint()
                + t * t * line.endPoint();
            QVERIFY2(line.containsPoint(onCurve + QPointF(0, 4.9)), qPrintable(QString::number(t)));
        }
    }

    // With all three points equal there is no direction to project on, and the line acts as a dot
    // with the 12-pixel stroke. Clicks reach 16 but not 18, and a marquee counts up to 6 away: the
    // one starting at x = 16 touches, the one at 17 does not.
    void zeroLengthLineIsHitOnlyNearItsPoint()
    {
        LineAnnotation line;
        makeLine(line, QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
        QVERIFY(line.containsPoint(QPointF(10, 26)));
        QVERIFY(!line.containsPoint(QPointF(10, 28)));
        QVERIFY(line.intersectsRect(QRectF(0, 0, 10, 10)));
        QVERIFY(line.intersectsRect(QRectF(16, 0, 10, 10)));
        QVERIFY(!line.intersectsRect(QRectF(17, 0, 10, 10)));
        QCOMPARE(line.getControlPoints().size(), 3);
    }

    // A marquee gets no extra reach beyond half the stroke, unlike a click. Touching counts, so
    // the limit of 6 is inclusive.
    void intersectsRect_data()
    {
        QTest::addColumn<QPointF>("control");
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<bool>("intersects");
        // On the line (0, 0) to (1000, 0).
        QTest::newRow("small marquee across the middle") << QPointF(500, 0) << QRectF(520, -3, 6, 6) << true;
        QTest::newRow("zero-height marquee above the line") << QPointF(500, 0) << QRectF(0, -50, 1000, 0) << false;
        // QRectF::intersects is false for a rectangle without width, so that call alone could not
        // give this result.
        QTest::newRow("zero-width marquee across the stroke") << QPointF(500, 0) << QRectF(333, -50, 0, 100)
                                                              << true;
        // The 12-pixel stroke reaches 6 from the centre line, and 6 around each end.
        QTest::newRow("marquee over the stroke's edge") << QPointF(500, 0) << QRectF(520, 1, 6, 6) << true;
        QTest::newRow("marquee touching the stroke's edge") << QPointF(500, 0) << QRectF(520, 6, 6, 6) << true;
        QTest::newRow("marquee beside the stroke") << QPointF(500, 0) << QRectF(520, 6.5, 6, 6) << false;
        // The nearest corner is (4, 4) from the end, 5.66 away and within 6. In the next row it is
        // (4, 4.5), 6.02 away, so the end is treated as round and not as square.
        QTest::newRow("marquee over the round end") << QPointF(500, 0) << QRectF(1004, 4, 10, 10) << true;
        QTest::newRow("marquee off the round end") << QPointF(500, 0) << QRectF(1004, 4.5, 10, 10) << false;
        QTest::newRow("marquee around an end") << QPointF(500, 0) << QRectF(990, -5, 20, 10) << true;
        // The negative size covers x from 520 to 526 and y from -3 to 3, the same area as in the
        // first row.
        QTest::newRow("marquee dragged up and left") << QPointF(500, 0) << QRectF(526, 3, -6, -6) << true;
        // The curve (0, 0) through (500, 200) to (1000, 0): a marquee on the curve, and one on the chord.
        QTest::newRow("across the curve") << QPointF(500, 400) << QRectF(20, 10, 8, 8) << true;
        QTest::newRow("on the chord under a bend") << QPointF(500, 400) << QRectF(400, -5, 200, 10) << false;
    }

    void intersectsRect()
    {
        QFETCH(QPointF, control);
        QFETCH(QRectF, rect);
        QFETCH(bool, intersects);
        LineAnnotation line;
        makeLine(line, QPointF(0, 0), QPointF(1000, 0), control);
        QCOMPARE(line.intersectsRect(rect), intersects);
    }

    // Start, end, width, cap and shadow all differ from a new line's values, so a key that
    // fromCbor passed over would show up in the copy.
    void cborRoundTrip()
    {
        LineAnnotation line;
        makeLine(line, QPointF(5, 6), QPointF(300, 400), QPointF(-50, 70));
        line.setStrokeWidth(3.5);
        line.setCapStyle(LineAnnotation::Square);
        line.setColor(QColor(1, 2, 3, 4));
        line.setShadowEnabled(false);
        const QCborMap map = line.toCbor();
        // QCborMap keeps insertion order, so the type has to be inserted before the other keys.
        QCOMPARE(map.keys().first().toString(), QStringLiteral("type"));
        QCOMPARE(map.value(QStringLiteral("capStyle")).toInteger(), 1);

        LineAnnotation copy;
        copy.fromCbor(map);
        QCOMPARE(copy.startPoint(), line.startPoint());
        QCOMPARE(copy.endPoint(), line.endPoint());
        QCOMPARE(copy.controlPoint(), line.controlPoint());
        QCOMPARE(copy.strokeWidth(), 3.5);
        QCOMPARE(copy.capStyle(), LineAnnotation::Square);
        QCOMPARE(copy.color(), QColor(1, 2, 3, 4));
        QVERIFY(!copy.shadowEnabled());
    }

    void createdThroughTheFactory()
    {
        AnnotationFactory::initialize();
        // The factory has to be initialised before this call. The result is held in a unique_ptr
        // because the caller owns it.
        const std::unique_ptr<Annotation> annotation(AnnotationFactory::instance()->createAnnotation("line"));
        QVERIFY(qobject_cast<LineAnnotation*>(annotation.get()));
    }
};

QTEST_GUILESS_MAIN(TestLineAnnotation)
#include "tst_lineannotation.moc"
