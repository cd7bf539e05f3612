/*
 * Checks how a CounterAnnotation keeps its size, its square box and its signals in step when it is
 * set, resized, hit-tested, saved and reloaded. Tests start from a new counter with size 60 and
 * its box at the origin, so none depends on another. Rows from the _data slots drive the resize,
 * hit and reload tests. Where signals matter, a SignalRecorder collects their names in order, and
 * clearing the list separates one step from the next.
 */
#include "annotationfactory.h"
#include "counterannotation.h"
#include "signalrecorder.h"

#include <QTest>

#include <memory>

using Source = EditorTypes::ResizeSource;

class TestCounterAnnotation : public QObject
{
    Q_OBJECT

private slots:
    void defaultsAndSpec()
    {
        CounterAnnotation counter;
        QCOMPARE(counter.type(), QStringLiteral("counter"));
        QCOMPARE(counter.size(), 60.0);
        QCOMPARE(counter.endPoint(), QPointF(60, 60));
        QCOMPARE(counter.counterStyle(), CounterAnnotation::Sticker);
        QCOMPARE(counter.color(), QColor(QStringLiteral("#F88020")));
        const AnnotationSpec spec = counter.spec();
        QCOMPARE(spec.tooltip, QStringLiteral("Place Counter"));
        QCOMPARE(spec.icon, QStringLiteral("icons/counter_bullet.qml"));
        QCOMPARE(spec.cursor, 2);
        QCOMPARE(spec.requiredPoints, 1);
        QCOMPARE(spec.controlPointVisibility, 0);
        QVERIFY(spec.showBoundingBox);
        QCOMPARE(spec.boundsChangedProperties, QStringList {"size"});
        QCOMPARE(spec.defaultsGroup, QStringLiteral("shape"));
        QVERIFY(spec.alwaysConstrained);

        const QVariantMap descriptors =
            counter.properties().value(QStringLiteral("configurableProperties")).toMap();
        // QVariantMap returns its keys sorted, so this list has to stay alphabetical, whatever
        // order the properties are declared in.
        QCOMPARE(descriptors.keys(), (QStringList {"color", "counterStyle", "shadowEnabled", "size"}));
        const QVariantMap size = descriptors.value(QStringLiteral("size")).toMap();
        QCOMPARE(size.value(QStringLiteral("min")).toDouble(), 10.0);
        QCOMPARE(size.value(QStringLiteral("max")).toDouble(), 999.0);
    }

    // Setting the size rebuilds the box from the origin: a counter started at (30, 40) ends up
    // spanning (0, 0) to (80, 80). Code that wants to keep a position must therefore set the
    // points after the size.
    void setSizeMovesTheBoxToTheOrigin()
    {
        CounterAnnotation counter;
        counter.setStartPoint(QPointF(30, 40));
        SignalRecorder recorder(&counter);
        counter.setSize(80.0);
        QCOMPARE(counter.startPoint(), QPointF(0, 0));
        QCOMPARE(counter.endPoint(), QPointF(80, 80));
        QCOMPARE(recorder.names,
                 (QStringList {"sizeChanged", "startPointChanged", "endPointChanged", "geometryChanged"}));

        recorder.names.clear();
        // The same value again must be silent. Contrast this with a repeated resize, which still
        // reports its points.
        counter.setSize(80.0);
        QVERIFY(recorder.names.isEmpty());
        // The setter does not apply the 999 limit; that is done when resizing from bounds.
        counter.setSize(2000.0);
        QCOMPARE(counter.size(), 2000.0);
    }

    // The new size is the longer side of the bounds, rounded and held between 10 and 999. The box
    // stays square, and the corner opposite the dragged handle keeps its place. For (30, 10, 40,
    // 60) the bottom-right is (70, 70) and the size 60, so dragging north-west puts the start at
    // (10, 10).
    void updateFromBounds_data()
    {
        QTest::addColumn<QRectF>("bounds");
        QTest::addColumn<Source>("source");
        QTest::addColumn<double>("size");
        QTest::addColumn<QPointF>("start");
        QTest::newRow("rounded to whole pixels") << QRectF(0, 0, 25.4, 10) << Source::SouthEast << 25.0
                                                 << QPointF(0, 0);
        QTest::newRow("half rounds up") << QRectF(0, 0, 10, 40.5) << Source::South << 41.0 << QPointF(0, 0);
        QTest::newRow("held at the minimum") << QRectF(0, 0, 5, 5) << Source::SouthEast << 10.0 << QPointF(0, 0);
        QTest::newRow("held at the maximum") << QRectF(0, 0, 2000, 10) << Source::East << 999.0 << QPointF(0, 0);
        QTest::newRow("north-west keeps the bottom-right") << QRectF(30, 10, 40, 60) << Source::NorthWest << 60.0
                                                           << QPointF(10, 10);
        QTest::newRow("north keeps the bottom-right") << QRectF(30, 10, 40, 60) << Source::North << 60.0
                                                      << QPointF(10, 10);
        QTest::newRow("west keeps the bottom-right") << QRectF(30, 10, 40, 60) << Source::West << 60.0
                                                     << QPointF(10, 10);
        QTest::newRow("north-east keeps the bottom-left") << QRectF(30, 10, 40, 60) << Source::NorthEast << 60.0
                                                          << QPointF(30, 10);
        // The right edge 70 and the top 10 stay, so the start is (70 - 60, 10).
        QTest::newRow("south-west keeps the top-right") << QRectF(30, 10, 40, 60) << Source::SouthWest << 60.0
                                                        << QPointF(10, 10);
        QTest::newRow("floating keeps the top-left") << QRectF(30, 10, 40, 60) << Source::Floating << 60.0
                                                     << QPointF(30, 10);
        // Bounds dragged backwards are turned round first: (50, 50, -30, -20) covers (20, 30) to
        // (50, 50), which gives size 30 from the top-left (20, 30).
        QTest::newRow("negative size is normalised") << QRectF(50, 50, -30, -20) << Source::None << 30.0
                                                     << QPointF(20, 30);
        // The start may go negative: the bottom edge stays at 20 while the height grows to 80, so
        // the top is 20 - 80 = -60.
        QTest::newRow("north-east of a wide box") << QRectF(0, 0, 80, 20) << Source::NorthEast << 80.0
                                                  << QPointF(0, -60);
    }

    void updateFromBounds()
    {
        QFETCH(QRectF, bounds);
        QFETCH(Source, source);
        QFETCH(double, size);
        QFETCH(QPointF, start);
        // The default size is already 60, so in the rows that expect 60 the box has to move
        // although the size does not change.
        CounterAnnotation counter;
        QVERIFY(counter.updateFromBounds(bounds, source));
        QCOMPARE(counter.size(), size);
        QCOMPARE(counter.startPoint(), start);
        QCOMPARE(counter.endPoint(), start + QPointF(size, size));
    }

    void resizeSignals()
    {
        CounterAnnotation counter;
        SignalRecorder recorder(&counter);
        // The bottom-right (50, 50) is held and the size is 50, so the start stays at the origin.
        // Its change signal is expected all the same.
        QVERIFY(counter.updateFromBounds(QRectF(0, 0, 50, 50), Source::NorthWest));
        QCOMPARE(counter.startPoint(), QPointF(0, 0));
        QCOMPARE(counter.endPoint(), QPointF(50, 50));
        QCOMPARE(recorder.names,
                 (QStringList {"sizeChanged", "startPointChanged", "endPointChanged", "geometryChanged"}));

        recorder.names.clear();
        // Repeating the same bounds still counts as handled. Only sizeChanged drops out; the point
        // and geometry signals come again.
        QVERIFY(counter.updateFromBounds(QRectF(0, 0, 50, 50), Source::NorthWest));
        QCOMPARE(recorder.names, (QStringList {"startPointChanged", "endPointChanged", "geometryChanged"}));
    }

    // Reads the limits from the property descriptor instead of repeating 10 and 999, so changing
    // the range in one place but not the other fails here.
    void resizeStaysWithinTheInspectorLimits()
    {
        CounterAnnotation counter;
        const QVariantMap size = counter.properties()
                                     .value(QStringLiteral("configurableProperties"))
                                     .toMap()
                                     .value(QStringLiteral("size"))
                                     .toMap();
        counter.updateFromBounds(QRectF(0, 0, 1, 1), Source::SouthEast);
        QCOMPARE(counter.size(), size.value(QStringLiteral("min")).toDouble());
        counter.updateFromBounds(QRectF(0, 0, 1e6, 1), Source::SouthEast);
        QCOMPARE(counter.size(), size.value(QStringLiteral("max")).toDouble());
    }

    void controlPoints()
    {
        CounterAnnotation counter;
        const QList<ControlPoint> points = counter.getControlPoints();
        QCOMPARE(points.size(), 2);
        QCOMPARE(points[0].id, QStringLiteral("start"));
        QCOMPARE(points[1].position, QPointF(60, 60));

        SignalRecorder recorder(&counter);
        // Moving a point to where it already is still succeeds and notifies, with
        // controlPointUpdated last. An unknown id, tried below, returns false and emits nothing.
        QVERIFY(counter.updateControlPoint(QStringLiteral("end"), QPointF(60, 60)));
        QCOMPARE(recorder.names, (QStringList {"endPointChanged", "geometryChanged", "controlPointUpdated"}));
        recorder.names.clear();
        QVERIFY(!counter.updateControlPoint(QStringLiteral("centre"), QPointF()));
        QVERIFY(recorder.names.isEmpty());
    }

    // The disc has centre (30, 30) and radius 30. The point (64, 30) lies 4 outside and still
    // hits, while (66, 30) lies 6 outside and misses at scale 1. At scale 2 the tolerance has
    // grown enough to take it in. The box corner (2, 2) is about 39.6 from the centre, too far to
    // count.
    void containsPoint_data()
    {
        QTest::addColumn<QPointF>("end");
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<double>("scale");
        QTest::addColumn<bool>("hit");
        QTest::newRow("centre") << QPointF(60, 60) << QPointF(30, 30) << 1.0 << true;
        QTest::newRow("just outside the disc") << QPointF(60, 60) << QPointF(64, 30) << 1.0 << true;
        QTest::newRow("beyond the tolerance") << QPointF(60, 60) << QPointF(66, 30) << 1.0 << false;
        QTest::newRow("beyond the tolerance, zoomed out") << QPointF(60, 60) << QPointF(66, 30) << 2.0 << true;
        QTest::newRow("box corner is off the disc") << QPointF(60, 60) << QPointF(2, 2) << 1.0 << false;
        // The point lies inside the box, yet a box this narrow can't be hit at all.
        QTest::newRow("box too thin") << QPointF(0.15, 60) << QPointF(0.05, 30) << 1.0 << false;
    }

    void containsPoint()
    {
        QFETCH(QPointF, end);
        QFETCH(QPointF, point);
        QFETCH(double, scale);
        QFETCH(bool, hit);
        CounterAnnotation counter;
        counter.setEndPoint(end);
        QCOMPARE(counter.containsPoint(point, scale), hit);
    }

    void intersectsRect_data()
    {
        QTest::addColumn<QPointF>("end");
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<bool>("intersects");
        QTest::newRow("holds the centre") << QPointF(60, 60) << QRectF(25, 25, 10, 10) << true;
        // Misses the centre (30, 30) but holds (60, 30), the rightmost point of the outline.
        QTest::newRow("holds an outline point") << QPointF(60, 60) << QRectF(58, 28, 10, 4) << true;
        // The rectangle's nearest point to the centre is (5, 5), about 35.4 away and so beyond the
        // radius of 30. Overlapping the box alone is not enough.
        QTest::newRow("in a corner of the box") << QPointF(60, 60) << QRectF(0, 0, 5, 5) << false;
        // Unlike the point test, a very thin box still counts when the rectangle holds its centre,
        // here (0.05, 30).
        QTest::newRow("thin box, centre held") << QPointF(0.1, 60) << QRectF(0, 25, 1, 10) << true;
    }

    void intersectsRect()
    {
        QFETCH(QPointF, end);
        QFETCH(QRectF, rect);
        QFETCH(bool, intersects);
        CounterAnnotation counter;
        counter.setEndPoint(end);
        QCOMPARE(counter.intersectsRect(rect), intersects);
    }

    void cborRoundTrip()
    {
        CounterAnnotation counter;
        // The three values set here differ from the defaults, so the copy can only match if it
        // reads them from the map.
        counter.setSize(42.0);
        counter.setCounterStyle(CounterAnnotation::Open);
        counter.setColor(QColor(9, 8, 7));
        const QCborMap map = counter.toCbor();
        // QCborMap keeps insertion order, so this requires the type to be written before the other
        // entries.
        QCOMPARE(map.keys().first().toString(), QStringLiteral("type"));
        CounterAnnotation copy;
        copy.fromCbor(map);
        QCOMPARE(copy.size(), 42.0);
        QCOMPARE(copy.endPoint(), QPointF(42, 42));
        QCOMPARE(copy.counterStyle(), CounterAnnotation::Open);
        QCOMPARE(copy.color(), QColor(9, 8, 7));
    }

    // Saving must keep the position as well as the size. Setting a size moves the box to the
    // origin, so a reload that applied it last would lose the start. The north-east row gives size
    // 50 and start (30, 30 - 50) = (30, -20). The last row keeps the default size, so there only
    // the position differs from a new counter.
    void boxAwayFromTheOriginReopensInPlace_data()
    {
        QTest::addColumn<QRectF>("bounds");
        QTest::addColumn<Source>("source");
        QTest::newRow("resized by the north-east handle") << QRectF(30, 10, 50, 20) << Source::NorthEast;
        QTest::newRow("resized by the north-west handle") << QRectF(30, 10, 40, 40) << Source::NorthWest;
        QTest::newRow("default size, moved") << QRectF(30, 10, 60, 60) << Source::SouthEast;
    }

    void boxAwayFromTheOriginReopensInPlace()
    {
        QFETCH(QRectF, bounds);
        QFETCH(Source, source);
        CounterAnnotation counter;
        counter.updateFromBounds(bounds, source);
        // Guards the rows themselves: a box at the origin would reopen correctly even if its
        // position were lost.
        QVERIFY(counter.startPoint() != QPointF(0, 0));
        CounterAnnotation copy;
        copy.fromCbor(counter.toCbor());
        QCOMPARE(copy.size(), counter.size());
        QCOMPARE(copy.startPoint(), counter.startPoint());
        QCOMPARE(copy.endPoint(), counter.endPoint());
    }

    void createdThroughTheFactory()
    {
        // Runs before the factory is asked for a type by name. The test owns the annotation it
        // gets back, and qobject_cast yields null for a missing object or another class, so one
        // check covers both.
        AnnotationFactory::initialize();
        const std::unique_ptr<Annotation> annotation(AnnotationFactory::instance()->createAnnotation("counter"));
        QVERIFY(qobject_cast<CounterAnnotation*>(annotation.get()));
    }
};

// Runs with a QCoreApplication only, so these tests need no display.
QTEST_GUILESS_MAIN(TestCounterAnnotation)
#include "tst_counterannotation.moc"
