/*
 * Starts, refreshes and stops the one active CaptureSession, which CaptureSession itself holds. A
 * start either refreshes the session that already tracks the window or stops the old one before it
 * creates the next, so two sessions never compete for the pointer.
 */
#include "macos/macoscapturetracking.h"

#include "linux/qtx11connection.h"
#include "linux/xcbinput.h"
#include "macos/capturesession.h"

#include <QWindow>

void macosStartCaptureCursorTracking(QWindow* window)
{
    macosStartCaptureCursorTracking(window, macosCaptureMouseApi());
}

void macosStartCaptureCursorTracking(QWindow* window, MacosCaptureMouseApi api)
{
    if (const std::shared_ptr<CaptureSession> session = CaptureSession::active(); session && session->tracks(window)) {
        session->queueRefresh();
        return;
    }
    if (const std::shared_ptr<CaptureSession> previous = CaptureSession::takeActive())
        previous->stop();
    // Without a lease the capture window gets the mouse the ordinary way.
    if (!window || !api.mainConnection || !api.grabPointer || !api.ungrabPointer)
        return;
    const std::shared_ptr<CaptureSession> session = CaptureSession::create(window, std::move(api));
    // The session is made active before it starts, so code that runs during start() already finds
    // it through CaptureSession::active().
    CaptureSession::makeActive(session);
    session->start();
}

void macosStopCaptureCursorTracking()
{
    if (const std::shared_ptr<CaptureSession> session = CaptureSession::takeActive())
        session->stop();
}

void macosRefreshCaptureCursorTracking(QWindow* window)
{
    const std::shared_ptr<CaptureSession> session = CaptureSession::active();
    if (!session || !session->tracks(window))
        return;
    // Deactivating leaves the session registered, so a later refresh can resume it once the window
    // is interactive again.
    if (session->isInteractive())
        session->queueRefresh();
    else
        session->deactivate();
}

bool macosRestoreCaptureKeyboardFocus(QWindow* window)
{
    // The handle is tested before winId() below, which would otherwise create a native window. X11
    // also refuses the focus to a window that is not viewable.
    if (!window || !window->isVisible() || !window->handle() || !window->isExposed()
        || window->flags().testFlag(Qt::WindowTransparentForInput))
        return false;
    xcb_connection_t* connection = QtX11Connection::connection();
    return connection && XcbInput::focusWindow(connection, xcb_window_t(window->winId()));
}
