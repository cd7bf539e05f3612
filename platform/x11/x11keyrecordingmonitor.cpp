#include "x11/x11keyrecordingmonitor.h"

#include "x11/qtx11connection.h"
#include "x11/x11keyboardlayout.h"
#include "x11/x11keycombination.h"

#include <QAbstractNativeEventFilter>
#include <QChar>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QWindow>

#include <array>
#include <memory>

namespace {

// Keys recordable whatever the layout; letters and digits come from the layout itself.
constexpr std::array<int, 27> kFixedKeys{
    Qt::Key_Escape, Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Tab, Qt::Key_Backspace,
    Qt::Key_Delete, Qt::Key_Home, Qt::Key_End, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Left,
    Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_F1, Qt::Key_F2, Qt::Key_F3,
    Qt::Key_F4, Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8, Qt::Key_F9,
    Qt::Key_F10, Qt::Key_F11, Qt::Key_F12,
};

int fixedQtKey(quint32 keysym)
{
    for (const int qtKey : kFixedKeys) {
        if (X11KeyCombination::keysymForQtKey(qtKey) == keysym)
            return qtKey;
    }
    return 0;
}

// The Qt key of a letter or digit key, by the character it types unshifted, so that Shift+3
// records as 3 and the letters follow the user's layout.
int layoutQtKey(quint32 keysym)
{
    const char32_t character = X11KeyboardLayout::character(keysym);
    const char32_t upper = QChar::toUpper(character);
    if ((upper >= U'A' && upper <= U'Z') || (upper >= U'0' && upper <= U'9'))
        return int(upper);
    return 0;
}

QHash<xcb_keycode_t, int> recordableKeys(const X11KeyboardLayout& layout)
{
    QHash<xcb_keycode_t, int> keyMap;
    for (int keycode = layout.minKeycode(); keycode <= layout.maxKeycode(); ++keycode) {
        const quint32 keysym = layout.unshiftedKeysym(xcb_keycode_t(keycode));
        if (keysym == 0)
            continue;
        int qtKey = fixedQtKey(keysym);
        if (qtKey == 0)
            qtKey = layoutQtKey(keysym);
        if (qtKey != 0)
            keyMap.insert(xcb_keycode_t(keycode), qtKey);
    }
    return keyMap;
}

class KeyRecordingMonitor : public QAbstractNativeEventFilter
{
public:
    KeyRecordingMonitor(QWindow* window, KeyRecordingCallback callback, QHash<xcb_keycode_t, int> keyMap)
        : m_window(window)
        , m_callback(std::move(callback))
        , m_keyMap(std::move(keyMap))
    {
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override
    {
        Q_UNUSED(result)
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const quint8 type = event->response_type & ~0x80;
        if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
            return false;
        if (QGuiApplication::applicationState() != Qt::ApplicationActive)
            return false;
        const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
        const auto recordable = m_keyMap.constFind(key->detail);
        if (recordable == m_keyMap.constEnd())
            return false;
        if (type == XCB_KEY_PRESS)
            keyDown(key->detail, recordable.value(), key->state);
        else
            keyUp(key->detail);
        return true;
    }

    QWindow* window() const { return m_window.data(); }

private:
    // The first key counts; later keys and the repeats of a held key are swallowed.
    void keyDown(xcb_keycode_t keycode, int qtKey, quint16 state)
    {
        if (m_pendingKeyCode != -1 || m_delivered)
            return;
        m_pendingKeyCode = keycode;
        m_pendingQtKey = qtKey;
        m_pendingModifiers = int(X11KeyCombination::qtModifiers(state).toInt());
    }

    void keyUp(xcb_keycode_t keycode)
    {
        if (keycode != m_pendingKeyCode || m_delivered)
            return;
        m_delivered = true;
        // The queued copy delivers even when the monitor is removed right after the release.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [callback = m_callback, qtKey = m_pendingQtKey, modifiers = m_pendingModifiers] {
                callback(qtKey, modifiers);
            },
            Qt::QueuedConnection);
    }

    QPointer<QWindow> m_window;
    KeyRecordingCallback m_callback;
    QHash<xcb_keycode_t, int> m_keyMap;
    int m_pendingKeyCode = -1;
    int m_pendingQtKey = 0;
    int m_pendingModifiers = 0;
    bool m_delivered = false;
};

}

void* X11KeyRecordingMonitor::install(KeyRecordingCallback callback)
{
    if (!callback)
        return nullptr;
    QWindow* window = QGuiApplication::focusWindow();
    xcb_connection_t* connection = QtX11Connection::connection();
    if (window == nullptr || connection == nullptr)
        return nullptr;
    const X11KeyboardLayout layout(connection);
    if (!layout.isValid())
        return nullptr;
    auto monitor = std::make_unique<KeyRecordingMonitor>(window, std::move(callback), recordableKeys(layout));
    // An active grab outranks every passive grab, so no other client sees the keys meanwhile.
    if (!window->setKeyboardGrabEnabled(true))
        return nullptr;
    QCoreApplication::instance()->installNativeEventFilter(monitor.get());
    return monitor.release();
}

void X11KeyRecordingMonitor::remove(void* handle)
{
    if (handle == nullptr)
        return;
    auto* monitor = static_cast<KeyRecordingMonitor*>(handle);
    if (QWindow* window = monitor->window()) {
        window->setKeyboardGrabEnabled(false);
        // Qt sends the ungrab with its next flush; other clients get the keyboard back now.
        if (xcb_connection_t* connection = QtX11Connection::connection())
            xcb_flush(connection);
    }
    // The filter base class takes the monitor off the application.
    delete monitor;
}
