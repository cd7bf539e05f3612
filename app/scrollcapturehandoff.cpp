/*
 * Carries a scrolling capture from the region the user picks to the running scroll session, and
 * hides its windows at the end. The bridge hands the picked rectangle to a handler that checks the
 * capture lifecycle, queues the session's start behind the platform future and shows the HUD.
 * Cancelling from the HUD or the session goes to the lifecycle, while a finalized session hides
 * the HUD and the overlay.
 */
#include "scrollcapturehandoff.h"

#include "capturelifecycle.h"
#include "document.h"
#include "logger.h"
#include "runwhenfuturefinished.h"
#include "screenutils.h"
#include "scrollregionbridge.h"
#include "scrollsession.h"

#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QWindow>

namespace {
const QString kCategory = QStringLiteral("Main");
}

ScrollCaptureHandoff::ScrollCaptureHandoff(CaptureFlowServices services)
    : m_services(std::move(services))
{
}

void ScrollCaptureHandoff::connect(ScrollRegionBridge* bridge) const
{
    QObject* overlay = m_services.captureRoot;
    QObject* hud = m_services.scrollingCaptureRoot;
    // Without both windows nothing at all is wired, not even the session's own signals.
    if (overlay == nullptr || hud == nullptr)
        return;
    CaptureLifecycle* lifecycle = m_services.lifecycle;
    // The windows are held as plain QObjects, so their signals are connected by signature text; a
    // mismatch shows up only at run time.
    QObject::connect(overlay, SIGNAL(scrollRegionSelected(int,int,int,int,int)), bridge,
                     SLOT(onSelected(int,int,int,int,int)));
    QObject::connect(hud, SIGNAL(cancelRequested()), lifecycle, SLOT(cancel()));
    QObject::connect(m_services.scrollSession, &ScrollSession::finalized, [handoff = *this] { handoff.hideWindows(); });
    QObject::connect(m_services.scrollSession, &ScrollSession::cancelled, lifecycle, &CaptureLifecycle::cancel);
    bridge->setSelectionHandler([handoff = *this](int x, int y, int width, int height, int screenIndex) {
        handoff.startScrollSessionForRegion(QRect(x, y, width, height), screenIndex);
    });
}

void ScrollCaptureHandoff::startScrollSessionForRegion(const QRect& region, int screenIndex) const
{
    CaptureLifecycle* lifecycle = m_services.lifecycle;
    // A weak pointer, because the document may be destroyed before the platform future finishes.
    const QPointer<Document> document(qobject_cast<Document*>(lifecycle->owner()));
    if (!document || lifecycle->phase() != CaptureLifecycle::Scrolling) {
        KLOG_WARN(kCategory, QStringLiteral("Scroll region selected for an inactive session"));
        return;
    }
    // Taken now and tested in the callback along with the document and phase, so a wait that
    // outlasts this capture does not start a session for it.
    const qulonglong generation = lifecycle->generation();
    ScrollSession* session = m_services.scrollSession;
    runWhenFutureFinished(m_services.platform, session, [=] {
        if (document && lifecycle->accepts(generation) && lifecycle->phase() == CaptureLifecycle::Scrolling)
            session->start(document, region, screenIndex);
    });

    QObject* hud = m_services.scrollingCaptureRoot;
    if (hud == nullptr)
        return;
    // The HUD is anchored to the screen under the cursor, not to screenIndex. A screen at (1920,
    // 0) and 2560 wide gives 1920, 0 and 2560; with no screen found the earlier anchor stays and
    // the HUD is still shown.
    if (const QScreen* screen = ScreenUtils::screenAtCursor()) {
        const QRect geometry = screen->geometry();
        hud->setProperty("anchorScreenX", geometry.x());
        hud->setProperty("anchorScreenY", geometry.y());
        hud->setProperty("anchorScreenWidth", geometry.width());
    }
    if (auto* window = qobject_cast<QWindow*>(hud))
        window->show();
}

void ScrollCaptureHandoff::hideWindows() const
{
    // The cast gives null for a root that is gone or is not a window, so each is hidden
    // independently of the other.
    if (auto* hud = qobject_cast<QWindow*>(m_services.scrollingCaptureRoot.data()))
        hud->hide();
    if (auto* overlay = qobject_cast<QWindow*>(m_services.captureRoot.data()))
        overlay->hide();
}
