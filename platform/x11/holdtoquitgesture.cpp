#include "x11/holdtoquitgesture.h"

#include "keyconvention.h"
#include "logger.h"
#include "x11/qtx11connection.h"

#include <QKeyEvent>

#include <cstdlib>

namespace {

const QString kCategory = QStringLiteral("HoldToQuit");
constexpr Qt::KeyboardModifiers kCombinationModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

// Whether the X server holds that key down now; false without an X connection.
bool isKeyDownAtServer(quint32 keycode)
{
    xcb_connection_t* x11 = QtX11Connection::connection();
    if (x11 == nullptr || keycode == 0 || keycode > 255)
        return false;
    xcb_query_keymap_reply_t* reply = xcb_query_keymap_reply(x11, xcb_query_keymap(x11), nullptr);
    if (reply == nullptr)
        return false;
    const bool down = (reply->keys[keycode / 8] >> (keycode % 8)) & 1;
    std::free(reply);
    return down;
}

}

HoldToQuitGesture::HoldToQuitGesture(QObject* parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(kHoldMs);
    connect(&m_timer, &QTimer::timeout, this, &HoldToQuitGesture::arm);
}

void HoldToQuitGesture::setTarget(QObject* target)
{
    m_target = target;
}

bool HoldToQuitGesture::eventFilter(QObject* watched, QEvent* event)
{
    // Key events reach a window first and are then passed on to its items; looking at the window's
    // copy only sees each event once.
    if (!watched->isWindowType() || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    const bool running = m_state != State::Idle;
    if (event->type() == QEvent::KeyPress) {
        if (!isQuitPress(key))
            return false;
        if (m_state == State::Idle && !key->isAutoRepeat()) {
            m_state = State::Pending;
            m_pressTimestamp = key->timestamp();
            m_timer.start();
            report("quitGestureStarted");
        }
        return true;
    }
    if (key->key() == Qt::Key_Q) {
        // X11 repeats a held key as release and press pairs; only the real release ends the gesture.
        if (running && !isRepeatRelease(key))
            end(key);
        return running;
    }
    if (running && isCommandKey(key->key()))
        end(key);
    return false;
}

bool HoldToQuitGesture::isQuitPress(const QKeyEvent* event) const
{
    return event->key() == Qt::Key_Q && (event->modifiers() & kCombinationModifiers) == KeyConvention::commandModifier();
}

bool HoldToQuitGesture::isRepeatRelease(const QKeyEvent* event) const
{
    // Qt marks a pair only when the press has already been read with the release; the server sends
    // both at once, so by the time it answers, a repeated key is down again.
    return event->isAutoRepeat() || isKeyDownAtServer(event->nativeScanCode());
}

bool HoldToQuitGesture::isCommandKey(int key) const
{
    if (KeyConvention::commandModifier() == Qt::ControlModifier)
        return key == Qt::Key_Control;
    return key == Qt::Key_Meta || key == Qt::Key_Super_L || key == Qt::Key_Super_R;
}

void HoldToQuitGesture::arm()
{
    if (m_state != State::Pending)
        return;
    m_state = State::Armed;
    report("quitGestureArmed");
}

// The X server stamps each key event with its own clock in milliseconds; the difference of two stamps
// is the time the key was held, however late the events are handled.
bool HoldToQuitGesture::heldLongEnough(const QKeyEvent* release) const
{
    if (m_pressTimestamp == 0 || release->timestamp() == 0)
        return false;
    const auto held = quint32(release->timestamp() - m_pressTimestamp);
    return held >= quint32(kHoldMs) && held < 0x80000000u;
}

void HoldToQuitGesture::end(const QKeyEvent* release)
{
    if (m_state == State::Pending && heldLongEnough(release))
        arm();
    finish(m_state == State::Pending ? "quitGestureCanceled" : "quitGestureConfirmed");
}

void HoldToQuitGesture::finish(const char* signal)
{
    m_timer.stop();
    m_state = State::Idle;
    report(signal);
}

void HoldToQuitGesture::report(const char* signal)
{
    KLOG_DEBUG(kCategory, QStringLiteral("quit-gesture emit: %1 (target=%2)")
                              .arg(QLatin1String(signal), m_target ? QStringLiteral("live") : QStringLiteral("DEAD")));
    if (m_target)
        QMetaObject::invokeMethod(m_target, signal, Qt::QueuedConnection);
}
