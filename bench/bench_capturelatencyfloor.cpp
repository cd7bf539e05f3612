// The floors of bench_capturelatency. With --overlay: a Qt Quick program with the program's surface
// format that holds the same passive grab of Super+Shift+2 on the root window and shows a pre-made
// frameless full-screen window on its press, hidden again by Escape. With --exit: a QApplication that
// is made and ends at once. It links none of the program's own libraries.
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QQmlApplicationEngine>
#include <QSurfaceFormat>
#include <QTextStream>
#include <QWindow>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>

namespace {

constexpr int kSamples = 4;
constexpr xcb_keysym_t kKeysymTwo = 0x32;
constexpr xcb_keysym_t kKeysymEscape = 0xff1b;

// Grabs Super+Shift+2 and Escape on the root window and shows or hides the window on their presses.
class OverlayHotkey : public QAbstractNativeEventFilter
{
public:
    OverlayHotkey(QWindow* window, xcb_connection_t* connection, xcb_window_t root)
        : m_window(window)
    {
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection);
        m_two = firstKeycode(symbols, kKeysymTwo);
        m_escape = firstKeycode(symbols, kKeysymEscape);
        xcb_key_symbols_free(symbols);
        xcb_grab_key(connection, 0, root, XCB_MOD_MASK_4 | XCB_MOD_MASK_SHIFT, m_two, XCB_GRAB_MODE_ASYNC,
                     XCB_GRAB_MODE_ASYNC);
        xcb_grab_key(connection, 0, root, 0, m_escape, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        xcb_flush(connection);
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        const auto* event = static_cast<const xcb_key_press_event_t*>(message);
        if (eventType != "xcb_generic_event_t" || (event->response_type & 0x7f) != XCB_KEY_PRESS)
            return false;
        if (event->detail == m_two)
            m_window->show();
        else if (event->detail == m_escape)
            m_window->hide();
        return false;
    }

private:
    static xcb_keycode_t firstKeycode(xcb_key_symbols_t* symbols, xcb_keysym_t keysym)
    {
        xcb_keycode_t* keycodes = xcb_key_symbols_get_keycode(symbols, keysym);
        const xcb_keycode_t keycode = keycodes != nullptr ? keycodes[0] : 0;
        std::free(keycodes);
        return keycode;
    }

    QWindow* m_window;
    xcb_keycode_t m_two = 0;
    xcb_keycode_t m_escape = 0;
};

}

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    if (application.arguments().contains(QStringLiteral("--exit")))
        return 0;
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setSwapInterval(0);
    format.setSamples(kSamples);
    QSurfaceFormat::setDefaultFormat(format);

    QQmlApplicationEngine engine;
    engine.loadData(R"(import QtQuick
Window {
    title: "LatencyFloor"
    flags: Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint
    x: 0
    y: 0
    width: Screen.width
    height: Screen.height
    color: "#40000000"
}
)");
    auto* window = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QWindow*>(engine.rootObjects().first());
    auto* x11 = application.nativeInterface<QNativeInterface::QX11Application>();
    if (window == nullptr || x11 == nullptr)
        return 1;
    window->create();
    OverlayHotkey hotkey(window, x11->connection(),
                         xcb_setup_roots_iterator(xcb_get_setup(x11->connection())).data->root);
    application.installNativeEventFilter(&hotkey);
    QTextStream(stdout) << "Floor ready" << Qt::endl;
    return QApplication::exec();
}
