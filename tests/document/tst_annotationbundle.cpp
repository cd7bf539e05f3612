/*
 * Checks the CBOR form of a composition model: what it writes, how it reads odd or partial input,
 * and that what it cannot interpret is written back as it was. The helpers build bundles by hand,
 * so a test can feed CompositionModel::fromCbor malformed entries that its own toCbor would not
 * give. AnnotationComposition is tested first by itself, then as a part of each model entry. The
 * annotation factory has to be initialized before a test runs, as nearly every bundle holds
 * annotations created through it.
 */
#include "annotation.h"
#include "annotationcomposition.h"
#include "annotationfactory.h"
#include "compositionmodel.h"
#include "documenttestsupport.h"
#include "privateuserfolders.h"

#include <QCborArray>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Keys keep the order of the list, because QCborMap stores entries as they were inserted. A key
// given twice keeps its last value.
QCborMap cbor(std::initializer_list<std::pair<QString, QCborValue>> entries)
{
    QCborMap map;
    for (const auto& [key, value] : entries)
        map.insert(key, value);
    return map;
}

// The x of endPoint serves as a marker: a test that gives each rectangle another number can tell
// afterwards which entry the model kept. The created annotation belongs to the caller, hence the
// unique_ptr.
QCborMap rectangleMap(double endX)
{
    std::unique_ptr<Annotation> rectangle(AnnotationFactory::instance()->createAnnotation(QStringLiteral("rectangle")));
    rectangle->setProperty("endPoint", QPointF(endX, 10));
    return rectangle->toCbor();
}

QCborMap entry(const QString& id, const QCborMap& annotation, const QCborMap& composition = QCborMap())
{
    return cbor({{"id", id}, {"annotation", annotation}, {"composition", composition}});
}

// An undefined version leaves the key out altogether, which is how the "missing" row of
// newerVersions gets its input.
QCborMap bundle(const QCborArray& annotations, const QCborArray& order, const QCborValue& version = 1)
{
    QCborMap map = cbor({{"annotations", annotations}, {"annotationOrder", order}});
    if (!version.isUndefined())
        map.insert(QStringLiteral("version"), version);
    return map;
}

}

class TestAnnotationBundle : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(usePrivateUserFolders(m_folders));
        AnnotationFactory::initialize();
    }

    void defaultCompositionMap()
    {
        const QCborMap map = AnnotationComposition().toCbor();
        // The comparison covers the order of the keys as well as their names.
        QCOMPARE(map.keys(), QList<QCborValue>({"visible", "opacity", "layer", "frameRanges", "transform", "flipX",
                                                "flipY"}));
        QVERIFY(map.value(QStringLiteral("opacity")).isDouble());
        QCOMPARE(map.value(QStringLiteral("frameRanges")).toArray(), QCborArray());
        const QCborArray transform = map.value(QStringLiteral("transform")).toArray();
        QCOMPARE(transform.size(), 9);
        for (const QCborValue& element : transform)
            QVERIFY(element.isDouble());
        // Index 4 is the centre of the nine numbers and is 1 in an identity matrix.
        QCOMPARE(transform.at(4).toDouble(), 1.0);

        AnnotationComposition read;
        read.layer = 5;
        read.frameRanges = {{1, 2}};
        // Reading starts from the defaults rather than merging: layer 5 and the range 1 to 2 are
        // gone after an empty map, although no key told the reader to reset them.
        read.fromCbor(QCborMap());
        QCOMPARE(read, AnnotationComposition());
    }

    void compositionRoundTrips()
    {
        AnnotationComposition composition;
        composition.visible = false;
        composition.opacity = 0.25;
        composition.layer = 12;
        composition.frameRanges = {{0, 0}, {4, -1}};
        // The values 0.8 and -0.8 sit opposite each other across the diagonal, so a matrix written
        // by rows and read by columns would not compare equal.
        composition.transform = QTransform(0.5, 0.8, 0, -0.8, 0.5, 0, 30, -7.5, 1);
        composition.flipX = true;

        AnnotationComposition read;
        read.fromCbor(composition.toCbor());
        QCOMPARE(read, composition);
    }

    // Each row holds a map with one odd value and the composition expected from it. A key of the
    // wrong type falls back to its default instead of failing the read; numbers for layers and
    // frames are more lenient and are cut to integers.
    void compositionReadingRules_data()
    {
        QTest::addColumn<QCborMap>("map");
        QTest::addColumn<AnnotationComposition>("expected");

        AnnotationComposition fallback;
        AnnotationComposition openRange;
        openRange.frameRanges = {{3, -1}};
        AnnotationComposition everyFrame;
        everyFrame.frameRanges = {{0, -1}};
        AnnotationComposition truncated;
        truncated.layer = 2;
        truncated.frameRanges = {{1, 4}};

        QTest::newRow("range without end") << cbor({{"frameRanges", QCborArray{cbor({{"start", 3}})}}}) << openRange;
        // An element that is no map still counts as a range, with start 0 and the open end -1, so
        // it covers all frames instead of being dropped.
        QTest::newRow("range that is no map") << cbor({{"frameRanges", QCborArray{7}}}) << everyFrame;
        QTest::newRow("integer opacity") << cbor({{"opacity", 1}}) << fallback;
        QTest::newRow("text opacity") << cbor({{"opacity", "x"}}) << fallback;
        QTest::newRow("integer visible") << cbor({{"visible", 0}}) << fallback;
        QTest::newRow("integer flip") << cbor({{"flipX", 1}}) << fallback;
        QTest::newRow("six-number transform") << cbor({{"transform", QCborArray{2.0, 0.0, 0.0, 2.0, 5.0, 5.0}}})
                                              << fallback;
        // Fractions are cut, not rounded: layer 2.9 becomes 2, and the range 1.7 to 4.2 becomes 1
        // to 4.
        QTest::newRow("floats truncate") << cbor({{"layer", 2.9},
                                                  {"frameRanges", QCborArray{cbor({{"start", 1.7}, {"end", 4.2}})}}})
                                         << truncated;
        QTest::newRow("frame ranges not an array") << cbor({{"frameRanges", "all"}}) << fallback;
    }

    void compositionReadingRules()
    {
        QFETCH(QCborMap, map);
        QFETCH(AnnotationComposition, expected);
        AnnotationComposition read;
        read.fromCbor(map);
        QCOMPARE(read, expected);
    }

    // Only the middle annotation has a composition that differs from the default, so a mix-up
    // between rows would show in the comparison for b.
    void rowsRoundTrip()
    {
        CompositionModel model(nullptr);
        AnnotationComposition second;
        second.layer = 3;
        second.frameRanges = {{2, 5}};
        second.transform = QTransform::fromTranslate(40, 50);
        const QString a = model.addAnnotation(AnnotationFactory::instance()->createAnnotation("arrow"), {});
        const QString b = model.addAnnotation(AnnotationFactory::instance()->createAnnotation("text"), second);
        const QString c = model.addAnnotation(AnnotationFactory::instance()->createAnnotation("counter"), {});

        const QCborMap written = model.toCbor();
        QCOMPARE(written.keys(), QList<QCborValue>({"annotations", "annotationOrder", "version"}));
        QCOMPARE(written.value(QStringLiteral("version")).toInteger(), 1);
        QCOMPARE(written.value(QStringLiteral("annotationOrder")).toArray(), QCborArray({a, b, c}));
        const QCborArray entries = written.value(QStringLiteral("annotations")).toArray();
        QCOMPARE(entries.at(1).toMap().keys(), QList<QCborValue>({"id", "annotation", "composition"}));
        QCOMPARE(entries.at(1).toMap().value(QStringLiteral("annotation")).toMap(), model.getAnnotation(b)->toCbor());

        CompositionModel read(nullptr);
        // The spies have to exist before the read. A whole bundle is announced by one
        // annotationsChanged, with no annotationAdded per entry, so listeners must not count on
        // the latter after a load.
        QSignalSpy changed(&read, &CompositionModel::annotationsChanged);
        QSignalSpy added(&read, &CompositionModel::annotationAdded);
        QVERIFY(read.fromCbor(written));
        QCOMPARE(changed.size(), 1);
        QVERIFY(added.isEmpty());
        QCOMPARE(read.getAnnotationOrder(), QStringList({a, b, c}));
        QCOMPARE(*read.getComposition(b), second);
        QCOMPARE(read.getAnnotation(c)->type(), QStringLiteral("counter"));
        // Having the model as parent ties the lifetime of the annotations that were read to it.
        QCOMPARE(read.getAnnotation(c)->parent(), &read);
        QCOMPARE(read.toCbor(), written);
    }

    // Seven entries leave three annotations. Those with a missing, empty or numeric id are
    // skipped, and the second "B" replaces the first, so its x is 6 and not 2. The order list
    // loses the unknown "X" and becomes B, A. "C" is in no order list: it is kept and can be found
    // by id, but it is no row, so there are two rows for three ids.
    void readingRules()
    {
        CompositionModel model(nullptr);
        const QCborArray annotations{
            entry("A", rectangleMap(1)),
            entry("B", rectangleMap(2)),
            cbor({{"annotation", rectangleMap(3)}}),
            entry("", rectangleMap(4)),
            cbor({{"id", 5}, {"annotation", rectangleMap(5)}}),
            entry("B", rectangleMap(6)),
            entry("C", rectangleMap(7)),
        };
        model.fromCbor(bundle(annotations, {"B", "X", "A"}));

        QCOMPARE(model.getAnnotationOrder(), QStringList({"B", "A"}));
        QCOMPARE(model.getAnnotation("B")->property("endPoint").toPointF(), QPointF(6, 10));
        QCOMPARE(model.getAllAnnotationIds().size(), 3);
        QVERIFY(model.hasAnnotation("C"));
        QCOMPARE(model.rowCount(), 2);
    }

    // An empty warning means that none is expected. QCborValue() is undefined, so bundle() writes
    // no version for "missing". The float 2.7 is reported as version 2.
    void newerVersions_data()
    {
        QTest::addColumn<QCborValue>("version");
        QTest::addColumn<QString>("warning");
        QTest::newRow("current") << QCborValue(1) << QString();
        QTest::newRow("zero") << QCborValue(0) << QString();
        QTest::newRow("missing") << QCborValue() << QString();
        QTest::newRow("newer") << QCborValue(2)
                               << "Loading newer composition format version 2, some features may not be supported";
        QTest::newRow("newer float") << QCborValue(2.7)
                                     << "Loading newer composition format version 2, some features may not be supported";
    }

    void newerVersions()
    {
        QFETCH(QCborValue, version);
        QFETCH(QString, warning);

        CompositionModel model(nullptr);
        QSignalSpy warned(&model, &CompositionModel::versionWarning);
        model.fromCbor(bundle({entry("A", rectangleMap(1))}, {"A"}, version));
        // A newer version only warns; the annotation is loaded all the same.
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(warned.size(), warning.isEmpty() ? 0 : 1);
        if (!warning.isEmpty())
            QCOMPARE(warned.first().first().toString(), warning);
    }

    void readingReplacesEverything()
    {
        CompositionModel model(nullptr);
        // The QPointer turns null once the annotation is destroyed, which shows below that the
        // model deleted what it held.
        QPointer<Annotation> old = AnnotationFactory::instance()->createAnnotation("rectangle");
        model.addAnnotation(old, {});
        QSignalSpy reset(&model, &CompositionModel::modelReset);
        QSignalSpy removed(&model, &CompositionModel::annotationRemoved);

        // An empty map is a valid bundle with no annotations: the read succeeds, clears the rows
        // with one modelReset and sends no annotationRemoved.
        QVERIFY(model.fromCbor(QCborMap()));
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(reset.size(), 1);
        QVERIFY(removed.isEmpty());
        // Pending deletions are run before the pointer is checked.
        DocumentTestSupport::flushDeletes();
        QVERIFY(!old);
    }

    // Opening and saving a document written by a newer version keeps what this one cannot show.
    void annotationsOfUnknownTypesSurviveUnchanged_data()
    {
        QTest::addColumn<QCborMap>("annotation");
        QTest::newRow("unknown type") << cbor({{"type", "hologram"}, {"glow", 0.7}, {"points", QCborArray{1, 2, 3}}});
        QTest::newRow("no type") << cbor({{"colour", "#fff"}});
        QTest::newRow("empty map") << QCborMap();
    }

    // The unknown entry stays a row with a usable composition but has no annotation object, so
    // callers of getAnnotation and readers of AnnotationRole must handle null even for an id that
    // is in the order.
    void annotationsOfUnknownTypesSurviveUnchanged()
    {
        QFETCH(QCborMap, annotation);

        AnnotationComposition composition;
        composition.layer = 4;
        const QCborMap written =
            bundle({entry("A", rectangleMap(1)), entry("U", annotation, composition.toCbor())}, {"A", "U"});
        CompositionModel model(nullptr);
        model.fromCbor(written);

        QCOMPARE(model.rowCount(), 2);
        QVERIFY(!model.getAnnotation("U"));
        QVERIFY(!model.data(model.index(1), CompositionModel::AnnotationRole).value<QObject*>());
        QCOMPARE(model.getComposition("U")->layer, 4);
        // Adding an annotation changes the model between load and save; the unknown entry must
        // still come out second, with its map equal to the one read.
        model.addAnnotation(AnnotationFactory::instance()->createAnnotation("ellipse"), {});

        const QCborArray saved = model.toCbor().value(QStringLiteral("annotations")).toArray();
        QCOMPARE(saved.size(), 3);
        QCOMPARE(saved.at(1).toMap().value(QStringLiteral("annotation")).toMap(), annotation);
        QCOMPARE(saved.at(1).toMap().value(QStringLiteral("composition")).toMap(), composition.toCbor());
    }

private:
    // QTemporaryDir deletes its directory when destroyed, so it is a member that lasts for all
    // tests and not a local of initTestCase.
    QTemporaryDir m_folders;
};

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// below it.
QTEST_MAIN(TestAnnotationBundle)
#include "tst_annotationbundle.moc"
