#include "x11/x11capturetracking.h"

#include "x11/qtx11connection.h"
#include "x11/xcbinput.h"
#include "x11/capturesession.h"

#include <QWindow>

void X11CaptureTracking::startCursorTracking(QWindow* window)
{
    X11CaptureTracking::startCursorTracking(window, applicationCaptureMouseApi());
}

void X11CaptureTracking::startCursorTracking(QWindow* window, X11CaptureMouseApi api)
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
    CaptureSession::makeActive(session);
    session->start();
}

void X11CaptureTracking::stopCursorTracking()
{
    if (const std::shared_ptr<CaptureSession> session = CaptureSession::takeActive())
        session->stop();
}

void X11CaptureTracking::refreshCursorTracking(QWindow* window)
{
    const std::shared_ptr<CaptureSession> session = CaptureSession::active();
    if (!session || !session->tracks(window))
        return;
    if (session->isInteractive())
        session->queueRefresh();
    else
        session->deactivate();
}

bool X11CaptureTracking::restoreKeyboardFocus(QWindow* window)
{
    if (!window || !window->isVisible() || !window->handle() || !window->isExposed()
        || window->flags().testFlag(Qt::WindowTransparentForInput))
        return false;
    xcb_connection_t* connection = QtX11Connection::connection();
    return connection && XcbInput::focusWindow(connection, xcb_window_t(window->winId()));
}
