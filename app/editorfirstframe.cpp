/*
 * Waits for a hidden window's first useful frame by following it across threads. begin() maps the
 * window unseen and connects to its frame signals; the GUI thread notes that the canvas is placed,
 * the render thread carries that note over to the frame it synchronised, and the swap of that
 * frame queues showNow(). A drawn frame, the deadline, a show from elsewhere and the loss of the
 * surface all go through end(), which acts once.
 */
#include "editorfirstframe.h"

#include "crossplatformmanager.h"
#include "editorrenderrehearsal.h"
#include "logger.h"
#include "shellqmlnames.h"

#include <QPlatformSurfaceEvent>
#include <QQuickWindow>

#include <utility>

namespace {

const QString kCategory = QStringLiteral("WindowManager");

// Far past a first frame on a loaded machine; a window that has not drawn by then shows as it is.
constexpr int kDeadlineMs = 8000;

}

bool EditorFirstFrame::showWhenDrawn(QQuickWindow* window, CrossPlatformManager* platform, Show show)
{
    if (window == nullptr || platform == nullptr || window->isVisible() || window->isExposed()
        || window->isSceneGraphInitialized())
        return false;
    // The editor made ahead is drawing unseen already: the open ends that drawing, and the window shows
    // at once, as it does for the first open.
    if (window->findChild<EditorRenderRehearsal*>(QString(), Qt::FindDirectChildrenOnly) != nullptr)
        return false;
    auto* first = new EditorFirstFrame(window, platform, std::move(show));
    if (!first->begin()) {
        // begin() can fail only before it connects to the window or installs the filter, so there
        // is nothing to undo on the window's side.
        delete first;
        return false;
    }
    KLOG_DEBUG(kCategory, QStringLiteral("Editor drawing unseen before it shows"));
    return true;
}

bool EditorFirstFrame::replaceShow(QQuickWindow* window, Show show)
{
    auto* waiting = window ? window->findChild<EditorFirstFrame*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    // An ended wait stays a child of the window until its deleteLater() takes effect; a show
    // handed to it would never run.
    if (waiting == nullptr || waiting->m_ended)
        return false;
    waiting->m_show = std::move(show);
    return true;
}

EditorFirstFrame::EditorFirstFrame(QQuickWindow* window, CrossPlatformManager* platform, Show show)
    : QObject(window)
    , m_window(window)
    , m_platform(platform)
    , m_show(std::move(show))
{
    m_deadline.setSingleShot(true);
    m_deadline.setInterval(kDeadlineMs);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        KLOG_WARN(kCategory, QStringLiteral("Editor showing before its document was drawn"));
        showNow();
    });
}

bool EditorFirstFrame::begin()
{
    if (m_window->handle() == nullptr)
        m_window->create();
    if (!m_platform->mapManagedWindowUnseen(m_window))
        return false;
    // Two flags, because the GUI thread can find the document placed for frame 2 while frame 1 is
    // still being drawn: the swap of frame 1 then sees m_syncedPlaced false and shows nothing.
    // Once set, m_documentPlaced stays true.
    m_connections = {
        connect(m_window, &QQuickWindow::afterAnimating, this,
                [this] { m_documentPlaced = m_documentPlaced || canvasShowsDocument(); }),
        connect(m_window, &QQuickWindow::afterSynchronizing, this, [this] { m_syncedPlaced = m_documentPlaced.load(); },
                Qt::DirectConnection),
        connect(m_window, &QQuickWindow::frameSwapped, this, [this] {
            if (m_syncedPlaced)
                QMetaObject::invokeMethod(this, &EditorFirstFrame::showNow, Qt::QueuedConnection);
        }, Qt::DirectConnection),
        // Directly, before Qt maps the window for a show from elsewhere.
        connect(m_window, &QWindow::visibleChanged, this, [this](bool visible) {
            if (visible)
                end();
        }, Qt::DirectConnection),
    };
    m_window->installEventFilter(this);
    m_deadline.start();
    m_window->update();
    return true;
}

bool EditorFirstFrame::canvasShowsDocument() const
{
    const auto* canvas = m_window->property(ShellQml::Editor::zoomableCanvas).value<QObject*>();
    return canvas != nullptr && canvas->property(ShellQml::Editor::initialCenteringDone).toBool();
}

bool EditorFirstFrame::eventFilter(QObject* watched, QEvent* event)
{
    // The unseen mapping is ended while the native window still exists.
    if (watched == m_window && event->type() == QEvent::PlatformSurface
        && static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType()
            == QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed)
        end();
    return false;
}

void EditorFirstFrame::showNow()
{
    if (m_ended)
        return;
    // Comes before the show, so that the unseen mapping is over and visibleChanged is disconnected
    // by then. Further queued calls stop at m_ended.
    end();
    KLOG_DEBUG(kCategory, QStringLiteral("Editor drawn unseen, showing it"));
    if (const Show show = std::exchange(m_show, nullptr))
        show();
}

// Leaves m_show unrun: after a show from elsewhere or a lost surface the callback is dropped.
void EditorFirstFrame::end()
{
    if (std::exchange(m_ended, true))
        return;
    m_deadline.stop();
    for (const auto& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_window->removeEventFilter(this);
    m_platform->endUnseenMapping(m_window);
    // Deferred, as this can run inside a slot or the event filter of this very object.
    deleteLater();
}
