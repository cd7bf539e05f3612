#include "x11/x11keyboardgrab.h"

#include "logger.h"
#include "x11/qtx11connection.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>

#include <xcb/xcb.h>

namespace {

const QString kCategory = QStringLiteral("KeyboardGrab");
constexpr int kRetryIntervalMs = 50;
constexpr int kRetryAttempts = 40;

}

X11KeyboardGrab::X11KeyboardGrab(QObject* parent)
    : QObject(parent)
{
    m_retry.setInterval(kRetryIntervalMs);
    connect(&m_retry, &QTimer::timeout, this, &X11KeyboardGrab::tryGrab);
    if (QtX11Connection::connection() != nullptr)
        QCoreApplication::instance()->installNativeEventFilter(this);
}

X11KeyboardGrab::~X11KeyboardGrab()
{
    release();
}

void X11KeyboardGrab::hold(QWindow* window)
{
    if (window == m_window)
        return;
    release();
    if (window == nullptr || QtX11Connection::connection() == nullptr)
        return;
    m_window = window;
    m_nativeWindow = quint32(window->winId());
    m_attemptsLeft = kRetryAttempts;
    window->installEventFilter(this);
    if (window->isExposed())
        tryGrab();
}

void X11KeyboardGrab::release()
{
    m_retry.stop();
    if (m_window) {
        m_window->removeEventFilter(this);
        if (m_held) {
            m_window->setKeyboardGrabEnabled(false);
            // Qt sends the ungrab with its next flush; other clients get the keyboard back now.
            if (xcb_connection_t* connection = QtX11Connection::connection())
                xcb_flush(connection);
        }
    }
    m_held = false;
    m_window.clear();
    m_nativeWindow = 0;
}

void X11KeyboardGrab::tryGrab()
{
    if (!m_window || m_held || !m_window->isVisible())
        return;
    m_held = m_window->setKeyboardGrabEnabled(true);
    if (m_held) {
        m_retry.stop();
        KLOG_DEBUG(kCategory, QStringLiteral("Keyboard grabbed for %1").arg(m_window->title()));
        return;
    }
    if (--m_attemptsLeft > 0) {
        m_retry.start();
        return;
    }
    m_retry.stop();
    KLOG_WARN(kCategory, QStringLiteral("Keyboard grab refused for %1").arg(m_window->title()));
}

bool X11KeyboardGrab::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window) {
        if (event->type() == QEvent::Expose && m_window->isExposed())
            tryGrab();
        else if (event->type() == QEvent::Hide)
            release();
    }
    return QObject::eventFilter(watched, event);
}

bool X11KeyboardGrab::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result)
{
    Q_UNUSED(result)
    if (m_nativeWindow == 0 || eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const uint8_t type = event->response_type & ~0x80;
    if (type != XCB_FOCUS_IN && type != XCB_FOCUS_OUT)
        return false;
    const auto* focus = static_cast<const xcb_focus_in_event_t*>(message);
    return focus->event == m_nativeWindow
        && (focus->mode == XCB_NOTIFY_MODE_GRAB || focus->mode == XCB_NOTIFY_MODE_UNGRAB);
}
