/*
 * Tests five box annotations, rectangle, ellipse, spotlight, redact and media, through the
 * interface they share: CBOR form, spec, control points, resizing, hit testing and marquee
 * selection. makeBox() builds a box from its type name and a property map, so one test body serves
 * several types with rows from the matching _data slot. It relies on the factory, which
 * initTestCase() initialises before the other slots run. Signal order is checked with a
 * SignalRecorder attached after set-up, and withStrength() adapts the expected list for
 * redactions. Some tests create a concrete class directly to reach its own setters and getters.
 */
#include "annotationfactory.h"
#include "annotationtesthelpers.h"
#include "mediaannotation.h"
#include "rectangleannotation.h"
#include "redactannotation.h"
#include "signalrecorder.h"
#include "spotlightannotation.h"

#include <QCborArray>
#include <QCborMap>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

using AnnotationTestHelpers::storedValues;

// A redaction's strength follows its region: it is announced after every change of the geometry.
QStringList withStrength(const QString& type, QStringList names)
{
    // The name goes in directly before geometryChanged: {startPointChanged, geometryChanged}
    // becomes {startPointChanged, strengthChanged, geometryChanged}. The list must contain
    // geometryChanged, because indexOf() otherwise gives -1, which is no valid place to insert.
    if (type == QLatin1String("redact"))
        names.insert(names.indexOf(QStringLiteral("geometryChanged")), QStringLiteral("strengthChanged"));
    return names;
}

// Builds an annotation by type name and hands its ownership to the caller. Properties are written
// in the sorted key order of QVariantMap, so endPoint is set before startPoint. Signals from these
// writes are over before a test attaches its recorder.
std::unique_ptr<Annotation> makeBox(const QString& type, const QVariantMap& properties = {})
{
    std::unique_ptr<Annotation> annotation(AnnotationFactory::instance()->createAnnotation(type));
    for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
        // setProperty() returns false for an undeclared name and stores the value as a dynamic
        // property, which leaves the declared ones as they were. Stopping here keeps a misspelt
        // row from testing a default box.
        if (!annotation->setProperty(it.key().toLatin1(), it.value()))
            qFatal("%s has no writable property %s", qPrintable(type), qPrintable(it.key()));
    }
    return annotation;
}

// Lists the keys in stored order, since QCborMap keeps the order of insertion and does not sort as
// QVariantMap does.
QStringList formKeys(const QCborMap& form)
{
    QStringList keys;
    for (const QCborValue& key : form.keys())
        keys.append(key.toString());
    return keys;
}

} // namespace

// Records, in order, the names of the signals an object emits.

class TestBoxAnnotations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void formKeepsDeclarationOrder_data();
    void formKeepsDeclarationOrder();
    void roundTripsThroughCbor_data();
    void roundTripsThroughCbor();
    void mediaReadsItsAssetFieldsDirectly();
    void specDescribesADragDrawnBox_data();
    void specDescribesADragDrawnBox();
    void controlPointsAreStartThenEnd_data();
    void controlPointsAreStartThenEnd();
    void controlPointUpdatesEmitUnconditionally_data();
    void controlPointUpdatesEmitUnconditionally();
    void boundsResizeNormalises_data();
    void boundsResizeNormalises();
    void settersIgnoreEqualValues();
    void containsPoint_data();
    void containsPoint();
    void intersectsRect_data();
    void intersectsRect();
    void mediaAspectRatio_data();
    void mediaAspectRatio();
    void redactStrength_data();
    void redactStrength();
};

void TestBoxAnnotations::initTestCase()
{
    AnnotationFactory::initialize();
}

void TestBoxAnnotations::formKeepsDeclarationOrder_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("keys");

    QTest::newRow("ellipse") << "ellipse"
                             << QStringList({"type", "startPoint", "endPoint", "strokeWidth", "color", "fillStyle",
                                             "shadowEnabled"});
    QTest::newRow("spotlight") << "spotlight" << QStringList({"type", "startPoint", "endPoint", "shape"});
    QTest::newRow("redact") << "redact" << QStringList({"type", "startPoint", "endPoint", "effectType", "intensity"});
    QTest::newRow("media") << "media"
                           << QStringList({"type", "startPoint", "endPoint", "assetId", "originalWidth",
                                           "originalHeight", "shadowEnabled"});
}

void TestBoxAnnotations::formKeepsDeclarationOrder()
{
    QFETCH(QString, type);
    QFETCH(QStringList, keys);
    QCOMPARE(formKeys(makeBox(type)->toCbor()), keys);
}

void TestBoxAnnotations::roundTripsThroughCbor_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QVariantMap>("values");

    // The end lies left of the start, so the form has to keep the corners as drawn and not as a
    // normalised rectangle.
    const QVariantMap corners{{"startPoint", QPointF(12.5, -3)}, {"endPoint", QPointF(-40, 80.25)}};
    // Adds a type's own values to a copy of the corners; where a key occurs in both, the own value
    // wins.
    auto with = [&corners](const QVariantMap& own) {
        QVariantMap values = corners;
        values.insert(own);
        return values;
    };
    QTest::newRow("rectangle") << "rectangle"
                               << with({{"strokeWidth", 1000.0},
                                        {"cornerStyle", QVariant::fromValue(RectangleAnnotation::Rounded)},
                                        {"color", QColor(1, 2, 3, 4)},
                                        {"fillStyle", QVariant::fromValue(RectangleAnnotation::Filled)},
                                        {"shadowEnabled", false}});
    QTest::newRow("ellipse") << "ellipse"
                             << with({{"strokeWidth", 0.1}, {"color", QColor(Qt::red)}, {"fillStyle", 1},
                                      {"shadowEnabled", false}});
    QTest::newRow("spotlight") << "spotlight"
                               << with({{"shape", QVariant::fromValue(SpotlightAnnotation::Shape::Rectangle)}});
    QTest::newRow("redact") << "redact" << with({{"effectType", 2}, {"intensity", 55.5}});
    QTest::newRow("media") << "media"
                           << with({{"assetId", "8c1e0d3e-asset"}, {"originalWidth", 640}, {"originalHeight", 480},
                                    {"shadowEnabled", false}});
}

void TestBoxAnnotations::roundTripsThroughCbor()
{
    QFETCH(QString, type);
    QFETCH(QVariantMap, values);
    const std::unique_ptr<Annotation> source = makeBox(type, values);
    const QVariantMap expected = storedValues(*source);
    // Guards the test itself: if the values equalled those of a default box, the last comparison
    // would pass with nothing restored.
    QVERIFY(expected != storedValues(*makeBox(type)));

    // Goes through encoded bytes, so the values must survive the encoding and not just a copy of
    // the map.
    const QByteArray bytes = source->toCbor().toCborValue().toCbor();
    const std::unique_ptr<Annotation> restored = makeBox(type);
    restored->fromCbor(QCborValue::fromCbor(bytes).toMap());
    QCOMPARE(storedValues(*restored), expected);
}

void TestBoxAnnotations::mediaReadsItsAssetFieldsDirectly()
{
    MediaAnnotation media;
    media.setAssetId(QStringLiteral("old"));
    media.setOriginalWidth(10);
    QSignalSpy assetChanged(&media, &MediaAnnotation::assetIdChanged);

    QCborMap form;
    form.insert(QStringLiteral("type"), QStringLiteral("media"));
    // A fractional width is cut, not rounded: 2.9 reads as 2. Text in a number field, as in the
    // height below, reads as 0.
    form.insert(QStringLiteral("originalWidth"), 2.9);
    form.insert(QStringLiteral("originalHeight"), QStringLiteral("tall"));
    media.fromCbor(form);
    // A form without an asset id holds no asset: the id is cleared, silently.
    QCOMPARE(media.assetId(), QString());
    QCOMPARE(assetChanged.count(), 0);
    QCOMPARE(media.originalWidth(), 2);
    QCOMPARE(media.originalHeight(), 0);
}

void TestBoxAnnotations::specDescribesADragDrawnBox_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("tooltip");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("defaultsGroup");

    QTest::newRow("rectangle") << "rectangle" << "Draw Rectangle" << "icons/rectangle.qml" << "shape";
    QTest::newRow("ellipse") << "ellipse" << "Draw Ellipse" << "icons/ellipse.qml" << "shape";
    QTest::newRow("spotlight") << "spotlight" << "Draw Spotlight - Highlight area with darkened surroundings"
                               << "icons/spotlight.qml" << "spotlight";
    QTest::newRow("redact") << "redact" << "Redact Region" << "icons/redact.qml" << "redact";
    QTest::newRow("media") << "media" << "Add Media" << "icons/media.qml" << "media";
}

void TestBoxAnnotations::specDescribesADragDrawnBox()
{
    QFETCH(QString, type);
    QFETCH(QString, tooltip);
    QFETCH(QString, icon);
    QFETCH(QString, defaultsGroup);
    const AnnotationSpec spec = makeBox(type)->spec();
    QCOMPARE(spec.tooltip, tooltip);
    QCOMPARE(spec.icon, icon);
    QCOMPARE(spec.defaultsGroup, defaultsGroup);
    QCOMPARE(spec.cursor, 2);
    QCOMPARE(spec.requiredPoints, 2);
    QCOMPARE(spec.controlPointVisibility, 0);
    QVERIFY(spec.showBoundingBox);
    QVERIFY(!spec.editable);
    QVERIFY(spec.boundsChangedProperties.isEmpty());
    QVERIFY(!spec.continuousDrawing);
    QVERIFY(!spec.needsKeyboardFocus);
    QVERIFY(!spec.alwaysConstrained);
}

void TestBoxAnnotations::controlPointsAreStartThenEnd_data()
{
    QTest::addColumn<QString>("type");
    for (const char* type : {"rectangle", "ellipse", "spotlight", "redact", "media"})
        QTest::newRow(type) << type;
}

void TestBoxAnnotations::controlPointsAreStartThenEnd()
{
    QFETCH(QString, type);
    const std::unique_ptr<Annotation> box =
        makeBox(type, {{"startPoint", QPointF(70, 80)}, {"endPoint", QPointF(-5, 6)}});
    // The start lies right of and below the end, so a list sorted by position would come out
    // reversed. The order follows the ids, start before end.
    const QList<ControlPoint> points = box->getControlPoints();
    QCOMPARE(points.size(), 2);
    QCOMPARE(points.at(0).id, QStringLiteral("start"));
    QCOMPARE(points.at(0).position, QPointF(70, 80));
    QCOMPARE(points.at(1).id, QStringLiteral("end"));
    QCOMPARE(points.at(1).position, QPointF(-5, 6));
    for (const ControlPoint& point : points) {
        QCOMPARE(point.type, 0);
        QVERIFY(point.visible);
        QVERIFY(point.metadata.isEmpty());
        QVERIFY(point.resetAction.property.isEmpty());
    }
    QCOMPARE(box->property("controlPoints").value<QList<ControlPoint>>().size(), 2);
}

void TestBoxAnnotations::controlPointUpdatesEmitUnconditionally_data()
{
    controlPointsAreStartThenEnd_data();
}

void TestBoxAnnotations::controlPointUpdatesEmitUnconditionally()
{
    QFETCH(QString, type);
    const std::unique_ptr<Annotation> box = makeBox(type);
    SignalRecorder recorder(box.get());

    // An unknown id returns false and emits nothing. Ids are case-sensitive, so "Start" is as
    // unknown as "mid".
    QVERIFY(!box->updateControlPoint(QStringLiteral("mid"), QPointF(1, 1)));
    QVERIFY(!box->updateControlPoint(QStringLiteral("Start"), QPointF(1, 1)));
    QVERIFY(recorder.names.isEmpty());

    // The start already lies at (0, 0), yet the full sequence of signals is expected. The setters
    // stay silent for an equal value, so this path must announce the update even when nothing
    // moved.
    QVERIFY(box->updateControlPoint(QStringLiteral("start"), QPointF(0, 0)));
    QCOMPARE(recorder.names,
             withStrength(type, {"startPointChanged", "geometryChanged", "controlPointUpdated"}));

    recorder.names.clear();
    QVERIFY(box->updateControlPoint(QStringLiteral("end"), QPointF(-7, 3)));
    QCOMPARE(recorder.names, withStrength(type, {"endPointChanged", "geometryChanged", "controlPointUpdated"}));
    QCOMPARE(box->property("endPoint").toPointF(), QPointF(-7, 3));
}

void TestBoxAnnotations::boundsResizeNormalises_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QRectF>("bounds");
    QTest::addColumn<QPointF>("start");
    QTest::addColumn<QPointF>("end");

    // A negative size extends left and up from the origin: x runs from 10 to 10 - 20 = -10 and y
    // from 10 to 10 - 30 = -20. The start becomes the top-left corner (-10, -20) and the end the
    // bottom-right one (10, 10).
    QTest::newRow("rectangle, negative size") << "rectangle" << QRectF(10, 10, -20, -30) << QPointF(-10, -20)
                                              << QPointF(10, 10);
    QTest::newRow("ellipse, negative width") << "ellipse" << QRectF(50, 0, -50, 40) << QPointF(0, 0)
                                             << QPointF(50, 40);
    QTest::newRow("spotlight, negative height") << "spotlight" << QRectF(0, 5, 10, -5) << QPointF(0, 0)
                                                << QPointF(10, 5);
    QTest::newRow("redact, positive") << "redact" << QRectF(1, 2, 3, 4) << QPointF(1, 2) << QPointF(4, 6);
    QTest::newRow("media, empty") << "media" << QRectF(7, 8, 0, 0) << QPointF(7, 8) << QPointF(7, 8);
}

void TestBoxAnnotations::boundsResizeNormalises()
{
    QFETCH(QString, type);
    QFETCH(QRectF, bounds);
    QFETCH(QPointF, start);
    QFETCH(QPointF, end);
    // The start begins below and right of the end, so a resize that kept the old orientation would
    // give swapped corners.
    const std::unique_ptr<Annotation> box =
        makeBox(type, {{"startPoint", QPointF(90, 90)}, {"endPoint", QPointF(0, 0)}});
    SignalRecorder recorder(box.get());

    QVERIFY(box->updateFromBounds(bounds, EditorTypes::ResizeSource::NorthWest));
    QCOMPARE(box->property("startPoint").toPointF(), start);
    QCOMPARE(box->property("endPoint").toPointF(), end);
    // Both points move but geometryChanged comes once, after them, so its listeners do not run on
    // a half-moved box.
    QCOMPARE(recorder.names, withStrength(type, {"startPointChanged", "endPointChanged", "geometryChanged"}));

    recorder.names.clear();
    // The same bounds again, this time with the default resize source: nothing moves, and the
    // signals still come in full.
    QVERIFY(box->updateFromBounds(bounds));
    QCOMPARE(recorder.names, withStrength(type, {"startPointChanged", "endPointChanged", "geometryChanged"}));
}

void TestBoxAnnotations::settersIgnoreEqualValues()
{
    RectangleAnnotation rectangle;
    SignalRecorder recorder(&rectangle);
    // The three numbers equal the defaults within Qt's fuzzy comparison. A stroke gap of 1e-14 is
    // tiny beside 6, 1e-13 next to zero is under the absolute limit of 1e-12, and 1e-11 beside 100
    // is a relative 1e-13.
    rectangle.setStrokeWidth(6.0 + 1e-14);
    rectangle.setStartPoint(QPointF(1e-13, 0));
    rectangle.setEndPoint(QPointF(100 + 1e-11, 100));
    rectangle.setColor(QColor(0xA2, 0xEA, 0xEB));
    rectangle.setCornerStyle(RectangleAnnotation::Sharp);
    QVERIFY(recorder.names.isEmpty());

    // A width of 1000 is kept as it is, and changing it does not emit geometryChanged, while
    // moving the end point does. The new colour differs in alpha alone, 0xFE against opaque, and
    // still counts as a change.
    rectangle.setStrokeWidth(1000);
    rectangle.setEndPoint(QPointF(100.001, 100));
    rectangle.setColor(QColor(0xA2, 0xEA, 0xEB, 0xFE));
    QCOMPARE(rectangle.strokeWidth(), 1000.0);
    QCOMPARE(recorder.names, QStringList({"strokeWidthChanged", "endPointChanged", "geometryChanged", "colorChanged"}));

    SpotlightAnnotation spotlight;
    SignalRecorder spotlightRecorder(&spotlight);
    // Ellipse is the default shape, so this call is silent and both recorded signals come from the
    // next one.
    spotlight.setShape(SpotlightAnnotation::Shape::Ellipse);
    spotlight.setShape(SpotlightAnnotation::Shape::Rectangle);
    QCOMPARE(spotlightRecorder.names, QStringList({"shapeChanged", "geometryChanged"}));
}

void TestBoxAnnotations::containsPoint_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QVariantMap>("properties");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<double>("scale");
    QTest::addColumn<bool>("hit");

    const QVariantMap open;
    const QVariantMap filled{{"fillStyle", 1}};
    const QVariantMap reversed{{"startPoint", QPointF(100, 100)}, {"endPoint", QPointF(0, 0)}};
    const QVariantMap flat{{"startPoint", QPointF(0, 0)}, {"endPoint", QPointF(100, 20)}};

    // A box from (0, 0) to (100, 100) unless the row says otherwise.
    QTest::newRow("open rectangle, stroke 6 + 5 below the bottom edge")
        << "rectangle" << open << QPointF(50, 111) << 1.0 << true;
    // The outline of an open rectangle catches points up to 11 away at scale 1: stroke width 6
    // plus 5. The row above lies exactly 11 below the edge, this one 11.5.
    QTest::newRow("open rectangle, just beyond the tolerance") << "rectangle" << open << QPointF(50, 111.5) << 1.0
                                                               << false;
    QTest::newRow("open rectangle, centre") << "rectangle" << open << QPointF(50, 50) << 1.0 << false;
    // The scale multiplies the whole 11, stroke included: 2 * 11 = 22 reaches y = 122, while 6 + 2
    // * 5 = 16 would stop at 116.
    QTest::newRow("open rectangle, tolerance doubled") << "rectangle" << open << QPointF(50, 122) << 2.0 << true;
    // Beyond a corner the straight distance counts. (108, 108) is 8 * 1.414 = 11.3 from (100, 100)
    // and misses; (107, 107) in the next row is 9.9 away and hits.
    QTest::newRow("open rectangle, beyond a corner") << "rectangle" << open << QPointF(108, 108) << 1.0 << false;
    QTest::newRow("open rectangle, near a corner") << "rectangle" << open << QPointF(107, 107) << 1.0 << true;
    QTest::newRow("open rectangle, corners reversed") << "rectangle" << reversed << QPointF(-11, 50) << 1.0 << true;
    QTest::newRow("open rectangle of zero size")
        << "rectangle" << QVariantMap{{"startPoint", QPointF(10, 10)}, {"endPoint", QPointF(10, 10)}}
        << QPointF(10, 21) << 1.0 << true;
    QTest::newRow("filled rectangle, centre") << "rectangle" << filled << QPointF(50, 50) << 1.0 << true;
    // A filled rectangle is tested as a box grown by 11 on each side, with square corners. (111,
    // 111) hits, although it is 15.6 from the corner and would miss an open rectangle.
    QTest::newRow("filled rectangle, grown corner") << "rectangle" << filled << QPointF(111, 111) << 1.0 << true;
    QTest::newRow("filled rectangle, outside") << "rectangle" << filled << QPointF(-11.5, 50) << 1.0 << false;

    QTest::newRow("open ellipse, on the outline") << "ellipse" << open << QPointF(50, 0) << 1.0 << true;
    QTest::newRow("open ellipse, centre") << "ellipse" << open << QPointF(50, 50) << 1.0 << false;
    QTest::newRow("open ellipse, within 8 of the outline") << "ellipse" << open << QPointF(50, -7.9) << 1.0 << true;
    QTest::newRow("open ellipse, beyond 8") << "ellipse" << open << QPointF(50, -8.5) << 1.0 << false;
    QTest::newRow("open ellipse, scaled tolerance") << "ellipse" << open << QPointF(50, -15) << 2.0 << true;
    // The tolerance is normalised by the horizontal radius: 0.16 of the 10-unit vertical radius.
    QTest::newRow("flat ellipse, 1.5 below") << "ellipse" << flat << QPointF(50, 21.5) << 1.0 << true;
    // The radii are 50 and 10 and the centre is (50, 10). Here the normalised distance is 11.7 /
    // 10 = 1.17, over the limit of 1 + 8 / 50 = 1.16; in the row above it is 1.15 and hits.
    QTest::newRow("flat ellipse, 1.7 below") << "ellipse" << flat << QPointF(50, 21.7) << 1.0 << false;
    QTest::newRow("filled ellipse, centre") << "ellipse" << filled << QPointF(50, 50) << 1.0 << true;
    QTest::newRow("filled ellipse, beyond 8") << "ellipse" << filled << QPointF(50, -8.5) << 1.0 << false;
    // The point is the exact centre and the ellipse is filled, but one as thin as this does not
    // count as hit.
    QTest::newRow("ellipse 0.05 wide")
        << "ellipse" << QVariantMap{{"fillStyle", 1}, {"endPoint", QPointF(0.05, 100)}} << QPointF(0.025, 50) << 1.0
        << false;

    const QVariantMap rectangleShape{{"shape", 1}};
    // A spotlight counts its inside as a hit without any fill style, and its tolerance is 5 where
    // the ellipse has 8.
    QTest::newRow("spotlight ellipse, centre") << "spotlight" << open << QPointF(50, 50) << 1.0 << true;
    QTest::newRow("spotlight ellipse, within 5") << "spotlight" << open << QPointF(50, -4.9) << 1.0 << true;
    QTest::newRow("spotlight ellipse, beyond 5") << "spotlight" << open << QPointF(50, -5.5) << 1.0 << false;
    QTest::newRow("spotlight ellipse, zero size")
        << "spotlight" << QVariantMap{{"endPoint", QPointF(0, 0)}} << QPointF(0, 0) << 1.0 << false;
    QTest::newRow("spotlight rectangle, grown corner") << "spotlight" << rectangleShape << QPointF(105, 105) << 1.0
                                                       << true;
    QTest::newRow("spotlight rectangle, beyond 5") << "spotlight" << rectangleShape << QPointF(105.5, 50) << 1.0
                                                   << false;

    QTest::newRow("redact, within 5") << "redact" << open << QPointF(105, 50) << 1.0 << true;
    QTest::newRow("redact, beyond 5") << "redact" << open << QPointF(105.5, 50) << 1.0 << false;
    // The margin grows with the scale, 5 * 2 = 10, and a point exactly on the grown border counts.
    QTest::newRow("redact, scaled") << "redact" << open << QPointF(110, 50) << 2.0 << true;

    QTest::newRow("media, on the border") << "media" << open << QPointF(100, 100) << 1.0 << true;
    // Media has no margin for the scale to enlarge: 0.5 outside misses even at scale 10.
    QTest::newRow("media, outside at any scale") << "media" << open << QPointF(100.5, 50) << 10.0 << false;
    // The point lies on the line between the two corners, but a box without width is not hit.
    QTest::newRow("media of zero width")
        << "media" << QVariantMap{{"startPoint", QPointF(10, 10)}, {"endPoint", QPointF(10, 50)}} << QPointF(10, 20)
        << 1.0 << false;
}

void TestBoxAnnotations::containsPoint()
{
    QFETCH(QString, type);
    QFETCH(QVariantMap, properties);
    QFETCH(QPointF, point);
    QFETCH(double, scale);
    QFETCH(bool, hit);
    QCOMPARE(makeBox(type, properties)->containsPoint(point, scale), hit);
}

void TestBoxAnnotations::intersectsRect_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QVariantMap>("properties");
    QTest::addColumn<QRectF>("marquee");
    QTest::addColumn<bool>("selected");

    const QVariantMap plain;
    const QVariantMap filled{{"fillStyle", 1}};
    const QVariantMap zeroSize{{"startPoint", QPointF(50, 50)}, {"endPoint", QPointF(50, 50)}};
    const QRectF inside(40, 40, 20, 20);

    // The fill matters to a click, not to a marquee. The selection has to reach the outline, so
    // one drawn wholly inside does not select, even with the fill that containsPoint() accepts.
    QTest::newRow("filled rectangle, marquee inside") << "rectangle" << filled << inside << false;
    QTest::newRow("rectangle, across the right edge") << "rectangle" << plain << QRectF(90, 40, 20, 20) << true;
    // The top edge at y = 0 runs through this marquee, yet the rectangle is not selected. Its
    // edges are tested at separate sample points, and none lies between x = 46 and x = 49.
    QTest::newRow("rectangle, between two edge samples") << "rectangle" << plain << QRectF(46, -1, 3, 2) << false;
    // Sharing the one point (100, 100) is enough, because a sample on the marquee's border counts
    // as inside.
    QTest::newRow("rectangle, touching a corner") << "rectangle" << plain << QRectF(100, 100, 5, 5) << true;

    QTest::newRow("ellipse, marquee inside") << "ellipse" << filled << inside << false;
    QTest::newRow("ellipse, over the right extreme") << "ellipse" << plain << QRectF(95, 45, 10, 10) << true;

    QTest::newRow("spotlight ellipse, holding the centre") << "spotlight" << plain << inside << true;
    QTest::newRow("spotlight ellipse, over the outline") << "spotlight" << plain << QRectF(48, -2, 4, 4) << true;
    // The marquee overlaps the bounding box, but its closest point (5, 5) is about 63.6 from the
    // centre (50, 50), outside the radius of 50. With the rectangle shape the same marquee
    // selects.
    QTest::newRow("spotlight ellipse, inside the box corner") << "spotlight" << plain << QRectF(0, 0, 5, 5) << false;
    QTest::newRow("spotlight ellipse, zero size") << "spotlight" << zeroSize << QRectF(0, 0, 100, 100) << false;
    QTest::newRow("spotlight rectangle, inside the box corner")
        << "spotlight" << QVariantMap{{"shape", 1}} << QRectF(0, 0, 5, 5) << true;
    QTest::newRow("spotlight rectangle, zero size")
        << "spotlight" << QVariantMap{{"shape", 1}, {"endPoint", QPointF(50, 50)}, {"startPoint", QPointF(50, 50)}}
        << QRectF(0, 0, 100, 100) << false;

    QTest::newRow("redact, marquee inside") << "redact" << plain << inside << true;
    // Redact and media need an overlap with some area; a shared border is not enough, unlike the
    // rectangle's corner above.
    QTest::newRow("redact, touching the border only") << "redact" << plain << QRectF(100, 0, 10, 10) << false;
    QTest::newRow("media, overlapping") << "media" << plain << QRectF(-10, -10, 11, 11) << true;
    QTest::newRow("media, touching the border only") << "media" << plain << QRectF(0, 100, 10, 10) << false;
}

void TestBoxAnnotations::intersectsRect()
{
    QFETCH(QString, type);
    QFETCH(QVariantMap, properties);
    QFETCH(QRectF, marquee);
    QFETCH(bool, selected);
    QCOMPARE(makeBox(type, properties)->intersectsRect(marquee), selected);
}

void TestBoxAnnotations::mediaAspectRatio_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<double>("ratio");

    QTest::newRow("landscape") << 640 << 480 << 640.0 / 480.0;
    // A height of 0 or less yields 1.0 in place of a division by zero or a negative ratio. A width
    // of 0 has no such special case, since 0 / 10 is simply 0.
    QTest::newRow("height 0") << 640 << 0 << 1.0;
    QTest::newRow("negative height") << 640 << -2 << 1.0;
    QTest::newRow("width 0") << 0 << 10 << 0.0;
}

void TestBoxAnnotations::mediaAspectRatio()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(double, ratio);
    MediaAnnotation media;
    media.setOriginalWidth(width);
    media.setOriginalHeight(height);
    QCOMPARE(media.originalAspectRatio(), ratio);
}

QTEST_GUILESS_MAIN(TestBoxAnnotations)
void TestBoxAnnotations::redactStrength_data()
{
    QTest::addColumn<QSizeF>("region");

    // The smaller side decides: 14 here demands a blur of at least 14 / 3 = 4.67 and blocks of at
    // least 4.
    QTest::newRow("a line of 10 px text") << QSizeF(160, 14);
    QTest::newRow("a line of 48 px text") << QSizeF(700, 64);
    QTest::newRow("a paragraph") << QSizeF(900, 320);
    // Negative sizes put the end above and left of the start. The smaller side is taken from
    // absolute values, so it is 90 and not -300.
    QTest::newRow("drawn upward and left") << QSizeF(-300, -90);
}

// The default covers a third of the region's smaller side; nothing blurs at 0, and 100 is the strongest.
void TestBoxAnnotations::redactStrength()
{
    QFETCH(QSizeF, region);
    RedactAnnotation redaction;
    redaction.setStartPoint(QPointF(40, 40));
    redaction.setEndPoint(QPointF(40 + region.width(), 40 + region.height()));
    const double side = std::min(std::abs(region.width()), std::abs(region.height()));
    QCOMPARE(redaction.intensity(), 10.0);
    QVERIFY(redaction.blurSigma() >= side / 3 - 1e-9);
    // The block size is held against the third rounded down: a side of 64 asks for 21, not 21.33.
    QVERIFY(redaction.blockSize() >= std::floor(side / 3));
    double sigma = -1;
    double block = -1;
    for (const double intensity : {0.0, 1.0, 10.0, 50.0, 100.0}) {
        redaction.setIntensity(intensity);
        QVERIFY2(redaction.blurSigma() > sigma || intensity == 0, qPrintable(QString::number(intensity)));
        // Blocks may keep their size from one step to the next, while the blur has to grow
        // strictly. At intensity 0 they already measure 4, whereas the blur starts at 0.
        QVERIFY2(redaction.blockSize() >= block, qPrintable(QString::number(intensity)));
        sigma = redaction.blurSigma();
        block = redaction.blockSize();
    }
    redaction.setIntensity(0);
    QCOMPARE(redaction.blurSigma(), 0.0);
    QCOMPARE(redaction.blockSize(), 4.0);
    // Created after the intensity is back at 0, so the spy counts two events: the change from 0 to
    // 10, and the resize, which sets both points but announces the strength once.
    QSignalSpy strength(&redaction, &RedactAnnotation::strengthChanged);
    redaction.setIntensity(10);
    redaction.updateFromBounds(QRectF(0, 0, 10, 10));
    QCOMPARE(strength.count(), 2);
}

#include "tst_boxannotations.moc"
