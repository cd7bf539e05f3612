// The shell's own prompts, the quit sequence with its save-for-quit step, and the relaunch helper.
#include "windowmanager.h"

#include "capturefilename.h"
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
const QString kRelaunchScriptName = QStringLiteral("kestrelio-relaunch");
// A session manager waits a few seconds before it kills what is left.
constexpr qint64 kSessionEndSaveMs = 4000;
constexpr int kSessionEndPollMs = 50;

}

// Shell prompts

void WindowManager::showShellPrompt(QPointer<QObject>& prompt, const QString& path, const QString& windowName,
                                    const RootInitializer& onCreated, const RootInitializer& prepare,
                                    const QPoint& anchor)
{
    if (prompt.isNull()) {
        QObject* created = createWindowFromQml(path, windowName);
        if (created == nullptr)
            return;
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
    QMetaObject::invokeMethod(prompt, ShellQml::Prompt::showPrompt, Qt::DirectConnection);
}

void WindowManager::showQuitDialog()
{
    clearPendingOpen();
    if (QObject* editor = root(WindowType::Editor))
        QMetaObject::invokeMethod(editor, ShellQml::Editor::dismissClosePrompt, Qt::DirectConnection);
    showShellPrompt(m_quitDialog, ShellQml::QuitDialog::file, QStringLiteral("Quit"), {}, {}, QCursor::pos());
}

void WindowManager::showDocumentLoadError(const QString& message)
{
    showNotice(QString(), message);
}

void WindowManager::showNotice(const QString& heading, const QString& message)
{
    showShellPrompt(
        m_documentErrorDialog, ShellQml::DocumentErrorDialog::file, QStringLiteral("DocumentError"), {},
        [heading, message](QObject* dialog) {
            dialog->setProperty(ShellQml::DocumentErrorDialog::heading, heading);
            dialog->setProperty(ShellQml::DocumentErrorDialog::message, message);
        },
        QCursor::pos());
}

void WindowManager::showFirstCapturePrompt()
{
    QPoint anchor = QCursor::pos();
    if (isOnboardingVisible()) {
        const QRect onboarding = window(WindowType::Onboarding)->geometry();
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
    auto* escape = new GlobalHotkey(QKeySequence(Qt::Key_Escape), false, promptWindow);
    connect(escape, &GlobalHotkey::activated, promptWindow, &QWindow::close);
    connect(promptWindow, &QWindow::visibleChanged, escape, &GlobalHotkey::setRegistered);
}

// Quit

void WindowManager::confirmQuit(bool discard)
{
    if (m_documentManager) {
        const QVariantMap status = m_documentManager->closeStatus(nullptr);
        const bool blocked = status.value(QStringLiteral("busy")).toBool()
                             || (!discard && status.value(QStringLiteral("dirtyCount")).toInt() > 0);
        if (blocked || (discard && !m_documentManager->closeAllDocuments())) {
            showQuitDialog();
            return;
        }
    }
    m_quitConfirmed = true;
    QCoreApplication::quit();
}

void WindowManager::cancelQuit()
{
    if (m_quitConfirmed)
        return;
    m_relaunchRequested = false;
    clearPendingOpen();
}

void WindowManager::saveDocumentsForQuit()
{
    saveChangedDocuments(true);
}

void WindowManager::saveChangedDocuments(bool ask)
{
    if (m_documentManager == nullptr || m_documentManager->isBusy())
        return;
    QList<QPointer<Document>> documents;
    for (Document* document : m_documentManager->documents())
        documents.append(document);

    for (const QPointer<Document>& document : std::as_const(documents)) {
        if (document.isNull() || !document->isDirty() || document->isSaving() || document->isCapturingThumbnail())
            continue;
        QString path;
        if (document->isImportedImage() && document->filePath().isEmpty()) {
            const QString proposed = QDir(SettingsManager::instance()->saveDirectory())
                                         .filePath(document->title() + QStringLiteral(".kescapture"));
            path = ask ? askForFile(NativeFileDialog::Mode::Save, tr("Save capture"), proposed,
                                    tr("kescapture files (*.kescapture)"))
                       : CaptureFileName::firstFree(proposed, [](const QString& taken) { return QFileInfo::exists(taken); });
            if (path.isEmpty())
                return;
            if (document.isNull())
                continue;
        }
        QObject* editor = root(WindowType::Editor);
        if (editor && isDocumentOpenInEditor(document))
            QMetaObject::invokeMethod(editor, ShellQml::Editor::saveForClose, Qt::DirectConnection,
                                      Q_ARG(QVariant, path));
        else
            document->saveAsync(path);
    }
}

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
    QElapsedTimer waited;
    waited.start();
    connect(poll, &QTimer::timeout, this, [this, poll, waited] {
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
    QProcess::startDetached(QStringLiteral("/bin/sh"),
                            {QStringLiteral("-c"), kRelaunchScript, kRelaunchScriptName,
                             QString::number(QCoreApplication::applicationPid()), program});
    KLOG_INFO(kCategory, QStringLiteral("Relaunch helper spawned; current instance exiting"));
}
