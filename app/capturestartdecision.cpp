/*
 * Takes a capture request through a chain of checks and, when all let it pass, tags it for
 * analytics, creates its document and starts the grab or opens the overlay. A check that stops a
 * request drops it, shows another window, or has it sent again through the initializer's handler,
 * so a repeated request meets every check afresh instead of resuming midway. The requested mode
 * and the overlay mode travel side by side, since they differ for a frozen region. The lifecycle
 * must own the new document before its capture starts.
 */
#include "capturestartdecision.h"

#include "analyticscapturemode.h"
#include "analyticsevents.h"
#include "capturecancellation.h"
#include "capturefilename.h"
#include "captureinitializer.h"
#include "capturelifecycle.h"
#include "capturemodel.h"
#include "codescansession.h"
#include "crossplatformmanager.h"
#include "document.h"
#include "documentcommandstack.h"
#include "documentmanager.h"
#include "editortypes.h"
#include "logger.h"
#include "screenutils.h"
#include "settingsmanager.h"
#include "windowgeometry.h"
#include "windowmanager.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace {

const QString kCategory = QStringLiteral("Main");

using Mode = EditorTypes::CaptureMode;

bool is(int mode, Mode value)
{
    return mode == int(value);
}

bool isDelayed(int mode)
{
    return is(mode, Mode::DelayedRegion) || is(mode, Mode::DelayedScreen) || is(mode, Mode::DelayedWindow);
}

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// The capture of the lifecycle's document is still running or still finishing after it was stopped.
bool ownerStillCapturing(const CaptureLifecycle* lifecycle)
{
    const auto* document = qobject_cast<const Document*>(lifecycle->owner());
    const CaptureModel* model = document ? document->captureModel() : nullptr;
    return model && (model->isCapturing() || model->confirmFinalizePending());
}

}

CaptureStartDecision::CaptureStartDecision(CaptureFlowServices services)
    : m_services(std::move(services))
{
}

void CaptureStartDecision::decide(int mode, const QString& source)
{
    // FrozenRegion reaches the overlay as Region, and other modes keep their number. The requested
    // mode is still passed along, because a repeated request and the freeze in startByMode depend
    // on it.
    const int overlayMode = is(mode, Mode::FrozenRegion) ? int(Mode::Region) : mode;

    if (m_services.codeScanSession && m_services.codeScanSession->active()) {
        KLOG_DEBUG(kCategory, QStringLiteral("Capture requested during a Scan Codes session — ignored"));
        return;
    }
    if (refusedWhileCapturing(mode, source))
        return;
    WindowManager* windows = m_services.windowManager;
    if (windows->isOnboardingVisible()) {
        KLOG_INFO(kCategory, QStringLiteral("Onboarding open, ignoring capture request"));
        windows->raiseOnboarding();
        return;
    }
    if (!m_services.settings->legalAccepted()) {
        KLOG_INFO(kCategory, QStringLiteral("Legal terms not accepted, showing onboarding"));
        windows->showWindow(WindowManager::WindowType::Onboarding);
        m_services.record(AnalyticsEvents::FeatureGated,
                          {{AnalyticsEvents::KeyAction, AnalyticsEvents::ValCaptureBlockedLegal}});
        return;
    }
    if (editorClosedFirst(overlayMode, mode, source))
        return;
    if (m_services.platform->needsPermissions()
        && m_services.platform->checkScreenRecording() != PermissionStatus::Granted) {
        windows->takeCaptureEditorGeometry();
        KLOG_WARN(kCategory, QStringLiteral("Screen recording permission not granted, showing permissions window"));
        windows->showPermissionsWindow(QString());
        return;
    }
    // Our own windows leave the screen before the first grab, and the screen repaints where they were.
    if (windows->hideWindowsForCapture([decision = *this, mode, source] { decision.reissue(mode, source); })) {
        // The callback holds a copy of this object, so it does not depend on the original's
        // lifetime. It sends the request through the handler again; on that pass, with nothing
        // left to hide, the call returns false and start runs.
        KLOG_DEBUG(kCategory, QStringLiteral("Capture starts once our windows have left the screen"));
        return;
    }
    start(mode, overlayMode, source);
}

// A running capture refuses the request; an abandoned one is cancelled and the request made again.
bool CaptureStartDecision::refusedWhileCapturing(int mode, const QString& source)
{
    auto* overlay = qobject_cast<QWindow*>(m_services.captureRoot.data());
    CaptureLifecycle* lifecycle = m_services.lifecycle;
    const bool lifecycleActive = lifecycle->isActive();
    if (lifecycleActive) {
        const bool overlayVisible = overlay && overlay->isVisible();
        // An overlay that is missing, or is not a window, counts as not visible here. The
        // document's model counts as busy both while capturing and while a confirmed finalize is
        // pending, so a stopped capture that is still finishing is reported as such.
        if (lifecycle->cancelIfAbandoned(overlayVisible, ownerStillCapturing(lifecycle))) {
            reissue(mode, source);
            return true;
        }
    }
    // The lifecycle alone is not enough: with no active session, the document manager can still
    // report a capture in progress, and that refuses the request too. An active session that was
    // not abandoned is refused without asking the manager.
    if (!lifecycleActive && !m_services.documentManager->isCaptureInProgress())
        return false;
    KLOG_WARN(kCategory, QStringLiteral("Capture already in progress, ignoring hotkey; overlay: %1")
                             .arg(m_services.platform->describeWindowPlacement(overlay)));
    return true;
}

// Only a visible editor is closed first: a dirty document that no editor shows stays open in the
// document manager while the capture starts.
bool CaptureStartDecision::editorClosedFirst(int overlayMode, int mode, const QString& source)
{
    WindowManager* windows = m_services.windowManager;
    Document* current = m_services.documentManager->currentDocument();
    if (current == nullptr || is(overlayMode, Mode::ScanCodes) || !windows->isEditorVisible())
        return false;
    const bool unsavedEdits = current->commandStack() && current->commandStack()->isDirty();
    const bool dirtyNotSaving = current->isDirty() && !current->isSaving();
    // Any one of three reasons closes the editor: unsaved commands, the document being open in it,
    // or a dirty document that is not being saved. A clean document open in the editor therefore
    // still closes first, while a dirty one already being saved does not count by its dirty flag
    // alone.
    if (!unsavedEdits && !windows->isDocumentOpenInEditor(current) && !dirtyNotSaving)
        return false;
    KLOG_INFO(kCategory, QStringLiteral("Closing editor before starting capture"));
    // Captures the initializer and not this object, and looks the handler up only when the editor
    // has closed.
    windows->runAfterEditorClose([initializer = m_services.initializer, mode, source] {
        if (const auto& handler = initializer->requestHandler())
            handler(mode, source);
    });
    return true;
}

void CaptureStartDecision::start(int mode, int overlayMode, const QString& source)
{
    KLOG_DEBUG(kCategory, QStringLiteral("Starting capture session with mode %1").arg(overlayMode));
    SettingsManager* settings = m_services.settings;
    // The setting applies to full-screen and delayed captures only. A Region capture sets false
    // even with the setting on, which also clears the value left by an earlier capture.
    const bool cursorModes = is(mode, Mode::Screen) || isDelayed(mode);
    m_services.platform->setShowCursor(cursorModes && settings->showCursorOnCaptures());

    const QString modeValue = AnalyticsCaptureMode::text(Mode(mode), AnalyticsEvents::CaptureStarted);
    m_services.initializer->setCaptureMode(modeValue);
    m_services.initializer->setCaptureStage(AnalyticsEvents::ValStageSelection);
    QVariantMap properties{{AnalyticsEvents::KeyMode, modeValue}, {AnalyticsEvents::KeySource, source}};
    if (isDelayed(overlayMode)) {
        properties.insert(AnalyticsEvents::KeyDelaySeconds, QString::number(settings->captureDelaySeconds()));
        properties.insert(AnalyticsEvents::KeyShowCursor, boolText(settings->showCursorOnCaptures()));
    }
    m_services.record(AnalyticsEvents::CaptureStarted, properties);

    // A scan session returns before any document is created or the lifecycle begins, but after its
    // start has been recorded.
    if (is(overlayMode, Mode::ScanCodes)) {
        m_services.codeScanSession->start();
        return;
    }

    Document* document = m_services.documentManager->createDocument();
    // Ownership comes first: a model error cancels only while the lifecycle owns this document,
    // and the composite start reads the generation of the session begun here.
    m_services.lifecycle->begin(document);
    CaptureCancellation::connectModelError(m_services.lifecycle, document, m_services.windowManager);
    document->setIsOcrCapture(is(overlayMode, Mode::OcrRegion));
    const QString path = CaptureFileName::freePath(settings->saveDirectory(), document->createdAt(),
                                                   [this](const QString& candidate) { return isPathTaken(candidate); });
    document->setFilePath(path);
    // The title drops only the last suffix: a file named "a.b.png" gives "a.b".
    document->applyTitle(QFileInfo(path).completeBaseName());
    KLOG_INFO(kCategory, QStringLiteral("Document path set at creation: %1").arg(Logger::quoted(path)));
    startByMode(document, mode, overlayMode);
}

// A new capture never takes the path of a file on disk nor of an open document not yet saved.
bool CaptureStartDecision::isPathTaken(const QString& path) const
{
    if (QFileInfo::exists(path))
        return true;
    // An open document may hold a path before its file exists, so the disk check alone could give
    // two unsaved captures the same name. Only the document's side is cleaned, so the candidate
    // must arrive in clean form.
    const QList<Document*> open = m_services.documentManager->documents();
    return std::any_of(open.cbegin(), open.cend(), [&path](const Document* document) {
        return QDir::cleanPath(document->filePath()) == path;
    });
}

void CaptureStartDecision::startByMode(Document* document, int mode, int overlayMode)
{
    CaptureModel* model = document->captureModel();
    // The composite and full-screen modes need no selection, so they return before the overlay is
    // given a document or shown.
    if (is(mode, Mode::CompositeScreen)) {
        if (model)
            startCompositeScreen(document);
        return;
    }
    if (is(mode, Mode::Screen)) {
        if (model)
            model->captureFullScreen();
        return;
    }
    if (QObject* overlay = m_services.captureRoot) {
        // The overlay gets its document, mode and screen before showWindow below, so it does not
        // open with those of the previous capture.
        overlay->setProperty("document", QVariant::fromValue(document));
        overlay->setProperty("captureMode", overlayMode);
        if (auto* window = qobject_cast<QWindow*>(overlay)) {
            const int index = int(QGuiApplication::screens().indexOf(ScreenUtils::screenAtCursor()));
            WindowGeometry::instance()->coverScreen(window, index);
        }
    }
    // The overlay was told plain Region, so this call is what makes the capture a frozen one, and
    // it has to come before the window is shown.
    if (is(mode, Mode::FrozenRegion) && model)
        model->freezeOnOpen(true);
    m_services.windowManager->showWindow(WindowManager::WindowType::Capture);
}

// The processing overlay waits for its first frame in a local event loop, where another request may
// cancel this capture and close its document.
void CaptureStartDecision::startCompositeScreen(Document* document)
{
    // Two guards for two outcomes of the nested loop: the QPointer turns null if the document is
    // destroyed, and the generation exposes a session that changed while the document stayed
    // alive.
    const QPointer<Document> guarded(document);
    const quint64 generation = m_services.lifecycle->generation();
    QScreen* screen = ScreenUtils::screenAtCursor();
    m_services.windowManager->showProcessingOverlay(screen ? screen->availableGeometry() : QRect(), QString(),
                                                    false);
    if (!guarded || !guarded->captureModel() || !m_services.lifecycle->accepts(generation)) {
        m_services.windowManager->hideProcessingOverlay();
        return;
    }
    guarded->captureModel()->captureCompositeScreen();
}

void CaptureStartDecision::reissue(int mode, const QString& source) const
{
    // With no handler installed the request is dropped.
    if (const auto& handler = m_services.initializer->requestHandler())
        handler(mode, source);
}
