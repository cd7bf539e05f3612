/*
 * Drives annotation edits through DocumentCommandStack on a real document and checks that they can
 * be undone and redone exactly. A test typically builds a Fixture, makes edits through the stack,
 * then compares the document's state, the number of undo steps and the emitted signals before and
 * after undo. Edits made straight on the document add no undo step, so the tests use them to set
 * up a starting state or to change something behind a command's back. Slots ending in _data fill a
 * table, and Qt Test runs the slot of the same name once per row. The merging rules get the
 * closest attention: which consecutive edits fold into one step, and what closes that step.
 */
#include "addannotationcommand.h"
#include "annotationfactory.h"
#include "baseannotationcommand.h"
#include "changelayercommand.h"
#include "compositionmodel.h"
#include "document.h"
#include "documentcommandstack.h"
#include "documenttestsupport.h"
#include "flipannotationcommand.h"
#include "foreigncommand.h"
#include "gpuinfo.h"
#include "moveannotationcommand.h"
#include "pasteannotationscommand.h"
#include "privateuserfolders.h"
#include "removeannotationscommand.h"
#include "rotateannotationcommand.h"
#include "transformhelper.h"
#include "updateannotationpropertycommand.h"
#include "updateboundscommand.h"
#include "updatecontrolpointcommand.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <functional>
#include <memory>

using DocumentTestSupport::makeDocument;

namespace {

// A document holding rectangles "a", "b" and "c" (by their position in the returned list), each
// with its own colour, layer and offset.
struct Fixture
{
    // The declaration order matters: members are initialised top to bottom, and the stack pointer
    // below is taken from this document. The fixture doesn't own the stack separately, so the
    // pointer is good for as long as the document lives.
    std::unique_ptr<Document> document = makeDocument();
    DocumentCommandStack* stack = document->commandStack();
    QStringList ids;

    // Sets everything up on the document itself rather than through the stack, so a new fixture
    // starts with zero undo steps and the tests can compare step counts with absolute numbers.
    Fixture()
    {
        const QList<QColor> colours{Qt::red, Qt::green, Qt::blue};
        for (int i = 0; i < colours.size(); ++i) {
            const QString id = document->addAnnotation(
                QStringLiteral("rectangle"),
                {{QStringLiteral("startPoint"), QPointF(0, 0)}, {QStringLiteral("endPoint"), QPointF(40, 30)},
                 {QStringLiteral("color"), colours.at(i)}});
            // With i running from 0 to 2, the layers become 0, 2 and 4 and the offsets (0, 0),
            // (10, 5) and (20, 10). The gaps keep a layer distinguishable from a row number, and
            // the first annotation keeps an identity transform, which the rotation test relies on.
            document->compositionModel()->setAnnotationLayer(id, i * 2);
            document->setAnnotationTransform(id, QTransform::fromTranslate(10 * i, 5 * i));
            ids.append(id);
        }
    }

    QColor colour(const QString& id) const
    {
        return document->getAnnotationProperty(id, QStringLiteral("color")).value<QColor>();
    }
    // The result of the lookup is dereferenced unchecked, so the id has to belong to an annotation
    // that is currently in the document.
    int layer(const QString& id) const { return document->getComposition(id)->layer; }
    QPointF offset(const QString& id) const
    {
        const QTransform transform = document->getAnnotationTransform(id);
        return QPointF(transform.dx(), transform.dy());
    }
    // QUndoStack counts commands that have been undone but can still be redone, so this number
    // does not drop after an undo. Compare it before undoing.
    int steps() const { return stack->undoStack()->count(); }
};

// Builds the serialised form that the paste function takes. The colour goes in as its name, text
// such as "#ff0000", because a CBOR map has no colour type; the paste test reads it back as a
// QColor.
QCborMap rectangleData(const QColor& colour)
{
    QCborMap map;
    map.insert(QStringLiteral("type"), QStringLiteral("rectangle"));
    map.insert(QStringLiteral("color"), colour.name());
    return map;
}


using CommandMaker = std::function<QUndoCommand*(Document*, DocumentCommandStack*, const QString&)>;

}

// Lets the function type be stored in a test table column and fetched again. The macro specialises
// a Qt template, so it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(CommandMaker)

class TestAnnotationCommands : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the other slots. If the check fails, the function returns
    // early and the tests are skipped, so none of them runs without the folders or the registered
    // annotation types.
    void initTestCase()
    {
        QVERIFY(usePrivateUserFolders(m_folders));
        AnnotationFactory::initialize();
    }

    void removeRestoresIdsAndRowOrder_data()
    {
        QTest::addColumn<QList<int>>("removed");
        QTest::addColumn<bool>("withUnknownId");
        QTest::addColumn<QString>("text");

        QTest::newRow("one") << QList<int>{1} << false << "Remove Annotation";
        QTest::newRow("three") << QList<int>{0, 1, 2} << false << "Remove 3 Annotations";
        // The rows are listed in reverse, 2 before 0, so an undo that simply put annotations back
        // in list order would get the row order wrong.
        QTest::newRow("first and last") << QList<int>{2, 0} << false << "Remove 2 Annotations";
        // The undo text counts the ids that were asked for, not those found: two real ids and one
        // unknown one give "Remove 3 Annotations".
        QTest::newRow("an id no annotation has") << QList<int>{0, 2} << true << "Remove 3 Annotations";
    }

    // Checks that undo brings back the ids, row order, colour, layer and offset, and not merely
    // the number of annotations. The second undo, after a redo, shows that the command can go
    // through the cycle again and doesn't use up its saved data the first time.
    void removeRestoresIdsAndRowOrder()
    {
        QFETCH(QList<int>, removed);
        QFETCH(bool, withUnknownId);
        QFETCH(QString, text);

        Fixture f;
        const QStringList order = f.document->getAnnotationOrder();
        QStringList ids;
        for (int i : removed)
            ids.append(f.ids.at(i));
        // Goes between the two real ids, so that skipping it must not shift the saved data of the
        // annotation that follows it.
        if (withUnknownId)
            ids.insert(1, QStringLiteral("no-such-annotation"));

        f.stack->removeAnnotations(ids);
        QCOMPARE(f.stack->undoStack()->undoText(), text);
        for (int i : removed)
            QVERIFY(!f.document->getAnnotation(f.ids.at(i)));

        f.stack->undo();
        QCOMPARE(f.document->getAnnotationOrder(), order);
        for (int i = 0; i < f.ids.size(); ++i) {
            QCOMPARE(f.colour(f.ids.at(i)), QList<QColor>({Qt::red, Qt::green, Qt::blue}).at(i));
            QCOMPARE(f.layer(f.ids.at(i)), i * 2);
            QCOMPARE(f.offset(f.ids.at(i)), QPointF(10 * i, 5 * i));
        }

        f.stack->redo();
        // The unknown id must not count here: with rows 0 and 2 removed, 3 - 2 leaves one
        // annotation.
        QCOMPARE(f.document->getAllAnnotationIds().size(), f.ids.size() - removed.size());
        f.stack->undo();
        QCOMPARE(f.document->getAnnotationOrder(), order);
    }

    // An empty selection must not leave a step on the stack that would undo nothing.
    void removeNothingPushesNothing()
    {
        Fixture f;
        f.stack->removeAnnotations({});
        QCOMPARE(f.steps(), 0);
    }

    void pasteLayersFollowTheModel_data()
    {
        QTest::addColumn<bool>("intoFilledDocument");
        QTest::addColumn<QList<int>>("layers");

        QTest::newRow("empty document") << false << QList<int>{0, 1, 2};
        // Numbering goes on from the count of annotations present, which is 3, and not from the
        // highest layer in the fixture, which is 4.
        QTest::newRow("three annotations there") << true << QList<int>{3, 4, 5};
    }

    void pasteLayersFollowTheModel()
    {
        QFETCH(bool, intoFilledDocument);
        QFETCH(QList<int>, layers);

        Fixture filled;
        auto empty = makeDocument();
        Document* document = intoFilledDocument ? filled.document.get() : empty.get();
        QCborMap composition;
        // A layer stored in the pasted data must be ignored. All three maps carry 42, yet the
        // expected layers are consecutive numbers worked out from the target document.
        composition.insert(QStringLiteral("layer"), 42);
        const QStringList ids = document->commandStack()->addAnnotationsFromCbor(
            {"rectangle", "rectangle", "rectangle"}, {rectangleData(Qt::red), rectangleData(Qt::green),
                                                      rectangleData(Qt::blue)},
            {composition, composition, composition}, {});
        QCOMPARE(ids.size(), 3);
        for (int i = 0; i < ids.size(); ++i)
            QCOMPARE(document->getComposition(ids.at(i))->layer, layers.at(i));
    }

    // Pastes four entries of which two can't be created, one with an empty type and one with an
    // unknown type. They are skipped without failing the paste: two ids come back, in one undo
    // step, while the undo text still counts the four entries given. The last argument is the
    // selection to return to, which the undo requests again.
    void pasteIsOneStepThatSelects()
    {
        Fixture f;
        QSignalSpy selection(f.stack, &DocumentCommandStack::selectionChangeRequested);
        const QStringList ids = f.stack->addAnnotationsFromCbor(
            {"rectangle", "", "no_such_type", "rectangle"},
            {rectangleData(Qt::red), rectangleData(Qt::green), rectangleData(Qt::blue), rectangleData(Qt::black)},
            {{}, {}, {}, {}}, {f.ids.first()});
        QCOMPARE(ids.size(), 2);
        QCOMPARE(f.steps(), 1);
        QCOMPARE(f.stack->undoStack()->undoText(), QStringLiteral("Paste 4 Annotation(s)"));
        QCOMPARE(selection.last().first().toStringList(), ids);

        // These spies are created after the paste, so their counts cover the undo and redo alone.
        QSignalSpy removed(f.stack, &DocumentCommandStack::annotationRemoved);
        QSignalSpy added(f.stack, &DocumentCommandStack::annotationAdded);
        f.stack->undo();
        QCOMPARE(selection.last().first().toStringList(), QStringList{f.ids.first()});
        QCOMPARE(removed.size(), 2);
        // Both lists are sorted before comparing because this test is about which ids remain, not
        // their order.
        QStringList remaining = f.document->getAllAnnotationIds();
        std::sort(remaining.begin(), remaining.end());
        QStringList original = f.ids;
        std::sort(original.begin(), original.end());
        QCOMPARE(remaining, original);
        f.stack->redo();
        QCOMPARE(added.size(), 2);
        // Redo must bring the annotations back under the ids they first had; otherwise later
        // commands on the stack that refer to those ids would no longer find them.
        QStringList restored{added.at(0).first().toString(), added.at(1).first().toString()};
        std::sort(restored.begin(), restored.end());
        QStringList expected = ids;
        std::sort(expected.begin(), expected.end());
        QCOMPARE(restored, expected);
        // Black belongs to the fourth entry. Finding it on the last id shows that types and maps
        // stayed paired although the two entries in the middle were dropped.
        QCOMPARE(f.colour(ids.last()), QColor(Qt::black));
    }

    // The type, annotation and composition lists must have equal lengths and not be empty. A
    // mismatch refuses the whole paste rather than cutting it to the shortest list: two types with
    // two annotation maps but one composition map add nothing.
    void pasteRefusesMismatchedInput_data()
    {
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<int>("annotationMaps");
        QTest::addColumn<int>("compositionMaps");

        QTest::newRow("nothing") << QStringList{} << 0 << 0;
        QTest::newRow("fewer types than maps") << QStringList{"rectangle", "arrow"} << 3 << 3;
        QTest::newRow("fewer compositions") << QStringList{"rectangle", "arrow"} << 2 << 1;
    }

    void pasteRefusesMismatchedInput()
    {
        QFETCH(QStringList, types);
        QFETCH(int, annotationMaps);
        QFETCH(int, compositionMaps);

        Fixture f;
        const QStringList ids = f.stack->addAnnotationsFromCbor(
            types, QList<QCborMap>(annotationMaps, rectangleData(Qt::red)), QList<QCborMap>(compositionMaps), {});
        QVERIFY(ids.isEmpty());
        QCOMPARE(f.steps(), 0);
    }

    // The transform is changed directly on the document after the add, so the command can't have
    // known it when it was pushed. Getting (70, 80) back after redo means that undo saves the
    // annotation's current state as it removes it, instead of redo building a new one from the
    // original arguments.
    void addAnnotationUndoRedoKeepsIdAndComposition()
    {
        Fixture f;
        QSignalSpy ended(f.stack, &DocumentCommandStack::addAnnotationEnded);
        f.stack->addAnnotation(QStringLiteral("counter"), {}, {});
        // The new id is picked up from the signal that reports the finished add.
        const QString id = ended.first().first().toString();
        f.document->setAnnotationTransform(id, QTransform::fromTranslate(70, 80));
        f.stack->undo();
        QVERIFY(!f.document->getAnnotation(id));
        f.stack->redo();
        QCOMPARE(f.document->getAnnotationType(id), QStringLiteral("counter"));
        QCOMPARE(f.offset(id), QPointF(70, 80));
    }

    // Two colour edits in a row on one annotation share a step, while an edit to another
    // annotation starts a new one. QUndoStack offers a new command for merging just to the command
    // on top, so the last edit of the first annotation can't reach back past the second
    // annotation's step.
    void restyleMergesPerAnnotationAndSession()
    {
        Fixture f;
        const QString a = f.ids.at(0);
        const QString b = f.ids.at(1);
        f.stack->updateAnnotationProperty(a, QStringLiteral("color"), QColor(Qt::yellow));
        f.stack->updateAnnotationProperty(a, QStringLiteral("color"), QColor(Qt::cyan));
        QCOMPARE(f.steps(), 1);
        f.stack->updateAnnotationProperty(b, QStringLiteral("color"), QColor(Qt::cyan));
        QCOMPARE(f.steps(), 2);
        f.stack->endDragSession();
        f.stack->updateAnnotationProperty(a, QStringLiteral("color"), QColor(Qt::magenta));
        QCOMPARE(f.steps(), 3);
        QCOMPARE(f.stack->undoStack()->text(0), QStringLiteral("Change Color"));

        // Three undos unwind magenta to cyan, then the second annotation to green, then cyan
        // straight to red. Yellow never reappears, because the merged command keeps the value from
        // before its first edit and the value from its latest.
        f.stack->undo();
        f.stack->undo();
        f.stack->undo();
        QCOMPARE(f.colour(a), QColor(Qt::red));
        QCOMPARE(f.colour(b), QColor(Qt::green));
    }

    // A run of merged edits that returns to where it began leaves the stack, the document clean again.
    void mergedStepBackToTheStartDropsOut()
    {
        Fixture f;
        const QString a = f.ids.at(0);
        // Marks the empty stack as the clean state, so the document can become clean again only if
        // the merged step really disappears.
        f.stack->setClean();
        f.stack->updateAnnotationProperty(a, QStringLiteral("color"), QColor(Qt::yellow));
        f.stack->updateAnnotationProperty(a, QStringLiteral("color"), QColor(Qt::cyan));
        QVERIFY(f.stack->isDirty());
        // Red is the colour the run started from, so after this merge the command's old and new
        // values are equal and it is dropped. A step that changed nothing would otherwise stay in
        // the history and keep the document dirty.
        f.stack->updateAnnotationProperty(a, QStringLiteral("color"), QColor(Qt::red));
        QCOMPARE(f.steps(), 0);
        QVERIFY(!f.stack->isDirty());
        QCOMPARE(f.colour(a), QColor(Qt::red));
        // Nothing is left to redo, so this must have no effect. The edit after it checks that a
        // new step can still be started normally.
        f.stack->redo();
        QCOMPARE(f.colour(a), QColor(Qt::red));
        f.stack->updateAnnotationProperty(a, QStringLiteral("color"), QColor(Qt::yellow));
        QCOMPARE(f.steps(), 1);
        f.stack->undo();
        QCOMPARE(f.colour(a), QColor(Qt::red));
    }

    void unchangedPropertyPushesNothing_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("value");

        QTest::newRow("same colour") << "color" << QVariant(QColor(Qt::red));
        // The stored value is the double 3.0 and the new one the integer 3. They must compare as
        // equal numbers although their QVariant types differ.
        QTest::newRow("same number as an integer") << "strokeWidth" << QVariant(3);
        QTest::newRow("a property the annotation lacks") << "fontSize" << QVariant(12);
    }

    void unchangedPropertyPushesNothing()
    {
        QFETCH(QString, property);
        QFETCH(QVariant, value);

        Fixture f;
        f.document->setAnnotationProperty(f.ids.first(), QStringLiteral("strokeWidth"), 3.0);
        f.stack->updateAnnotationProperty(f.ids.first(), property, value);
        // An id that isn't in the document is ignored in the same way and adds no step either.
        f.stack->updateAnnotationProperty(QStringLiteral("no-such-annotation"), property, value);
        QCOMPARE(f.steps(), 0);
    }

    void batchRestyle_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<int>("steps");

        QTest::newRow("one differs") << QColor(Qt::red) << 1;
        QTest::newRow("none differs") << QColor(Qt::white) << 0;
    }

    // Runs with two starting states. For red, the annotations begin black, white and white; for
    // white, all three already have the target colour, so no step may be pushed.
    void batchRestyle()
    {
        QFETCH(QColor, colour);
        QFETCH(int, steps);

        Fixture f;
        f.document->setAnnotationProperty(f.ids.at(1), QStringLiteral("color"), QColor(Qt::white));
        f.document->setAnnotationProperty(f.ids.at(2), QStringLiteral("color"), QColor(Qt::white));
        if (colour == QColor(Qt::white))
            f.document->setAnnotationProperty(f.ids.at(0), QStringLiteral("color"), QColor(Qt::white));
        else
            f.document->setAnnotationProperty(f.ids.at(0), QStringLiteral("color"), QColor(Qt::black));

        f.stack->batchUpdateAnnotationProperty(f.ids, QStringLiteral("color"), colour);
        QCOMPARE(f.steps(), steps);
        // With no step pushed there is no undo text to compare and nothing to undo.
        if (steps == 0)
            return;
        QCOMPARE(f.stack->undoStack()->undoText(), QStringLiteral("Change Color (3 annotations)"));
        for (const QString& id : f.ids)
            QCOMPARE(f.colour(id), colour);
        // Undo has to give each annotation its own former colour, black for the first and white
        // for the second, so the command must save one old value per annotation and not one for
        // the whole batch.
        f.stack->undo();
        QCOMPARE(f.colour(f.ids.at(0)), QColor(Qt::black));
        QCOMPARE(f.colour(f.ids.at(1)), QColor(Qt::white));
    }

    // Restyles a rectangle and a counter together. The counter was added directly on the document,
    // so the undo takes back the restyle alone and all four annotations remain.
    void batchRestyleLeavesAnnotationsWithoutTheProperty()
    {
        Fixture f;
        const QString counter = f.document->addAnnotation(QStringLiteral("counter"), {});
        const QVariant before = f.document->getAnnotationProperty(counter, QStringLiteral("cornerStyle"));
        QVERIFY(!before.isValid());
        f.stack->batchUpdateAnnotationProperty({f.ids.first(), counter}, QStringLiteral("strokeWidth"), 9.0);
        QCOMPARE(f.document->getAnnotationProperty(f.ids.first(), QStringLiteral("strokeWidth")).toDouble(), 9.0);
        f.stack->undo();
        QCOMPARE(f.document->getAllAnnotationIds().size(), 4);
    }

    void resizeClampsToTheSafeSize_data()
    {
        QTest::addColumn<QRectF>("requested");
        QTest::addColumn<QRectF>("applied");

        // The limit depends on the graphics hardware, so the oversized rows are written as
        // multiples of it. Clamping keeps the top-left corner and the proportions: twice the limit
        // by the limit is halved to the limit by half the limit, and 100 by four times the limit
        // is scaled by a quarter to 25 by the limit.
        const double safe = GPUInfo::instance()->safeAnnotationSize();
        QTest::newRow("within the limit") << QRectF(5, 6, 300, 200) << QRectF(5, 6, 300, 200);
        QTest::newRow("too wide") << QRectF(10, 20, safe * 2, safe) << QRectF(10, 20, safe, safe / 2);
        QTest::newRow("too tall") << QRectF(0, 0, 100, safe * 4) << QRectF(0, 0, 25, safe);
    }

    void resizeClampsToTheSafeSize()
    {
        QFETCH(QRectF, requested);
        QFETCH(QRectF, applied);

        Fixture f;
        const QRectF before = f.document->getAnnotationBounds(f.ids.first());
        f.stack->updateAnnotationBounds(f.ids.first(), requested);
        QCOMPARE(f.document->getAnnotationBounds(f.ids.first()), applied);
        f.stack->undo();
        QCOMPARE(f.document->getAnnotationBounds(f.ids.first()), before);
    }

    // Five size changes without ending the drag session become one step. The widths run from 60 to
    // 100; undo goes back to the size before the first change, and redo goes directly to 100
    // without passing through the sizes between.
    void resizeDragIsOneStep()
    {
        Fixture f;
        const QRectF before = f.document->getAnnotationBounds(f.ids.first());
        for (int i = 1; i <= 5; ++i)
            f.stack->updateAnnotationBounds(f.ids.first(), QRectF(0, 0, 50 + i * 10, 40));
        QCOMPARE(f.steps(), 1);
        f.stack->undo();
        QCOMPARE(f.document->getAnnotationBounds(f.ids.first()), before);
        f.stack->redo();
        QCOMPARE(f.document->getAnnotationBounds(f.ids.first()), QRectF(0, 0, 100, 40));
    }

    // A resize remembers the text's widthCommitted flag along with its bounds. The flag is false
    // when the resize is made and is then set to true outside the stack, so finding it false again
    // shows that the undo restored it.
    void resizeRestoresCommittedTextWidth()
    {
        Fixture f;
        const QString text = f.document->addAnnotation(QStringLiteral("text"), {});
        f.document->setAnnotationProperty(text, QStringLiteral("widthCommitted"), false);
        f.stack->updateAnnotationBounds(text, QRectF(0, 0, 300, 80), EditorTypes::ResizeSource::None);
        f.document->setAnnotationProperty(text, QStringLiteral("widthCommitted"), true);
        f.stack->undo();
        QCOMPARE(f.document->getAnnotationProperty(text, QStringLiteral("widthCommitted")).toBool(), false);
    }

    void moveMergesWithinOneDrag_data()
    {
        QTest::addColumn<bool>("endSessionBetween");
        QTest::addColumn<bool>("batch");
        QTest::addColumn<int>("steps");

        QTest::newRow("one drag") << false << false << 1;
        QTest::newRow("two drags") << true << false << 2;
        QTest::newRow("one drag of a selection") << false << true << 1;
        QTest::newRow("two drags of a selection") << true << true << 2;
    }

    // Makes four moves of (5, -2), which take the third annotation from (20, 10) to (40, 2).
    // Ending the session after the second move splits them into two steps of (10, -4), so one undo
    // stops at (30, 6); without the split it goes all the way back to (20, 10).
    void moveMergesWithinOneDrag()
    {
        QFETCH(bool, endSessionBetween);
        QFETCH(bool, batch);
        QFETCH(int, steps);

        Fixture f;
        // The selection leaves out the middle annotation. Its size also decides whether the undo
        // text is singular or plural.
        const QStringList moved = batch ? QStringList{f.ids.at(0), f.ids.at(2)} : QStringList{f.ids.at(2)};
        for (int i = 0; i < 4; ++i) {
            if (endSessionBetween && i == 2)
                f.stack->endDragSession();
            f.stack->batchMoveAnnotations(moved, QPointF(5, -2));
        }
        QCOMPARE(f.steps(), steps);
        QCOMPARE(f.stack->undoStack()->undoText(),
                 batch ? QStringLiteral("Move Annotations") : QStringLiteral("Move Annotation"));
        QCOMPARE(f.offset(f.ids.at(2)), QPointF(20 + 20, 10 - 8));

        f.stack->undo();
        const QPointF afterFirstDrag = steps == 2 ? QPointF(30, 6) : QPointF(20, 10);
        QCOMPARE(f.offset(f.ids.at(2)), afterFirstDrag);
        f.stack->redo();
        QCOMPARE(f.offset(f.ids.at(2)), QPointF(40, 2));
        if (batch)
            QCOMPARE(f.offset(f.ids.at(0)), QPointF(20, -8));
    }

    // The angles passed in are increments: three calls of 10 degrees add up to 30 in a single
    // step. The first annotation starts with no offset and no rotation, so undo must leave exactly
    // the identity transform.
    void rotateGestureKeepsTheLastAngle()
    {
        Fixture f;
        const QString id = f.ids.first();
        for (int i = 0; i < 3; ++i)
            f.stack->rotateAnnotation(id, 10);
        QCOMPARE(f.steps(), 1);
        QCOMPARE(TransformHelper::extractRotation(f.document->getAnnotationTransform(id)), 30.0);
        f.stack->undo();
        QCOMPARE(f.document->getAnnotationTransform(id), QTransform());
    }

    // The angle is rounded to the nearest multiple of the snap step, with halves going away from
    // zero. 50 / 45 is about 1.1 and gives 45; 67.5 / 45 is exactly 1.5 and gives 90; -67.5 gives
    // -90. A step of 0 turns snapping off, so it must not be divided by.
    void rotateSnaps_data()
    {
        QTest::addColumn<double>("angle");
        QTest::addColumn<double>("snap");
        QTest::addColumn<double>("target");

        QTest::newRow("to the nearer step") << 50.0 << 45.0 << 45.0;
        QTest::newRow("half rounds away from zero") << 67.5 << 45.0 << 90.0;
        QTest::newRow("no snapping") << 50.0 << 0.0 << 50.0;
        QTest::newRow("negative half") << -67.5 << 45.0 << -90.0;
    }

    void rotateSnaps()
    {
        QFETCH(double, angle);
        QFETCH(double, snap);
        QFETCH(double, target);

        Fixture f;
        f.stack->rotateAnnotation(f.ids.first(), angle, snap);
        QCOMPARE(TransformHelper::extractRotation(f.document->getAnnotationTransform(f.ids.first())), target);
    }

    void flipUndoRestoresFlagsAndTransform_data()
    {
        QTest::addColumn<bool>("horizontal");
        QTest::addColumn<QString>("text");

        QTest::newRow("horizontal") << true << "Flip Horizontal";
        QTest::newRow("vertical") << false << "Flip Vertical";
    }

    // The annotation is offset and rotated by 30 degrees first, so the comparison at the end
    // covers a transform that a plain mirroring could disturb. Two identical flips stay separate
    // steps and don't merge, giving three steps with the rotation. Undoing one flip leaves the
    // flag of the first set; undoing both clears the flags and restores the transform.
    void flipUndoRestoresFlagsAndTransform()
    {
        QFETCH(bool, horizontal);
        QFETCH(QString, text);

        Fixture f;
        const QString id = f.ids.at(1);
        f.stack->rotateAnnotation(id, 30);
        const QTransform before = f.document->getAnnotationTransform(id);
        f.stack->flipAnnotation(id, horizontal);
        f.stack->flipAnnotation(id, horizontal);
        QCOMPARE(f.steps(), 3);
        QCOMPARE(f.stack->undoStack()->undoText(), text);
        f.stack->undo();
        bool flipX = false;
        bool flipY = false;
        f.document->getAnnotationFlip(id, flipX, flipY);
        QCOMPARE(horizontal ? flipX : flipY, true);
        f.stack->undo();
        f.document->getAnnotationFlip(id, flipX, flipY);
        QVERIFY(!flipX && !flipY);
        QCOMPARE(f.document->getAnnotationTransform(id), before);
    }

    // The annotation moved is the one in the middle of each list. Front is the highest layer plus
    // one, counting the annotation itself: 5 becomes 6 though it was already on top. The highest
    // layer is taken as at least 0, so -4, -1, -2 gives 1 and not 0. Back is the lowest layer
    // minus one and may go negative: 0 becomes -1.
    void layerOrder_data()
    {
        QTest::addColumn<QList<int>>("layers");
        QTest::addColumn<bool>("toFront");
        QTest::addColumn<int>("layer");

        QTest::newRow("front") << QList<int>{2, 5, 3} << true << 6;
        QTest::newRow("front of negative layers") << QList<int>{-4, -1, -2} << true << 1;
        QTest::newRow("back") << QList<int>{2, 5, 3} << false << 1;
        QTest::newRow("back below zero") << QList<int>{0, 5, 3} << false << -1;
    }

    void layerOrder()
    {
        QFETCH(QList<int>, layers);
        QFETCH(bool, toFront);
        QFETCH(int, layer);

        Fixture f;
        for (int i = 0; i < layers.size(); ++i)
            f.document->compositionModel()->setAnnotationLayer(f.ids.at(i), layers.at(i));
        const QString id = f.ids.at(1);
        if (toFront)
            f.stack->bringToFront(id);
        else
            f.stack->sendToBack(id);
        QCOMPARE(f.layer(id), layer);
        QCOMPARE(f.stack->undoStack()->undoText(), QStringLiteral("Change Layer Order"));
        f.stack->undo();
        QCOMPARE(f.layer(id), layers.at(1));
    }

    // Control point edits merge when they are for the same handle, even across the end of a drag
    // session, unlike moves. Dragging "end" twice is one step, and touching "start" opens a
    // second.
    void controlPointDragsMergeByHandle()
    {
        Fixture f;
        const QString arrow = f.document->addAnnotation(QStringLiteral("arrow"), {});
        QSignalSpy moved(f.stack, &DocumentCommandStack::annotationControlPointChanged);
        // Despite its name, this is where the "end" handle was before the drags, not the position
        // of the "start" handle.
        const QPointF start = f.document->getAnnotationControlPointPosition(arrow, QStringLiteral("end"));
        f.stack->updateAnnotationControlPoint(arrow, QStringLiteral("end"), QPointF(50, 50));
        f.stack->endDragSession();
        f.stack->updateAnnotationControlPoint(arrow, QStringLiteral("end"), QPointF(60, 70));
        QCOMPARE(f.steps(), 1);
        f.stack->updateAnnotationControlPoint(arrow, QStringLiteral("start"), QPointF(1, 2));
        QCOMPARE(f.steps(), 2);
        QCOMPARE(moved.last().at(1).toString(), QStringLiteral("start"));

        f.stack->undo();
        f.stack->undo();
        QCOMPARE(f.document->getAnnotationControlPointPosition(arrow, QStringLiteral("end")), start);
        // The signal carries the handle name at index 1 and the position at index 2. Undo has to
        // emit it too, with the restored position.
        QCOMPARE(moved.last().at(2).toPointF(), start);
        f.stack->redo();
        QCOMPARE(f.document->getAnnotationControlPointPosition(arrow, QStringLiteral("end")), QPointF(60, 70));
    }

    // Each row holds a function that builds a command, because a command needs the document and
    // stack of the fixture, which doesn't exist yet when the table is filled.
    void mergingChecksTheOtherKind_data()
    {
        QTest::addColumn<CommandMaker>("make");

        QTest::newRow("property") << CommandMaker([](Document* d, DocumentCommandStack* s, const QString& id) {
            return new UpdateAnnotationPropertyCommand(d, s, {id}, QStringLiteral("color"), QColor(Qt::cyan), 1);
        });
        // The rows with several ids include "other", which no annotation in the fixture has;
        // building and merging such commands must still work.
        QTest::newRow("property of several") << CommandMaker([](Document* d, DocumentCommandStack* s, const QString& id) {
            return new UpdateAnnotationPropertyCommand(d, s, {id, QStringLiteral("other")}, QStringLiteral("color"), QColor(Qt::cyan), 1);
        });
        QTest::newRow("control point") << CommandMaker([](Document* d, DocumentCommandStack* s, const QString& id) {
            return new UpdateControlPointCommand(d, s, id, QStringLiteral("end"), QPointF(3, 4));
        });
        QTest::newRow("bounds") << CommandMaker([](Document* d, DocumentCommandStack* s, const QString& id) {
            return new UpdateBoundsCommand(d, s, id, QRectF(0, 0, 9, 9), EditorTypes::ResizeSource::None, 1);
        });
        QTest::newRow("move") << CommandMaker([](Document* d, DocumentCommandStack* s, const QString& id) {
            return new MoveAnnotationCommand(d, s, {id}, QPointF(1, 1), 1);
        });
        QTest::newRow("move of several") << CommandMaker([](Document* d, DocumentCommandStack* s, const QString& id) {
            return new MoveAnnotationCommand(d, s, {id, QStringLiteral("other")}, QPointF(1, 1), 1);
        });
        QTest::newRow("rotate") << CommandMaker([](Document* d, DocumentCommandStack* s, const QString& id) {
            return new RotateAnnotationCommand(d, s, id, 15, 1);
        });
    }

    // Gives each command a ForeignCommand that reports the same id but is of another class.
    // QUndoStack picks merge candidates by id alone, so mergeWith has to check the actual type
    // before reading the other command's fields. The second half makes sure the refusal isn't
    // blanket: a command built the same way does merge. Neither is pushed, so the unique pointers
    // stay the owners.
    void mergingChecksTheOtherKind()
    {
        QFETCH(CommandMaker, make);

        Fixture f;
        std::unique_ptr<QUndoCommand> command(make(f.document.get(), f.stack, f.ids.first()));
        const ForeignCommand foreign(command->id());
        QVERIFY(!command->mergeWith(&foreign));
        std::unique_ptr<QUndoCommand> sameKind(make(f.document.get(), f.stack, f.ids.first()));
        QVERIFY(command->mergeWith(sameKind.get()));
    }

    // An asset is reported as released once the commands that could bring its annotation back are
    // gone. While the add and the paste are on the stack nothing is released; clearing the stack
    // reports both assets, in the order they were added.
    void releasedAssetsOfDroppedCommands()
    {
        Fixture f;
        QSignalSpy released(f.stack, &DocumentCommandStack::assetReleased);
        f.stack->addAnnotation(QStringLiteral("media"), {{QStringLiteral("assetId"), QStringLiteral("asset-1")}}, {});
        QCborMap media;
        media.insert(QStringLiteral("type"), QStringLiteral("media"));
        media.insert(QStringLiteral("assetId"), QStringLiteral("asset-2"));
        f.stack->addAnnotationsFromCbor({"media"}, {media}, {{}}, {});
        QCOMPARE(released.size(), 0);
        f.stack->clear();
        QCOMPARE(released.size(), 2);
        QCOMPARE(released.at(0).first().toString(), QStringLiteral("asset-1"));
        QCOMPARE(released.at(1).first().toString(), QStringLiteral("asset-2"));
    }

private:
    // QTemporaryDir deletes its directory when destroyed, so it is a member and lasts through all
    // the tests instead of being a local in initTestCase.
    QTemporaryDir m_folders;
};

// Supplies main(). The moc file has to be included after it because the Q_OBJECT class is defined
// in this source file and not in a header.
QTEST_MAIN(TestAnnotationCommands)
#include "tst_annotationcommands.moc"
