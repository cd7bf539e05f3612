/*
 * Drives a real window manager through opening, closing, prompting, saving and flashing, and
 * judges the outcome by signals, log lines, the editor's properties and the list of open
 * documents. A test builds its own DocumentShell, takes the manager from it, puts a document in
 * the editor, then calls the manager or clicks a button of the close dialog. The file dialog is
 * replaced by a lambda wherever a test reaches it. Part of a close finishes in the event loop, so
 * tests flush deferred deletes or wait before they check that something went or stayed away. The
 * settings singleton outlives the fixtures, which is why performance mode is reset before every
 * test.
 */
#include "documentserializer.h"
#include "documentshelltestsupport.h"
#include "settingsmanager.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>

using WindowType = WindowManager::WindowType;
using Mode = NativeFileDialog::Mode;

namespace {

// Reads the root's "document" property whether or not the window is visible, so a hidden editor
// can still report one. A null editor, a missing property and an empty one all give null.
QObject* shownDocument(QObject* editor)
{
    return editor ? editor->property("document").value<QObject*>() : nullptr;
}

// Whether the editor's close dialog is open.
bool promptShown(QWindow* editor)
{
    // The dialog is looked up by object name below the editor. A null editor or a dialog that
    // isn't found counts as closed, so the negative checks also work once the editor has gone.
    const QObject* dialog = editor ? editor->findChild<QObject*>(QStringLiteral("unsavedChangesDialog")) : nullptr;
    return dialog && dialog->property("visible").toBool();
}

// Shows the document in the fixture's editor: the editor once it is exposed, else null.
QWindow* showExposed(DocumentShell& fixture, Document* document)
{
    fixture.shell.manager->showDocumentInEditor(document, QRect());
    QWindow* editor = DocumentShell::editorRoot();
    // Clicks on the dialog need a window that is really up. A timeout gives null, so callers
    // verify the result before they use it.
    return QTest::qWaitForWindowExposed(editor) ? editor : nullptr;
}

// One open or save dialog the window manager asked for.
struct DialogRequest
{
    // Requests are built by aggregate initialisation in this field order, which matches the dialog
    // callback's parameters. The last three share one type, so swapping two of them would still
    // compile.
    Mode mode;
    QString title;
    QString path;
    QString filter;
};

}

// The editor window's life, the roads that open documents in it and the capture flash, offscreen on
// two screens with real documents in a temporary folder.
class TestEditorLifecycle : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A failure here makes Qt Test skip every test function, so none runs without its folders
        // set up.
        QVERIFY(useDocumentTestFolders(m_config));
    }

    void init()
    {
        // Runs before every test and every data row. The setting lives in a singleton, so a test
        // that turned it on would otherwise pass it on to the next one.
        SettingsManager::instance()->setPerformanceMode(false);
    }

    // With performance mode on, closing hides the root and empties it instead of deleting it, and
    // the next document reuses the same object.
    void performanceModeKeepsOneEditorRoot()
    {
        // Set before the fixture is built, so the manager has the mode from its start.
        SettingsManager::instance()->setPerformanceMode(true);
        DocumentShell fixture;
        WindowManager* manager = fixture.shell.manager.get();
        Document* first = fixture.cleanDocument(QStringLiteral("first"));
        manager->showDocumentInEditor(first, QRect());
        // A QPointer turns null when its object is deleted, which lets the check after the close
        // tell a kept root from a dangling pointer.
        QPointer<QObject> editor = manager->ensureEditorWindow();
        QVERIFY(manager->isDocumentOpenInEditor(first));
        QCOMPARE(asWindow(editor)->title(), first->title());
        auto* canvas = findItem(qobject_cast<QQuickWindow*>(editor.data())->contentItem(), QStringLiteral("zoomableCanvas"));
        // The title alone would not prove that the canvas follows the document, so its image
        // address is compared too.
        QCOMPARE(canvas->property("backgroundImageUrl").toString(), first->captureModel()->imageProviderUrl());

        QSignalSpy destroyed(manager, &WindowManager::editorWindowDestroyed);
        manager->triggerEditorClose(false);
        // Carries out pending deleteLater() calls, so a root merely scheduled for deletion would
        // be gone before the checks below.
        ShellFixture::flushDeletes();
        // The signal reports that the editor went out of use: it comes here even though the root
        // object survives.
        QCOMPARE(destroyed.count(), 1);
        QVERIFY(editor);
        QVERIFY(!asWindow(editor)->isVisible());
        QCOMPARE(shownDocument(editor), nullptr);
        QVERIFY(!fixture.documents.documents().contains(first));

        Document* second = fixture.cleanDocument(QStringLiteral("second"));
        manager->showDocumentInEditor(second, QRect());
        // The second document must land in the very same object, not in an equal new one.
        QCOMPARE(manager->ensureEditorWindow(), editor.data());
        // A kept editor that is hidden shows no document, whatever its property holds.
        asWindow(editor)->hide();
        QCOMPARE(shownDocument(editor), second);
        QVERIFY(!manager->isDocumentOpenInEditor(second));

        manager->prewarmEditorWindow();
        QCOMPARE(fixture.shell.managerLineCount("Editor window already exists, skipping prewarm"), 1);
        QCOMPARE(fixture.shell.managerLineCount("Created Editor window instance"), 1);
        // The window was hidden twice, but the direct hide() above bypasses the manager, so just
        // the close is logged.
        QCOMPARE(fixture.shell.managerLineCount("Editor window hidden (performance mode on)"), 1);
    }

    // The counterpart with performance mode off: the root is deleted after a close, and the next
    // document gets a new one.
    void withoutPerformanceModeTheRootGoes()
    {
        DocumentShell fixture;
        WindowManager* manager = fixture.shell.manager.get();
        Document* first = fixture.cleanDocument(QStringLiteral("first"));
        manager->showDocumentInEditor(first, QRect());
        QPointer<QObject> editor = manager->ensureEditorWindow();

        // Both spies start after the editor is shown, so the changes caused by opening it aren't
        // counted.
        QSignalSpy activeChanges(manager, &WindowManager::editorActiveChanged);
        QSignalSpy destroyed(manager, &WindowManager::editorWindowDestroyed);
        manager->triggerEditorClose(false);
        // Checked before any event runs: the signal comes within the close call, while the root's
        // deletion may wait for the flush below.
        QCOMPARE(destroyed.count(), 1);
        QVERIFY(activeChanges.count() >= 1);
        ShellFixture::flushDeletes();
        QVERIFY(editor.isNull());
        QVERIFY(!manager->isDocumentOpenInEditor(first));
        QVERIFY(!manager->editorActive());

        Document* second = fixture.cleanDocument(QStringLiteral("second"));
        manager->showDocumentInEditor(second, QRect());
        QCOMPARE(fixture.shell.managerLineCount("Created Editor window instance"), 2);
        QVERIFY(manager->isDocumentOpenInEditor(second));
        // Two opens stand against one close because the second editor is still up at this point.
        QCOMPARE(fixture.shell.analytics.openedViews(), (QStringList{"Editor", "Editor"}));
        QCOMPARE(fixture.shell.analytics.closedViews(), QStringList{"Editor"});
    }

    // Prewarming makes a hidden editor, but no longer does so once the preview folder's prewarm
    // has run.
    void prewarmCreatesTheEditorOnlyBeforeTheInitialPrewarm()
    {
        DocumentShell fixture;
        WindowManager* manager = fixture.shell.manager.get();
        manager->prewarmEditorWindow();
        QWindow* editor = DocumentShell::editorRoot();
        QVERIFY(editor && !editor->isVisible());
        // Its size limits follow the screen it is on.
        QCOMPARE(editor->minimumSize(), QSize(900, 600));
        QCOMPARE(editor->maximumSize(), QSize(1920, 1080));
        // The test relies on a second screen of 1280x1024. The maximum must shrink from 1920x1080
        // as soon as the window moves there, without being shown.
        editor->setScreen(QGuiApplication::screens().at(1));
        QCOMPARE(editor->maximumSize(), QSize(1280, 1024));
        // The root must go first: if it stayed, the next prewarm would stop at the existing window
        // and never reach the check for the initial prewarm.
        manager->destroyEditorWindow();
        ShellFixture::flushDeletes();

        // This call is what marks the initial prewarm as done, so it has to come before the second
        // editor prewarm.
        manager->prewarmPreviewFolderWindow();
        manager->prewarmEditorWindow();
        QCOMPARE(DocumentShell::editorRoot(), nullptr);
        QCOMPARE(fixture.shell.managerLineCount("Initial prewarm already ran, skipping editor prewarm"), 1);
    }

    // The editor's prompt holds the action until it is answered: saving or discarding closes the editor
    // and the action runs where the editor stood; cancelling drops it, and a later close runs nothing.
    void anAnsweredPromptDecidesTheAction_data()
    {
        // The button column holds the object name that clickItem() looks for, and runs is how
        // often the held action must have run by the end.
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("runs");
        QTest::newRow("save") << "confirmSaveButton" << 1;
        QTest::newRow("discard") << "confirmButton" << 1;
        QTest::newRow("cancel") << "cancelButton" << 0;
    }

    void anAnsweredPromptDecidesTheAction()
    {
        QFETCH(QString, button);
        QFETCH(int, runs);
        DocumentShell fixture;
        WindowManager* manager = fixture.shell.manager.get();
        Document* dirty = fixture.dirtyDocument(QStringLiteral("dirty"));
        QWindow* editor = showExposed(fixture, dirty);
        QVERIFY(editor);
        // Taken while the window still exists, to compare with the place the manager hands out
        // after the close.
        const QRect geometry = editor->geometry();

        int ran = 0;
        manager->runAfterEditorClose([&ran] { ++ran; });
        // The call returned with the editor still up: the action waits on the prompt and does not
        // block the caller.
        QVERIFY(editor->isVisible());
        QVERIFY(promptShown(editor));

        QSignalSpy destroyed(manager, &WindowManager::editorWindowDestroyed);
        QVERIFY(clickItem(editor, button));
        if (button == "cancelButton") {
            QTRY_VERIFY(!promptShown(editor));
            QVERIFY(editor->isVisible());
            // The document is still dirty after Cancel, so a new close asks again. Discarding this
            // time brings the cancel row to the same end state as the others, and the shared
            // checks below hold for it.
            manager->triggerEditorClose(false);
            QVERIFY(promptShown(editor));
            QVERIFY(clickItem(editor, QStringLiteral("confirmButton")));
        }
        QTRY_COMPARE_WITH_TIMEOUT(destroyed.count(), 1, 10000);
        // Gives a queued action time to run, so a count of 0 after Cancel isn't just an early look
        // and a second run in the other rows would show.
        QTest::qWait(300);
        QCOMPARE(ran, runs);
        // The place is kept for the action that follows a close. In the cancel row that action was
        // dropped, so the later plain close must leave a null rectangle.
        QCOMPARE(manager->takeCaptureEditorGeometry(), runs == 1 ? geometry : QRect());
        QVERIFY(!fixture.documents.documents().contains(dirty));
        if (button == "confirmSaveButton")
            QVERIFY(QFile::exists(fixture.folder.filePath(QStringLiteral("dirty.kescapture"))));
    }

    // A capture that asked the editor to close while its document saves: a save that lands within the
    // dialog's grace period closes the editor without asking and the capture runs; a slower one opens
    // the dialog, whose Cancel drops the capture.
    void aCloseWaitingForASave_data()
    {
        QTest::addColumn<int>("saveMs");
        QTest::addColumn<int>("runs");
        QTest::newRow("save lands in 100 ms") << 100 << 1;
        QTest::newRow("save outlasts the wait") << 1500 << 0;
    }

    void aCloseWaitingForASave()
    {
        QFETCH(int, saveMs);
        QFETCH(int, runs);
        DocumentShell fixture;
        WindowManager* manager = fixture.shell.manager.get();
        Document* saving = fixture.dirtyDocument(QStringLiteral("saving"));
        manager->showDocumentInEditor(saving, QRect());
        QWindow* editor = DocumentShell::editorRoot();
        QVERIFY(QTest::qWaitForWindowExposed(editor));
        // The delay reaches the save through the environment. It is removed right after
        // saveAsync(), so it has to be read during that call and does not slow later saves.
        qputenv("KESTRELIO_DEBUG_POSTCAPTURE_DELAY_MS", QByteArray::number(saveMs));
        saving->saveAsync();
        qunsetenv("KESTRELIO_DEBUG_POSTCAPTURE_DELAY_MS");
        // Without a save under way the test would exercise the ordinary unsaved-changes prompt
        // instead.
        QVERIFY(saving->isSaving());

        int started = 0;
        QSignalSpy destroyed(manager, &WindowManager::editorWindowDestroyed);
        manager->runAfterEditorClose([&started] { ++started; });
        // Right after the request the close is neither done nor asked about: it waits for the
        // save.
        QVERIFY(!promptShown(editor));
        QVERIFY(editor->isVisible());
        if (runs == 1) {
            QTRY_COMPARE_WITH_TIMEOUT(started, 1, 5000);
            QCOMPARE(destroyed.count(), 1);
            // editorRoot() may be null by now, which promptShown() takes as no prompt.
            QVERIFY(!promptShown(DocumentShell::editorRoot()));
            QVERIFY(!fixture.documents.documents().contains(saving));
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(promptShown(editor), 5000);
        QVERIFY(clickItem(editor, QStringLiteral("cancelButton")));
        // The save outlives the cancelled prompt. Once it has landed nothing is unsaved, so the
        // next close goes through without a click.
        QTRY_VERIFY(!saving->isSaving());
        manager->triggerEditorClose(false);
        QTRY_COMPARE(destroyed.count(), 1);
        // The dropped action would run from the event loop if it were still held, so the loop gets
        // a moment before the count is checked.
        QTest::qWait(50);
        QCOMPARE(started, 0);
    }

    // A clean document needs no prompt, yet the action still runs later from the event loop and
    // not inside the call.
    void anAcceptedCloseRunsTheActionAndRemembersThePlace()
    {
        DocumentShell fixture;
        WindowManager* manager = fixture.shell.manager.get();
        manager->showDocumentInEditor(fixture.cleanDocument(QStringLiteral("clean")), QRect());
        const QRect geometry = DocumentShell::editorRoot()->geometry();

        int runs = 0;
        manager->runAfterEditorClose([&runs] { ++runs; });
        // Still 0 here: the caller gets control back before its action runs.
        QCOMPARE(runs, 0);
        QTRY_COMPARE(runs, 1);
        QCOMPARE(manager->takeCaptureEditorGeometry(), geometry);
        // Taking the place also clears it, so a second call gives a null rectangle and a later
        // capture can't reuse an old position.
        QCOMPARE(manager->takeCaptureEditorGeometry(), QRect());
    }

    // Opening the path of the current document shows it again without reading the file, while
    // another path loads once and becomes current.
    void reopeningTheCurrentDocumentDoesNotLoadItAgain()
    {
        DocumentShell fixture;
        WindowManager* manager = fixture.shell.manager.get();
        Document* current = fixture.cleanDocument(QStringLiteral("current"));
        // The spy is made after the document, so whatever it took to set that up isn't counted.
        QSignalSpy loads(&fixture.documents, &DocumentManager::documentLoaded);
        QSignalSpy opened(manager, &WindowManager::editorOpenedForDocument);
        // The rectangle is that of the second screen, which starts where the 1920 wide first one
        // ends.
        manager->openDocumentOnScreen(current->filePath(), QRect(1920, 0, 1280, 1024));
        QCOMPARE(loads.count(), 0);
        QCOMPARE(opened.count(), 1);
        QVERIFY(manager->isDocumentOpenInEditor(current));

        const QString other = fixture.savedFile(QStringLiteral("other"));
        manager->openDocumentOnScreen(other, QRect());
        QCOMPARE(loads.count(), 1);
        QCOMPARE(fixture.documents.currentDocument()->filePath(), other);
        QVERIFY(manager->isDocumentOpenInEditor(fixture.documents.currentDocument()));
    }

    // A cancelled dialog must leave no request behind that a later close of the editor could set
    // off.
    void cancellingTheOpenDialogLeavesNothingPending()
    {
        DocumentShell fixture;
        WindowManager* manager = fixture.shell.manager.get();
        QList<DialogRequest> requests;
        // Stands in for the native dialog and records what was asked. The null string it returns
        // means that the user cancelled.
        manager->setFileDialog([&requests](Mode mode, const QString& title, const QString& path, const QString& filter) {
            requests.append({mode, title, path, filter});
            return QString();
        });
        QSignalSpy aboutToOpen(manager, &WindowManager::blockingNativeDialogAboutToOpen);
        QSignalSpy closed(manager, &WindowManager::blockingNativeDialogClosed);
        QSignalSpy openRequests(manager, &WindowManager::openDocumentRequested);
        manager->openDocument(QString());
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().mode, Mode::Open);
        QCOMPARE(requests.first().title, QStringLiteral("Open"));
        // No folder was passed to openDocument(), so the dialog starts in the default captures
        // folder.
        QCOMPARE(requests.first().path, DocumentSerializer::getDefaultCapturesDirectory());
        // Just the start of the filter is pinned, so further file types can be added behind it
        // without breaking the test.
        QVERIFY(requests.first().filter.startsWith("All supported files (*.kescapture *.png"));
        QCOMPARE(aboutToOpen.count(), 1);
        // The closing signal must come after a cancel too, so that a listener which reacted to the
        // opening one is released.
        QCOMPARE(closed.count(), 1);

        // The next time an editor goes, nothing was waiting for it.
        manager->showDocumentInEditor(fixture.cleanDocument(QStringLiteral("clean")), QRect());
        manager->triggerEditorClose(false);
        QTest::qWait(20);
        // Still the one request from before: the close did not bring up the dialog again.
        QCOMPARE(requests.size(), 1);
        QCOMPARE(openRequests.count(), 0);
    }

    // Fixes the order of events: the dialog shows while the editor is up, the editor goes once a
    // file is chosen, and the open request follows.
    void aChosenFileOpensOnlyOnceTheEditorHasGone()
    {
        DocumentShell fixture;
        WindowManager* manager = fixture.shell.manager.get();
        Document* clean = fixture.cleanDocument(QStringLiteral("clean"));
        manager->showDocumentInEditor(clean, QRect());
        const QString chosen = fixture.savedFile(QStringLiteral("chosen"));
        // The dialog callback and the signal handler write to one list, so their order can be
        // compared as well as their number.
        QStringList events;
        manager->setFileDialog([&](Mode, const QString&, const QString&, const QString&) {
            events.append(manager->isDocumentOpenInEditor(clean) ? "dialog over the editor" : "dialog");
            return chosen;
        });
        connect(manager, &WindowManager::openDocumentRequested, this, [&](const QString& path) {
            // Both views must agree: the manager no longer counts the document as open, and the
            // root, if there is one, holds none.
            const bool editorGone = !manager->isDocumentOpenInEditor(clean) && shownDocument(DocumentShell::editorRoot()) == nullptr;
            events.append((editorGone ? "open after the editor " : "open ") + path);
        });
        QSignalSpy destroyed(manager, &WindowManager::editorWindowDestroyed);
        manager->openDocument(fixture.folder.path());
        // Nothing is awaited before this check, so with a clean document the whole sequence has to
        // finish inside openDocument().
        QCOMPARE(events, (QStringList{"dialog over the editor", "open after the editor " + chosen}));
        QCOMPARE(destroyed.count(), 1);
        // The editor went without its closing routine: the document is no longer shown but stays open.
        QVERIFY(!manager->isDocumentOpenInEditor(clean));
        QVERIFY(fixture.documents.documents().contains(clean));
    }

    // With unsaved changes on show, the prompt comes before the file dialog, so nobody picks a
    // file for an open that may yet be cancelled.
    void aDirtyDocumentInTheEditorGatesTheOpenDialog()
    {
        DocumentShell fixture;
        WindowManager* manager = fixture.shell.manager.get();
        Document* dirty = fixture.dirtyDocument(QStringLiteral("dirty"));
        QWindow* editor = showExposed(fixture, dirty);
        QVERIFY(editor);
        int dialogs = 0;
        manager->setFileDialog([&dialogs](Mode, const QString&, const QString&, const QString&) {
            ++dialogs;
            return QString();
        });
        manager->openDocument(fixture.folder.path());
        QCOMPARE(dialogs, 0);
        QVERIFY(promptShown(editor));
        QVERIFY(shellLines(fixture).contains("Current document is dirty, closing before open"));
        // The prompt holds the request: discarding closes the editor, and the dialog shows then.
        QVERIFY(clickItem(editor, QStringLiteral("confirmButton")));
        QTRY_COMPARE(dialogs, 1);
        QVERIFY(!fixture.documents.documents().contains(dirty));
    }

    // Every road to a file that must first close the editor goes on once its prompt is answered with
    // "Discard and close": the open-file dialog, a handed-over path, a recent capture from the tray, and
    // the preview folder's Edit with its screen.
    void aDiscardingPromptLetsEveryOpenGoOn_data()
    {
        QTest::addColumn<QString>("road");
        QTest::newRow("open-file dialog") << "dialog";
        QTest::newRow("handed-over path") << "handed over";
        QTest::newRow("tray's recent captures") << "recent";
        QTest::newRow("preview folder's Edit") << "folder";
    }

    void aDiscardingPromptLetsEveryOpenGoOn()
    {
        QFETCH(QString, road);
        DocumentShell fixture;
        WindowManager* manager = fixture.shell.manager.get();
        Document* dirty = fixture.dirtyDocument(QStringLiteral("dirty"));
        QWindow* editor = showExposed(fixture, dirty);
        QVERIFY(editor);
        const QString wanted = fixture.savedFile(QStringLiteral("wanted"));
        manager->setFileDialog([&wanted](Mode, const QString&, const QString&, const QString&) { return wanted; });
        QSignalSpy openRequests(manager, &WindowManager::openDocumentRequested);
        // The last two roads share one call and differ in the screen rectangle. With a null one
        // the manager emits openDocumentRequested; with a valid one it opens the document in the
        // editor itself.
        if (road == "dialog")
            manager->openDocument(fixture.folder.path());
        else if (road == "handed over")
            manager->openFileDocument(wanted);
        else
            manager->openDocumentOnScreen(wanted, road == "folder" ? QRect(0, 0, 1920, 1080) : QRect());
        QVERIFY(promptShown(editor));
        QCOMPARE(openRequests.count(), 0);

        QVERIFY(clickItem(editor, QStringLiteral("confirmButton")));
        if (road == "folder") {
            // The current document may be null while the old one is being discarded, so it is
            // tested before its path is read on every poll.
            QTRY_VERIFY(fixture.documents.currentDocument() && fixture.documents.currentDocument()->filePath() == wanted);
            QVERIFY(manager->isDocumentOpenInEditor(fixture.documents.currentDocument()));
        } else {
            QTRY_COMPARE(openRequests.count(), 1);
            QCOMPARE(openRequests.first().first().toString(), wanted);
        }
        QVERIFY(!fixture.documents.documents().contains(dirty));
    }

    // A file handed over while the current document has unsaved changes.
    void aHandedOverFileWithADirtyDocument_data()
    {
        // The last column is compared with the signal count straight after the call: 1 means the
        // file was passed on at once, 0 that it waits behind the prompt. Unsaved changes hold it
        // up just where a visible editor shows them.
        QTest::addColumn<QString>("editor");
        QTest::addColumn<int>("openedAtOnce");
        QTest::newRow("no editor") << "none" << 1;
        QTest::newRow("kept hidden editor") << "kept" << 1;
        QTest::newRow("editor showing the document") << "visible" << 0;
    }

    void aHandedOverFileWithADirtyDocument()
    {
        QFETCH(QString, editor);
        QFETCH(int, openedAtOnce);
        SettingsManager::instance()->setPerformanceMode(editor == "kept");
        DocumentShell fixture;
        WindowManager* manager = fixture.shell.manager.get();
        // Showing and closing a clean document leaves the hidden root that performance mode keeps.
        // The dirty document made afterwards is never shown in it.
        if (editor == "kept") {
            manager->showDocumentInEditor(fixture.cleanDocument(QStringLiteral("earlier")), QRect());
            manager->triggerEditorClose(false);
            QVERIFY(DocumentShell::editorRoot() && !DocumentShell::editorRoot()->isVisible());
        }
        Document* dirty = fixture.dirtyDocument(QStringLiteral("dirty"));
        if (editor == "visible")
            manager->showDocumentInEditor(dirty, QRect());

        QSignalSpy openRequests(manager, &WindowManager::openDocumentRequested);
        const QString handedOver = fixture.savedFile(QStringLiteral("handed"));
        manager->openFileDocument(handedOver);
        QCOMPARE(openRequests.count(), openedAtOnce);
        if (openedAtOnce)
            QCOMPARE(openRequests.first().first().toString(), handedOver);
        QVERIFY(fixture.documents.documents().contains(dirty));
        if (editor == "visible") {
            QVERIFY(promptShown(DocumentShell::editorRoot()));
            QVERIFY(shellLines(fixture).contains("Current document is dirty, closing before opening file"));
        }
        // Whatever closes later, the handed-over file is not opened a second time.
        manager->showDocumentInEditor(fixture.cleanDocument(QStringLiteral("later")), QRect());
        manager->destroyEditorWindow();
        QCOMPARE(openRequests.count(), openedAtOnce);
    }

    // Files handed over while the prompt that a first one brought is up wait behind it, a copy of one
    // waiting merged: "Discard and close" opens them all in their order; "Keep working" drops them all,
    // and a later close brings none back.
    void filesHandedOverDuringThePromptWaitInTurn_data()
    {
        // The opened column holds bare names because the full paths depend on the fixture's
        // folder, which does not exist yet when the rows are built.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("opened");
        QTest::newRow("Discard and close") << "confirmButton" << QStringList{"first", "second", "third"};
        QTest::newRow("Keep working") << "cancelButton" << QStringList{};
    }

    void filesHandedOverDuringThePromptWaitInTurn()
    {
        QFETCH(QString, button);
        QFETCH(QStringList, opened);
        DocumentShell fixture;
        WindowManager* manager = fixture.shell.manager.get();
        Document* dirty = fixture.dirtyDocument(QStringLiteral("dirty"));
        QWindow* editor = showExposed(fixture, dirty);
        QVERIFY(editor);
        QSignalSpy openRequests(manager, &WindowManager::openDocumentRequested);
        QStringList paths;
        for (const QString& name : {QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")})
            paths.append(fixture.savedFile(name));
        // Five files are handed over in the order first, second, first, third, second. The repeats
        // neither add an entry nor move one, so three wait: first, second, third.
        for (const QString& path : {paths.at(0), paths.at(1), paths.at(0), paths.at(2), paths.at(1)})
            manager->openFileDocument(path);
        QVERIFY(promptShown(editor));
        QCOMPARE(openRequests.count(), 0);

        QVERIFY(clickItem(editor, button));
        QStringList expected;
        // Turns a name into its path by position: "second" has index 1 and so gives paths.at(1).
        for (const QString& name : std::as_const(opened))
            expected.append(paths.at(QStringList{"first", "second", "third"}.indexOf(name)));
        // Reads the spy afresh on every call, as QTRY_COMPARE evaluates it again until the lists
        // match or time runs out.
        const auto requested = [&openRequests] {
            QStringList requestedPaths;
            for (const QList<QVariant>& request : std::as_const(openRequests))
                requestedPaths.append(request.first().toString());
            return requestedPaths;
        };
        QTRY_COMPARE(requested(), expected);
        if (opened.isEmpty()) {
            // After "Keep working" the document is still dirty, so this close prompts again.
            // Discarding now must not bring back the files dropped earlier.
            manager->triggerEditorClose(false);
            QTRY_VERIFY(promptShown(editor));
            QVERIFY(clickItem(editor, QStringLiteral("confirmButton")));
            QTRY_VERIFY(!fixture.documents.documents().contains(dirty));
        }
        QTest::qWait(100);
        // Compared again after the wait, because an empty list matches at once above and a late or
        // doubled request would show only now.
        QCOMPARE(requested(), expected);
    }

    // The editor made ahead of the first open, never shown and holding no document, is the one the first
    // handed-over file opens in: it is neither destroyed nor waited for.
    void aHandedOverFileOpensInTheEditorMadeAhead()
    {
        DocumentShell fixture;
        WindowManager* manager = fixture.shell.manager.get();
        manager->prewarmEditorWindow();
        // Kept as a QPointer, so a deletion at any later step shows as null.
        const QPointer<QWindow> madeAhead = DocumentShell::editorRoot();
        QVERIFY(madeAhead && !madeAhead->isVisible());

        QSignalSpy destroyed(manager, &WindowManager::editorWindowDestroyed);
        QSignalSpy openRequests(manager, &WindowManager::openDocumentRequested);
        const QString handedOver = fixture.savedFile(QStringLiteral("handed"));
        manager->openFileDocument(handedOver);
        QCOMPARE(openRequests.count(), 1);
        QCOMPARE(openRequests.first().first().toString(), handedOver);
        QCOMPARE(destroyed.count(), 0);

        // The signal merely asks for the file to be opened. The test plays the listener's part by
        // loading the document and showing it.
        Document* loaded = fixture.documents.loadDocument(handedOver);
        QVERIFY(loaded);
        manager->showDocumentInEditor(loaded, QRect());
        // Lets a pending deletion of the root take effect before it is checked.
        QTest::qWait(20);
        QVERIFY(madeAhead);
        QCOMPARE(DocumentShell::editorRoot(), madeAhead.data());
        QVERIFY(manager->isDocumentOpenInEditor(loaded));
    }

    // Without a valid selection the document counts as 1920x1080, and the window size follows from
    // that and from the screen's limit.
    void aCaptureWithoutSelectionOpensSizedForFullHd()
    {
        DocumentShell fixture;
        WindowManager* manager = fixture.shell.manager.get();
        // Puts the cursor on the first screen, whose 1920x1080 sets the limit expected below.
        QCursor::setPos(QPoint(400, 300));
        Document* created = fixture.documents.createDocument();
        QVERIFY(!created->captureModel()->selectionMask().isValid());
        manager->showDocumentInEditor(created, QRect());
        QVERIFY(shellLines(fixture).contains(QStringLiteral("Showing editor for document: \"%1\" (1920x1080)").arg(created->title())));
        // The desired size is 1.3 times the document: 1920 gives 2496 and 1080 gives 1404. The
        // limit is nine tenths of the screen: 1728 and 972. Both sides exceed it, so the window
        // takes the limit.
        QVERIFY(shellLines(fixture).contains("Setting window size: 1728x972 (desired: 2496x1404, max: 1728x972)"));
        QCOMPARE(DocumentShell::editorRoot()->size(), QSize(1728, 972));
    }

    // A new flash takes the hold from the previous one, and a flash's timer closes its document
    // only if that document is still the one held.
    void theCaptureFlashHoldsOneDocumentAtATime()
    {
        DocumentShell fixture;
        WindowManager* manager = fixture.shell.manager.get();
        Document* first = fixture.cleanDocument(QStringLiteral("first"));
        Document* second = fixture.cleanDocument(QStringLiteral("second"));
        QSignalSpy flashes(manager, &WindowManager::captureFlashRequested);
        // A flash without a document must emit nothing: three calls are made and the count below
        // is 2.
        manager->showCaptureFlash(nullptr, QStringLiteral("none"), QRect());
        QElapsedTimer clock;
        clock.start();
        manager->showCaptureFlash(first, QStringLiteral("Capture copied"), QRect(0, 0, 1920, 1080));
        QTest::qWait(1500);
        manager->showCaptureFlash(second, QStringLiteral("Capture copied"), QRect(1920, 0, 1280, 1024));
        QCOMPARE(flashes.count(), 2);
        QCOMPARE(flashes.last().at(2).toRect(), QRect(1920, 0, 1280, 1024));
        QVERIFY(!manager->isDocumentHeldByFlash(first));
        QVERIFY(manager->isDocumentHeldByFlash(second));

        // Between the two timers: the first found the second document held and closed nothing.
        QTest::qWait(int(3750 - clock.elapsed()));
        QVERIFY(fixture.documents.documents().contains(first));
        QVERIFY(fixture.documents.documents().contains(second));
        // The second closes its document.
        QTRY_VERIFY(!fixture.documents.documents().contains(second));
        // The first document lost its hold before its timer fired, so nothing closes it even after
        // the second has gone.
        QVERIFY(fixture.documents.documents().contains(first));
        QVERIFY(!manager->isDocumentHeldByFlash(second));
    }

    void theFlashLeavesWhatItCannotClose_data()
    {
        QTest::addColumn<QString>("state");
        QTest::newRow("unsaved changes") << "dirty";
        QTest::newRow("shown in the editor") << "shown";
    }

    void theFlashLeavesWhatItCannotClose()
    {
        QFETCH(QString, state);
        DocumentShell fixture;
        WindowManager* manager = fixture.shell.manager.get();
        Document* document = state == "dirty" ? fixture.dirtyDocument(QStringLiteral("held"))
                                              : fixture.cleanDocument(QStringLiteral("held"));
        manager->showCaptureFlash(document, QStringLiteral("Capture copied"), QRect());
        // Does what a click on the flash does: the document moves to the editor while the flash's
        // timer is still due.
        if (state == "shown")
            manager->openFlashDocumentInEditor(document);
        // Leaving a document alone gives no signal to wait for, so the test sits out a fixed time
        // longer than the flash's timer.
        QTest::qWait(3200);
        QVERIFY(fixture.documents.documents().contains(document));
        QCOMPARE(manager->isDocumentOpenInEditor(document), state == "shown");
    }

    void aFlashClickWithoutADocumentDoesNothing()
    {
        DocumentShell fixture;
        WindowManager* manager = fixture.shell.manager.get();
        QSignalSpy opened(manager, &WindowManager::editorOpenedForDocument);
        manager->openFlashDocumentInEditor(nullptr);
        // The parameter takes any QObject. The document manager is one but not a Document, so it
        // must be ignored just like null.
        manager->openFlashDocumentInEditor(&fixture.documents);
        QCOMPARE(opened.count(), 0);
        QCOMPARE(DocumentShell::editorRoot(), nullptr);
    }

private:
    static QStringList shellLines(const DocumentShell& fixture) { return fixture.shell.managerLines(); }

    // A member, so that the folder lasts for all tests; QTemporaryDir removes it when the test
    // object is destroyed.
    QTemporaryDir m_config;
};

QTEST_MAIN(TestEditorLifecycle)
#include "tst_editorlifecycle.moc"
