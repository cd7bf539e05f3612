/*
 * Exercises CompositionModel through its public interface: what an edit emits, which row it
 * reaches, and whether the bundle the model encodes still matches its annotations. The helpers in
 * the anonymous namespace build annotations and compositions, and ModelLog turns signals into
 * strings that a test compares as one list. Bundle tests that look for stale data encode once
 * first, so that the model holds encoded entries, then change something and compare the next
 * bundle with one built separately from the live annotations. Without that first encode there
 * would be no kept entry to go stale. The tests build their own models, so only the set-up done in
 * initTestCase carries over from one to the next.
 */
#include "annotation.h"
#include "annotationbundleentry.h"
#include "annotationfactory.h"
#include "compositionmodel.h"
#include "encodedbundleentry.h"
#include "freehandannotation.h"
#include "documenttestsupport.h"
#include "gpuinfo.h"
#include "privateuserfolders.h"

#include <QCborArray>
#include <QColor>
#include <QMetaProperty>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <future>
#include <memory>

using DocumentTestSupport::flushDeletes;

namespace {

// The caller owns the result until a model accepts it and becomes its parent. The points are set
// by property name, so one helper serves the factory's types without a cast; on a type that
// declared no such property, setProperty would merely attach a dynamic one.
Annotation* makeAnnotation(const QString& type, const QPointF& start = QPointF(0, 0), const QPointF& end = QPointF(0, 0))
{
    Annotation* annotation = AnnotationFactory::instance()->createAnnotation(type);
    annotation->setProperty("startPoint", start);
    annotation->setProperty("endPoint", end);
    return annotation;
}

// A value of the property's type other than the current one; invalid for types the test does not vary.
QVariant otherValue(const QMetaProperty& property, const QVariant& current)
{
    // The numeric, text and point cases shift the current value instead of returning a constant,
    // so a second call gives yet another value: 40.0 becomes 41.5, then 43.0.
    switch (property.metaType().id()) {
    case QMetaType::Double:
        return current.toDouble() + 1.5;
    case QMetaType::Int:
        return current.toInt() + 1;
    case QMetaType::Bool:
        return !current.toBool();
    case QMetaType::QString:
        return current.toString() + QStringLiteral("x");
    // A fixed colour, so writing it is a change only for a property that holds some other colour.
    case QMetaType::QColor:
        return QColor(12, 34, 56, 78);
    case QMetaType::QPointF:
        return current.toPointF() + QPointF(3, 4);
    // An invalid QVariant tells the caller to skip the property; bundleFollowsEveryPropertyChange
    // checks isValid() before it writes.
    default:
        return {};
    }
}

// The annotation map the model's bundle holds for the row.
QCborMap bundledAnnotation(const CompositionModel& model, int row)
{
    // A missing key or a row past the end yields an undefined value, which toMap() and toArray()
    // turn into an empty container. A lost entry therefore shows up as a failed comparison with an
    // empty map, not as a crash.
    return model.toCbor()
        .value(QStringLiteral("annotations"))
        .toArray()
        .at(row)
        .toMap()
        .value(QStringLiteral("annotation"))
        .toMap();
}

// Only the translation is set; the other fields keep their defaults. The offset lands in m31 and
// m32, so placedAt(12.5, -4) has m31 = 12.5 and m32 = -4.
AnnotationComposition placedAt(double x, double y)
{
    AnnotationComposition composition;
    composition.transform.translate(x, y);
    return composition;
}

// count annotations of five kinds, pen strokes among them, each at its own place; in row order.
QList<Annotation*> addMixedAnnotations(CompositionModel* model, int count)
{
    // Row i gets types.at(i % 5): rows 3, 8 and 13 are pens, and row 7 is a text from (7, 0) to
    // (16, 7) placed at (7, 14). Since geometry and place differ from row to row, an entry that
    // ends up under the wrong row makes a comparison fail.
    const QStringList types{QStringLiteral("rectangle"), QStringLiteral("arrow"), QStringLiteral("text"),
                            QStringLiteral("pen"), QStringLiteral("counter")};
    // The row numbers match the list positions only if the model was empty before, because new
    // annotations are appended after the existing rows.
    QList<Annotation*> annotations;
    for (int i = 0; i < count; ++i) {
        annotations.append(makeAnnotation(types.at(i % types.size()), {double(i), 0}, {double(i) + 9, 7}));
        // Ownership passes to the model here. The returned pointers are for reading and editing,
        // and must not be kept past a removal or a clear().
        model->addAnnotation(annotations.last(), placedAt(i, 2 * i));
    }
    return annotations;
}

// The bundle of the model's rows encoded from their annotations and compositions as they stand now,
// sharing nothing with the entries the model keeps.
QCborMap encodedAnew(CompositionModel& model)
{
    QList<AnnotationBundleEntry> entries;
    // Walks the order, not all the ids, because an annotation left out of the order has no place
    // in the bundle. Each annotation is encoded again through toCbor(), so a stale entry in the
    // model cannot hide in the expected value.
    for (const QString& id : model.getAnnotationOrder())
        entries.append({id, model.getAnnotation(id)->toCbor(), *model.composition(id)});
    return serializeAnnotationBundle(entries);
}

// Changes of a model of 150 mixed annotations made after a save; held is the composition of row 3, handed
// out before that save.
using ChangeBetweenSaves = std::function<void(CompositionModel&, AnnotationComposition* held)>;

// The name serves both as the test's data tag and as the key by which the test finds the change
// again, so it has to be unique: the lookup stops at the first match.
const QList<std::pair<const char*, ChangeBetweenSaves>>& changesBetweenSaves()
{
    // Looks the id up at the moment of the call, so a row number means the row as it stands after
    // the edits already made in the same change.
    const auto id = [](CompositionModel& model, int row) { return model.getAnnotationOrder().at(row); };
    // Built on the first call and kept for the whole run. The lambdas that use id capture it by
    // copy, since a reference to this call's local would dangle as soon as the function returned.
    static const QList<std::pair<const char*, ChangeBetweenSaves>> changes{
        {"nothing", [](CompositionModel&, AnnotationComposition*) {}},
        {"property", [=](CompositionModel& m, AnnotationComposition*) {
             m.getAnnotation(id(m, 5))->setProperty("startPoint", QPointF(-3, -4));
         }},
        {"property twice", [=](CompositionModel& m, AnnotationComposition*) {
             // Two writes to one annotation with no encode between them: the entry must hold the
             // second as well as the first.
             m.getAnnotation(id(m, 5))->setProperty("startPoint", QPointF(-3, -4));
             m.getAnnotation(id(m, 5))->setProperty("endPoint", QPointF(-5, -6));
         }},
        {"layer", [=](CompositionModel& m, AnnotationComposition*) { m.setAnnotationLayer(id(m, 7), 12); }},
        {"moved", [=](CompositionModel& m, AnnotationComposition*) { m.moveAnnotation(id(m, 7), QPointF(4, 5)); }},
        {"rotated", [=](CompositionModel& m, AnnotationComposition*) { m.rotateAnnotation(id(m, 7), 30); }},
        {"flipped", [=](CompositionModel& m, AnnotationComposition*) { m.setAnnotationFlip(id(m, 7), true, false); }},
        {"scaled", [=](CompositionModel& m, AnnotationComposition*) {
             // The signal is emitted by hand, as the annotation would when it asks for a new
             // scale. The model has to answer it by changing the composition, and that change has
             // to reach the bundle.
             emit m.getAnnotation(id(m, 7))->scaleRequested(2.0, 0.5);
         }},
        {"moved then property", [=](CompositionModel& m, AnnotationComposition*) {
             // Touches both halves of one entry, first the composition and then the annotation's
             // own data, so refreshing only one of them would be noticed.
             m.moveAnnotation(id(m, 7), QPointF(4, 5));
             m.getAnnotation(id(m, 7))->setProperty("startPoint", QPointF(-3, -4));
         }},
        {"held composition", [](CompositionModel&, AnnotationComposition* held) {
             // Writes straight into the struct without calling the model, which gets no notice of
             // it. The pointer was also handed out before the save, so the model has to allow for
             // writes through pointers given out earlier.
             held->frameRanges = {{1, 2}};
             held->opacity = 0.5;
         }},
        {"held composition then layer", [=](CompositionModel& m, AnnotationComposition* held) {
             // The silent write comes first and the setter then touches the same row 3. The bundle
             // must show both the shifted transform and layer 8.
             held->transform.translate(6, 0);
             m.setAnnotationLayer(id(m, 3), 8);
         }},
        {"composition taken after", [=](CompositionModel& m, AnnotationComposition*) {
             // Here the pointer is fetched after the save and written at once, in contrast to
             // held, which was fetched before it.
             m.getComposition(id(m, 9))->visible = false;
         }},
        {"edited then removed", [=](CompositionModel& m, AnnotationComposition*) {
             m.moveAnnotation(id(m, 3), QPointF(1, 1));
             m.getAnnotation(id(m, 9))->setProperty("startPoint", QPointF(-3, -4));
             m.removeAnnotation(id(m, 3));
             m.removeAnnotation(id(m, 9));
         }},
        {"replaced under its id", [=](CompositionModel& m, AnnotationComposition*) {
             // The id is copied before the removal because the row is gone afterwards. The new
             // ellipse goes in under the old id, so an entry kept by id alone would still describe
             // the removed pen.
             const QString replaced = id(m, 3);
             m.removeAnnotation(replaced);
             m.addAnnotationWithId(replaced, makeAnnotation(QStringLiteral("ellipse"), {1, 1}, {8, 8}), placedAt(2, 2));
             m.getComposition(replaced)->layer = 4;
         }},
        {"added", [](CompositionModel& m, AnnotationComposition*) {
             // The encode in the middle gives the new annotation an entry of its own, which the
             // property write must then outdate.
             const QString added = m.addAnnotation(makeAnnotation(QStringLiteral("arrow"), {2, 2}, {9, 9}), {});
             m.bundleEntries();
             m.getAnnotation(added)->setProperty("startPoint", QPointF(-1, -1));
         }},
        {"reordered", [](CompositionModel& m, AnnotationComposition*) {
             // No annotation or composition changes here, only the sequence: row 0 becomes row
             // 149, and the bundle must list the entries in the new order.
             const QStringList order = m.getAnnotationOrder();
             m.setAnnotationOrder(QStringList(order.crbegin(), order.crend()));
         }},
        {"left out, edited and put back", [=](CompositionModel& m, AnnotationComposition* held) {
             // mid(10) leaves the first ten annotations out of the order without deleting them.
             // They are edited while they have no row: a property on 5, a layer on 7 and a direct
             // write on 3. The encode before the edits runs without them, so when the full order
             // returns, their entries from the earlier save must not be reused.
             const QStringList order = m.getAnnotationOrder();
             m.setAnnotationOrder(order.mid(10));
             m.bundleEntries();
             m.getAnnotation(order.at(5))->setProperty("startPoint", QPointF(-3, -4));
             m.setAnnotationLayer(order.at(7), 3);
             held->layer = 6;
             m.setAnnotationOrder(order);
         }},
        {"reloaded and edited", [=](CompositionModel& m, AnnotationComposition*) {
             // Loading the model's own bundle replaces its contents. The encode that follows gives
             // the loaded rows entries before two of them are edited, and the ids are looked up
             // again from the order as it is after the load.
             m.fromCbor(m.toCbor());
             m.bundleEntries();
             m.getComposition(id(m, 3))->layer = 5;
             m.getAnnotation(id(m, 5))->setProperty("startPoint", QPointF(-3, -4));
         }},
        {"cleared and added", [](CompositionModel& m, AnnotationComposition*) {
             // Nothing from before the clear may reach the new bundle. The 70 new rows are encoded
             // once and then row 2 gets a layer, so both the fresh entries and a later change are
             // covered. held is not touched, as its row is gone.
             m.clear();
             addMixedAnnotations(&m, 70);
             m.bundleEntries();
             m.setAnnotationLayer(m.getAnnotationOrder().at(2), 9);
         }},
    };
    return changes;
}

// The names of the model's own signals and of the list-model notifications, in emission order.
class ModelLog : public QObject
{
public:
    // The connections are direct, so entries grow during the emitting call and a test can compare
    // them right after it. Using this as the context ends the connections with the log. Signals
    // sent before construction are not recorded, which is why tests do their set-up first and
    // create the log afterwards.
    explicit ModelLog(CompositionModel* model)
    {
        // Makes one slot per name. Capturing the bare pointer is enough because the names passed
        // below are string literals, which live as long as the program.
        const auto note = [this](const char* name) { return [this, name] { entries << QLatin1String(name); }; };
        connect(model, &CompositionModel::annotationAdded, this, note("added"));
        connect(model, &CompositionModel::annotationRemoved, this, note("removed"));
        connect(model, &CompositionModel::annotationCompositionChanged, this, note("compositionChanged"));
        connect(model, &CompositionModel::annotationsChanged, this, note("annotationsChanged"));
        connect(model, &CompositionModel::modelReset, this, note("reset"));
        connect(model, &CompositionModel::rowsInserted, this, note("rowsInserted"));
        connect(model, &CompositionModel::rowsRemoved, this, note("rowsRemoved"));
        connect(model, &CompositionModel::dataChanged, this,
                [this](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                    // The roles become part of the text, so a test also pins which roles were
                    // announced: a change of both flips reads "dataChanged(263,264)".
                    QStringList names;
                    for (int role : roles)
                        names << QString::number(role);
                    entries << QStringLiteral("dataChanged(%1)").arg(names.join(','));
                });
    }

    QStringList entries;
};

}

// QtTest runs initTestCase first and then the slots in the order they are declared. A slot ending
// in _data fills the table for the slot of the same name, which then runs once per row.
class TestCompositionModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The directory must exist as long as tests run, so it is a member and not a local here:
        // QTemporaryDir deletes its directory when destroyed. A failure in this slot makes QtTest
        // skip the remaining tests.
        QVERIFY(usePrivateUserFolders(m_folders));
        AnnotationFactory::initialize();
    }

    void addingGivesNewRowsUnderFreshIds()
    {
        CompositionModel model(nullptr);
        ModelLog log(&model);

        // A null annotation is refused with an empty id, and no signal is sent.
        QVERIFY(model.addAnnotation(nullptr, {}).isEmpty());
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(log.entries.isEmpty());

        QPointer<Annotation> first = makeAnnotation(QStringLiteral("rectangle"));
        const QString a = model.addAnnotation(first, {});
        const QString b = model.addAnnotation(makeAnnotation(QStringLiteral("ellipse")), {});
        // Lower-case hexadecimal in groups of 8-4-4-4-12 without braces; the braces QUuid adds by
        // default would fail this match.
        const QRegularExpression uuid(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
        QVERIFY(uuid.match(a).hasMatch());
        QVERIFY(a != b);
        QCOMPARE(model.getAnnotationOrder(), QStringList({a, b}));
        QCOMPARE(model.data(model.index(1), CompositionModel::AnnotationIdRole).toString(), b);
        QCOMPARE(first->parent(), &model);
        // The list model's rowsInserted comes before the model's own two signals, so a listener to
        // "added" already finds the row in place.
        QCOMPARE(log.entries, QStringList({"rowsInserted", "added", "annotationsChanged", "rowsInserted", "added",
                                           "annotationsChanged"}));
    }

    void removing()
    {
        CompositionModel model(nullptr);
        QPointer<Annotation> annotation = makeAnnotation(QStringLiteral("rectangle"));
        const QString id = model.addAnnotation(annotation, {});
        const QString hidden = model.addAnnotation(makeAnnotation(QStringLiteral("rectangle")), {});
        // Leaves the second annotation without a row while the model still holds it. The log is
        // created afterwards, so the reset this causes is not recorded.
        model.setAnnotationOrder({id});
        ModelLog log(&model);

        model.removeAnnotation(QStringLiteral("absent"));
        // Removing an annotation that has no row does nothing: no signal is sent and
        // hasAnnotation() still finds it.
        model.removeAnnotation(hidden);
        QVERIFY(log.entries.isEmpty());
        QVERIFY(model.hasAnnotation(hidden));

        model.removeAnnotation(id);
        QCOMPARE(log.entries, QStringList({"rowsRemoved", "removed", "annotationsChanged"}));
        QVERIFY(!model.hasAnnotation(id));
        // The QPointer turns null on deletion, so it shows that the object outlives the removal
        // and goes only when the deferred deletes are flushed.
        QVERIFY(annotation); // deleted through the event loop, so an undo can still read it
        flushDeletes();
        QVERIFY(!annotation);
    }

    // A change of an annotation reaches the row it stands in now, after any edit of the order.
    void changesReachTheAnnotationsCurrentRow_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::newRow("appended") << "none";
        QTest::newRow("first removed") << "remove first";
        QTest::newRow("middle removed") << "remove middle";
        QTest::newRow("reordered, one left out") << "reorder";
        QTest::newRow("restored under an id") << "restore";
        QTest::newRow("reloaded") << "reload";
    }

    void changesReachTheAnnotationsCurrentRow()
    {
        QFETCH(QString, edit);
        CompositionModel model(nullptr);
        QStringList ids;
        for (int i = 0; i < 4; ++i)
            ids << model.addAnnotation(makeAnnotation(QStringLiteral("rectangle")), {});
        if (edit == "remove first")
            model.removeAnnotation(ids.at(0));
        else if (edit == "remove middle")
            model.removeAnnotation(ids.at(2));
        else if (edit == "reorder")
            model.setAnnotationOrder({ids.at(3), ids.at(1), ids.at(0)});
        else if (edit == "restore")
            model.addAnnotationWithId(QStringLiteral("restored"), makeAnnotation(QStringLiteral("ellipse")), {});
        else if (edit == "reload") {
            // The source's first row is moved to the end before it is encoded, so the order loaded
            // differs from the order in which the annotations were added. A row taken from the
            // order of creation would then be wrong.
            CompositionModel source(nullptr);
            for (int i = 0; i < 3; ++i)
                source.addAnnotation(makeAnnotation(QStringLiteral("rectangle")), {});
            source.setAnnotationOrder(source.getAnnotationOrder().mid(1) << source.getAnnotationOrder().first());
            QVERIFY(model.fromCbor(source.toCbor()));
        }

        QList<int> changedRows;
        connect(&model, &CompositionModel::dataChanged, this,
                [&changedRows](const QModelIndex& first, const QModelIndex&) { changedRows << first.row(); });
        const QStringList order = model.getAnnotationOrder();
        QList<int> expected;
        // Goes through all the ids, including the one "reorder" left out. For ids a, b, c, d the
        // order becomes d, b, a: a reports row 2, b row 1, d row 0, and c must report nothing.
        // Both lists grow in the same loop, so the sequence in which the ids come does not matter.
        for (const QString& id : model.getAllAnnotationIds()) {
            emit model.getAnnotation(id)->geometryChanged();
            if (order.contains(id))
                expected << int(order.indexOf(id));
        }
        QCOMPARE(changedRows, expected);
    }

    void rolesAndData()
    {
        CompositionModel model(nullptr);
        AnnotationComposition composition = placedAt(12.5, -4);
        composition.opacity = 0.5;
        composition.layer = 3;
        composition.flipY = true;
        Annotation* annotation = makeAnnotation(QStringLiteral("rectangle"));
        const QString id = model.addAnnotation(annotation, composition);
        const QModelIndex row = model.index(0);

        const QHash<int, QByteArray> names = model.roleNames();
        // The eight roles run from 257 to 264. The numbers are pinned because views bind to the
        // names and other tests here match the raw numbers in the log.
        QCOMPARE(names.size(), 8);
        QCOMPARE(names.value(257), QByteArray("annotation"));
        QCOMPARE(names.value(264), QByteArray("flipY"));
        QCOMPARE(int(CompositionModel::VisibleOnFrameRole), 259);

        QCOMPARE(model.data(row, CompositionModel::AnnotationRole).value<QObject*>(), annotation);
        QCOMPARE(model.data(row, CompositionModel::AnnotationIdRole).toString(), id);
        // With no capture model and no frame ranges, the row counts as visible.
        QCOMPARE(model.data(row, CompositionModel::VisibleOnFrameRole).toBool(), true);
        QCOMPARE(model.data(row, CompositionModel::OpacityRole).toDouble(), 0.5);
        QCOMPARE(model.data(row, CompositionModel::LayerRole).toInt(), 3);
        const QVariantMap transform = model.data(row, CompositionModel::TransformRole).toMap();
        QCOMPARE(transform.size(), 9);
        // QTransform keeps the translation in its third row, so the 12.5 and -4 given to placedAt
        // come back as m31 and m32.
        QCOMPARE(transform.value(QStringLiteral("m31")).toDouble(), 12.5);
        QCOMPARE(transform.value(QStringLiteral("m32")).toDouble(), -4.0);
        QCOMPARE(transform.value(QStringLiteral("m11")).toDouble(), 1.0);
        QCOMPARE(model.data(row, CompositionModel::FlipXRole).toBool(), false);
        QCOMPARE(model.data(row, CompositionModel::FlipYRole).toBool(), true);

        QVERIFY(!model.data(row, Qt::DisplayRole).isValid());
        // The model has one row, so index(1) is itself an invalid index. Both this line and the
        // next expect an invalid QVariant for it.
        QVERIFY(!model.data(model.index(1), CompositionModel::AnnotationIdRole).isValid());
        QVERIFY(!model.data(QModelIndex(), CompositionModel::AnnotationIdRole).isValid());
    }

    void visibilityRule_data()
    {
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QList<FrameRange>>("ranges");
        QTest::addColumn<QList<int>>("shownOn");

        // An empty list of ranges means every frame, not none.
        QTest::newRow("no ranges") << true << QList<FrameRange>{} << QList<int>{0, 1, 2, 3, 4, 5, 6};
        QTest::newRow("hidden") << false << QList<FrameRange>{} << QList<int>{};
        // {0, -1} would cover every frame from 0 on, so this row shows that visible = false wins
        // over the ranges.
        QTest::newRow("hidden whatever the ranges") << false << QList<FrameRange>{{0, -1}} << QList<int>{};
        // Both ends belong to the range: {2, 4} shows frames 2, 3 and 4.
        QTest::newRow("closed range") << true << QList<FrameRange>{{2, 4}} << QList<int>{2, 3, 4};
        // An end of -1 leaves the range open. The list stops at 6 only because the test asks no
        // further.
        QTest::newRow("open range") << true << QList<FrameRange>{{5, -1}} << QList<int>{5, 6};
        QTest::newRow("single frames") << true << QList<FrameRange>{{0, 0}, {3, 3}} << QList<int>{0, 3};
        QTest::newRow("overlapping") << true << QList<FrameRange>{{1, 3}, {2, 4}} << QList<int>{1, 2, 3, 4};
    }

    void visibilityRule()
    {
        QFETCH(bool, visible);
        QFETCH(QList<FrameRange>, ranges);
        QFETCH(QList<int>, shownOn);

        CompositionModel model(nullptr);
        AnnotationComposition composition;
        composition.visible = visible;
        composition.frameRanges = ranges;
        const QString id = model.addAnnotation(makeAnnotation(QStringLiteral("rectangle")), composition);

        QList<int> shown;
        for (int frame = 0; frame <= 6; ++frame) {
            // The question about one annotation and the list for a whole frame must agree on every
            // frame, whether the answer is yes or no.
            QCOMPARE(model.isAnnotationVisibleOnFrame(id, frame), model.getAnnotationIdsForFrame(frame).contains(id));
            if (model.isAnnotationVisibleOnFrame(id, frame))
                shown << frame;
        }
        QCOMPARE(shown, shownOn);
        QVERIFY(!model.isAnnotationVisibleOnFrame(QStringLiteral("absent"), 0));
    }

    void visibleRoleFollowsTheCurrentFrame()
    {
        // Declared before the model, so it is destroyed after it and the model's pointer to it
        // stays valid throughout.
        std::unique_ptr<CaptureModel> capture(
            DocumentTestSupport::makeCapture({{100, 100}, {100, 100}, {100, 100}}, QRect(0, 0, 100, 100)));
        CompositionModel model(capture.get());
        QSignalSpy changed(&model, &CompositionModel::dataChanged);

        // Without rows there is nothing to announce, so a frame change on an empty model sends no
        // dataChanged.
        capture->setCurrentFrame(1);
        QVERIFY(changed.isEmpty());

        AnnotationComposition composition;
        composition.frameRanges = {{2, 2}};
        model.addAnnotation(makeAnnotation(QStringLiteral("rectangle")), composition);
        model.addAnnotation(makeAnnotation(QStringLiteral("rectangle")), {});
        // The current frame is still 1 and the range covers frame 2 alone.
        QVERIFY(!model.data(model.index(0), CompositionModel::VisibleOnFrameRole).toBool());

        capture->setCurrentFrame(2);
        // One signal spans all the rows, 0 to 1, although the second annotation was visible before
        // and still is. Listeners must not take the signal as proof that a row's visibility
        // changed.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 0);
        QCOMPARE(changed.first().at(1).toModelIndex().row(), 1);
        QCOMPARE(changed.first().at(2).value<QList<int>>(), QList<int>{CompositionModel::VisibleOnFrameRole});
        QVERIFY(model.data(model.index(0), CompositionModel::VisibleOnFrameRole).toBool());
    }

    void settersSignalOnlyOnChange_data()
    {
        QTest::addColumn<QString>("setter");
        QTest::addColumn<QStringList>("emitted");

        QTest::newRow("same layer") << "sameLayer" << QStringList{};
        // Of the three setters, only the layer one also sends annotationsChanged; transform and
        // flip stop at compositionChanged.
        QTest::newRow("new layer") << "layer"
                                   << QStringList{"dataChanged(261)", "compositionChanged", "annotationsChanged"};
        QTest::newRow("same transform") << "sameTransform" << QStringList{};
        QTest::newRow("new transform") << "transform" << QStringList{"dataChanged(262)", "compositionChanged"};
        QTest::newRow("same flips") << "sameFlip" << QStringList{};
        QTest::newRow("new flips") << "flip" << QStringList{"dataChanged(263,264)", "compositionChanged"};
        QTest::newRow("absent id") << "absent" << QStringList{};
    }

    void settersSignalOnlyOnChange()
    {
        QFETCH(QString, setter);
        QFETCH(QStringList, emitted);

        CompositionModel model(nullptr);
        const QString id = model.addAnnotation(makeAnnotation(QStringLiteral("rectangle")), placedAt(5, 5));
        ModelLog log(&model);

        // "sameLayer" writes 0, the layer a composition starts with, and "sameTransform" repeats
        // the offset of 5, 5 the annotation was added with. Neither may send a signal.
        if (setter == QLatin1String("sameLayer"))
            model.setAnnotationLayer(id, 0);
        else if (setter == QLatin1String("layer"))
            model.setAnnotationLayer(id, 4);
        else if (setter == QLatin1String("sameTransform"))
            model.setAnnotationTransform(id, QTransform::fromTranslate(5, 5));
        else if (setter == QLatin1String("transform"))
            model.setAnnotationTransform(id, QTransform::fromTranslate(6, 5));
        else if (setter == QLatin1String("sameFlip"))
            model.setAnnotationFlip(id, false, false);
        else if (setter == QLatin1String("flip"))
            model.setAnnotationFlip(id, true, false);
        else
            model.setAnnotationLayer(QStringLiteral("absent"), 4);
        QCOMPARE(log.entries, emitted);
    }

    void counterNumbersFollowRowOrder()
    {
        CompositionModel model(nullptr);
        // Layer 9 on the first counter shows that numbering ignores the layer: it still gets 1
        // because its row comes first.
        AnnotationComposition onTop;
        onTop.layer = 9;
        const QString a = model.addAnnotation(makeAnnotation(QStringLiteral("counter")), onTop);
        const QString r = model.addAnnotation(makeAnnotation(QStringLiteral("rectangle")), {});
        // A hidden counter keeps its place in the count and gets 2. The rectangle between the two
        // takes no number, and 0 stands both for annotations that are no counters and for unknown
        // ids.
        AnnotationComposition hidden;
        hidden.visible = false;
        const QString b = model.addAnnotation(makeAnnotation(QStringLiteral("counter")), hidden);

        QCOMPARE(model.getCounterDisplayNumber(a), 1);
        QCOMPARE(model.getCounterDisplayNumber(b), 2);
        QCOMPARE(model.getCounterDisplayNumber(r), 0);
        QCOMPARE(model.getCounterDisplayNumber(QStringLiteral("absent")), 0);
        model.removeAnnotation(a);
        // Numbers are not stored with the annotation: once the first counter is gone, the second
        // becomes 1.
        QCOMPARE(model.getCounterDisplayNumber(b), 1);
    }

    void snapEdges()
    {
        CompositionModel model(nullptr);
        // The first box spans x from 10.5 to 30.5, which rounds to 11 and 31. The second starts at
        // 10.6, also 11, so that edge must appear once and not twice.
        model.addAnnotation(makeAnnotation(QStringLiteral("rectangle"), {0, 0}, {20, 10}), placedAt(10.5, 0));
        model.addAnnotation(makeAnnotation(QStringLiteral("rectangle"), {0, 0}, {5, 5}), placedAt(10.6, 100));
        // A negative half rounds away from zero: the right edge is -20 + 9.5 = -10.5, which gives
        // -11, and the top at -10.5 gives -11 too.
        model.addAnnotation(makeAnnotation(QStringLiteral("rectangle"), {0, 0}, {9.5, 9.5}), placedAt(-20, -10.5));
        // The line and the hidden rectangle add no edges; values such as 500 or 700 would appear
        // in the lists if they did.
        model.addAnnotation(makeAnnotation(QStringLiteral("line"), {0, 0}, {300, 0}), placedAt(500, 500));
        AnnotationComposition hidden = placedAt(700, 700);
        hidden.visible = false;
        model.addAnnotation(makeAnnotation(QStringLiteral("rectangle"), {0, 0}, {10, 10}), hidden);

        const QVariantMap edges = model.getAnnotationEdges(0);
        QList<int> vertical;
        for (const QVariant& value : edges.value(QStringLiteral("vertical")).toList())
            vertical << value.toInt();
        QList<int> horizontal;
        for (const QVariant& value : edges.value(QStringLiteral("horizontal")).toList())
            horizontal << value.toInt();
        // Sorted because the order in which the edges are returned is no part of what is tested.
        // Duplicates would survive the sort and fail the comparison.
        std::sort(vertical.begin(), vertical.end());
        std::sort(horizontal.begin(), horizontal.end());
        QCOMPARE(vertical, QList<int>({-20, -11, 11, 16, 31}));
        QCOMPARE(horizontal, QList<int>({-11, -1, 0, 10, 100, 105}));
    }

    void boundsAndCoordinates()
    {
        CompositionModel model(nullptr);
        QTransform transform;
        // QTransform applies the later call first, so a point is rotated by 30 degrees and then
        // moved by (100, 50). The global bounds are the upright box around the turned rectangle:
        // about 44.6 by 37.3 for a local 40 by 20.
        transform.translate(100, 50);
        transform.rotate(30);
        AnnotationComposition composition;
        composition.transform = transform;
        const QString id = model.addAnnotation(makeAnnotation(QStringLiteral("rectangle"), {0, 0}, {40, 20}), composition);
        // Start and end coincide, so the rectangle has no size. Its global bounds are a null
        // rectangle, not an empty one at (10, 10).
        const QString point = model.addAnnotation(makeAnnotation(QStringLiteral("rectangle"), {7, 7}, {7, 7}), placedAt(3, 3));

        QCOMPARE(model.getLocalBounds(id), QRectF(0, 0, 40, 20));
        QCOMPARE(model.getGlobalBounds(id), transform.mapRect(QRectF(0, 0, 40, 20)));
        QCOMPARE(model.getGlobalBounds(point), QRectF());
        QCOMPARE(model.getGlobalBounds(QStringLiteral("absent")), QRectF());

        const QPointF local(13, -2);
        const QPointF back = model.toLocalCoordinates(id, model.toCanvasCoordinates(id, local));
        // Rotation brings in rounding errors, so the round trip is compared within a tolerance.
        QVERIFY(std::abs(back.x() - local.x()) < 1e-9 && std::abs(back.y() - local.y()) < 1e-9);
        // For an unknown id, both conversions return the point unchanged and the transform is the
        // identity.
        QCOMPARE(model.toCanvasCoordinates(QStringLiteral("absent"), local), local);
        QCOMPARE(model.toLocalCoordinates(QStringLiteral("absent"), local), local);
        QCOMPARE(model.getAnnotationTransform(QStringLiteral("absent")), QTransform());
    }

    void rotationIsAbsoluteAboutTheLocalCentre()
    {
        CompositionModel model(nullptr);
        const QString id = model.addAnnotation(makeAnnotation(QStringLiteral("rectangle"), {0, 0}, {40, 20}), placedAt(100, 50));
        // (20, 10) is the centre of the 40 by 20 rectangle and lies at (120, 60) on the canvas. It
        // has to stay there through both rotations.
        const QPointF centre = model.toCanvasCoordinates(id, QPointF(20, 10));

        model.rotateAnnotation(id, 90);
        // The same call again must leave the angle at 90; if angles were added up it would be 180.
        model.rotateAnnotation(id, 90);
        const QTransform t = model.getAnnotationTransform(id);
        // Reads the angle back from the matrix: at 90 degrees m11 is about 0 and m12 about 1.
        // Rounding to whole degrees absorbs the error of the trigonometry.
        QCOMPARE(qRound(std::atan2(t.m12(), t.m11()) * 180 / M_PI), 90);
        const QPointF after = model.toCanvasCoordinates(id, QPointF(20, 10));
        QVERIFY(std::abs(after.x() - centre.x()) < 1e-9 && std::abs(after.y() - centre.y()) < 1e-9);
    }

    void movingStaysWithinTheSafeSize_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<QPointF>("expectedPosition");
        // The small box moves by (10, 20) from (5, 7) to (15, 27). The 4000 wide one has to stay
        // at (5, 7), as the move is refused as a whole.
        QTest::newRow("small") << 100.0 << QPointF(15, 27);
        QTest::newRow("already oversized") << 4000.0 << QPointF(5, 7);
    }

    void movingStaysWithinTheSafeSize()
    {
        QFETCH(double, width);
        QFETCH(QPointF, expectedPosition);

        CompositionModel model(nullptr);
        const QString id = model.addAnnotation(makeAnnotation(QStringLiteral("rectangle"), {0, 0}, {width, 10}), placedAt(5, 7));
        model.moveAnnotation(id, QPointF(10, 20));
        const QTransform t = model.getAnnotationTransform(id);
        QCOMPARE(QPointF(t.m31(), t.m32()), expectedPosition);
    }

    void restoringUnderAnId()
    {
        CompositionModel model(nullptr);
        const QString taken = model.addAnnotation(makeAnnotation(QStringLiteral("rectangle")), {});
        ModelLog log(&model);

        // A refused annotation stays with the caller, so a unique_ptr holds it through the failed
        // attempts. The three refusals are an id in use, an empty id and a null annotation, and
        // none may set a parent or send a signal.
        std::unique_ptr<Annotation> refused(makeAnnotation(QStringLiteral("rectangle")));
        QVERIFY(!model.addAnnotationWithId(taken, refused.get(), {}));
        QVERIFY(!model.addAnnotationWithId(QString(), refused.get(), {}));
        QVERIFY(!model.addAnnotationWithId(QStringLiteral("x"), nullptr, {}));
        QCOMPARE(refused->parent(), nullptr);
        QVERIFY(log.entries.isEmpty());

        QVERIFY(model.addAnnotationWithId(QStringLiteral("restored"), refused.get(), placedAt(1, 2)));
        // The model is the parent now, so the unique_ptr has to let go; otherwise it would delete
        // an object the model still uses.
        Annotation* owned = refused.release();
        QCOMPARE(owned->parent(), &model);
        QCOMPARE(model.getAnnotationOrder().last(), QStringLiteral("restored"));
        QCOMPARE(log.entries, QStringList({"rowsInserted", "added", "annotationsChanged"}));
    }

    void restoringShrinksAnOversizedAnnotation()
    {
        const int safe = GPUInfo::instance()->safeAnnotationSize();
        CompositionModel model(nullptr);
        QTransform transform = QTransform::fromTranslate(30, 40);
        AnnotationComposition composition;
        composition.transform = transform;
        // The box is twice the safe size wide and 100 high. It must be halved by scaling its
        // points, not its transform: (10, 20) becomes (5, 10), and the end becomes (5 + safe, 60).
        Annotation* annotation = makeAnnotation(QStringLiteral("rectangle"), {10, 20}, {10 + 2.0 * safe, 120});

        QVERIFY(model.addAnnotationWithId(QStringLiteral("big"), annotation, composition));
        QCOMPARE(annotation->property("startPoint").toPointF(), QPointF(5, 10));
        QCOMPARE(annotation->property("endPoint").toPointF(), QPointF(5 + safe, 60));
        QCOMPARE(model.getAnnotationTransform(QStringLiteral("big")), transform);
    }

    // A composition handed out stays the record's own while other annotations come and go.
    void handedOutCompositionSurvivesLaterInserts()
    {
        CompositionModel model(nullptr);
        const QString id = model.addAnnotation(makeAnnotation(QStringLiteral("rectangle")), placedAt(1, 1));
        AnnotationComposition* composition = model.getComposition(id);
        QVERIFY(composition);

        // Enough inserts to make a container grow several times. A composition stored by value in
        // one that moves its elements would leave the pointer dangling.
        for (int i = 0; i < 300; ++i)
            model.addAnnotationWithId(QStringLiteral("later-%1").arg(i), makeAnnotation(QStringLiteral("rectangle")), {});
        model.removeAnnotation(QStringLiteral("later-7"));

        QCOMPARE(composition->transform, QTransform::fromTranslate(1, 1));
        // A write through the pointer shows at once in data(), and a second request returns the
        // same address: the pointer leads to the live record, not to a copy.
        composition->layer = 42;
        QCOMPARE(model.data(model.index(0), CompositionModel::LayerRole).toInt(), 42);
        QCOMPARE(model.getComposition(id), composition);
        QVERIFY(!model.getComposition(QStringLiteral("absent")));
    }

    void annotationNotifications()
    {
        CompositionModel model(nullptr);
        Annotation* annotation = makeAnnotation(QStringLiteral("rectangle"), {0, 0}, {10, 10});
        const QString id = model.addAnnotation(annotation, placedAt(100, 0));
        ModelLog log(&model);

        emit annotation->geometryChanged();
        emit annotation->scaleRequested(2.0, 3.0);
        // geometryChanged is passed on as a dataChanged for role 257, while a scale request yields
        // only compositionChanged.
        QCOMPARE(log.entries, QStringList({"dataChanged(257)", "compositionChanged"}));
        // The scale acts in local coordinates, before the translation: (1, 1) becomes (2, 3) and
        // then (102, 3).
        QCOMPARE(model.toCanvasCoordinates(id, QPointF(1, 1)), QPointF(102, 3));
    }

    // A bundle encoded once and again after a change holds the change: every stored property of every
    // type, written through its setter after an encode.
    void bundleFollowsEveryPropertyChange_data()
    {
        QTest::addColumn<QString>("type");
        for (const QString& type : AnnotationFactory::instance()->registeredTypes())
            QTest::newRow(qPrintable(type)) << type;
    }

    void bundleFollowsEveryPropertyChange()
    {
        QFETCH(QString, type);
        CompositionModel model(nullptr);
        Annotation* annotation = makeAnnotation(type, {0, 0}, {40, 30});
        model.addAnnotation(annotation, {});
        const QMetaObject* meta = annotation->metaObject();
        int varied = 0;
        // Starts after QObject's own properties, so objectName is not varied.
        for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            if (!property.isStored() || !property.isWritable())
                continue;
            const QVariant value = otherValue(property, property.read(annotation));
            if (!value.isValid())
                continue;
            // Read again for every property, since earlier writes are not undone. Comparing the
            // bundle with it also makes the model encode the entry, which the write below must
            // outdate.
            const QCborMap before = annotation->toCbor();
            QCOMPARE(bundledAnnotation(model, 0), before);
            // A snapshot taken before the write has to keep the old values, because a save may
            // still be encoding from it.
            const std::shared_ptr<const StoredAnnotation> read = annotation->readStored();
            property.write(annotation, value);
            // The bundle is compared with the annotation's own encoding, not with the value
            // written, so a setter that adjusts its input is no failure.
            QVERIFY2(bundledAnnotation(model, 0) == annotation->toCbor(), property.name());
            QVERIFY2(read->map() == before, property.name());
            ++varied;
        }
        // Guards against a type for which every property was skipped, which would pass without
        // having tested anything.
        QVERIFY(varied > 0);
    }

    // Changes that are no property write: points added to a stroke, a composition changed through the
    // handed-out pointer, and a record replaced under the same id.
    void bundleFollowsOtherChanges()
    {
        CompositionModel model(nullptr);
        auto* pen = qobject_cast<FreehandAnnotation*>(AnnotationFactory::instance()->createAnnotation(QStringLiteral("pen")));
        QVERIFY(pen);
        const QString penId = model.addAnnotation(pen, {});
        const QString boxId = model.addAnnotation(makeAnnotation(QStringLiteral("rectangle"), {0, 0}, {5, 5}), {});
        // Gives both annotations an entry before the changes start; the result itself is not
        // needed.
        model.toCbor();

        pen->addPoint(3, 4, 0.5);
        QCOMPARE(bundledAnnotation(model, 0), pen->toCbor());

        model.getComposition(boxId)->layer = 9;
        const QCborMap entry = model.toCbor().value(QStringLiteral("annotations")).toArray().at(1).toMap();
        QCOMPARE(entry.value(QStringLiteral("composition")).toMap(), model.getComposition(boxId)->toCbor());

        model.removeAnnotation(penId);
        Annotation* replacement = makeAnnotation(QStringLiteral("ellipse"), {1, 1}, {8, 8});
        QVERIFY(model.addAnnotationWithId(penId, replacement, {}));
        // After the pen's removal the rectangle moves up to row 0, and the replacement is appended
        // as row 1 under the pen's old id.
        QCOMPARE(bundledAnnotation(model, 1), replacement->toCbor());
    }

    // Many entries to encode at once are encoded in parallel: the bundle is the same as one encoded in
    // turn, the first time and after a change of more of them than that takes.
    void manyEntriesEncodeAsOne()
    {
        CompositionModel model(nullptr);
        const QList<Annotation*> annotations = addMixedAnnotations(&model, 150);
        // A lambda, so that each comparison encodes the annotations as they are at that moment,
        // one after another on this thread.
        const auto expected = [&] {
            QList<AnnotationBundleEntry> entries;
            for (int row = 0; row < annotations.size(); ++row) {
                const QString id = model.index(row).data(CompositionModel::AnnotationIdRole).toString();
                entries.append({id, annotations.at(row)->toCbor(), *model.getComposition(id)});
            }
            return serializeAnnotationBundle(entries);
        };
        QCOMPARE(model.toCbor(), expected());
        // Outdates 120 of the 150 entries, so the second encode has to mix new entries with kept
        // ones in the right order.
        for (int i = 0; i < 120; ++i)
            annotations.at(i)->setProperty("startPoint", QPointF(-i, -i));
        QCOMPARE(model.toCbor(), expected());
    }

    // The entries a save takes are the rows as they stood then, encoded later on another thread while the
    // annotations change on: right after a mass addition (read in parallel), a move of them all (their
    // compositions alone changed) and an edit of them all.
    void takenEntriesKeepTheirMoment_data()
    {
        QTest::addColumn<QString>("change");
        for (const char* change : {"added", "moved", "edited"})
            QTest::newRow(change) << QString::fromLatin1(change);
    }

    void takenEntriesKeepTheirMoment()
    {
        QFETCH(QString, change);
        CompositionModel model(nullptr);
        const QList<Annotation*> annotations = addMixedAnnotations(&model, 150);
        const QStringList ids = model.getAnnotationOrder();
        const auto moveAll = [&](double dx) {
            for (const QString& id : ids)
                model.moveAnnotation(id, QPointF(dx, 1));
        };
        const auto editAll = [&](double shift) {
            for (Annotation* annotation : std::as_const(annotations)) {
                annotation->setProperty("startPoint", annotation->property("startPoint").toPointF() + QPointF(shift, 0));
                // Pens also gain a point, a change made without a property write; 30 of the 150
                // rows are pens.
                if (auto* pen = qobject_cast<FreehandAnnotation*>(annotation))
                    pen->addPoint(shift, shift, 0.5);
            }
        };
        const auto current = [&] {
            QList<AnnotationBundleEntry> entries;
            for (int row = 0; row < annotations.size(); ++row)
                entries.append({ids.at(row), annotations.at(row)->toCbor(), *model.getComposition(ids.at(row))});
            return serializeAnnotationBundle(entries);
        };
        // "added" goes on without an encode, so all the entries are new when they are taken. The
        // other two encode first and then change, so the model has entries to refresh.
        if (change != QLatin1String("added")) {
            model.toCbor();
            if (change == QLatin1String("moved"))
                moveAll(5);
            else
                editAll(3);
        }
        // The expected bundle is worked out before anything else changes; calling current() after
        // the edits below would describe a later state.
        const QCborMap expected = current();
        const QList<std::shared_ptr<const EncodedBundleEntry>> taken = model.bundleEntries();

        // These edits come after the entries were taken and before they are encoded, so an entry
        // that still read from its live annotation or composition would give the new values.
        moveAll(-2);
        editAll(7);
        model.getComposition(ids.at(4))->layer = 11;
        // The launch policy forces a separate thread where the default could run the work inside
        // get(). The lambda copies the list, which shares the entries, and uses nothing of the
        // model.
        const QCborMap encoded =
            std::async(std::launch::async, [taken] { return serializeAnnotationBundle(taken); }).get();
        QCOMPARE(encoded, expected);
        // The later edits must not be lost either: the next bundle from the model holds them.
        QCOMPARE(model.toCbor(), current());
    }

    // Each change between two saves reaches the second one, whichever way it was made and whatever came
    // before it: the bundle is the one encoded anew from the annotations and compositions as they stand.
    void bundleFollowsEveryChangeBetweenSaves_data()
    {
        QTest::addColumn<QString>("change");
        for (const auto& [name, change] : changesBetweenSaves())
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void bundleFollowsEveryChangeBetweenSaves()
    {
        QFETCH(QString, change);
        CompositionModel model(nullptr);
        addMixedAnnotations(&model, 150);
        // Fetched before the save on purpose: two of the changes write through it afterwards
        // without telling the model.
        AnnotationComposition* held = model.getComposition(model.getAnnotationOrder().at(3));
        model.bundleEntries();
        const auto found = std::find_if(changesBetweenSaves().cbegin(), changesBetweenSaves().cend(),
                                        [&change](const auto& row) { return change == QLatin1String(row.first); });
        found->second(model, held);
        QCOMPARE(model.toCbor(), encodedAnew(model));
        // Nothing has changed since the last line, so this one checks that the entries refreshed
        // by the first encode are kept correctly.
        QCOMPARE(model.toCbor(), encodedAnew(model));
    }

    // Entries are encoded ahead once the model is left alone, more of them than one turn of the event loop
    // takes too, and a save then finds them current and the same as encoded in turn: after additions, a
    // load, property edits and composition changes made after an earlier pass.
    void entriesAreEncodedAheadWhenIdle_data()
    {
        QTest::addColumn<QString>("change");
        for (const char* change : {"added", "loaded", "edited", "composition"})
            QTest::newRow(change) << QString::fromLatin1(change);
    }

    void entriesAreEncodedAheadWhenIdle()
    {
        QFETCH(QString, change);
        CompositionModel source(nullptr);
        addMixedAnnotations(&source, 600);
        CompositionModel loaded(nullptr);
        // "added" watches the model the annotations were added to; the other cases watch the one
        // filled from a bundle.
        CompositionModel& model = change == QLatin1String("added") ? source : loaded;
        if (&model == &loaded)
            QVERIFY(loaded.fromCbor(source.toCbor()));
        const QStringList ids = model.getAnnotationOrder();
        if (change == QLatin1String("edited") || change == QLatin1String("composition")) {
            // Waits for a first pass to finish, so that only the edited entries are outdated
            // afterwards.
            QTRY_VERIFY_WITH_TIMEOUT(model.areEncodedEntriesCurrent(), 10000);
            // Every seventh row changes, 86 of 600. The layer is row + 1 because row 0 already has
            // layer 0, and setting an equal layer counts as no change.
            for (int row = 0; row < ids.size(); row += 7) {
                if (change == QLatin1String("edited"))
                    model.getAnnotation(ids.at(row))->setProperty("startPoint", QPointF(-row, -row));
                else
                    model.setAnnotationLayer(ids.at(row), row + 1);
            }
        }
        // The event loop has not run since the last change, so the pass cannot have caught up yet.
        // Only the waiting macro below lets it run.
        QVERIFY(!model.areEncodedEntriesCurrent());
        QTRY_VERIFY_WITH_TIMEOUT(model.areEncodedEntriesCurrent(), 10000);

        QList<AnnotationBundleEntry> entries;
        for (const QString& id : ids)
            entries.append({id, model.getAnnotation(id)->toCbor(), *model.getComposition(id)});
        QCOMPARE(model.toCbor(), serializeAnnotationBundle(entries));
    }

    void ordering()
    {
        CompositionModel model(nullptr);
        const QString a = model.addAnnotation(makeAnnotation(QStringLiteral("rectangle")), {});
        const QString b = model.addAnnotation(makeAnnotation(QStringLiteral("rectangle")), {});
        ModelLog log(&model);

        // Setting the order that already holds is no change and sends no reset.
        model.setAnnotationOrder({a, b});
        QVERIFY(log.entries.isEmpty());

        // The unknown id is dropped, and the annotation missing from the list loses its row but
        // stays in the model. That is why annotationCount() still gives 2 while the bundle's order
        // has one id.
        model.setAnnotationOrder({b, QStringLiteral("absent")});
        QCOMPARE(log.entries, QStringList({"reset"}));
        QCOMPARE(model.getAnnotationOrder(), QStringList({b}));
        QVERIFY(model.getAnnotation(a));
        QVERIFY(model.getAllAnnotationIds().contains(a));
        QCOMPARE(model.toCbor().value(QStringLiteral("annotationOrder")).toArray().size(), 1);
        QCOMPARE(model.annotationCount(), 2);
    }

    void clearing()
    {
        CompositionModel model(nullptr);
        ModelLog log(&model);
        model.clear();
        QVERIFY(log.entries.isEmpty());

        QPointer<Annotation> annotation = makeAnnotation(QStringLiteral("rectangle"));
        model.addAnnotation(annotation, {});
        // Adding has logged its own three signals, which would otherwise stand before those of
        // clear().
        log.entries.clear();
        model.clear();
        QCOMPARE(log.entries, QStringList({"reset", "annotationsChanged"}));
        QCOMPARE(model.rowCount(), 0);
        // As with a single removal, the annotations are deleted through the event loop, so the
        // pointer turns null only after the flush.
        flushDeletes();
        QVERIFY(!annotation);
    }

private:
    QTemporaryDir m_folders;
};

// Supplies the application object, whose event loop the deferred deletes and the encoding ahead
// depend on. The moc output is included below because the class with Q_OBJECT is defined in this
// source file and not in a header.
QTEST_MAIN(TestCompositionModel)
#include "tst_compositionmodel.moc"
