/*
 * Checks the windows that ask the user something: where they open, when they hide and come back,
 * and that a repeated request reuses the same window. Test bodies create a DocumentShell, place
 * the mouse pointer, call the window manager and then find the resulting window by its title. The
 * pointer's position often decides the screen, so it has to be set before the call that opens a
 * window. The region shortcut lives in the shared settings and outlasts a single test, so the
 * tests that depend on it set it first.
 */
#include "annotationfactory.h"
#include "capturelifecycle.h"
#include "documentshelltestsupport.h"
#include "hotkeyids.h"
#include "settingsmanager.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>

using WindowType = WindowManager::WindowType;

namespace {

// These titles are the keys by which the tests find the windows, so they have to match the titles
// shown in the user interface exactly.
const QString kQuitTitle = QStringLiteral("Quit Kestrelio");
const QString kErrorTitle = QStringLiteral("Couldn't open capture");
const QString kFirstCaptureTitle = QStringLiteral("Take your first screenshot");
const QString kNoticeTitle = QStringLiteral("Capture not saved");

// Where centring a window of that size on the screen's full geometry puts its top-left corner.
QPoint centredOn(const QRect& screen, const QSize& size)
{
    // A 400x300 window on the second screen gives (1280 - 400) / 2 = 440 and (1024 - 300) / 2 =
    // 362, so its corner is at (2360, 362). Halves round away from zero: a spare width of 881
    // gives 441, and truncating would be one pixel off.
    return screen.topLeft() + QPoint(int(std::round((screen.width() - size.width()) * 0.5)),
                                     int(std::round((screen.height() - size.height()) * 0.5)));
}

}

// The quit dialog host, the document error dialog and the first-capture prompt, offscreen on two screens:
// 1920x1080 at (0, 0) and 1280x1024 at (1920, 0).
class TestShellPrompts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(UiTest::usePrivateConfig(m_config));
        AnnotationFactory::initialize();
    }

    // The second error arrives after the first was confirmed, and has to reuse the closed window
    // with the new message instead of stacking another one.
    void twoLoadErrorsShareOneDialog()
    {
        DocumentShell fixture;
        // Puts the pointer on the second screen, which is where the position check at the end
        // expects the dialog.
        QCursor::setPos(QPoint(2500, 400));
        fixture.shell.manager->showDocumentLoadError(QStringLiteral("Failed to open ZIP archive"));
        QWindow* dialog = DocumentShell::windowTitled(kErrorTitle);
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->property("message").toString(), QStringLiteral("Failed to open ZIP archive"));
        // A click can be delivered once the window is exposed; being marked visible is not enough
        // for that.
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QVERIFY(clickItem(dialog, QStringLiteral("confirmButton")));
        QTRY_VERIFY(!dialog->isVisible());

        fixture.shell.manager->showDocumentLoadError(QStringLiteral("The file is newer than this version"));
        QCOMPARE(ShellFixture::windowsTitled(kErrorTitle), 1);
        // One window with this title could still be a replacement for the first, so the pointer is
        // compared as well.
        QCOMPARE(DocumentShell::windowTitled(kErrorTitle), dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->property("message").toString(), QStringLiteral("The file is newer than this version"));
        QCOMPARE(dialog->modality(), Qt::ApplicationModal);
        QVERIFY(dialog->flags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(dialog->position(), centredOn(QRect(1920, 0, 1280, 1024), dialog->size()));
    }

    void theQuitDialogOpensOnThePointersScreen_data()
    {
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<QRect>("screen");
        QTest::newRow("first screen") << QPoint(300, 200) << QRect(0, 0, 1920, 1080);
        QTest::newRow("second screen") << QPoint(2500, 900) << QRect(1920, 0, 1280, 1024);
    }

    // Quitting while the editor is already asking about unsaved changes must replace that question
    // with the quit dialog. The dialog follows the pointer, not the editor, which is why the two
    // are put on different screens.
    void theQuitDialogOpensOnThePointersScreen()
    {
        QFETCH(QPoint, pointer);
        QFETCH(QRect, screen);
        DocumentShell fixture;
        WindowManager* manager = fixture.shell.manager.get();
        // The editor stands on the other screen with its own prompt up.
        QCursor::setPos(screen.left() == 0 ? QPoint(2500, 500) : QPoint(500, 500));
        manager->showDocumentInEditor(fixture.dirtyDocument(QStringLiteral("dirty")), QRect());
        QWindow* editor = DocumentShell::editorRoot();
        // With false just the editor is to close, and its own prompt appears. The later call with
        // true means quitting, which brings the separate dialog.
        manager->triggerEditorClose(false);
        QObject* editorPrompt = editor->findChild<QObject*>(QStringLiteral("unsavedChangesDialog"));
        QVERIFY(editorPrompt && editorPrompt->property("visible").toBool());

        QCursor::setPos(pointer);
        manager->triggerEditorClose(true);
        QWindow* dialog = DocumentShell::windowTitled(kQuitTitle);
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->position(), centredOn(screen, dialog->size()));
        // The editor's prompt may take a few turns of the event loop to go away. The editor itself
        // must stay open, as the user has not answered yet.
        QTRY_VERIFY(!editorPrompt->property("visible").toBool());
        QVERIFY(editor->isVisible());
    }

    void theFirstCapturePromptFollowsOnboarding_data()
    {
        QTest::addColumn<QString>("onboarding");
        QTest::addColumn<QString>("regionShortcut");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QRect>("screen");
        QTest::newRow("onboarding finishing") << "finishing" << "Ctrl+Shift+2" << true << QRect(1920, 0, 1280, 1024);
        QTest::newRow("onboarding gone") << "gone" << "Ctrl+Shift+2" << true << QRect(0, 0, 1920, 1080);
        QTest::newRow("no region shortcut") << "gone" << "" << false << QRect();
    }

    // Reaches the prompt in two ways: by finishing onboarding, where it takes over the onboarding
    // window's screen, and by a direct call, where it takes the pointer's screen. Without a region
    // shortcut it stays hidden, as there would be no keys to show.
    void theFirstCapturePromptFollowsOnboarding()
    {
        QFETCH(QString, onboarding);
        QFETCH(QString, regionShortcut);
        QFETCH(bool, shown);
        QFETCH(QRect, screen);
        SettingsManager::instance()->setHotkey(HotkeyIds::RegionCapture, regionShortcut);
        DocumentShell fixture;
        WindowManager* manager = fixture.shell.manager.get();
        if (onboarding == "finishing") {
            QCursor::setPos(QPoint(2500, 500));
            manager->showWindow(WindowType::Onboarding);
            QWindow* window = asWindow(manager->ensureOnboardingWindow());
            QTRY_VERIFY(QRect(1920, 0, 1280, 1024).contains(window->geometry()));
            // Moves the pointer to the first screen after onboarding has opened on the second. A
            // prompt on the second screen then proves that it followed the window and not the
            // pointer.
            QCursor::setPos(QPoint(300, 300));
            // "I agree", then the final section: presses read through its lines, and the press after the
            // last line's 600 ms beat finishes.
            QVERIFY(QMetaObject::invokeMethod(window, "advance"));
            QVERIFY(QMetaObject::invokeMethod(window, "goToStep", Q_ARG(int, 5), Q_ARG(bool, false)));
            QElapsedTimer pressing;
            pressing.start();
            // The number of lines is not fixed here, so it keeps pressing until the window closes.
            // Each wait of 700 ms outlasts the 600 ms beat, and the 30 second limit stops the loop
            // after roughly 42 presses if onboarding does not finish.
            while (window->isVisible() && pressing.elapsed() < 30000) {
                QTest::qWait(700);
                QVERIFY(QMetaObject::invokeMethod(window, "advance"));
            }
        } else {
            QCursor::setPos(QPoint(300, 300));
            manager->showFirstCapturePrompt();
        }
        QWindow* prompt = DocumentShell::windowTitled(kFirstCaptureTitle);
        QVERIFY(prompt);
        // The window is expected to exist in all rows, even where it is not shown. That row has no
        // position to compare and returns below.
        QCOMPARE(prompt->isVisible(), shown);
        if (!shown)
            return;
        QCOMPARE(prompt->position(), centredOn(screen, prompt->size()));
        QVERIFY(prompt->flags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(prompt->flags().testFlag(Qt::FramelessWindowHint));
    }

    // The prompts on screen leave it when a capture starts, so that no grab shows them, and one asked for
    // meanwhile waits; all come back once the capture has ended, however it ends, their questions open.
    void promptsStayOffTheScreenWhileACaptureRuns_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::newRow("completed") << "completed";
        QTest::newRow("cancelled by its lifecycle") << "lifecycle cancelled";
        QTest::newRow("cancelled by the user") << "user cancelled";
        QTest::newRow("code scan closed") << "code scan closed";
    }

    // Goes through two captures. The first covers a prompt asked for while the capture runs and
    // the four ways to end it; the second shows that hiding and restoring also work when repeated.
    void promptsStayOffTheScreenWhileACaptureRuns()
    {
        QFETCH(QString, ending);
        DocumentShell fixture;
        WindowManager* manager = fixture.shell.manager.get();
        CaptureLifecycle lifecycle;
        manager->setCaptureLifecycle(&lifecycle);
        manager->showNotice(kNoticeTitle, QStringLiteral("The folder cannot be written."));
        QWindow* notice = DocumentShell::windowTitled(kNoticeTitle);
        QVERIFY(notice && notice->isVisible());
        // Gives the quit dialog an unsaved document to ask about.
        fixture.dirtyDocument(QStringLiteral("dirty"));
        manager->showQuitDialog();
        QWindow* quit = DocumentShell::windowTitled(kQuitTitle);
        QVERIFY(quit && quit->isVisible());

        // The windows have to be gone as soon as this returns, because the grab may follow at
        // once. The callback is empty, as no grab is made here.
        manager->hideWindowsForCapture([] {});
        QVERIFY(!notice->isVisible());
        QVERIFY(!quit->isVisible());
        // A bare QObject stands for the document being captured. The lifecycle gets the same
        // address in begin and in complete.
        QObject document;
        lifecycle.begin(&document);
        manager->showDocumentLoadError(QStringLiteral("Failed to open ZIP archive"));
        QWindow* error = DocumentShell::windowTitled(kErrorTitle);
        // The error window is created during the capture but held back, so both its existence and
        // its hidden state are checked.
        QVERIFY(error && !error->isVisible());
        QVERIFY(!notice->isVisible());

        // Two endings go through the lifecycle and two are told to the window manager directly.
        // All have to lead to the same restored state.
        if (ending == QLatin1String("completed"))
            QVERIFY(lifecycle.complete(&document));
        else if (ending == QLatin1String("lifecycle cancelled"))
            lifecycle.cancel();
        else if (ending == QLatin1String("user cancelled"))
            manager->notifyCaptureCancelled();
        else
            manager->hideCodeScanWindows();
        QVERIFY(notice->isVisible());
        QVERIFY(quit->isVisible());
        // A window can be visible while the question inside it has been closed, which would leave
        // the user with an empty frame. The inner dialog is therefore checked separately.
        QVERIFY(quit->findChild<QObject*>(QStringLiteral("quitSaveDialog"))->property("visible").toBool());
        QVERIFY(error->isVisible());
        QCOMPARE(notice->property("message").toString(), QStringLiteral("The folder cannot be written."));
        QCOMPARE(error->property("message").toString(), QStringLiteral("Failed to open ZIP archive"));

        // The notice and the load error use the same prompt component, found under the same object
        // name in both windows.
        for (QWindow* prompt : {notice, error})
            QVERIFY(prompt->findChild<QObject*>(QStringLiteral("documentErrorPrompt"))->property("visible").toBool());

        // The next capture puts them aside again.
        manager->hideWindowsForCapture([] {});
        QVERIFY(!notice->isVisible());
        QVERIFY(!error->isVisible());
        lifecycle.begin(&document);
        QVERIFY(lifecycle.complete(&document));
        QVERIFY(notice->isVisible());
        QVERIFY(error->isVisible());
    }

    // Covers three ways for the prompt to go away, using one window throughout. Showing it again
    // after each of the first two also proves that closing it did not destroy it or block it for
    // good.
    void theFirstCapturePromptClosesWhenACaptureStartsOnEscapeOrNotNow()
    {
        SettingsManager::instance()->setHotkey(HotkeyIds::RegionCapture, QStringLiteral("Ctrl+Shift+2"));
        DocumentShell fixture;
        WindowManager* manager = fixture.shell.manager.get();
        manager->showFirstCapturePrompt();
        QWindow* prompt = DocumentShell::windowTitled(kFirstCaptureTitle);
        QVERIFY(prompt->isVisible());
        // The capture window needs a registered root before showWindow can show it, and showing it
        // is what closes the prompt.
        fixture.shell.registerRoot(WindowType::Capture, QStringLiteral("ui/Capture.qml"));
        manager->showWindow(WindowType::Capture);
        QVERIFY(!prompt->isVisible());
        manager->hideWindow(WindowType::Capture);

        manager->showFirstCapturePrompt();
        QCOMPARE(ShellFixture::windowsTitled(kFirstCaptureTitle), 1);
        // Escape goes to the active window, so the test waits for activation here, while the click
        // further down needs just an exposed window.
        QVERIFY(QTest::qWaitForWindowActive(prompt));
        QTest::keyClick(prompt, Qt::Key_Escape);
        QVERIFY(!prompt->isVisible());

        manager->showFirstCapturePrompt();
        QVERIFY(QTest::qWaitForWindowExposed(prompt));
        QVERIFY(clickItem(prompt, QStringLiteral("notNowButton")));
        QVERIFY(!prompt->isVisible());
    }

    // The region shortcut as key caps, modifiers in a fixed order whatever the text's order, as Linux
    // shows them; a glyph is text, an icon names an icon component.
    void theFirstCapturePromptShowsTheShortcutAsKeyCaps_data()
    {
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<QStringList>("faces");
        QTest::newRow("default") << "Meta+Shift+2" << QStringList{"Super", "Shift", "2"};
        QTest::newRow("all modifiers, any order") << "Shift+Alt+Meta+Ctrl+K"
                                                  << QStringList{"Ctrl", "Super", "Alt", "Shift", "K"};
        // "Cmd" is read as Meta, which Linux labels "Super", and the blanks around "Shift" are
        // dropped. The result is the same three faces as for "Meta+Shift+A".
        QTest::newRow("Cmd is Meta") << "Cmd+ Shift +A" << QStringList{"Super", "Shift", "A"};
        QTest::newRow("a named key") << "Space" << QStringList{"Space"};
        QTest::newRow("modifiers only") << "Ctrl+Alt" << QStringList{"Ctrl", "Alt"};
    }

    void theFirstCapturePromptShowsTheShortcutAsKeyCaps()
    {
        QFETCH(QString, shortcut);
        QFETCH(QStringList, faces);
        // A usable shortcut is needed first, because the prompt does not show without one. The
        // row's own shortcut is set once the window is up.
        SettingsManager::instance()->setHotkey(HotkeyIds::RegionCapture, QStringLiteral("Ctrl+Shift+2"));
        DocumentShell fixture;
        fixture.shell.manager->showFirstCapturePrompt();
        auto* prompt = qobject_cast<QQuickWindow*>(DocumentShell::windowTitled(kFirstCaptureTitle));
        QVERIFY(prompt && prompt->isVisible());
        // Changed while the prompt is up, the caps follow at once.
        SettingsManager::instance()->setHotkey(HotkeyIds::RegionCapture, shortcut);
        QStringList shown;
        for (const QVariant& face : prompt->property("captureShortcutKeys").toList()) {
            const QVariantMap record = face.toMap();
            // Icon faces get a prefix, so a cap that shows an icon cannot pass for one that shows
            // a text of the same name.
            shown.append(record.contains("icon") ? "icon:" + record.value("icon").toString()
                                                 : record.value("glyph").toString());
        }
        QCOMPARE(shown, faces);
        QQuickItem* keys = findItem(prompt->contentItem(), QStringLiteral("promptKeys"));
        // One child of the row is not a cap, hence the subtraction: three faces make four child
        // items. The caps are created after the property changes, so the count is polled.
        QTRY_COMPARE(keys->childItems().size() - 1, faces.size());
        // Each cap is 64 units high and at least as wide, widened to a long label.
        for (QQuickItem* cap : keys->childItems()) {
            // Skips the child that is not a cap, as it has no label property.
            if (cap->property("label").isValid()) {
                QCOMPARE(cap->height(), 64.0);
                const QString label = cap->property("label").toString();
                // A single character such as "2" must leave the cap square at 64 by 64, while
                // "Space" must widen it. Labels of other lengths are checked for height alone.
                if (label.size() <= 1)
                    QCOMPARE(cap->width(), 64.0);
                else if (label == "Space")
                    QVERIFY(cap->width() > 64.0);
            }
        }
    }

    // The prompt stays on top; a dialog that waits for an answer shows clear of it, whatever anchors both.
    void theFirstCapturePromptNeverCoversAWaitingDialog_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::newRow("the editor's save-or-close dialog") << "editor";
        QTest::newRow("the quit dialog") << "quit";
        QTest::newRow("the load error dialog") << "error";
    }

    // The prompt stays above other windows, so an overlap would hide a question the user has to
    // answer. Hiding the prompt and moving it clear are both accepted.
    void theFirstCapturePromptNeverCoversAWaitingDialog()
    {
        QFETCH(QString, dialog);
        SettingsManager::instance()->setHotkey(HotkeyIds::RegionCapture, QStringLiteral("Ctrl+Shift+2"));
        DocumentShell fixture;
        WindowManager* manager = fixture.shell.manager.get();
        // The middle of the first screen. The prompt and the dialog would both be centred around
        // this point, so they overlap unless something keeps them apart.
        QCursor::setPos(QPoint(960, 540));
        QWindow* editor = nullptr;
        if (dialog == "editor") {
            manager->showDocumentInEditor(fixture.dirtyDocument(QStringLiteral("dirty")), QRect());
            editor = DocumentShell::editorRoot();
            QTRY_VERIFY(editor->isVisible());
        }
        manager->showFirstCapturePrompt();
        QWindow* prompt = DocumentShell::windowTitled(kFirstCaptureTitle);
        QVERIFY(prompt && prompt->isVisible());

        QRect waiting;
        if (dialog == "editor") {
            manager->triggerEditorClose(false);
            QObject* closePrompt = editor->findChild<QObject*>(QStringLiteral("unsavedChangesDialog"));
            QTRY_VERIFY(closePrompt->property("visible").toBool());
            // The editor's question is an item inside the editor and not a window of its own, so
            // the whole editor counts as the area to keep clear.
            waiting = editor->geometry();
        } else {
            if (dialog == "quit") {
                fixture.dirtyDocument(QStringLiteral("dirty"));
                manager->showQuitDialog();
            } else {
                manager->showDocumentLoadError(QStringLiteral("Failed to open ZIP archive"));
            }
            QWindow* shown = DocumentShell::windowTitled(dialog == "quit" ? kQuitTitle : kErrorTitle);
            QVERIFY(shown && shown->isVisible());
            waiting = shown->geometry();
        }
        // An empty rectangle intersects nothing, so without this check a missing geometry would
        // let the next one pass.
        QVERIFY(waiting.isValid());
        QVERIFY2(!prompt->isVisible() || !prompt->geometry().intersects(waiting),
                 qPrintable(QStringLiteral("prompt at %1,%2").arg(prompt->x()).arg(prompt->y())));
    }

private:
    QTemporaryDir m_config;
};

QTEST_MAIN(TestShellPrompts)
#include "tst_shellprompts.moc"
