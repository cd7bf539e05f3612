/*
 * Checks that StateSerializer can capture an annotation, and put it back under the same id after
 * it was removed from the document. Each test builds its own document, captures a state, changes
 * the document or the state, and compares the annotation and its composition after the restore.
 * Invalid captures, an id that is still in use, a state lacking composition data and null
 * arguments are covered too. The last test exercises the functions that work on a whole
 * composition model or on the stored properties of an object.
 */
#include "annotation.h"
#include "annotationfactory.h"
#include "document.h"
#include "documenttestsupport.h"
#include "privateuserfolders.h"
#include "stateserializer.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using DocumentTestSupport::flushDeletes;
using DocumentTestSupport::makeDocument;

class TestStateSerializer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Comes first, before any test builds a document. The directory is a member so that it
        // outlives all the tests.
        QVERIFY(usePrivateUserFolders(m_folders));
        AnnotationFactory::initialize();
    }

    void capturingWhatIsNotThere_data()
    {
        QTest::addColumn<bool>("withDocument");
        QTest::addColumn<QString>("id");
        QTest::newRow("no document") << false << "some-id";
        QTest::newRow("empty id") << true << "";
        QTest::newRow("absent id") << true << "absent";
    }

    void capturingWhatIsNotThere()
    {
        QFETCH(bool, withDocument);
        QFETCH(QString, id);

        auto document = makeDocument();
        Document* target = withDocument ? document.get() : nullptr;
        const StateSerializer::AnnotationState state = StateSerializer::captureAnnotation(target, id);
        QVERIFY(!state.isValid);
        QVERIFY(state.type.isEmpty());
        // A fixed, non-empty id is used for the restore, so in the rows with a document only the
        // invalid state can be the reason for the refusal.
        QVERIFY(!StateSerializer::restoreAnnotation(target, QStringLiteral("some-id"), state));
        QVERIFY(document->getAllAnnotationIds().isEmpty());
    }

    void removedAnnotationComesBackUnderItsId()
    {
        auto document = makeDocument();
        const QString first = document->addAnnotation(QStringLiteral("rectangle"), {});
        const QString id = document->addAnnotation(
            QStringLiteral("arrow"),
            {{QStringLiteral("startPoint"), QPointF(1, 2)}, {QStringLiteral("endPoint"), QPointF(90, 40)},
             {QStringLiteral("strokeWidth"), 7.0}, {QStringLiteral("position"), QPointF(30, 30)}});
        // Puts another annotation after the arrow, which then stands in the middle. The order
        // checks below can therefore tell a restore that appends from one that returns it to its
        // old place.
        document->addAnnotation(QStringLiteral("ellipse"), {});
        AnnotationComposition* composition = document->getComposition(id);
        composition->opacity = 0.4;
        composition->visible = false;
        composition->frameRanges = {{1, 3}};
        document->setAnnotationFlip(id, true, false);
        document->rotateAnnotation(id, 45);
        // Copied by value, because the composition that getComposition points to goes away with
        // the annotation.
        const AnnotationComposition before = *document->getComposition(id);
        // A QPointer turns null when its object is deleted. A raw pointer could match the new
        // annotation by chance if the memory were used again.
        QPointer<Annotation> original = document->getAnnotation(id);
        const QCborMap data = original->toCbor();

        const StateSerializer::AnnotationState state = StateSerializer::captureAnnotation(document.get(), id);
        QVERIFY(state.isValid);
        QCOMPARE(state.type, QStringLiteral("arrow"));
        QCOMPARE(state.compositionData, before.toCbor());

        // Two rounds from one captured state show that a restore does not use it up, as repeated
        // undo and redo would need.
        for (int round = 0; round < 2; ++round) {
            document->removeAnnotation(id);
            flushDeletes();
            QVERIFY(!document->getAnnotation(id));

            QVERIFY(StateSerializer::restoreAnnotation(document.get(), id, state));
            Annotation* restored = document->getAnnotation(id);
            QVERIFY(restored);
            QVERIFY(restored != original);
            QCOMPARE(restored->toCbor(), data);
            QCOMPARE(*document->getComposition(id), before);
            // The order was rectangle, arrow, ellipse and is now rectangle, ellipse, arrow, while
            // the composition still equals the one before removal.
            QCOMPARE(document->getAnnotationOrder().last(), id);
        }
        QCOMPARE(document->getAnnotationOrder().first(), first);
    }

    void restoringOverAnExistingAnnotationKeepsIt()
    {
        auto document = makeDocument();
        const QString id = document->addAnnotation(QStringLiteral("rectangle"), {{QStringLiteral("strokeWidth"), 3.0}});
        const StateSerializer::AnnotationState state = StateSerializer::captureAnnotation(document.get(), id);
        Annotation* existing = document->getAnnotation(id);
        // Changed after the capture, so the state holds 3.0 and the live annotation 11.0.
        // Whichever value remains tells whether the restore wrote over it.
        existing->setProperty("strokeWidth", 11.0);

        // An id already in use counts as success: the object, its newer value and the single row
        // in the model all stay as they are.
        QVERIFY(StateSerializer::restoreAnnotation(document.get(), id, state));
        QCOMPARE(document->getAnnotation(id), existing);
        QCOMPARE(existing->property("strokeWidth").toDouble(), 11.0);
        QCOMPARE(document->compositionModel()->rowCount(), 1);
    }

    void stateWithoutCompositionTakesTheDefault()
    {
        auto document = makeDocument();
        document->addAnnotation(QStringLiteral("rectangle"), {});
        const QString id = document->addAnnotation(QStringLiteral("ellipse"), {{QStringLiteral("position"), QPointF(9, 9)}});
        StateSerializer::AnnotationState state = StateSerializer::captureAnnotation(document.get(), id);
        // An empty map stands for a state that holds the annotation but no composition.
        state.compositionData = QCborMap();
        document->removeAnnotation(id);

        QVERIFY(StateSerializer::restoreAnnotation(document.get(), id, state));
        AnnotationComposition expected;
        // Everything is at its default except the layer, which is 1 here with the rectangle as the
        // one other annotation in the document.
        expected.layer = 1;
        QCOMPARE(*document->getComposition(id), expected);
    }

    void modelAndPropertyEntryPoints()
    {
        QCOMPARE(StateSerializer::serializeCompositionModel(nullptr), QCborMap());
        QVERIFY(!StateSerializer::deserializeCompositionModel(nullptr, QCborMap()));

        auto document = makeDocument();
        const QString id = document->addAnnotation(QStringLiteral("counter"), {});
        const QCborMap bundle = StateSerializer::serializeCompositionModel(document->compositionModel());
        QCOMPARE(bundle, document->compositionModel()->toCbor());

        auto other = makeDocument();
        QVERIFY(StateSerializer::deserializeCompositionModel(other->compositionModel(), bundle));
        // The id travels inside the bundle, so the second document knows the counter by the id
        // that the first one gave it.
        QCOMPARE(other->getAnnotationType(id), QStringLiteral("counter"));

        // There is no result to compare: the test is that a null object is tolerated and the next
        // line is reached.
        StateSerializer::deserializeStoredProperties(nullptr, bundle, &QObject::staticMetaObject);
        const QCborMap properties =
            StateSerializer::serializeStoredProperties(document.get(), &QObject::staticMetaObject, {});
        QVERIFY(properties.contains(QStringLiteral("paddingLeft")));
        QVERIFY(!properties.contains(QStringLiteral("isImportedImage")));
    }

private:
    // Removed from disk together with the test object, after the last test.
    QTemporaryDir m_folders;
};

QTEST_MAIN(TestStateSerializer)
#include "tst_stateserializer.moc"
