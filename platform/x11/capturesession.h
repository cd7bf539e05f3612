#pragma once

#include "x11/x11capturemouse.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <memory>

class QInputEvent;

// One capture input session: while the capture window is interactive it holds the mouse lease for it,
// so every press, move and release on any screen reaches the capture window, also over other clients'
// windows, and shows the window's (capture) cursor everywhere. X delivers the grabbed events to the Qt
// window itself, so no input surface of our own is laid over the screens and nothing is forwarded. It
// tells the window about screen changes, gives the mouse back when the window hides, becomes
// click-through or is not on the desktop the user sees, and cancels the capture when the screen
// configuration changes. Mouse events older than the session (the click that opened the capture)
// never reach the window, nor do the wheel events the grab reports while it holds the mouse.
//
// At most one session is active; every queued call carries the session's generation and does nothing
// once another session has taken its place.
class CaptureSession : public QObject
{
    Q_OBJECT

public:
    CaptureSession(QWindow* window, X11CaptureMouseApi api);
    ~CaptureSession() override;

    // A session held the way the process slot holds it: freed through the event loop, so that it
    // may be stopped and dropped from inside one of its own handlers.
    static std::shared_ptr<CaptureSession> create(QWindow* window, X11CaptureMouseApi api);
    static std::shared_ptr<CaptureSession> active();
    static std::shared_ptr<CaptureSession> takeActive();
    static void makeActive(std::shared_ptr<CaptureSession> session);

    void start();
    void stop();

    QWindow* window() const { return m_window; }
    quint64 generation() const { return m_generation; }
    bool isInteractive() const;
    bool tracks(const QWindow* window) const;

    void queueRefresh();
    void deactivate();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh(const QPoint& globalPoint, bool forced);
    void activeSpaceChanged();
    void exposureChanged();
    void modifiersChanged();
    bool isOnCurrentDesktop() const;
    bool isOlderThanSession(const QInputEvent* event) const;
    void checkScreen(const QPoint& globalPoint);
    void cancelForScreenChange();
    void watchScreen(QScreen* screen);
    void setInputActive(bool active);
    void grabKeyboard();
    void releaseInput();
    void trace(const char* step) const;

    QPointer<QWindow> m_window;
    X11CaptureMouse m_mouse;
    // The X window that holds the lease and the screen it was taken on; none while inactive.
    quint32 m_inputWindow = 0;
    QPointer<QScreen> m_inputScreen;
    Qt::MouseButtons m_pressedButtons;
    bool m_stopping = false;
    bool m_refreshQueued = false;
    bool m_keyboardGrabbed = false;
    QTimer m_ownershipTimer;
    bool m_enterSent = false;
    int m_currentScreenIndex = -1;
    quint64 m_generation;
    // X server time when the session was made; 0 when it is not known.
    quint32 m_startTime;
    // Shift, Control, Alt and Super held when the session started.
    Qt::KeyboardModifiers m_initialModifiers;
    void* m_activeSpaceObserver = nullptr;
    QList<QMetaObject::Connection> m_connections;
};
