/*
 * Drives the quit sequence inside the test process and judges it by how the application's event
 * loop ends. Most tests build a fresh DocumentShell, queue a step through runLoop() and compare
 * the exit code: 0 for a quit that went through, 3, 4 or 5 where the test ended the loop itself,
 * 99 when nothing ended it. The dialog is found by its title and worked through its items rather
 * than through real input. The settings object is shared by the whole process, so a save folder
 * set in one test is still a concern for the tests after it.
 */
#include "annotationfactory.h"
#include "captureimageprovider.h"
#include "capturemodel.h"
#include "documentshelltestsupport.h"
#include "documenttestsupport.h"
#include "fakecaptureengine.h"
#include "settingsmanager.h"

#include <QCursor>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTimer>

#include <functional>

using WindowType = WindowManager::WindowType;
using Mode = NativeFileDialog::Mode;

namespace {

const QString kQuitTitle = QStringLiteral("Quit Kestrelio");
// Ends a loop the quit sequence failed to end.
constexpr int kLoopTimeoutMs = 10000;
// Must stay different from 0 and from the codes the tests pass to exit() themselves, or a loop
// that hung would look like an expected end.
constexpr int kLoopTimedOut = 99;

// Runs the event loop with the step queued on it; returns the loop's exit code.
int runLoop(const std::function<void()>& step)
{
    // Queued rather than called here, because exit() has no effect before exec() has started: a
    // quit reached in a direct call would be lost and the loop would run into its timeout.
    QTimer::singleShot(0, qApp, step);
    // Stopped with the loop, so that it cannot end a later one.
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, qApp, [] { QCoreApplication::exit(kLoopTimedOut); });
    timeout.start(kLoopTimeoutMs);
    return QCoreApplication::exec();
}

// Null when no window has the title. A result does not prove that the dialog is on screen, so
// tests that care ask isVisible() as well.
QWindow* quitDialog()
{
    return DocumentShell::windowTitled(kQuitTitle);
}

QObject* itemOf(QWindow* window, const QString& name)
{
    // The cast gives null for a null window too, so callers may pass the result of quitDialog()
    // unchecked.
    auto* quickWindow = qobject_cast<QQuickWindow*>(window);
    return quickWindow ? findItem(quickWindow->contentItem(), name) : nullptr;
}

// Presses a button of a window as a click would, at once.
bool press(QWindow* window, const QString& name)
{
    QObject* button = itemOf(window, name);
    // Invokes the button's signal by name, with no mouse event, hit test or look at the enabled
    // state. Handlers in this thread have run by the time it returns.
    return button && QMetaObject::invokeMethod(button, "clicked");
}

void pressEscapeOn(QWindow* window)
{
    // Sent straight to the window object and handled before sendEvent() returns, so the window
    // needs neither the keyboard focus nor to be visible.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &press);
}

}

// Quitting through the window manager: the quit dialog, discarding, saving for quit and the restart
// request, with the application's event loop really running and ending.
class TestQuitSequence : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Comes before this class first touches SettingsManager; the save folder set below is a
        // path in the same temporary directory.
        QVERIFY(UiTest::usePrivateConfig(m_config));
        AnnotationFactory::initialize();
        SettingsManager::instance()->setSaveDirectory(m_config.filePath(QStringLiteral("captures")));
    }

    void withNothingOpenTheLoopEndsAtOnce()
    {
        DocumentShell fixture;
        const int code = runLoop([&fixture] { fixture.shell.manager->triggerEditorClose(true); });
        QCOMPARE(code, 0);
        // Stricter than a visibility check: no window with the dialog's title may exist at all.
        QCOMPARE(quitDialog(), nullptr);
    }

    void discardAndQuitClosesEveryDocument()
    {
        DocumentShell fixture;
        fixture.cleanDocument(QStringLiteral("clean"));
        fixture.dirtyDocument(QStringLiteral("dirty"));
        // Filled in by the step and asserted after the loop, since a failing QVERIFY inside the
        // lambda would leave only the lambda and not the test.
        bool dialogShown = false;
        QString status;
        const int code = runLoop([&] {
            fixture.shell.manager->confirmQuit(false);
            QWindow* dialog = quitDialog();
            dialogShown = dialog && dialog->isVisible();
            if (QObject* text = itemOf(dialog, QStringLiteral("confirmMessage")))
                status = text->property("text").toString();
            // With no dialog nothing is pressed, and dialogShown fails the test once the loop has
            // ended.
            press(dialog, QStringLiteral("confirmButton"));
        });
        QVERIFY(dialogShown);
        QCOMPARE(status, QStringLiteral("You have unsaved changes."));
        QCOMPARE(code, 0);
        QVERIFY(fixture.documents.documents().isEmpty());
    }

    void aCaptureBeingFinalisedHoldsEvenADiscard()
    {
        auto* engine = new FakeCaptureEngine;
        QImage frame(640, 400, QImage::Format_RGB32);
        frame.fill(Qt::darkGreen);
        engine->setFrameImage(frame);
        // Declared before the fixture that receives its address, so that it is destroyed after it.
        CrossPlatformManager facade(engine);
        DocumentShell fixture(&facade);
        CaptureImageProvider provider;
        Document* capturing = fixture.documents.createDocument();
        CaptureModel* capture = capturing->captureModel();
        capture->setImageProvider(&provider);
        capture->startAsyncCapture(false, true);
        QTRY_VERIFY(capture->isCapturing() && capture->framesReady());
        capture->stopAsyncCapture();
        // The precondition of the test: without a pending finalisation the rest would only
        // exercise an ordinary discard.
        QVERIFY(capture->captureFinalizationPending());

        int code = runLoop([&] {
            fixture.shell.manager->confirmQuit(true);
            // The step ends the loop itself, so the test can go on while the capture is still
            // pending. That the document is still listed below shows that the discard did not go
            // through.
            QCoreApplication::exit(3);
        });
        QCOMPARE(code, 3);
        // Nothing shows while the grace wait runs; the busy dialog opens after it.
        QTRY_VERIFY(quitDialog() && quitDialog()->isVisible());
        QVERIFY(fixture.documents.documents().contains(capturing));
        // Ends the pending capture before the provider and the fixture go out of scope.
        capture->cancelCapture();
    }

    void aQuitRequestBeforeConfirmationAsksFirst()
    {
        DocumentShell fixture;
        fixture.dirtyDocument(QStringLiteral("dirty"));
        bool dialogShown = false;
        const int code = runLoop([&] {
            QCoreApplication::quit();
            // Had the request passed, the loop would have ended with 0 before these 50 ms were
            // over; code 4 therefore means that it was stopped.
            QTimer::singleShot(50, qApp, [&] {
                dialogShown = quitDialog() && quitDialog()->isVisible();
                QCoreApplication::exit(4);
            });
        });
        QCOMPARE(code, 4);
        QVERIFY(dialogShown);

        // Once confirmed, the next request passes.
        const int confirmed = runLoop([&] { fixture.shell.manager->confirmQuit(true); });
        QCOMPARE(confirmed, 0);
        const int again = runLoop([] { QCoreApplication::quit(); });
        QCOMPARE(again, 0);
    }

    // Escape on the capture overlay goes to the quit dialog only while it waits for a save.
    void escapeWhileTheDialogWaitsForASave_data()
    {
        QTest::addColumn<bool>("saving");
        QTest::newRow("waiting for a save") << true;
        QTest::newRow("not waiting") << false;
    }

    void escapeWhileTheDialogWaitsForASave()
    {
        QFETCH(bool, saving);
        DocumentShell fixture;
        WindowManager* manager = fixture.shell.manager.get();
        QWindow* capture = asWindow(fixture.shell.registerRoot(WindowType::Capture, QStringLiteral("ui/Capture.qml")));
        manager->showWindow(WindowType::Capture);
        manager->hideWindow(WindowType::Capture);
        Document* dirty = fixture.dirtyDocument(QStringLiteral("dirty"));
        manager->confirmQuit(false);
        QWindow* dialog = quitDialog();
        QVERIFY(dialog->isVisible());
        if (saving) {
            QVERIFY(press(dialog, QStringLiteral("confirmSaveButton")));
            // The event loop gets no turn between this check and the Escape below, so the dialog
            // is certain to be still waiting when the key arrives.
            QVERIFY(dialog->property("waitingForSave").toBool());
        }

        QSignalSpy escapes(manager, &WindowManager::captureEscapePressed);
        pressEscapeOn(capture);
        // While saving, the dialog takes the key: no signal goes out and the dialog hides.
        // Otherwise the signal goes out once and the dialog stays up.
        QCOMPARE(escapes.count(), saving ? 0 : 1);
        QTRY_COMPARE(dialog->isVisible(), !saving);
        QVERIFY(!dialog->property("waitingForSave").toBool());
        if (saving) {
            QSignalSpy saved(dirty, &Document::documentSaveCompleted);
            // The save outlives the dialog and has to end before the fixture goes. It may already
            // have ended during the QTRY_COMPARE above, before this spy existed; wait() then gives
            // up after 10 s and the clean document decides.
            QVERIFY(saved.wait(10000) || !dirty->isDirty());
        }
    }

    void savingForQuitEndsInTheQuit()
    {
        DocumentShell fixture;
        Document* first = fixture.dirtyDocument(QStringLiteral("first"));
        Document* second = fixture.dirtyDocument(QStringLiteral("second"));
        // Saves that land within the grace period quit by themselves; later ones leave the dialog up
        // with "Quit", as on a busy machine.
        QTimer quitOnceSaved;
        connect(&quitOnceSaved, &QTimer::timeout, [&] {
            QWindow* dialog = quitDialog();
            // All of this must hold at once, so that the button is pressed only after both saves
            // are done and the dialog has left its waiting state. The timer repeats, so an
            // unfinished state is looked at again 50 ms later.
            if (!first->isDirty() && !second->isDirty() && !fixture.documents.isBusy() && dialog
                && dialog->isVisible() && !dialog->property("waitingForSave").toBool())
                press(dialog, QStringLiteral("confirmButton"));
        });
        const int code = runLoop([&] {
            fixture.shell.manager->confirmQuit(false);
            press(quitDialog(), QStringLiteral("confirmSaveButton"));
            quitOnceSaved.start(50);
        });
        QCOMPARE(code, 0);
        QVERIFY(!first->isDirty());
        QVERIFY(!second->isDirty());
        QVERIFY(QFile::exists(first->filePath()));
    }

    // A save already running when the quit comes: a short one lets the quit through unseen, a long one
    // opens the dialog busy once the 300 ms grace wait is over.
    void aSaveInFlightAtTheQuit_data()
    {
        QTest::addColumn<int>("frames");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("asks");
        QTest::newRow("finishes within 300 ms") << 1 << QSize(64, 48) << false;
        // 10 frames of 3000 x 2500 are 75 million pixels, against 3072 for the single 64 x 48
        // frame above.
        QTest::newRow("outlasts 300 ms") << 10 << QSize(3000, 2500) << true;
    }

    void aSaveInFlightAtTheQuit()
    {
        QFETCH(int, frames);
        QFETCH(QSize, size);
        QFETCH(bool, asks);
        DocumentShell fixture;
        const QString path = fixture.folder.filePath(QStringLiteral("noise.kescapture"));
        QVERIFY(DocumentTestSupport::writeSlowSavingDocument(path, frames, size));
        Document* saving = fixture.documents.loadDocument(path);
        QVERIFY(saving);
        // Gives the loaded document a change to save; otherwise the isDirty() check at the end
        // could pass without any save.
        saving->addAnnotation(QStringLiteral("rectangle"), {});
        QSignalSpy saved(saving, &Document::documentSaveCompleted);
        bool everShown = false;
        QString message;
        // Starts as the value the test rejects, so the check passes only if the timer really read
        // a disabled button.
        bool confirmEnabled = true;
        QTimer watch;
        connect(&watch, &QTimer::timeout, [&] {
            QWindow* dialog = quitDialog();
            if (dialog == nullptr || !dialog->isVisible())
                return;
            everShown = true;
            message = itemOf(dialog, QStringLiteral("confirmMessage"))->property("text").toString();
            confirmEnabled = itemOf(dialog, QStringLiteral("confirmButton"))->property("enabled").toBool();
            // Stopped at the first sight of the dialog, so the message and button state are those
            // it opened with.
            watch.stop();
            QCoreApplication::exit(5);
        });
        const int code = runLoop([&] {
            // The save has to start before the close request, as the test is about a quit that
            // finds one already running.
            saving->saveAsync(path);
            fixture.shell.manager->triggerEditorClose(true);
            watch.start(10);
        });
        QCOMPARE(everShown, asks);
        QCOMPARE(code, asks ? 5 : 0);
        if (asks) {
            // No completion yet: the dialog appeared while the save was still running, which the
            // wait below then sees through to its end.
            QVERIFY(saved.isEmpty());
            QCOMPARE(message, QStringLiteral("Saving your changes\u2026"));
            QVERIFY(!confirmEnabled);
            QVERIFY(saved.wait(60000));
        }
        QVERIFY(!saving->isDirty());
    }

    // The session ends: changed documents are saved unasked, an imported image under a free name of the
    // save folder, and the loop ends with no dialog shown.
    void theSessionsEndSavesUnasked()
    {
        DocumentShell fixture;
        SettingsManager::instance()->setSaveDirectory(fixture.folder.path());
        Document* dirty = fixture.dirtyDocument(QStringLiteral("dirty"));
        Document* imported = fixture.importImage(QStringLiteral("imported"));
        // Occupies the name the imported image would otherwise get, which pushes it to "imported
        // (2).kescapture". The content is read back at the end to show that this file was not
        // overwritten.
        QFile taken(fixture.folder.filePath(QStringLiteral("imported.kescapture")));
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.write("someone else's");
        taken.close();
        int dialogs = 0;
        // Counts any request for a file name and answers it with an empty path, which stands for a
        // cancelled dialog.
        fixture.shell.manager->setFileDialog([&dialogs](Mode, const QString&, const QString&, const QString&) {
            ++dialogs;
            return QString();
        });
        const int code = runLoop([&] { fixture.shell.manager->quitForSessionEnd(); });
        QCOMPARE(code, 0);
        QCOMPARE(dialogs, 0);
        QVERIFY(quitDialog() == nullptr || !quitDialog()->isVisible());
        QVERIFY(!dirty->isDirty());
        QVERIFY(QFile::exists(dirty->filePath()));
        QVERIFY(!imported->isDirty());
        QCOMPARE(imported->filePath(), fixture.folder.filePath(QStringLiteral("imported (2).kescapture")));
        QVERIFY(QFile::exists(imported->filePath()));
        QFile other(taken.fileName());
        QVERIFY(other.open(QIODevice::ReadOnly));
        QCOMPARE(other.readAll(), QByteArray("someone else's"));
    }

    // An imported image without a file asks where to go; cancelling stops the saves at that document.
    void anImportedImageAsksForItsFile_data()
    {
        QTest::addColumn<bool>("chosen");
        QTest::newRow("cancelled") << false;
        QTest::newRow("chosen") << true;
    }

    void anImportedImageAsksForItsFile()
    {
        QFETCH(bool, chosen);
        DocumentShell fixture;
        WindowManager* manager = fixture.shell.manager.get();
        Document* before = fixture.dirtyDocument(QStringLiteral("before"));
        Document* imported = fixture.importImage(QStringLiteral("imported"));
        // Created after the imported image, so its state shows whether the saves went on past that
        // document.
        Document* after = fixture.dirtyDocument(QStringLiteral("after"));
        const QString target = fixture.folder.filePath(QStringLiteral("picked.kescapture"));
        QList<QStringList> requests;
        manager->setFileDialog([&](Mode mode, const QString& title, const QString& path, const QString& filter) {
            requests.append({mode == Mode::Save ? "save" : "open", title, path, filter});
            return chosen ? target : QString();
        });
        QSignalSpy aboutToOpen(manager, &WindowManager::blockingNativeDialogAboutToOpen);
        QSignalSpy closed(manager, &WindowManager::blockingNativeDialogClosed);
        // Called without runLoop(): the file request and both signals are checked as soon as it
        // returns, while the saves may still be running and are waited for through isBusy().
        manager->saveDocumentsForQuit();

        // Read back from the settings instead of being assumed, because
        // theSessionsEndSavesUnasked() points the save folder elsewhere.
        const QString proposed = QDir(SettingsManager::instance()->saveDirectory()).filePath("imported.kescapture");
        QCOMPARE(requests, (QList<QStringList>{{"save", "Save capture", proposed, "kescapture files (*.kescapture)"}}));
        QCOMPARE(aboutToOpen.count(), 1);
        QCOMPARE(closed.count(), 1);
        QTRY_VERIFY(!fixture.documents.isBusy());
        QVERIFY(!before->isDirty());
        QCOMPARE(imported->isDirty(), !chosen);
        // Cancelled: "before" is saved, while the imported image and "after" stay dirty and
        // "after" has no file. Chosen: all three are saved.
        QCOMPARE(after->isDirty(), !chosen);
        QCOMPARE(QFile::exists(target), chosen);
        QCOMPARE(QFile::exists(after->filePath()), chosen);
    }

    void keepWorkingDropsTheRestartRequest()
    {
        DocumentShell fixture;
        WindowManager* manager = fixture.shell.manager.get();
        fixture.dirtyDocument(QStringLiteral("dirty"));
        manager->restartApplication();
        QWindow* dialog = quitDialog();
        QVERIFY(dialog->isVisible());
        QVERIFY(press(dialog, QStringLiteral("cancelButton")));
        QVERIFY(!dialog->isVisible());

        // A later, ordinary quit of the same manager. A restart request that survived the cancel
        // would show here as a relaunch.
        const int code = runLoop([manager] { manager->confirmQuit(true); });
        QCOMPARE(code, 0);
        // The text has to match the manager's own log line, since the check looks for its absence.
        QVERIFY(!fixture.shell.managerLines().contains("Relaunch helper spawned; current instance exiting"));
    }

private:
    // A member rather than a local of initTestCase(), because the config has to last through all
    // the tests; the directory is removed with the test object.
    QTemporaryDir m_config;
};

QTEST_MAIN(TestQuitSequence)
#include "tst_quitsequence.moc"
