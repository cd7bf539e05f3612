/*
 * Checks how the composition model finds annotations: the one at a point, the handle at a point,
 * those touching a rectangle and the bounds of a set. Most tests describe annotations by readable
 * names; Composition maps these to the ids the model hands out and turns the answers back into
 * names. The queries order things differently. At a point the frontmost annotation wins, with a
 * redaction coming last whatever its layer, while a rectangle lists from the highest layer down,
 * the redaction included, and keeps row order within a layer.
 */
#include "annotation.h"
#include "annotationfactory.h"
#include "compositionmodel.h"
#include "controlpoint.h"

#include <QTest>

namespace {

struct Placed
{
    QString name;
    QString type;
    QRectF box;
    int layer = 0;
    bool visible = true;
    double turn = 0;
};

// A composition of named annotations: filled boxes (the whole area hits) placed at their box's corner,
// turned about it by their angle.
class Composition
{
public:
    explicit Composition(const QList<Placed>& annotations)
    {
        for (const Placed& placed : annotations)
            add(placed);
    }

    void add(const Placed& placed)
    {
        Annotation* annotation = AnnotationFactory::instance()->createAnnotation(placed.type);
        annotation->setProperty("startPoint", QPointF(0, 0));
        annotation->setProperty("endPoint", QPointF(placed.box.width(), placed.box.height()));
        annotation->setProperty("fillStyle", 1);
        AnnotationComposition composition;
        composition.layer = placed.layer;
        composition.visible = placed.visible;
        // The box is turned first and moved after, though written the other way round, since
        // QTransform applies the latest operation first. Swapped, a turn of 90 would carry a
        // corner meant for (350, 400) to (-400, 350).
        composition.transform.translate(placed.box.x(), placed.box.y());
        composition.transform.rotate(placed.turn);
        const QString id = model.addAnnotation(annotation, composition);
        // Names have to be unique: a second one would take over the entry and leave the first
        // annotation out of reach by name.
        m_ids.insert(placed.name, id);
        m_names.insert(id, placed.name);
    }

    // A name that was not added gives an empty id; the "unknown" row of boundsOf() passes such an
    // id to the model.
    QString id(const QString& name) const { return m_ids.value(name); }
    QString name(const QString& id) const { return m_names.value(id); }
    QStringList ids(const QStringList& names) const
    {
        QStringList ids;
        for (const QString& name : names)
            ids.append(id(name));
        return ids;
    }
    QStringList names(const QStringList& ids) const
    {
        QStringList names;
        for (const QString& id : ids)
            names.append(name(id));
        return names;
    }

    CompositionModel model{nullptr};

private:
    QHash<QString, QString> m_ids;
    QHash<QString, QString> m_names;
};

// A redaction on the highest layer, two boxes on layer 2 (the later row in front) overlapping at
// (120, 120), one box beneath them and a hidden one above everything. Boxes hit 11 beyond their edges.
QList<Placed> stack()
{
    const QString rect = QStringLiteral("rectangle");
    return {{QStringLiteral("redaction"), QStringLiteral("redact"), QRectF(0, 0, 300, 300), 9},
            {QStringLiteral("low"), rect, QRectF(0, 0, 100, 100), 1},
            {QStringLiteral("first"), rect, QRectF(50, 50, 100, 100), 2},
            {QStringLiteral("second"), rect, QRectF(100, 100, 100, 100), 2},
            {QStringLiteral("hidden"), rect, QRectF(0, 0, 400, 400), 20, false}};
}

} // namespace

// The hit tests of the canvas, answered by the model in paint order.
class TestCompositionHitTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { AnnotationFactory::initialize(); }

    void annotationAt_data();
    void annotationAt();
    void paintOrderFollowsLayerChanges();
    void selectedLineWidensLessZoomedOut();
    void controlPointAt_data();
    void controlPointAt();
    void annotationsTouching_data();
    void annotationsTouching();
    void boundsOf_data();
    void boundsOf();
};

void TestCompositionHitTest::annotationAt_data()
{
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<QString>("expected");

    QTest::newRow("the later row of the top layer") << QPointF(120, 120) << QStringLiteral("second");
    QTest::newRow("the top layer over a lower one") << QPointF(60, 60) << QStringLiteral("first");
    QTest::newRow("a lower layer") << QPointF(20, 20) << QStringLiteral("low");
    // No visible box reaches (280, 280), the nearest ending at 200 + 11 = 211. That leaves the
    // redaction, although its layer 9 is the highest one shown.
    QTest::newRow("the redaction, drawn beneath, last") << QPointF(280, 280) << QStringLiteral("redaction");
    QTest::newRow("nothing where only the hidden one lies") << QPointF(380, 380) << QString();
}

void TestCompositionHitTest::annotationAt()
{
    QFETCH(QPointF, point);
    QFETCH(QString, expected);

    Composition composition(stack());
    QCOMPARE(composition.name(composition.model.annotationAt(point, 1, {})), expected);
}

// The order is kept between hovers and follows a new layer, a new row and a removal.
void TestCompositionHitTest::paintOrderFollowsLayerChanges()
{
    Composition composition(stack());
    CompositionModel& model = composition.model;
    const QPointF overlap(120, 120);
    // Asked once before the first change, so that an order kept from here would give "second"
    // again if it were not renewed.
    QCOMPARE(composition.name(model.annotationAt(overlap, 1, {})), QStringLiteral("second"));
    model.setAnnotationLayer(composition.id(QStringLiteral("first")), 3);
    QCOMPARE(composition.name(model.annotationAt(overlap, 1, {})), QStringLiteral("first"));
    composition.add({QStringLiteral("new"), QStringLiteral("rectangle"), QRectF(118, 118, 10, 10), 3});
    QCOMPARE(composition.name(model.annotationAt(overlap, 1, {})), QStringLiteral("new"));
    model.removeAnnotation(composition.id(QStringLiteral("new")));
    model.removeAnnotation(composition.id(QStringLiteral("first")));
    QCOMPARE(composition.name(model.annotationAt(overlap, 1, {})), QStringLiteral("second"));
    model.getComposition(composition.id(QStringLiteral("low")))->layer = 4;
    QCOMPARE(composition.name(model.annotationAt(QPointF(60, 60), 1, {})), QStringLiteral("low"));
}

// A line's body at zoom 0.25: unselected its hit area widens by 6.06, selected (with handles) by 4 only.
void TestCompositionHitTest::selectedLineWidensLessZoomedOut()
{
    Composition composition({});
    Annotation* line = AnnotationFactory::instance()->createAnnotation(QStringLiteral("line"));
    line->setProperty("startPoint", QPointF(0, 0));
    line->setProperty("endPoint", QPointF(400, 0));
    const QString id = composition.model.addAnnotation(line, {});
    // Walks away from the middle of the line, far from both ends and their handles, to the first
    // whole distance that misses while the line is selected.
    QPointF away(200, 0);
    while (!composition.model.annotationAt(away, 0.25, {id}).isEmpty())
        away.ry() += 1;
    // More than 1 means that the selected line was hit at 0 and at 1. The point where it is then
    // missed has to hit the same line unselected.
    QVERIFY(away.y() > 1);
    QCOMPARE(composition.model.annotationAt(away, 0.25, {}), id);
}

void TestCompositionHitTest::controlPointAt_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QString>("expected");

    QTest::newRow("on the start") << 1.0 << QPointF(100, 300) << true << QStringLiteral("start");
    // The tolerance is 8 / zoom on each axis and not a radius: (108, 292) is 11.3 from the start
    // and hits, while (108.01, 300) is 8.01 away and misses. At zoom 0.5 it grows to 16, which
    // just takes in x = 116.
    QTest::newRow("at the tolerance") << 1.0 << QPointF(108, 292) << true << QStringLiteral("start");
    QTest::newRow("beyond the tolerance") << 1.0 << QPointF(108.01, 300) << true << QString();
    QTest::newRow("zoomed out, wider") << 0.5 << QPointF(116, 300) << true << QStringLiteral("start");
    QTest::newRow("the end, turned with the line") << 1.0 << QPointF(100, 500) << true << QStringLiteral("end");
    QTest::newRow("not selected") << 1.0 << QPointF(100, 300) << false << QString();
}

// A line from (100, 300) to (100, 500): its chord of 200 turned a quarter about its start.
void TestCompositionHitTest::controlPointAt()
{
    QFETCH(double, zoom);
    QFETCH(QPointF, point);
    QFETCH(bool, selected);
    QFETCH(QString, expected);

    Composition composition({});
    Annotation* line = AnnotationFactory::instance()->createAnnotation(QStringLiteral("line"));
    line->setProperty("startPoint", QPointF(0, 0));
    line->setProperty("endPoint", QPointF(200, 0));
    AnnotationComposition placement;
    placement.transform.translate(100, 300);
    // The quarter turn takes the chord's end from (200, 0) to (0, 200), and the move takes it on
    // to (100, 500).
    placement.transform.rotate(90);
    const QString id = composition.model.addAnnotation(line, placement);
    const QVariantMap hit = composition.model.controlPointAt(point, zoom, selected ? QStringList{id} : QStringList{},
                                                             {});
    QCOMPARE(hit.value(QStringLiteral("controlPointId")).toString(), expected);
    if (expected.isEmpty())
        return;
    QCOMPARE(hit.value(QStringLiteral("annotationId")).toString(), id);
    // The position comes in the line's own coordinates: the end is (200, 0), although it was hit
    // at (100, 500).
    const QPointF position = expected == QLatin1String("start") ? QPointF(0, 0) : QPointF(200, 0);
    QCOMPARE(hit.value(QStringLiteral("position")).toPointF(), position);
    QVERIFY(hit.value(QStringLiteral("resetAction")).canConvert<ControlPointResetAction>());
    // Handles answer for a single selected annotation; a second id in the list gives no hit, even
    // on a handle.
    QVERIFY(composition.model.controlPointAt(point, zoom, {id, QStringLiteral("other")}, {}).isEmpty());
}

void TestCompositionHitTest::annotationsTouching_data()
{
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<QStringList>("expected");

    const QString redaction = QStringLiteral("redaction");
    // The rectangle spans 95 to 105 across and 45 to 55 down. It crosses the right edge of "low"
    // at x = 100 and the top edge of "first" at y = 50, and ends above "second", which starts at y
    // = 100.
    QTest::newRow("highest layer first, the redaction too") << QRectF(95, 45, 10, 10)
        << QStringList{redaction, QStringLiteral("first"), QStringLiteral("low")};
    // Both boxes are on layer 2, and "first", added earlier, is listed earlier. A hit at a point
    // prefers the later one instead.
    QTest::newRow("one layer in row order") << QRectF(140, 95, 20, 20)
        << QStringList{redaction, QStringLiteral("first"), QStringLiteral("second")};
    // The boxes are filled, yet here their outline counts; a redaction counts with its whole area.
    QTest::newRow("inside a box's outline, whose edges it misses") << QRectF(10, 10, 20, 20)
        << QStringList{redaction};
    QTest::newRow("inside the redaction only") << QRectF(250, 250, 10, 10) << QStringList{redaction};
    QTest::newRow("outside everything shown") << QRectF(350, 350, 10, 10) << QStringList{};
}

void TestCompositionHitTest::annotationsTouching()
{
    QFETCH(QRectF, rect);
    QFETCH(QStringList, expected);

    Composition composition(stack());
    QCOMPARE(composition.names(composition.model.annotationsTouching(rect)), expected);
}

void TestCompositionHitTest::boundsOf_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QRectF>("expected");

    QTest::newRow("one") << QStringList{QStringLiteral("low")} << QRectF(0, 0, 100, 100);
    QTest::newRow("two, the hidden one counts") << QStringList{QStringLiteral("second"), QStringLiteral("hidden")}
                                                << QRectF(0, 0, 400, 400);
    // A quarter turn about (350, 400) lays the 100 x 50 box out to the left and down: x from 350 -
    // 50 to 350, y from 400 to 500.
    QTest::newRow("turned a quarter about its corner") << QStringList{QStringLiteral("turned")}
                                                       << QRectF(300, 400, 50, 100);
    QTest::newRow("none") << QStringList{} << QRectF();
    QTest::newRow("unknown") << QStringList{QStringLiteral("unknown")} << QRectF();
}

void TestCompositionHitTest::boundsOf()
{
    QFETCH(QStringList, names);
    QFETCH(QRectF, expected);

    Composition composition(stack());
    composition.add({QStringLiteral("turned"), QStringLiteral("rectangle"), QRectF(350, 400, 100, 50), 0, true, 90});
    const QRectF bounds = composition.model.boundsOf(composition.ids(names));
    // An absolute tolerance also fits the coordinates that are 0, where a relative one would allow
    // no difference. The message prints the bounds that were found.
    QVERIFY2(qAbs(bounds.x() - expected.x()) < 1e-9 && qAbs(bounds.y() - expected.y()) < 1e-9
                 && qAbs(bounds.width() - expected.width()) < 1e-9
                 && qAbs(bounds.height() - expected.height()) < 1e-9,
             qPrintable(QStringLiteral("%1, %2, %3 x %4").arg(bounds.x()).arg(bounds.y()).arg(bounds.width())
                            .arg(bounds.height())));
}

QTEST_MAIN(TestCompositionHitTest)
#include "tst_compositionhittest.moc"
