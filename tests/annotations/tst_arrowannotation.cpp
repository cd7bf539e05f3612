/*
 * Checks the arrow annotation as a chain: properties and presets shape an outline, the outline
 * places the handles, and dragging a handle writes back to the properties. Most tests start from
 * the default arrow, which runs from (0, 0) to (100, 0) with a stroke width of 30, so their
 * expected numbers can be worked out by hand. A recorder attached after the setup captures the
 * signal names in order, which makes the order and number of notifications part of what is tested.
 * The remaining tests cover storage in CBOR, hit testing and creation through the factory.
 */
#include "annotationfactory.h"
#include "annotationtesthelpers.h"
#include "arrowannotation.h"
#include "signalrecorder.h"

#include <QCborArray>
#include <QLineF>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <limits>
#include <memory>

using Points = QList<QPointF>;

namespace {

// Handle positions come out of curve arithmetic, so they are compared by distance and not for
// equality. The bound of 0.001 is tiny beside the default length of 100.
bool near(const QPointF& a, const QPointF& b, double tolerance = 1e-3)
{
    return QLineF(a, b).length() <= tolerance;
}

// An id that is not in the list yields a default ControlPoint and no failure, so a caller sees a
// missing handle through its default fields.
ControlPoint handleById(const ArrowAnnotation& arrow, const QString& id)
{
    for (const ControlPoint& point : arrow.getControlPoints()) {
        if (point.id == id)
            return point;
    }
    return {};
}

// Loads the stored map into a fresh arrow, so a property that toCbor leaves out shows up as its
// default in the copy. The annotation is a QObject and cannot be copied, hence the pointer.
std::unique_ptr<ArrowAnnotation> reloaded(const ArrowAnnotation& arrow)
{
    auto copy = std::make_unique<ArrowAnnotation>();
    copy->fromCbor(arrow.toCbor());
    return copy;
}

}

class TestArrowAnnotation : public QObject
{
    Q_OBJECT

private slots:
    void defaultsAndSpec()
    {
        ArrowAnnotation arrow;
        QCOMPARE(arrow.type(), QStringLiteral("arrow"));
        QCOMPARE(arrow.style(), ArrowAnnotation::Style::Normal);
        QCOMPARE(arrow.endPoint(), QPointF(100, 0));
        // A control point lying on the start marks an arrow that has not been bent. A plain
        // quadratic curve with these points would have its middle at 25, a quarter of the end
        // point; handlesOfTheDefaultArrow finds the bend handle at 50, so the midpoint is used in
        // its place.
        QCOMPARE(arrow.controlPoint(), arrow.startPoint());
        QCOMPARE(arrow.strokeWidth(), 30.0);
        QCOMPARE(arrow.color(), QColor(QStringLiteral("#A2EAEB")));
        QVERIFY(arrow.shadowEnabled());

        const AnnotationSpec spec = arrow.spec();
        QCOMPARE(spec.tooltip, QStringLiteral("Draw Arrow"));
        QCOMPARE(spec.icon, QStringLiteral("icons/arrow.qml"));
        QCOMPARE(spec.cursor, 2);
        QCOMPARE(spec.requiredPoints, 2);
        QCOMPARE(spec.controlPointVisibility, 1);
        QVERIFY(!spec.showBoundingBox);
        QCOMPARE(spec.defaultsGroup, QStringLiteral("shape"));
    }

    // The outline's readers follow polygonVertices: every input of the outline notifies it, the colour not.
    void polygonFollowsItsInputs_data()
    {
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("notified");
        QTest::newRow("end point") << QByteArray("endPoint") << QVariant(QPointF(200, 40)) << true;
        QTest::newRow("control point") << QByteArray("controlPoint") << QVariant(QPointF(50, 30)) << true;
        QTest::newRow("stroke width") << QByteArray("strokeWidth") << QVariant(12.0) << true;
        QTest::newRow("double head") << QByteArray("hasDoubleHead") << QVariant(true) << true;
        QTest::newRow("style") << QByteArray("style") << QVariant(int(ArrowAnnotation::Style::Fancy)) << true;
        QTest::newRow("colour") << QByteArray("color") << QVariant(QColor(Qt::red)) << false;
    }

    // Each row must agree on two counts: whether geometryChanged was sent and whether the vertices
    // really differ. A changed outline without the signal would leave bindings on polygonVertices
    // stale.
    void polygonFollowsItsInputs()
    {
        QFETCH(QByteArray, property);
        QFETCH(QVariant, value);
        QFETCH(bool, notified);
        ArrowAnnotation arrow;
        // Taken before the property is set, as the last check needs the outline of the untouched
        // default arrow to compare with.
        const QVariantList before = arrow.property("polygonVertices").toList();
        QSignalSpy changed(&arrow, &Annotation::geometryChanged);
        QVERIFY(arrow.setProperty(property.constData(), value));
        QCOMPARE(changed.count() > 0, notified);
        QCOMPARE(arrow.property("polygonVertices").toList(), arrow.computePolygonVertices());
        QCOMPARE(arrow.property("polygonVertices").toList() != before, notified);
    }

    void onlyTheStyleOptionsAreDesignable()
    {
        const QVariantMap descriptors =
            ArrowAnnotation().properties().value(QStringLiteral("configurableProperties")).toMap();
        // QVariantMap keeps its keys sorted, so this list is alphabetical and says nothing about
        // the order of declaration.
        QCOMPARE(descriptors.keys(), (QStringList {"color", "hasDoubleHead", "rounded", "shadowEnabled", "style"}));
        const QVariantMap style = descriptors.value(QStringLiteral("style")).toMap();
        QCOMPARE(style.value(QStringLiteral("type")).toString(), QStringLiteral("enum"));
        QCOMPARE(style.value(QStringLiteral("tooltip")).toString(), QStringLiteral("Arrow head and tail preset"));
        QCOMPARE(descriptors.value(QStringLiteral("shadowEnabled")).toMap().value(QStringLiteral("group")),
                 QVariant(QStringLiteral("shadow")));
    }

    void setterClampsToItsRange_data()
    {
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("stored");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("width below") << QByteArray("strokeWidth") << 1.0 << 2.0;
        QTest::newRow("width above") << QByteArray("strokeWidth") << 1000.0 << 500.0;
        // Not a number has to land on the lower bound. If it were stored, it would spoil the
        // outline, and as it never equals itself, setting it again would look like a change each
        // time.
        QTest::newRow("width not a number") << QByteArray("strokeWidth") << nan << 2.0;
        QTest::newRow("taper inside") << QByteArray("taperRatio") << 1.5 << 1.5;
        QTest::newRow("taper above") << QByteArray("taperRatio") << 3.0 << 2.0;
        QTest::newRow("taper below") << QByteArray("taperRatio") << -1.0 << 0.0;
        QTest::newRow("head taper below") << QByteArray("headTaperRatio") << -0.5 << 0.0;
        QTest::newRow("head taper offset above") << QByteArray("headTaperOffset") << 1.0 << 0.8;
        QTest::newRow("head width below") << QByteArray("headWidthRatio") << 0.1 << 0.5;
        QTest::newRow("head length above") << QByteArray("headLengthRatio") << 4.0 << 3.0;
    }

    void setterClampsToItsRange()
    {
        QFETCH(QByteArray, property);
        QFETCH(double, value);
        QFETCH(double, stored);
        ArrowAnnotation arrow;
        SignalRecorder recorder(&arrow);
        QVERIFY(arrow.setProperty(property.constData(), value));
        QCOMPARE(arrow.property(property.constData()).toDouble(), stored);
        QCOMPARE(recorder.names, (QStringList {QString::fromLatin1(property + "Changed"), "geometryChanged"}));

        // The same raw value is set once more. A width of 1000 was stored as 500, so the setter
        // must compare after clamping: comparing 1000 with 500 would send the signals again.
        recorder.names.clear();
        arrow.setProperty(property.constData(), value);
        QVERIFY(recorder.names.isEmpty());
    }

    void nonGeometricSettersLeaveTheGeometryAlone()
    {
        ArrowAnnotation arrow;
        SignalRecorder recorder(&arrow);
        arrow.setColor(Qt::red);
        arrow.setShadowEnabled(false);
        arrow.setRounded(true);
        // The single geometryChanged comes last and belongs to the rounding. Colour and shadow
        // send their own signal and nothing more.
        QCOMPARE(recorder.names, (QStringList {"colorChanged", "shadowEnabledChanged", "roundedChanged",
                                               "geometryChanged"}));
    }

    // An arrow that counts as straight gets its control point moved to the new midpoint when an
    // end moves. With the start at (50, 50) and the end at (100, 0) that is (75, 25). A control
    // point 10 off the chord still counts as straight, one 40 off is a bend and stays where it is.
    void movingAnEndKeepsAStraightArrowStraight_data()
    {
        QTest::addColumn<QPointF>("control");
        QTest::addColumn<bool>("setStart");
        QTest::addColumn<QPointF>("moveTo");
        QTest::addColumn<QPointF>("expectedControl");
        QTest::addColumn<QStringList>("signalNames");
        // geometryChanged appears twice because the setter first moves the control point, with its
        // full notification, and then the end. Dragging the same end sends it once, as dragEnd
        // expects.
        const QStringList straightened {"controlPointChanged", "geometryChanged", "startPointChanged",
                                        "geometryChanged"};
        QTest::newRow("new arrow, start moved") << QPointF(0, 0) << true << QPointF(50, 50) << QPointF(75, 25)
                                                << straightened;
        QTest::newRow("slight bend, end moved") << QPointF(50, 10) << false << QPointF(200, 0) << QPointF(100, 0)
                                                << QStringList {"controlPointChanged", "geometryChanged",
                                                                "endPointChanged", "geometryChanged"};
        QTest::newRow("real bend is kept") << QPointF(50, 40) << false << QPointF(200, 0) << QPointF(50, 40)
                                           << QStringList {"endPointChanged", "geometryChanged"};
    }

    void movingAnEndKeepsAStraightArrowStraight()
    {
        QFETCH(QPointF, control);
        QFETCH(bool, setStart);
        QFETCH(QPointF, moveTo);
        QFETCH(QPointF, expectedControl);
        QFETCH(QStringList, signalNames);
        ArrowAnnotation arrow;
        // Set before the recorder exists, so the signals of the setup do not get into the expected
        // list.
        arrow.setControlPoint(control);
        SignalRecorder recorder(&arrow);
        if (setStart)
            arrow.setStartPoint(moveTo);
        else
            arrow.setEndPoint(moveTo);
        QCOMPARE(arrow.controlPoint(), expectedControl);
        QCOMPARE(recorder.names, signalNames);

        // Setting the same position again must be silent, including the control point, which
        // already lies where the first call put it.
        recorder.names.clear();
        setStart ? arrow.setStartPoint(moveTo) : arrow.setEndPoint(moveTo);
        QVERIFY(recorder.names.isEmpty());
    }

    void stylePresets_data()
    {
        QTest::addColumn<ArrowAnnotation::Style>("style");
        QTest::addColumn<QList<double>>("ratios");
        QTest::newRow("pointy") << ArrowAnnotation::Style::Pointy << QList<double> {1.3, 1.2, 0.6, 0.36, 1.5};
        // Fancy has a head width ratio of 1.0, the same as the default, and the signal for it is
        // still expected below. A preset therefore announces all five ratios whether or not their
        // values differ.
        QTest::newRow("fancy") << ArrowAnnotation::Style::Fancy << QList<double> {1.0, 1.1, 0.7, 0.1, 0.25};
    }

    void stylePresets()
    {
        QFETCH(ArrowAnnotation::Style, style);
        QFETCH(QList<double>, ratios);
        ArrowAnnotation arrow;
        SignalRecorder recorder(&arrow);
        arrow.setStyle(style);
        QCOMPARE((QList<double> {arrow.headWidthRatio(), arrow.headLengthRatio(), arrow.headTaperRatio(),
                                 arrow.headTaperOffset(), arrow.taperRatio()}),
                 ratios);
        // Five ratios change but geometryChanged comes once, at the end, so a listener that
        // rebuilds the outline then finds the whole preset in place.
        QCOMPARE(recorder.names, (QStringList {"styleChanged", "headWidthRatioChanged", "headLengthRatioChanged",
                                               "headTaperRatioChanged", "headTaperOffsetChanged",
                                               "taperRatioChanged", "geometryChanged"}));
        recorder.names.clear();
        arrow.setStyle(style);
        QVERIFY(recorder.names.isEmpty());

        // Going back to Normal must restore all five ratios; one that a preset left behind would
        // give a Normal arrow with a foreign shape.
        arrow.setStyle(ArrowAnnotation::Style::Normal);
        QCOMPARE((QList<double> {arrow.headWidthRatio(), arrow.headLengthRatio(), arrow.headTaperRatio(),
                                 arrow.headTaperOffset(), arrow.taperRatio()}),
                 (QList<double> {1.0, 1.0, 1.0, 0.0, 1.0}));
    }

    void outlineFollowsTheProperties()
    {
        ArrowAnnotation arrow;
        const QVariantList vertices = arrow.computePolygonVertices();
        // A straight arrow with one head needs seven corners: two at the tail, two at the neck,
        // two barbs and the tip.
        QCOMPARE(vertices.size(), 7);
        // This is a barb. The head is 1.375 times the stroke width long, so 30 gives 41.25; the
        // barb lies at 100 - 41.25 = 58.75 along the arrow and half the head length, 20.625, to
        // the side.
        QCOMPARE(vertices.at(2).toPointF(), QPointF(58.75, 20.625));

        arrow.setStyle(ArrowAnnotation::Style::Pointy);
        // The width is set after the preset. A width of 20 gives a base head length of 27.5, which
        // the preset's length ratio of 1.2 stretches to 33.
        arrow.setStrokeWidth(20.0);
        arrow.setHasDoubleHead(true);
        arrow.setControlPoint(QPointF(50, 40));
        QCOMPARE(arrow.computeHeadLength(), 27.5 * 1.2);
        // Half of the head length of 33. The preset's head width ratio of 1.3 does not enter this
        // figure; it would have made it 21.45.
        QCOMPARE(arrow.computeHeadHalfWidth(), 16.5);
        QCOMPARE(arrow.effectiveControlPoint(), QPointF(50, 40));
        // Ten corners would do for a straight arrow with two heads: two tips, four barbs and four
        // neck points. More than ten means that points along the curve have been added.
        QVERIFY(arrow.computePolygonVerticesInternal().size() > 10);
        QCOMPARE(arrow.computePolygonVertices().size(), arrow.computePolygonVerticesInternal().size());
    }

    void handlesOfTheDefaultArrow()
    {
        ArrowAnnotation arrow;
        const QList<ControlPoint> handles = arrow.getControlPoints();
        QStringList ids;
        for (const ControlPoint& point : handles)
            ids << point.id;
        QCOMPARE(ids, (QStringList {"start", "end", "bend", "widthLeft", "widthRight", "taperLeft", "taperRight",
                                    "headTaperLeft", "headTaperRight", "headWidthLeft", "headWidthRight"}));

        // In the order of the ids above. The shaft runs from 0 to the head at 58.75, which puts
        // the width handles at its middle, 29.375, and half the stroke width, 15, to each side.
        // The neck and the barbs share the position 58.75 and differ in their distance from the
        // axis.
        const Points positions {{0, 0},          {100, 0},     {50, 0},         {29.375, 15},
                                {29.375, -15},   {0, 15},      {0, -15},        {58.75, 15},
                                {58.75, -15},    {58.75, 20.625}, {58.75, -20.625}};
        // The ends, the bend and the stroke width have no reset. The ratio handles reset to 1.0,
        // the value a Normal arrow has.
        const QStringList resets {"", "", "", "", "", "taperRatio", "taperRatio", "headTaperRatio",
                                  "headTaperRatio", "headWidthRatio", "headWidthRatio"};
        for (int i = 0; i < handles.size(); ++i) {
            const ControlPoint& point = handles[i];
            QVERIFY2(near(point.position, positions[i]), qPrintable(point.id));
            QCOMPARE(point.type, i < 2 ? 0 : 1);
            QVERIFY(point.visible);
            QVERIFY(point.metadata.isEmpty());
            QCOMPARE(point.resetAction.property, resets[i]);
            QCOMPARE(point.resetAction.value, resets[i].isEmpty() ? QVariant() : QVariant(1.0));
        }
        // The box fits the outline closely: from barb to barb across and from tail to tip along,
        // with no margin added.
        QCOMPARE(arrow.localBoundingRect(), QRectF(QPointF(0, -20.625), QPointF(100, 20.625)));
    }

    void handlesOfADoubleHeadedArrow()
    {
        ArrowAnnotation arrow;
        arrow.setHasDoubleHead(true);
        // With a head at both ends there is no tail left to taper, so these two handles are
        // hidden.
        QVERIFY(!handleById(arrow, QStringLiteral("taperLeft")).visible);
        QVERIFY(!handleById(arrow, QStringLiteral("taperRight")).visible);
        // Midway between the two junctions at 0.4125 and 0.5875, at the neck's width.
        QVERIFY(near(handleById(arrow, QStringLiteral("widthLeft")).position, QPointF(50, 15)));
    }

    // With a length close to zero the arrow has no usable direction. The outline handles
    // disappear, and hit tests fail even at the start point itself.
    void degenerateArrowHasOnlyItsEnds()
    {
        ArrowAnnotation arrow;
        arrow.setEndPoint(QPointF(0.0005, 0));
        QCOMPARE(arrow.getControlPoints().size(), 2);
        SignalRecorder recorder(&arrow);
        // A known id is accepted although its handle is no longer listed: the call returns true
        // and reports the update, but the width stays as it was. unknownHandleIsRefused shows the
        // other case, where nothing is sent.
        QVERIFY(arrow.updateControlPoint(QStringLiteral("widthLeft"), QPointF(0, 50)));
        QCOMPARE(arrow.strokeWidth(), 30.0);
        QCOMPARE(recorder.names, QStringList {"controlPointUpdated"});
        QVERIFY(!arrow.containsPoint(QPointF(0, 0)));
        QVERIFY(!arrow.intersectsRect(QRectF(-10, -10, 20, 20)));
    }

    // Start values for the sums: half the stroke width is 15, the head is 41.25 long, its barbs
    // lie 20.625 from the axis and the neck is at 58.75. A property is announced when its value
    // changes, followed by one geometryChanged, and controlPointUpdated closes the list even when
    // nothing changed.
    void dragHandle_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QPointF>("position");
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QStringList>("signalNames");
        const QStringList straighten {"controlPointChanged", "geometryChanged", "controlPointUpdated"};
        QTest::newRow("bend near the chord straightens") << "bend" << QPointF(50, 10) << QByteArray("controlPoint")
                                                         << QVariant(QPointF(50, 0)) << straighten;
        // A quadratic curve passes halfway between the chord's middle and the control point. To
        // pass through (50, 20) with the chord's middle at (50, 0), the control point must go to
        // (50, 40).
        QTest::newRow("bend through the drag position") << "bend" << QPointF(50, 20) << QByteArray("controlPoint")
                                                        << QVariant(QPointF(50, 40)) << straighten;
        const QStringList width {"strokeWidthChanged", "geometryChanged", "controlPointUpdated"};
        QTest::newRow("width out") << "widthLeft" << QPointF(50, 30) << QByteArray("strokeWidth") << QVariant(60.0)
                                   << width;
        // The right handle is dragged to the left side and moved along the shaft. The distance
        // from the curve is all that counts: 30 to one side makes a width of 60.
        QTest::newRow("width from the other side") << "widthRight" << QPointF(10, 30) << QByteArray("strokeWidth")
                                                   << QVariant(60.0) << width;
        // A distance of 0 would give a width of 0; the setter's lower bound of 2 applies to drags
        // too.
        QTest::newRow("width onto the curve") << "widthLeft" << QPointF(50, 0) << QByteArray("strokeWidth")
                                              << QVariant(2.0) << width;
        QTest::newRow("width unchanged") << "widthRight" << QPointF(70, -15) << QByteArray("strokeWidth")
                                         << QVariant(30.0) << QStringList {"controlPointUpdated"};
        const QStringList taper {"taperRatioChanged", "geometryChanged", "controlPointUpdated"};
        QTest::newRow("taper to the limit") << "taperRight" << QPointF(0, -30) << QByteArray("taperRatio")
                                            << QVariant(2.0) << taper;
        // 60 from the axis over a half width of 15 would be a ratio of 4, which is cut to the
        // limit of 2.
        QTest::newRow("taper past the limit") << "taperRight" << QPointF(0, -60) << QByteArray("taperRatio")
                                              << QVariant(2.0) << taper;
        QTest::newRow("taper to a point") << "taperLeft" << QPointF(20, 0) << QByteArray("taperRatio")
                                          << QVariant(0.0) << taper;
        QTest::newRow("head wider") << "headWidthLeft" << QPointF(58.75, 41.25) << QByteArray("headWidthRatio")
                                    << QVariant(2.0)
                                    << QStringList {"headWidthRatioChanged", "geometryChanged",
                                                    "controlPointUpdated"};
        // The barb now lies 100 - 38.125 = 61.875 behind the tip, and 61.875 / 41.25 = 1.5. Its
        // distance from the axis is unchanged, so the head width sends no signal.
        QTest::newRow("head longer") << "headWidthRight" << QPointF(38.125, -20.625)
                                     << QByteArray("headLengthRatio") << QVariant(1.5)
                                     << QStringList {"headLengthRatioChanged", "geometryChanged",
                                                     "controlPointUpdated"};
        // One drag sets both ratios: 20.625 / 41.25 = 0.5 for the length and 10.3125 / 20.625 =
        // 0.5 for the width. geometryChanged still comes once.
        QTest::newRow("head narrower and shorter") << "headWidthRight" << QPointF(79.375, -10.3125)
                                                   << QByteArray("headLengthRatio") << QVariant(0.5)
                                                   << QStringList {"headWidthRatioChanged",
                                                                   "headLengthRatioChanged", "geometryChanged",
                                                                   "controlPointUpdated"};
        // The neck narrows to 7.5 / 15 = 0.5 and moves forward by 62.875 - 58.75 = 4.125, which is
        // 0.1 of the head length.
        QTest::newRow("neck narrower and toward the tip") << "headTaperLeft" << QPointF(62.875, 7.5)
                                                          << QByteArray("headTaperOffset") << QVariant(0.1)
                                                          << QStringList {"headTaperRatioChanged",
                                                                          "headTaperOffsetChanged",
                                                                          "geometryChanged",
                                                                          "controlPointUpdated"};
        // 13.5 / 15 leaves the neck at 0.9 of its width. The drag asks for an offset of about
        // 0.76, but the offset is held to 1 - 0.9 = 0.1, so a neck moves toward the tip no further
        // than it has narrowed.
        QTest::newRow("neck cannot pass its narrowing") << "headTaperRight" << QPointF(90, -13.5)
                                                        << QByteArray("headTaperOffset") << QVariant(0.1)
                                                        << QStringList {"headTaperRatioChanged",
                                                                        "headTaperOffsetChanged",
                                                                        "geometryChanged",
                                                                        "controlPointUpdated"};
    }

    void dragHandle()
    {
        QFETCH(QString, id);
        QFETCH(QPointF, position);
        QFETCH(QByteArray, property);
        QFETCH(QVariant, value);
        QFETCH(QStringList, signalNames);
        ArrowAnnotation arrow;
        SignalRecorder recorder(&arrow);
        QVERIFY(arrow.updateControlPoint(id, position));
        const QVariant stored = arrow.property(property.constData());
        // Points get the looser distance check. Numbers get an absolute bound because one row
        // expects 0.0, and QCOMPARE's relative comparison of doubles is of no use near zero.
        if (value.typeId() == QMetaType::QPointF)
            QVERIFY2(near(stored.toPointF(), value.toPointF()), qPrintable(QVariant(stored.toPointF()).toString()));
        else
            QVERIFY2(std::abs(stored.toDouble() - value.toDouble()) < 1e-9, qPrintable(stored.toString()));
        QCOMPARE(recorder.names, signalNames);
    }

    void headWidthDragKeepsTheLengthWhenOnlyTheWidthMoves()
    {
        ArrowAnnotation arrow;
        // The drag moves straight outward at 58.75, so the distance to the tip remains 41.25 and
        // the length ratio must remain 1.
        QVERIFY(arrow.updateControlPoint(QStringLiteral("headWidthLeft"), QPointF(58.75, 41.25)));
        QCOMPARE(arrow.headWidthRatio(), 2.0);
        QCOMPARE(arrow.headLengthRatio(), 1.0);
        QVERIFY(near(handleById(arrow, QStringLiteral("headWidthLeft")).position, QPointF(58.75, 41.25)));
    }

    // The drag goes to (20, 60) in each row. A straight arrow gets the midpoint as its control
    // point: (60, 30) between the new start and (100, 0), or (10, 30) between (0, 0) and the new
    // end.
    void dragEnd_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QPointF>("control");
        QTest::addColumn<QPointF>("expectedControl");
        QTest::addColumn<QStringList>("signalNames");
        // Unlike the setters, a drag sends geometryChanged once, after both points have moved, so
        // a listener does not see the new control point with the old end.
        QTest::newRow("straight start") << "start" << QPointF(0, 0) << QPointF(60, 30)
                                        << QStringList {"controlPointChanged", "startPointChanged", "geometryChanged",
                                                        "controlPointUpdated"};
        QTest::newRow("straight end") << "end" << QPointF(50, 10) << QPointF(10, 30)
                                      << QStringList {"controlPointChanged", "endPointChanged", "geometryChanged",
                                                      "controlPointUpdated"};
        QTest::newRow("bent end") << "end" << QPointF(50, 40) << QPointF(50, 40)
                                  << QStringList {"endPointChanged", "geometryChanged", "controlPointUpdated"};
    }

    void dragEnd()
    {
        QFETCH(QString, id);
        QFETCH(QPointF, control);
        QFETCH(QPointF, expectedControl);
        QFETCH(QStringList, signalNames);
        ArrowAnnotation arrow;
        arrow.setControlPoint(control);
        SignalRecorder recorder(&arrow);
        QVERIFY(arrow.updateControlPoint(id, QPointF(20, 60)));
        QCOMPARE(arrow.controlPoint(), expectedControl);
        QCOMPARE(recorder.names, signalNames);
    }

    void unknownHandleIsRefused()
    {
        ArrowAnnotation arrow;
        SignalRecorder recorder(&arrow);
        // Ids are compared with their case, so "Bend" is not "bend". A refused id returns false
        // without a signal, and the control point stays at its default.
        QVERIFY(!arrow.updateControlPoint(QStringLiteral("Bend"), QPointF(50, 30)));
        QVERIFY(!arrow.updateControlPoint(QString(), QPointF(50, 30)));
        QVERIFY(recorder.names.isEmpty());
        QCOMPARE(arrow.controlPoint(), QPointF(0, 0));
    }

    void headTaperDragReopensWithTheSavedShape_data()
    {
        QTest::addColumn<QPointF>("control");
        QTest::addColumn<double>("headTaper");
        QTest::addColumn<QPointF>("alongAndAcross");
        // Drags that would put the neck past the setter's bound of 0.8 of the head length.
        QTest::newRow("thin neck dragged to the tip") << QPointF() << 0.0 << QPointF(0.95, 0.0);
        QTest::newRow("narrow neck dragged far") << QPointF() << 0.1 << QPointF(2.0, 1.0);
        QTest::newRow("narrow neck on a curved arrow") << QPointF(50, 40) << 0.05 << QPointF(0.9, 0.5);
    }

    // Drags the neck far forward, then stores and reloads the arrow. Loading clamps the offset to
    // 0.8, as storedRatiosOutsideTheRangesComeBackClamped shows, so a drag that kept a larger one
    // would change the shape on reopening. Narrow necks are needed to get there: at a ratio of 0.9
    // the narrowing rule already stops the offset at 0.1.
    void headTaperDragReopensWithTheSavedShape()
    {
        QFETCH(QPointF, control);
        QFETCH(double, headTaper);
        QFETCH(QPointF, alongAndAcross);
        ArrowAnnotation arrow;
        arrow.setControlPoint(control);
        arrow.setHeadTaperRatio(headTaper);
        const ControlPoint neck = handleById(arrow, QStringLiteral("headTaperLeft"));
        const double tN = arrow.computeJunctionT(true);
        const QPointF along = ArrowAnnotation::bezierTangentAt(arrow.startPoint(), arrow.effectiveControlPoint(),
                                                               arrow.endPoint(), tN);
        // The tangent's length depends on the curve, so it is brought to length 1 before it is
        // multiplied by a distance in head lengths.
        const QPointF unitAlong = along / std::hypot(along.x(), along.y());
        // The first number of the row counts head lengths along the curve, the second scales the
        // normal. A value of 2.0 on the straight arrow therefore aims well past the tip, which is
        // one head length from the neck.
        const QPointF target = neck.position + unitAlong * (alongAndAcross.x() * arrow.computeHeadLength())
            + arrow.curveNormalAt(tN) * alongAndAcross.y();
        QVERIFY(arrow.updateControlPoint(neck.id, target));
        QVERIFY(arrow.headTaperOffset() <= 0.8);

        const auto copy = reloaded(arrow);
        QCOMPARE(copy->headTaperRatio(), arrow.headTaperRatio());
        QCOMPARE(copy->headTaperOffset(), arrow.headTaperOffset());
        QCOMPARE(copy->computePolygonVerticesInternal(), arrow.computePolygonVerticesInternal());
    }

    void cborRoundTrip()
    {
        ArrowAnnotation arrow;
        // The style comes first because it overwrites the five ratios: set later, it would turn
        // the head width ratio of 2.5 back into 1.0.
        arrow.setStyle(ArrowAnnotation::Style::Fancy);
        arrow.setStartPoint(QPointF(10, 20));
        arrow.setEndPoint(QPointF(300, 120));
        // Set after both ends, since moving an end may shift the control point of an arrow that
        // counts as straight.
        arrow.setControlPoint(QPointF(100, 200));
        arrow.setStrokeWidth(44.0);
        arrow.setHeadWidthRatio(2.5);
        arrow.setRounded(true);
        arrow.setHasDoubleHead(true);
        arrow.setColor(QColor(10, 20, 30, 40));
        arrow.setShadowEnabled(false);

        const QCborMap map = arrow.toCbor();
        // A QCborMap keeps the order of insertion, so this pins the type as the first entry
        // written.
        QCOMPARE(map.keys().first().toString(), QStringLiteral("type"));
        QCOMPARE(map.value(QStringLiteral("type")).toString(), QStringLiteral("arrow"));
        QCOMPARE(map.value(QStringLiteral("style")).toInteger(), 2);
        // The handles follow from the properties, as the tests above show, so they are not stored
        // with them.
        QVERIFY(!map.contains(QStringLiteral("controlPoints")));

        const auto copy = reloaded(arrow);
        QCOMPARE(copy->style(), ArrowAnnotation::Style::Fancy);
        QCOMPARE(copy->controlPoint(), QPointF(100, 200));
        QCOMPARE(copy->headWidthRatio(), 2.5);
        // The head width ratio is the one set by hand and the taper is the one from the Fancy
        // preset. Both must survive, so loading the style may not apply its preset over the stored
        // ratios.
        QCOMPARE(copy->taperRatio(), 0.25);
        QCOMPARE(copy->color(), QColor(10, 20, 30, 40));
        QCOMPARE(copy->computePolygonVerticesInternal(), arrow.computePolygonVerticesInternal());
    }

    void storedRatiosOutsideTheRangesComeBackClamped()
    {
        ArrowAnnotation arrow;
        // Stored values pass through the same limits as the setters: 9000 becomes 500 and 0.95
        // becomes 0.8. Keys missing from the map are allowed.
        arrow.fromCbor(AnnotationTestHelpers::cborMap(
            {{"type", QStringLiteral("arrow")}, {"strokeWidth", 9000.0}, {"headTaperOffset", 0.95}}));
        QCOMPARE(arrow.strokeWidth(), 500.0);
        QCOMPARE(arrow.headTaperOffset(), 0.8);
    }

    // When a map has a cornerRadius, it decides over the rounded flag, which is true in all these
    // rows. A radius of practically nothing, such as 0.0005, counts as zero, and so does text,
    // even text that spells a number.
    void legacyCornerRadius_data()
    {
        QTest::addColumn<QCborValue>("radius");
        QTest::addColumn<bool>("rounded");
        QTest::newRow("zero overrides rounded") << QCborValue(0) << false;
        QTest::newRow("integer radius") << QCborValue(12) << true;
        QTest::newRow("tiny double") << QCborValue(0.0005) << false;
        QTest::newRow("double radius") << QCborValue(0.5) << true;
        QTest::newRow("text counts as zero") << QCborValue(QStringLiteral("12")) << false;
    }

    void legacyCornerRadius()
    {
        QFETCH(QCborValue, radius);
        QFETCH(bool, rounded);
        ArrowAnnotation arrow;
        arrow.fromCbor(AnnotationTestHelpers::cborMap(
            {{"type", QStringLiteral("arrow")}, {"rounded", true}, {"cornerRadius", radius}}));
        QCOMPARE(arrow.rounded(), rounded);
    }

    // The hit area reaches a little beyond the outline and grows with the scale. A point 4 behind
    // the tail hits at scale 1 but not at 0.5, and 6 misses at 1. The point (30, 25) is 10 away
    // from the body edge at 15 and needs the scale of 2.5.
    void containsPoint_data()
    {
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<double>("scale");
        QTest::addColumn<bool>("hit");
        QTest::newRow("inside the body") << QPointF(30, 10) << 1.0 << true;
        QTest::newRow("inside the head") << QPointF(90, 2) << 1.0 << true;
        QTest::newRow("4 behind the tail") << QPointF(-4, 0) << 1.0 << true;
        QTest::newRow("4 behind the tail, zoomed in") << QPointF(-4, 0) << 0.5 << false;
        QTest::newRow("6 behind the tail") << QPointF(-6, 0) << 1.0 << false;
        QTest::newRow("beside the body, zoomed out") << QPointF(30, 25) << 2.5 << true;
        QTest::newRow("beside the body") << QPointF(30, 25) << 1.0 << false;
        QTest::newRow("past the tip") << QPointF(106, 0) << 1.0 << false;
    }

    void containsPoint()
    {
        QFETCH(QPointF, point);
        QFETCH(double, scale);
        QFETCH(bool, hit);
        ArrowAnnotation arrow;
        QCOMPARE(arrow.containsPoint(point, scale), hit);
    }

    void intersectsRect_data()
    {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<bool>("intersects");
        // The rectangle spans 20 to 30 and -5 to 5, well within the body, so no outline edge
        // crosses it. Testing edges alone would miss it; the inside of the polygon has to be
        // tested too.
        QTest::newRow("inside the body, touching no edge") << QRectF(20, -5, 10, 10) << true;
        QTest::newRow("holding the tip") << QRectF(95, -5, 10, 10) << true;
        QTest::newRow("crossing the body") << QRectF(40, -50, 5, 100) << true;
        QTest::newRow("holding the whole arrow") << QRectF(-50, -50, 200, 100) << true;
        QTest::newRow("above the arrow") << QRectF(0, 30, 100, 10) << false;
        // This one overlaps the bounding box, which reaches to 20.625. At x = 95 the head's edge
        // is down to 2.5 from the axis, while the rectangle starts at 10, so the answer must come
        // from the outline and not from the box.
        QTest::newRow("beside the barb") << QRectF(95, 10, 10, 10) << false;
    }

    void intersectsRect()
    {
        QFETCH(QRectF, rect);
        QFETCH(bool, intersects);
        ArrowAnnotation arrow;
        QCOMPARE(arrow.intersectsRect(rect), intersects);
    }

    void segmentIntersectsRect()
    {
        const QRectF rect(0, 0, 10, 10);
        QVERIFY(ArrowAnnotation::segmentIntersectsRect(QPointF(2, 2), QPointF(10, 10), rect));
        QVERIFY(ArrowAnnotation::segmentIntersectsRect(QPointF(-5, 5), QPointF(15, 5), rect));
        // The segment covers the full height of the rectangle but ends at x = -1, so overlap in
        // one direction is not enough. The cases above are a segment that starts inside and one
        // that has both ends outside and passes through.
        QVERIFY(!ArrowAnnotation::segmentIntersectsRect(QPointF(-5, 0), QPointF(-1, 10), rect));
    }

    void createdThroughTheFactory()
    {
        // The registry belongs to the process, and the other tests here construct arrows directly,
        // so the types have to be registered before the factory can create one.
        AnnotationFactory::initialize();
        const std::unique_ptr<Annotation> annotation(AnnotationFactory::instance()->createAnnotation("arrow"));
        QVERIFY(qobject_cast<ArrowAnnotation*>(annotation.get()));
        QVERIFY(!annotation->parent());
    }
};

QTEST_GUILESS_MAIN(TestArrowAnnotation)
#include "tst_arrowannotation.moc"
