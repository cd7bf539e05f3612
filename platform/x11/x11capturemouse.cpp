/*
 * Keeps a pointer grab alive by repeating it on a timer, with the state that changes confined to
 * one worker thread. Callers' acquire and release are posted to that thread and block until it
 * answers, so they cannot interleave with a renewal. The thread publishes two atomic flags, which
 * the queries read directly: one says a grab is still to be given back, the other that the last
 * attempt to take or renew it succeeded.
 */
#include "x11/x11capturemouse.h"

#include "x11/qtx11connection.h"
#include "x11/xcbinput.h"
#include "logger.h"

#include <QThread>
#include <QTimer>

#include <atomic>

namespace {

const QString kCategory = QStringLiteral("CaptureMouse");

constexpr int kGrabSuccess = 0;
constexpr int kGrabAlreadyGrabbed = 1;

}

// In the disabled form the functions are empty and leaseMs is 0, so the constructor creates no
// timer and acquire returns false.
X11CaptureMouseApi applicationCaptureMouseApi()
{
    X11CaptureMouseApi api;
    if (qEnvironmentVariableIntValue("KESTRELIO_CAPTURE_CURSOR_DISABLE_MOUSE_CAPTURE") != 0
        || !QtX11Connection::connection())
        return api;
    api.mainConnection = &QtX11Connection::connection;
    api.grabPointer = [](xcb_connection_t* connection, quint32 window) {
        return XcbInput::grabPointer(connection, window);
    };
    api.ungrabPointer = &XcbInput::ungrabPointer;
    api.leaseMs = X11CaptureMouse::kLeaseMs;
    return api;
}

struct X11CaptureMouse::State
{
    explicit State(X11CaptureMouseApi leaseApi)
        : api(std::move(leaseApi))
    {
        queue.setObjectName(QStringLiteral("kestrelio.capture-input-ownership"));
        context->moveToThread(&queue);
        queue.start();
    }

    ~State()
    {
        queue.quit();
        queue.wait();
    }

    bool complete() const { return api.mainConnection && api.grabPointer && api.ungrabPointer; }

    template <typename Task>
    bool runSync(Task task)
    {
        // A blocking queued call from the queue's own thread would wait for itself forever, so the
        // task runs directly there.
        if (QThread::currentThread() == &queue)
            return task();
        bool result = false;
        QMetaObject::invokeMethod(context.get(), task, Qt::BlockingQueuedConnection, &result);
        return result;
    }

    void createTimer()
    {
        // A QTimer must be started and stopped in the thread it lives in, so it is created on the
        // queue, as a child of the context object.
        runSync([this] {
            renewTimer = new QTimer(context.get());
            renewTimer->setInterval(api.leaseMs);
            // A coarse timer keeps within 5 % of the period: 5 ms of leeway at 100 ms.
            renewTimer->setTimerType(Qt::CoarseTimer);
            QObject::connect(renewTimer, &QTimer::timeout, context.get(), [this] { renew(); });
            return true;
        });
    }

    void destroyTimer()
    {
        runSync([this] {
            delete renewTimer;
            renewTimer = nullptr;
            return true;
        });
    }

    void arm()
    {
        if (renewTimer)
            renewTimer->start();
    }

    void disarm()
    {
        if (renewTimer)
            renewTimer->stop();
    }

    bool acquireOnQueue(xcb_connection_t* connection, quint32 window)
    {
        // Cleared first, so each early return below reports an unhealthy lease, while owned keeps
        // its value.
        healthy = false;
        if (!connection)
            return false;
        // A repeated acquire for the same window and connection sends no new grab, unless a failed
        // renewal has cleared verified.
        const bool alreadyRouted = owned && window == windowNumber && connection == connectionId && verified;
        if (!alreadyRouted) {
            const int status = api.grabPointer(connection, window);
            if (status == kGrabAlreadyGrabbed)
                return false;
            if (status != kGrabSuccess) {
                KLOG_WARN(kCategory, QStringLiteral("Capture input acquisition failed (%1)").arg(status));
                return false;
            }
        }
        connectionId = connection;
        windowNumber = window;
        owned = true;
        verified = true;
        healthy = true;
        arm();
        return true;
    }

    // Repeats the grab to test it. If a tick gets status 1, healthy and verified become false and
    // the timer stops, but owned stays true, so release still ungrabs.
    void renew()
    {
        if (!verified)
            return;
        if (api.grabPointer(connectionId, windowNumber) == kGrabSuccess)
            return;
        healthy = false;
        verified = false;
        disarm();
        KLOG_WARN(kCategory, QStringLiteral("Could not renew capture input ownership"));
    }

    // Succeeds at once when nothing is owned. A failed ungrab keeps owned and the connection, so a
    // later release can try again.
    bool releaseOnQueue()
    {
        healthy = false;
        verified = false;
        disarm();
        if (!owned)
            return true;
        const int error = api.ungrabPointer(connectionId);
        if (error != 0) {
            KLOG_WARN(kCategory, QStringLiteral("Could not release capture input ownership (%1)").arg(error));
            return false;
        }
        owned = false;
        connectionId = nullptr;
        windowNumber = 0;
        return true;
    }

    X11CaptureMouseApi api;
    QThread queue;
    std::unique_ptr<QObject> context = std::make_unique<QObject>();
    QTimer* renewTimer = nullptr;
    // Atomic because isOwned and isHealthy read them from the caller's thread; the plain fields
    // below are used only on the queue.
    std::atomic_bool owned = false;
    std::atomic_bool healthy = false;
    xcb_connection_t* connectionId = nullptr;
    quint32 windowNumber = 0;
    bool verified = false;
};

X11CaptureMouse::X11CaptureMouse(X11CaptureMouseApi api)
    : m_state(std::make_unique<State>(std::move(api)))
{
    if (m_state->api.leaseMs > 0 && m_state->api.grabPointer)
        m_state->createTimer();
}

X11CaptureMouse::~X11CaptureMouse()
{
    release();
    m_state->destroyTimer();
}

bool X11CaptureMouse::acquire(quint32 windowNumber)
{
    if (windowNumber == 0 || !m_state->complete())
        return false;
    // Looked up on the caller's thread; a null result is refused on the queue.
    xcb_connection_t* connection = m_state->api.mainConnection();
    return m_state->runSync([this, connection, windowNumber] { return m_state->acquireOnQueue(connection, windowNumber); });
}

bool X11CaptureMouse::release()
{
    return m_state->runSync([this] { return m_state->releaseOnQueue(); });
}

bool X11CaptureMouse::isOwned() const
{
    return m_state->owned;
}

bool X11CaptureMouse::isHealthy() const
{
    return m_state->healthy;
}
