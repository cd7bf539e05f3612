/*
 * Exercises the undo stack that a document owns: when it counts as dirty, which signals undo and
 * redo send, how pushes are counted, and what becomes of a push made from inside an undo. Each
 * test builds its own document and takes the stack from it, so no stack state passes from one test
 * or data row to the next. AddRectangleCommand really changes the document, while CallbackCommand
 * runs a given function during undo. The user folders and the annotation factory are set up once,
 * before the first test.
 */
#include "annotationfactory.h"
#include "document.h"
#include "documentcommandstack.h"
#include "documenttestsupport.h"
#include "privateuserfolders.h"
#include "stateserializer.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoCommand>
#include <QUndoStack>

#include <functional>

using DocumentTestSupport::makeDocument;

namespace {

// Adds an annotation on redo and takes it out on undo, keeping its snapshot in between.
class AddRectangleCommand : public QUndoCommand
{
public:
    explicit AddRectangleCommand(Document* document)
        : QUndoCommand(QStringLiteral("Add rectangle"))
        , m_document(document)
    {
    }

    void redo() override
    {
        // The first run has no snapshot, so it creates the annotation and fixes m_id. After an
        // undo the snapshot is valid, and the annotation comes back under that same id.
        if (m_state.isValid)
            StateSerializer::restoreAnnotation(m_document, m_id, m_state);
        else
            m_id = m_document->addAnnotation(QStringLiteral("rectangle"), {});
    }

    void undo() override
    {
        // The capture has to come before the removal: afterwards the document holds no annotation
        // with this id to read.
        m_state = StateSerializer::captureAnnotation(m_document, m_id);
        m_document->removeAnnotation(m_id);
    }

    QString annotationId() const { return m_id; }

private:
    // Not owned, and used by redo and undo without a null check.
    Document* m_document;
    QString m_id;
    StateSerializer::AnnotationState m_state;
};

// Leaves redo to QUndoCommand, whose default only runs child commands; there are none here, so
// pushing this command does nothing by itself.
class CallbackCommand : public QUndoCommand
{
public:
    explicit CallbackCommand(std::function<void()> onUndo)
        : QUndoCommand(QStringLiteral("Callback"))
        , m_onUndo(std::move(onUndo))
    {
    }

    void undo() override { m_onUndo(); }

private:
    std::function<void()> m_onUndo;
};

}

class TestDocumentCommandStack : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(usePrivateUserFolders(m_folders));
        AnnotationFactory::initialize();
    }

    void savedIndex_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("dirty");

        QTest::newRow("new stack") << QStringList{} << false;
        QTest::newRow("edited") << QStringList{"push"} << true;
        QTest::newRow("saved") << QStringList{"push", "save"} << false;
        QTest::newRow("undone after save") << QStringList{"push", "save", "undo"} << true;
        QTest::newRow("back at the saved step") << QStringList{"push", "save", "undo", "redo"} << false;
        // The save marks step 2 of 2. The undo goes back to step 1, and the next push discards the
        // saved step and puts another in its place. The last undo and redo end at step 2 again,
        // but its content was never saved, so an equal index must not read as clean.
        QTest::newRow("saved step discarded") << QStringList{"push", "push", "save", "undo", "push", "undo", "redo"}
                                              << true;
        QTest::newRow("cleared") << QStringList{"push", "clear"} << false;
    }

    void savedIndex()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, dirty);

        auto document = makeDocument();
        DocumentCommandStack* stack = document->commandStack();
        for (const QString& step : steps) {
            if (step == QLatin1String("push"))
                stack->pushCommand(new AddRectangleCommand(document.get()));
            else if (step == QLatin1String("save"))
                stack->setClean();
            else if (step == QLatin1String("undo"))
                stack->undo();
            else if (step == QLatin1String("redo"))
                stack->redo();
            else
                stack->clear();
        }
        QCOMPARE(stack->isDirty(), dirty);
    }

    void undoAndRedoAnnounceAnnotations()
    {
        auto document = makeDocument();
        DocumentCommandStack* stack = document->commandStack();
        auto* command = new AddRectangleCommand(document.get());
        stack->pushCommand(command);
        // The id exists only after the push, which runs redo. The spies below are made later
        // still, so the signal of the push itself is not counted.
        const QString id = command->annotationId();
        QSignalSpy added(stack, &DocumentCommandStack::annotationAdded);
        QSignalSpy removed(stack, &DocumentCommandStack::annotationRemoved);

        stack->undo();
        QCOMPARE(removed.size(), 1);
        QCOMPARE(removed.first().first().toString(), id);
        stack->redo();
        QCOMPARE(added.size(), 1);
        QCOMPARE(document->getAnnotationType(id), QStringLiteral("rectangle"));
    }

    void contentVersionCountsPushesOnly()
    {
        auto document = makeDocument();
        DocumentCommandStack* stack = document->commandStack();
        QSignalSpy modified(document.get(), &Document::modifiedAtChanged);
        stack->pushCommand(nullptr);
        QCOMPARE(stack->contentVersion(), 0);
        stack->pushCommand(new AddRectangleCommand(document.get()));
        stack->pushCommand(new AddRectangleCommand(document.get()));
        stack->undo();
        stack->redo();
        // Two commands were pushed, so the version is 2; the null push before them and the undo
        // and redo after them add nothing.
        QCOMPARE(stack->contentVersion(), 2);
        QVERIFY(modified.size() >= 2);
    }

    void pushesDuringUndoAreDropped()
    {
        auto document = makeDocument();
        DocumentCommandStack* stack = document->commandStack();
        stack->pushCommand(new CallbackCommand([stack, &document] {
            stack->pushCommand(new AddRectangleCommand(document.get()));
        }));
        stack->undo();
        // The callback command is the one entry left, and no rectangle exists, so the dropped
        // command's redo did not run either.
        QCOMPARE(stack->undoStack()->count(), 1);
        QVERIFY(document->getAllAnnotationIds().isEmpty());
    }

private:
    QTemporaryDir m_folders;
};

QTEST_MAIN(TestDocumentCommandStack)
#include "tst_documentcommandstack.moc"
