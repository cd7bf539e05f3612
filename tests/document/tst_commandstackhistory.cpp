/*
 * Checks the undo history of a document: when it counts as dirty, which signals it sends, which
 * tool an undo or redo suggests and how the undo limit trims it. The tests of the dirty flag write
 * a history as a line of words, which Script turns into calls on the command stack; the others
 * call the stack directly and watch it with QSignalSpy. The undo limit lives in a settings
 * singleton shared by the tests, so it is set before a document is created and put back after each
 * test.
 */
#include "annotationfactory.h"
#include "document.h"
#include "documentcommandstack.h"
#include "documenttestsupport.h"
#include "privateuserfolders.h"
#include "settingsmanager.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

using DocumentTestSupport::makeDocument;
using Tool = EditorTypes::ToolType;

namespace {

// Plays scripted steps against a stack and records the dirty flag after each one. A save in two
// halves stands for a background save: its start records the content version and undo index, its
// end reports back as a finished save does.
class Script
{
public:
    explicit Script(DocumentCommandStack* stack)
        : m_stack(stack)
    {
    }

    // A digit of the result lines up with the word at the same place in the steps: "edit save undo
    // redo" gives "1010".
    QString play(const QString& steps)
    {
        QString dirtyAfterEachStep;
        for (const QString& step : steps.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            run(step);
            dirtyAfterEachStep += m_stack->isDirty() ? QLatin1Char('1') : QLatin1Char('0');
        }
        return dirtyAfterEachStep;
    }

private:
    // Maps one word to calls on the stack. An unknown word fails the test, but QFAIL returns from
    // this method alone, so play() goes on to the next word.
    void run(const QString& step)
    {
        if (step == QLatin1String("edit")) {
            m_stack->rotateFrame(true);
        } else if (step == QLatin1String("select")) {
            m_stack->changeSelection({}, {QString::number(++m_selections)});
        } else if (step == QLatin1String("undo")) {
            m_stack->undo();
        } else if (step == QLatin1String("redo")) {
            m_stack->redo();
        } else if (step == QLatin1String("save")) {
            m_stack->setClean();
        } else if (step == QLatin1String("saveStart")) {
            // Neither value is enough alone at the end of the save. An undo leaves the version as
            // it was but moves the index, and with a limit of 3 four edits and three undos bring
            // the index back to 0 while the version has gone from 0 to 4.
            m_savedVersion = m_stack->contentVersion();
            m_savedIndex = m_stack->undoStack()->index();
        } else if (step == QLatin1String("saveEnd")) {
            // A selection made during the save moves the index but not the content, so the present
            // state may be marked clean. Otherwise the stack is told the version and index from
            // the start of the save, to settle whether that state can still be reached.
            if (m_stack->contentVersion() == m_savedVersion && m_stack->isContentEquivalent(m_savedIndex))
                m_stack->setClean();
            else
                m_stack->setSavedState(m_savedVersion, m_savedIndex);
        } else if (step == QLatin1String("add")) {
            m_stack->addAnnotation(QStringLiteral("rectangle"), {}, {});
        } else if (step == QLatin1String("clear")) {
            m_stack->clear();
        } else {
            QFAIL(qPrintable(QStringLiteral("unknown step %1").arg(step)));
        }
    }

    // Not owned; the stack has to outlive the script.
    DocumentCommandStack* m_stack;
    int m_selections = 0;
    int m_savedVersion = 0;
    int m_savedIndex = 0;
};

}

class TestCommandStackHistory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(usePrivateUserFolders(m_folders));
        AnnotationFactory::initialize();
    }

    // Runs after each data row as well as each plain test, so a small limit set by one row does
    // not reach the next.
    void cleanup() { SettingsManager::instance()->setUndoStackLimit(500); }

    void dirtyFollowsSavedState_data()
    {
        QTest::addColumn<int>("undoLimit");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("dirtyAfterEachStep");

        QTest::newRow("edit") << 500 << "edit" << "1";
        QTest::newRow("save, undo, redo") << 500 << "edit save undo redo" << "1010";
        QTest::newRow("selection after the save") << 500 << "edit save select undo redo" << "10000";
        QTest::newRow("selection before the save") << 500 << "edit select save undo undo" << "11001";
        QTest::newRow("selections alone") << 500 << "select select undo" << "000";
        // The edit after the undo discards the second edit, and the saved state with it, so no
        // later undo reaches a clean state.
        QTest::newRow("edit after undoing past the save") << 500 << "edit edit save undo edit undo undo"
                                                          << "1101111";
        // The version rises from 1 to 2 during the save, and undoing back to index 1 still reads
        // dirty. In the next row the version stays at 2 while the index drops to 1, and the redo
        // to index 2 reads clean.
        QTest::newRow("edit during save") << 500 << "edit saveStart edit saveEnd undo" << "11111";
        QTest::newRow("undo during save") << 500 << "edit edit saveStart undo saveEnd redo" << "111110";
        QTest::newRow("selection during save") << 500 << "edit saveStart select saveEnd undo" << "11100";
        QTest::newRow("unchanged during save") << 500 << "edit saveStart saveEnd" << "110";
        QTest::newRow("clear") << 500 << "edit clear" << "10";
        // The save is at index 3. The fourth edit pushes the first one out, which shifts the saved
        // state to index 2, where the undo finds it.
        QTest::newRow("limit drops a step before the save") << 3 << "edit edit edit save edit undo" << "111010";
        QTest::newRow("limit drops the saved step") << 3 << "save edit edit edit edit undo undo undo"
                                                    << "01111111";
        QTest::newRow("limit drops the saved step of a background save")
            << 3 << "saveStart edit edit edit edit undo undo undo saveEnd" << "011111111";
    }

    void dirtyFollowsSavedState()
    {
        QFETCH(int, undoLimit);
        QFETCH(QString, steps);
        QFETCH(QString, dirtyAfterEachStep);

        SettingsManager::instance()->setUndoStackLimit(undoLimit);
        auto document = makeDocument();
        Script script(document->commandStack());
        QCOMPARE(script.play(steps), dirtyAfterEachStep);
    }

    // The first edit sends true and the save sends false. The second edit, the selection, its undo
    // and the clear leave the flag as it was and send nothing.
    void dirtySignalOnlyOnChange()
    {
        auto document = makeDocument();
        DocumentCommandStack* stack = document->commandStack();
        QSignalSpy dirty(stack, &DocumentCommandStack::dirtyChanged);
        Script(stack).play("edit edit save select undo clear");
        QCOMPARE(dirty.size(), 2);
        QCOMPARE(dirty.at(0).first().toBool(), true);
        QCOMPARE(dirty.at(1).first().toBool(), false);
    }

    void dirtySignalsShowNoPassingCleanState_data()
    {
        QTest::addColumn<int>("undoLimit");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("dirtySignals");

        // The last step moves the saved state (shifted down by the limit, or discarded with the
        // redo side) and leaves the document dirty as it was.
        QTest::newRow("limit drops the oldest step") << 3 << "edit select save edit select" << "101";
        // The undo leaves the saved state one step ahead, and the last step discards it. A passing
        // clean state would show as extra digits after 101.
        QTest::newRow("selection replaces the saved step") << 500 << "edit edit save undo select" << "101";
        QTest::newRow("creation replaces the saved step") << 500 << "edit edit save undo add" << "101";
    }

    void dirtySignalsShowNoPassingCleanState()
    {
        QFETCH(int, undoLimit);
        QFETCH(QString, steps);
        QFETCH(QString, dirtySignals);

        SettingsManager::instance()->setUndoStackLimit(undoLimit);
        auto document = makeDocument();
        DocumentCommandStack* stack = document->commandStack();
        QSignalSpy dirty(stack, &DocumentCommandStack::dirtyChanged);
        Script(stack).play(steps);
        QString sent;
        for (const QList<QVariant>& signal : std::as_const(dirty))
            sent += signal.first().toBool() ? QLatin1Char('1') : QLatin1Char('0');
        QCOMPARE(sent, dirtySignals);
        QVERIFY(stack->isDirty());
        QVERIFY(!stack->undoStack()->isClean());
    }

    void contentVersionSkipsSelections()
    {
        auto document = makeDocument();
        DocumentCommandStack* stack = document->commandStack();
        Script(stack).play("edit select select edit undo redo");
        QCOMPARE(stack->contentVersion(), 2);
    }

    void contentEquivalence_data()
    {
        QTest::addColumn<int>("otherIndex");
        QTest::addColumn<bool>("equivalent");

        // History: edit, select, select (current index 3).
        QTest::newRow("current") << 3 << true;
        QTest::newRow("only selections between") << 1 << true;
        QTest::newRow("an edit between") << 0 << false;
        QTest::newRow("below zero") << -1 << false;
        QTest::newRow("beyond the count") << 4 << false;
    }

    void contentEquivalence()
    {
        QFETCH(int, otherIndex);
        QFETCH(bool, equivalent);

        auto document = makeDocument();
        DocumentCommandStack* stack = document->commandStack();
        Script(stack).play("edit select select");
        QCOMPARE(stack->isContentEquivalent(otherIndex), equivalent);
    }

    // The changes to 8 and 12 merge into one step, but not into the saved step that set 4. If they
    // did, the count would be 1 and an undo would jump past the saved value.
    void firstEditAfterSaveStartsNewStep()
    {
        auto document = makeDocument();
        DocumentCommandStack* stack = document->commandStack();
        stack->updateDocumentProperty(QStringLiteral("cornerRadius"), 4);
        stack->setClean();
        stack->updateDocumentProperty(QStringLiteral("cornerRadius"), 8);
        stack->updateDocumentProperty(QStringLiteral("cornerRadius"), 12);
        QCOMPARE(stack->undoStack()->count(), 2);
        stack->undo();
        QCOMPARE(document->cornerRadius(), 4);
        QVERIFY(!stack->isDirty());
    }

    // A step remembers the tool that was current when it was pushed. A hint names the tool of the
    // step left on top after the move, or Select at the start of the history: the undos give Pen
    // and Select, the redos Pen and Arrow. The third undo finds nothing to undo and gives no hint.
    void toolHints()
    {
        auto document = makeDocument();
        DocumentCommandStack* stack = document->commandStack();
        QSignalSpy hints(stack, &DocumentCommandStack::toolSwitchHint);
        stack->setCurrentToolType(Tool::Pen);
        stack->rotateFrame(true);
        stack->setCurrentToolType(Tool::Arrow);
        stack->rotateFrame(true);
        stack->setCurrentToolType(Tool::Rectangle);

        stack->undo();
        stack->undo();
        stack->undo();
        stack->redo();
        stack->redo();
        const QList<Tool> expected{Tool::Pen, Tool::Select, Tool::Pen, Tool::Arrow};
        QCOMPARE(hints.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(hints.at(i).first().value<Tool>(), expected.at(i));
    }

    // The added annotation begins with Pen and ends with Select current, yet makes one step. The
    // redo gives one hint, for Pen.
    void toolHintOfAMacroIsTheToolItBeganWith()
    {
        auto document = makeDocument();
        DocumentCommandStack* stack = document->commandStack();
        stack->rotateFrame(true);
        stack->setCurrentToolType(Tool::Pen);
        stack->startAddAnnotation(QStringLiteral("pen"), {}, {});
        stack->setCurrentToolType(Tool::Select);
        stack->endAddAnnotation();
        stack->undo();
        QSignalSpy hints(stack, &DocumentCommandStack::toolSwitchHint);
        stack->redo();
        QCOMPARE(hints.size(), 1);
        QCOMPARE(hints.first().first().value<Tool>(), Tool::Pen);
    }

    void currentToolTypeNotifiesChangesOnly()
    {
        auto document = makeDocument();
        DocumentCommandStack* stack = document->commandStack();
        QSignalSpy changed(stack, &DocumentCommandStack::currentToolTypeChanged);
        stack->setCurrentToolType(Tool::Select);
        stack->setCurrentToolType(Tool::Text);
        stack->setCurrentToolType(Tool::Text);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(stack->property("currentToolType").value<Tool>(), Tool::Text);
    }

    void pushesFromUndoHandlersAreDroppedUntilTheUndoEnds()
    {
        auto document = makeDocument();
        DocumentCommandStack* stack = document->commandStack();
        stack->changeSelection({}, {QStringLiteral("a")});
        // A push inside a running undo would cut off the step being undone, which still has to be
        // redoable. The rotation is dropped: the count stays 1 and the frame unturned.
        connect(stack, &DocumentCommandStack::selectionChangeRequested, stack, [stack] { stack->rotateFrame(true); });
        stack->undo();
        QCOMPARE(stack->undoStack()->count(), 1);
        QCOMPARE(document->frameRotation(), 0);
        stack->disconnect(stack);

        const QString id = document->addAnnotation(QStringLiteral("rectangle"), {});
        stack->removeAnnotations({id});
        // This signal arrives when the undo is over, so the rotation it triggers is carried out.
        connect(stack, &DocumentCommandStack::annotationAdded, stack, [stack] { stack->rotateFrame(true); });
        stack->undo();
        QCOMPARE(document->frameRotation(), 90);
    }

    void emptyStackUndoChangesNothing()
    {
        auto document = makeDocument();
        DocumentCommandStack* stack = document->commandStack();
        QSignalSpy index(stack, &DocumentCommandStack::undoIndexChanged);
        QSignalSpy hints(stack, &DocumentCommandStack::toolSwitchHint);
        stack->undo();
        stack->redo();
        QVERIFY(!stack->isDirty());
        QCOMPARE(index.size(), 0);
        QCOMPARE(hints.size(), 0);
    }

    void undoLimitComesFromTheSettings()
    {
        SettingsManager::instance()->setUndoStackLimit(3);
        auto limited = makeDocument();
        SettingsManager::instance()->setUndoStackLimit(7);
        DocumentCommandStack* stack = limited->commandStack();
        QCOMPARE(stack->undoStack()->undoLimit(), 3);
        for (int i = 0; i < 5; ++i)
            stack->rotateFrame(true);
        QCOMPARE(stack->undoStack()->count(), 3);
        while (stack->undoStack()->canUndo())
            stack->undo();
        // Five quarter turns leave the frame at 90 degrees. Three undos take it back to 180, the
        // two turns whose steps were dropped.
        QCOMPARE(limited->frameRotation(), 180);
        QCOMPARE(makeDocument()->commandStack()->undoStack()->undoLimit(), 7);
    }

    void toolHintsFollowStepsShiftedByTheLimit()
    {
        SettingsManager::instance()->setUndoStackLimit(2);
        auto document = makeDocument();
        DocumentCommandStack* stack = document->commandStack();
        const QList<Tool> tools{Tool::Pen, Tool::Arrow, Tool::Text};
        for (Tool tool : tools) {
            stack->setCurrentToolType(tool);
            stack->rotateFrame(true);
        }
        QSignalSpy hints(stack, &DocumentCommandStack::toolSwitchHint);
        stack->undo();
        // Pen's step was dropped, so the step left on top is the second one pushed. Tools looked
        // up by the old positions would give Pen.
        QCOMPARE(hints.last().first().value<Tool>(), Tool::Arrow);
    }

private:
    QTemporaryDir m_folders;
};

QTEST_MAIN(TestCommandStackHistory)
#include "tst_commandstackhistory.moc"
