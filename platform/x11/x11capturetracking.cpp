#include "x11/x11capturetracking.h"

#include "x11/qtx11connection.h"
#include "x11/xcbinput.h"
#include "x11/capturesession.h"

#include <QEvent>
#include <QPointer>
#include <QWindow>

#include <utility>

namespace {

void startSession(QWindow* window, X11CaptureMouseApi api)
{
    const std::shared_ptr<CaptureSession> session = CaptureSession::create(window, std::move(api));
    CaptureSession::makeActive(session);
    session->start();
}

// X grabs nothing for a window that cannot be seen, so a session asked for before its window is
// exposed starts only then, after the exposure has set off the first frame: its round trips to
// the server would otherwise hold that frame up.
class PendingSessionStart : public QObject
{
public:
    PendingSessionStart(QWindow* window, X11CaptureMouseApi api)
        : QObject(window)
        , m_window(window)
        , m_api(std::move(api))
    {
        window->installEventFilter(this);
    }

    bool tracks(const QWindow* window) const { return m_window == window; }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Expose && m_window->isExposed()) {
            m_window->removeEventFilter(this);
            QMetaObject::invokeMethod(this, [this] { start(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void start();

    QWindow* m_window;
    X11CaptureMouseApi m_api;
};

QPointer<PendingSessionStart> s_pendingStart;

void PendingSessionStart::start()
{
    s_pendingStart.clear();
    deleteLater();
    startSession(m_window, std::move(m_api));
}

void cancelPendingStart()
{
    if (PendingSessionStart* pending = s_pendingStart.data())
        delete pending;
}

}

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
    if (s_pendingStart && s_pendingStart->tracks(window))
        return;
    cancelPendingStart();
    if (const std::shared_ptr<CaptureSession> previous = CaptureSession::takeActive())
        previous->stop();
    // Without a lease the capture window gets the mouse the ordinary way.
    if (!window || !api.mainConnection || !api.grabPointer || !api.ungrabPointer)
        return;
    if (window->isExposed())
        startSession(window, std::move(api));
    else
        s_pendingStart = new PendingSessionStart(window, std::move(api));
}

void X11CaptureTracking::stopCursorTracking()
{
    cancelPendingStart();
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
