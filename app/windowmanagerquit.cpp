// The shell's own prompts, the quit sequence with its save-for-quit step, and the relaunch helper.
#include "windowmanager.h"

#include "capturefilename.h"
#include "capturelifecycle.h"
#include "capturemodel.h"
#include "document.h"
#include "documentmanager.h"
#include "globalhotkey.h"
#include "logger.h"
#include "settingsmanager.h"
#include "shellqmlnames.h"
#include "windowgeometry.h"

#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QQmlEngine>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace {

const QString kCategory = QStringLiteral("WindowManager");

// Waits for the old process to end, then starts the program again. The process id and the program's
// path arrive only as positional parameters.
const QString kRelaunchScript =
    QStringLiteral("while kill -0 \"$1\" 2>/dev/null; do sleep 0.2; done; exec \"$2\"");
// With sh -c, the first argument after the script becomes $0. This name fills that place so that
// the process id lands in $1 and the program in $2.
const QString kRelaunchScriptName = QStringLiteral("kestrelio-relaunch");
// A session manager waits a few seconds before it kills what is left.
constexpr qint64 kSessionEndSaveMs = 4000;
// At this interval the limit above is reached after about 80 ticks.
constexpr int kSessionEndPollMs = 50;

}

// Shell prompts

void WindowManager::showShellPrompt(QPointer<QObject>& prompt, const QString& path, const QString& windowName,
                                    const RootInitializer& onCreated, const RootInitializer& prepare,
                                    const QPoint& anchor)
{
    // A prompt's window is made once and then reused: onCreated runs only at its making, prepare
    // at each request. One-time connections belong in the first, texts that change in the second.
    // If the window cannot be made, nothing is shown and the next request tries again.
    if (prompt.isNull()) {
        QObject* created = createWindowFromQml(path, windowName);
        if (created == nullptr)
            return;
        // The engine becomes the parent and so deletes the prompt with itself; the QPointer then
        // reads null.
        created->setParent(m_engine);
        prompt = created;
        if (onCreated)
            onCreated(created);
    }
    if (prepare)
        prepare(prompt);
    if (prompt != m_firstCapturePrompt)
        dismissFirstCapturePrompt();
    if (auto* promptWindow = qobject_cast<QWindow*>(prompt.data()))
        WindowGeometry::instance()->centerAt(promptWindow, anchor);
    // During a capture or code scan a prompt is filled and placed but not shown;
    // bringBackPromptsAfterCapture shows it later. It is listed once however often it is asked
    // for, and its latest texts are the ones seen. The first-capture prompt is exempt and shows at
    // once.
    if (prompt != m_firstCapturePrompt && (m_captureUnderWay || isCodeScanVisible())) {
        if (!m_promptsWaitingForCapture.contains(prompt))
            m_promptsWaitingForCapture.append(prompt);
        return;
    }
    QMetaObject::invokeMethod(prompt, ShellQml::Prompt::showPrompt, Qt::DirectConnection);
}

void WindowManager::setCaptureLifecycle(CaptureLifecycle* lifecycle)
{
    // The old lifecycle is cut off before the new one is taken, or its changes would still arrive
    // here. The state is read from the new one directly, so a capture already running counts
    // although its start was never signalled.
    if (m_captureLifecycle)
        disconnect(m_captureLifecycle, nullptr, this, nullptr);
    m_captureLifecycle = lifecycle;
    m_captureUnderWay = lifecycle && lifecycle->isActive();
    if (lifecycle)
        connect(lifecycle, &CaptureLifecycle::changed, this, &WindowManager::onCaptureLifecycleChanged);
}

void WindowManager::putPromptsAsideForCapture()
{
    // Only windows that are visible now are noted, so a prompt the user had closed does not come
    // back after the capture. One that was never made is null and is skipped by the cast.
    for (QObject* prompt : {m_noticeDialog.data(), m_documentErrorDialog.data(), m_quitDialog.data()}) {
        auto* promptWindow = qobject_cast<QWindow*>(prompt);
        if (promptWindow == nullptr || !promptWindow->isVisible())
            continue;
        promptWindow->hide();
        m_promptsHiddenForCapture.append(promptWindow);
    }
    QWindow* splash = window(WindowType::Splash);
    if (splash != nullptr && splash->isVisible()) {
        splash->hide();
        // The splash is kept apart from the prompts because it returns without being raised or
        // activated.
        m_splashHiddenForCapture = splash;
    }
}

// A prompt hidden with its question open shows as it was; one asked for meanwhile opens now. The splash
// comes back unless it was dismissed meanwhile, without taking the focus.
void WindowManager::bringBackPromptsAfterCapture()
{
    const QPointer<QWindow> splash = std::exchange(m_splashHiddenForCapture, nullptr);
    // The stored window must still be the current splash; a null or different one means it was
    // dismissed meanwhile.
    if (splash && splash == window(WindowType::Splash))
        splash->show();
    // The list is moved out before the loop, so the member is empty for the next capture and a
    // change made while a window is shown does not disturb the iteration.
    for (const QPointer<QWindow>& promptWindow : std::exchange(m_promptsHiddenForCapture, {})) {
        if (promptWindow.isNull())
            continue;
        promptWindow->show();
        promptWindow->raise();
        promptWindow->requestActivate();
    }
    for (const QPointer<QObject>& prompt : std::exchange(m_promptsWaitingForCapture, {})) {
        if (prompt)
            QMetaObject::invokeMethod(prompt, ShellQml::Prompt::showPrompt, Qt::DirectConnection);
    }
}

// A capture has ended once its lifecycle, active since the capture began, is no longer.
void WindowManager::onCaptureLifecycleChanged()
{
    if (m_captureLifecycle->isActive()) {
        m_captureUnderWay = true;
        return;
    }
    // The exchange lets the prompts come back once for each capture. A further change signal while
    // the lifecycle is inactive finds false and does nothing.
    if (std::exchange(m_captureUnderWay, false))
        bringBackPromptsAfterCapture();
}

// A notice also counts as open while a capture keeps it hidden or waiting, so a caller does not
// put the same one up twice. The title has to match exactly.
bool WindowManager::isNoticeOpen(const QString& title) const
{
    auto* notice = qobject_cast<QWindow*>(m_noticeDialog.data());
    if (notice == nullptr || notice->title() != title)
        return false;
    return notice->isVisible() || m_promptsHiddenForCapture.contains(notice)
           || m_promptsWaitingForCapture.contains(m_noticeDialog);
}

// Withdraws the pending opens and the editor's own close question first, so that no file opens
// behind the quit question and the user is not asked twice.
void WindowManager::showQuitDialog()
{
    clearPendingOpen();
    if (QObject* editor = root(WindowType::Editor))
        QMetaObject::invokeMethod(editor, ShellQml::Editor::dismissClosePrompt, Qt::DirectConnection);
    showShellPrompt(m_quitDialog, ShellQml::QuitDialog::file, QStringLiteral("Quit"), {}, {}, QCursor::pos());
}

// All load errors share one window, so a second message replaces the first.
void WindowManager::showDocumentLoadError(const QString& message)
{
    showShellPrompt(
        m_documentErrorDialog, ShellQml::DocumentErrorDialog::file, QStringLiteral("DocumentError"), {},
        [message](QObject* dialog) { dialog->setProperty(ShellQml::DocumentErrorDialog::message, message); },
        QCursor::pos());
}

void WindowManager::showNotice(const QString& title, const QString& message, const QString& actionText, Action action)
{
    // Each notice replaces the stored action, even with an empty one; a button press can then
    // never run the action of an earlier notice.
    m_noticeAction = std::move(action);
    showShellPrompt(
        m_noticeDialog, ShellQml::DocumentErrorDialog::file, QStringLiteral("Notice"),
        [this](QObject* dialog) {
            // Connected only when the dialog is made. As the window is reused, connecting at each
            // notice would call the slot several times for one press.
            connect(dialog, ShellQml::DocumentErrorDialog::actionChosen, this, SLOT(runNoticeAction()));
        },
        [title, message, actionText](QObject* dialog) {
            dialog->setProperty(ShellQml::DocumentErrorDialog::title, title);
            dialog->setProperty(ShellQml::DocumentErrorDialog::message, message);
            dialog->setProperty(ShellQml::DocumentErrorDialog::actionText, actionText);
        },
        QCursor::pos());
}

void WindowManager::runNoticeAction()
{
    // The action leaves its field before it runs, so it runs once and may itself call showNotice
    // without its new action being wiped.
    if (const Action action = std::exchange(m_noticeAction, {}))
        action();
}

void WindowManager::showFirstCapturePrompt()
{
    QPoint anchor = QCursor::pos();
    if (isOnboardingVisible()) {
        const QRect onboarding = window(WindowType::Onboarding)->geometry();
        // The sum is made in 64 bits, as two large int coordinates could overflow. QRect's right
        // edge is left + width - 1, so left 100 and width 800 give (100 + 899) / 2 = 499.
        anchor = QPoint(int((qint64(onboarding.left()) + onboarding.right()) / 2),
                        int((qint64(onboarding.top()) + onboarding.bottom()) / 2));
    }
    showShellPrompt(m_firstCapturePrompt, ShellQml::FirstCapturePrompt::file,
                    QStringLiteral("FirstCapturePrompt"), &WindowManager::attachEscapeHotkey, {}, anchor);
}

void WindowManager::dismissFirstCapturePrompt()
{
    if (auto* prompt = qobject_cast<QWindow*>(m_firstCapturePrompt.data()))
        prompt->close();
}

// Escape closes the prompt from anywhere on the desktop, grabbed only while the prompt is visible.
void WindowManager::attachEscapeHotkey(QObject* prompt)
{
    auto* promptWindow = qobject_cast<QWindow*>(prompt);
    if (promptWindow == nullptr)
        return;
    // The hotkey is a child of the prompt's window and is deleted with it. Following
    // visibleChanged gives Escape back to other programs as soon as the prompt hides.
    auto* escape = new GlobalHotkey(QKeySequence(Qt::Key_Escape), false, promptWindow);
    connect(escape, &GlobalHotkey::activated, promptWindow, &QWindow::close);
    connect(promptWindow, &QWindow::visibleChanged, escape, &GlobalHotkey::setRegistered);
}

// Quit

void WindowManager::confirmQuit(bool discard)
{
    if (m_documentManager) {
        const QVariantMap status = m_documentManager->closeStatus(nullptr);
        // A busy manager blocks the quit in both modes, while changed documents block it only
        // without discard. With discard, closeAllDocuments runs only if nothing blocks, and its
        // failure brings up the dialog too.
        const bool blocked = status.value(QStringLiteral("busy")).toBool()
                             || (!discard && status.value(QStringLiteral("dirtyCount")).toInt() > 0);
        if (blocked || (discard && !m_documentManager->closeAllDocuments())) {
            showQuitDialog();
            return;
        }
    }
    // From here on cancelQuit and quitForSessionEnd return at once.
    m_quitConfirmed = true;
    QCoreApplication::quit();
}

void WindowManager::cancelQuit()
{
    if (m_quitConfirmed)
        return;
    // A restart is a quit with this flag set, so calling the quit off has to clear it, or a later
    // plain quit would start the program again.
    m_relaunchRequested = false;
    clearPendingOpen();
}

void WindowManager::saveDocumentsForQuit()
{
    saveChangedDocuments(true);
}

void WindowManager::saveChangedDocuments(bool ask)
{
    if (m_documentManager == nullptr || (ask && m_documentManager->isBusy()))
        return;
    // Held by QPointer because the save dialog blocks in here, and a document may be deleted
    // before its turn comes.
    QList<QPointer<Document>> documents;
    for (Document* document : m_documentManager->documents())
        documents.append(document);

    for (const QPointer<Document>& document : std::as_const(documents)) {
        if (document.isNull() || !document->isDirty() || document->isSaving() || document->isCapturingThumbnail())
            continue;
        // At the session's end a document is saved once; one still being captured waits for its frames.
        if (!ask) {
            const CaptureModel* capture = document->captureModel();
            if (m_savedForSessionEnd.contains(document) || (capture && capture->isCapturing()))
                continue;
            // Noted before the save starts, so the poll's later rounds do not save the document
            // again.
            m_savedForSessionEnd.append(document);
        }
        QString path;
        // Only an imported image without a file needs a path; the others are saved with an empty
        // one. An image titled "cat" is proposed as cat.kescapture in the save directory. At the
        // session's end nobody is asked and a name not yet taken is used.
        if (document->isImportedImage() && document->filePath().isEmpty()) {
            const QString proposed = QDir(SettingsManager::instance()->saveDirectory())
                                         .filePath(document->title() + QStringLiteral(".kescapture"));
            path = ask ? askForFile(NativeFileDialog::Mode::Save, tr("Save capture"), proposed,
                                    tr("kescapture files (*.kescapture)"))
                       : CaptureFileName::firstFree(proposed, [](const QString& taken) { return QFileInfo::exists(taken); });
            // Cancelling one dialog ends the whole round, so the documents after it are not saved
            // either.
            if (path.isEmpty())
                return;
            if (document.isNull())
                continue;
        }
        QObject* editor = root(WindowType::Editor);
        // A document shown in the editor is saved through the editor, the others directly.
        if (editor && isDocumentOpenInEditor(document))
            QMetaObject::invokeMethod(editor, ShellQml::Editor::saveForClose, Qt::DirectConnection,
                                      Q_ARG(QVariant, path));
        else
            document->saveAsync(path);
    }
}

// A busy document manager counts as saving, so the session's end waits for its work as well.
bool WindowManager::isAnyDocumentSaving() const
{
    if (m_documentManager == nullptr)
        return false;
    const QList<Document*> documents = m_documentManager->documents();
    return m_documentManager->isBusy()
        || std::any_of(documents.cbegin(), documents.cend(), [](const Document* document) { return document->isSaving(); });
}

void WindowManager::quitForSessionEnd()
{
    if (m_quitConfirmed || m_sessionEnding)
        return;
    m_sessionEnding = true;
    KLOG_INFO(kCategory, QStringLiteral("Session ending: saving changed documents, then quitting"));
    clearPendingOpen();
    if (m_quitDialog)
        QMetaObject::invokeMethod(m_quitDialog, ShellQml::QuitDialog::dismissPrompt, Qt::DirectConnection);
    saveChangedDocuments(false);
    auto* poll = new QTimer(this);
    // The lambda copies this timer after its start, so each tick measures from the same moment.
    QElapsedTimer waited;
    waited.start();
    // A save, capture or export in flight is waited for, and what it leaves changed is saved after it.
    connect(poll, &QTimer::timeout, this, [this, poll, waited] {
        // Saving comes before the test, so a save started in this tick is waited for. If the last
        // one ends at 120 ms, the ticks at 50 and 100 ms return and the one at 150 ms quits.
        saveChangedDocuments(false);
        if (isAnyDocumentSaving() && waited.elapsed() < kSessionEndSaveMs)
            return;
        poll->deleteLater();
        if (isAnyDocumentSaving())
            KLOG_WARN(kCategory, QStringLiteral("Session ending: saves still running after %1 ms, quitting")
                                     .arg(kSessionEndSaveMs));
        m_quitConfirmed = true;
        QCoreApplication::quit();
    });
    poll->start(kSessionEndPollMs);
}

void WindowManager::restartApplication()
{
    // The flag survives a quit dialog raised by confirmQuit, so answering that dialog with a quit
    // still restarts the program.
    m_relaunchRequested = true;
    confirmQuit(false);
}

void WindowManager::performRelaunchIfRequested()
{
    if (!m_relaunchRequested)
        return;
    const QString program = QCoreApplication::applicationFilePath();
    if (program.isEmpty()) {
        KLOG_WARN(kCategory, QStringLiteral("Relaunch: could not resolve bundle path; skipping"));
        return;
    }
    // The helper is detached so that it outlives this process, whose end it waits for. The
    // arguments go as a list, so a program path with spaces stays in one piece.
    QProcess::startDetached(QStringLiteral("/bin/sh"),
                            {QStringLiteral("-c"), kRelaunchScript, kRelaunchScriptName,
                             QString::number(QCoreApplication::applicationPid()), program});
    KLOG_INFO(kCategory, QStringLiteral("Relaunch helper spawned; current instance exiting"));
}
