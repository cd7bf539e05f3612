/*
 * Puts the code scan's overlays on screen by answering signals from the scan session and the
 * window manager. The session's start prepares one overlay per screen slot, and each slot is then
 * shown on its own when its backdrop or failure arrives. The slot number ties the session's
 * screens to the window manager's windows throughout. A dismissal tears down windows, session and
 * capture info together.
 */
#include "scancodesoverlays.h"

#include "analyticsevents.h"
#include "captureinitializer.h"
#include "codescansession.h"
#include "logger.h"
#include "windowgeometry.h"
#include "windowmanager.h"

#include <QRectF>
#include <QWindow>

#include <utility>

namespace {

const QString kCategory = QStringLiteral("Main");

}

ScanCodesOverlays::ScanCodesOverlays(CaptureFlowServices services)
    : m_services(std::move(services))
{
}

// Each handler holds its own copy of this object, so the wiring keeps working after the instance
// it was called on is gone. The direct connections run the handlers inside the emit, before the
// emitter goes on.
void ScanCodesOverlays::connect() const
{
    WindowManager* windows = m_services.windowManager;
    CodeScanSession* session = m_services.codeScanSession;
    QObject::connect(windows, &WindowManager::codeScanDismissRequested, windows, [overlays = *this] {
        overlays.dismiss();
    }, Qt::DirectConnection);
    QObject::connect(session, &CodeScanSession::started, session, [overlays = *this] { overlays.show(); },
                     Qt::DirectConnection);
    // The overlay has taken its backdrop or its failure by then: its first frame shows it.
    QObject::connect(session, &CodeScanSession::screenBackdropReady, session,
                     [overlays = *this](int slot) { overlays.reveal(slot); }, Qt::DirectConnection);
    QObject::connect(session, &CodeScanSession::screenScanFailed, session,
                     [overlays = *this](int slot) { overlays.reveal(slot); }, Qt::DirectConnection);
    QObject::connect(session, &CodeScanSession::completed, session, [overlays = *this](int totalCodes, int) {
        overlays.recordCompleted(totalCodes);
    }, Qt::DirectConnection);
}

void ScanCodesOverlays::show() const
{
    WindowManager* windows = m_services.windowManager;
    const CodeScanSession* session = m_services.codeScanSession;
    const int count = session->screenCount();
    for (int slot = 0; slot < count; ++slot) {
        QObject* overlay = windows->ensureCodeScanWindow(slot);
        // One missing overlay gives up the whole scan: with three screens and slot 1 failing, slot
        // 2 is not prepared and beginCodeScan() is not reached.
        if (overlay == nullptr) {
            KLOG_WARN(kCategory, QStringLiteral("Scan Codes: overlay window unavailable — aborting"));
            windows->requestCodeScanDismiss();
            return;
        }
        overlay->setProperty("screenIndex", slot);
        overlay->setProperty("screenGeometry", QRectF(session->screenGeometry(slot)));
        // An overlay that is not a QWindow keeps its properties but is not placed.
        if (auto* window = qobject_cast<QWindow*>(overlay))
            WindowGeometry::instance()->coverScreen(window, slot);
    }
    windows->beginCodeScan(count);
}

void ScanCodesOverlays::reveal(int slot) const
{
    // A backdrop or failure that arrives once the session is no longer active shows nothing.
    if (m_services.codeScanSession->active())
        m_services.windowManager->showCodeScanWindow(slot, m_services.codeScanSession->cursorScreen());
}

void ScanCodesOverlays::dismiss() const
{
    KLOG_DEBUG(kCategory, QStringLiteral("Scan Codes overlays dismissed"));
    m_services.windowManager->hideCodeScanWindows();
    m_services.codeScanSession->dismiss();
    m_services.initializer->clearCaptureInfo();
}

void ScanCodesOverlays::recordCompleted(int totalCodes) const
{
    // The count goes out as text, and a scan that found nothing is still recorded, as "0".
    m_services.record(AnalyticsEvents::CaptureCompleted,
                      {{AnalyticsEvents::KeyMode, AnalyticsEvents::ValModeScanCodes},
                       {AnalyticsEvents::KeyCodesFound, QString::number(totalCodes)}});
}
