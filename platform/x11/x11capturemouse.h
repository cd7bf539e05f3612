#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>

struct xcb_connection_t;

// The window-system calls behind the mouse lease. On X11 the lease is a pointer grab made on Qt's own
// connection; a grab request answers both whether another client holds the pointer (AlreadyGrabbed)
// and whether this one now does (Success), so it stands for both the query and the set of the
// event routing. Held by copy, so tests can hand in their own functions.
struct X11CaptureMouseApi
{
    // The connection whose client takes the pointer; null when there is none.
    std::function<xcb_connection_t*()> mainConnection;
    // Routes every pointer event to the window: an X grab status (0 success, 1 another client holds
    // the pointer, 2 to 4 refused), or a negative value when the request failed.
    std::function<int(xcb_connection_t* connection, quint32 windowNumber)> grabPointer;
    // Ends this client's routing: 0, or the X error code.
    std::function<int(xcb_connection_t* connection)> ungrabPointer;
    // Renewal period in milliseconds, 0 when the lease is disabled.
    int leaseMs = 0;
};

// The calls of the running application, or the disabled form when
// KESTRELIO_CAPTURE_CURSOR_DISABLE_MOUSE_CAPTURE is set or the application does not run on X11.
X11CaptureMouseApi applicationCaptureMouseApi();

// The exclusive mouse lease of a capture: takes the pointer for one window, renews it every leaseMs so
// that a grab lost behind our back is noticed, reports whether it still holds it, and gives it back.
// Every change runs on one serial thread, "kestrelio.capture-input-ownership"; acquire and release
// wait for it, the two queries never do.
class X11CaptureMouse
{
public:
    explicit X11CaptureMouse(X11CaptureMouseApi api);
    ~X11CaptureMouse();

    bool acquire(quint32 windowNumber);
    bool release();
    bool isOwned() const;
    bool isHealthy() const;

    static constexpr int kLeaseMs = 100;

private:
    Q_DISABLE_COPY_MOVE(X11CaptureMouse)

    struct State;
    std::unique_ptr<State> m_state;
};
