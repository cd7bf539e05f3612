#include "x11/x11inputstate.h"

#include <QMutex>
#include <QMutexLocker>
#include <QtGlobal>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

// X key codes are evdev codes shifted by this much.
constexpr int kEvdevOffset = 8;

struct SessionConnection
{
    QMutex mutex;
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
    bool opened = false;

    ~SessionConnection()
    {
        if (connection)
            xcb_disconnect(connection);
    }

    // Opens the connection on first use; false when there is no X server to ask.
    bool ensureOpen()
    {
        if (opened)
            return connection != nullptr;
        opened = true;
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            return false;
        int screenNumber = 0;
        connection = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(connection)) {
            xcb_disconnect(connection);
            connection = nullptr;
            return false;
        }
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
        for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
            xcb_screen_next(&screens);
        root = screens.data->root;
        return true;
    }
};

SessionConnection& sessionConnection()
{
    static SessionConnection connection;
    return connection;
}

struct FreeDeleter
{
    void operator()(void* pointer) const { std::free(pointer); }
};

template<typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

}

X11InputState X11InputState::read()
{
    X11InputState state;
    SessionConnection& session = sessionConnection();
    QMutexLocker locker(&session.mutex);
    if (!session.ensureOpen())
        return state;

    xcb_connection_t* connection = session.connection;
    const auto pointerCookie = xcb_query_pointer(connection, session.root);
    const auto keymapCookie = xcb_query_keymap(connection);
    if (Reply<xcb_query_pointer_reply_t> pointer{xcb_query_pointer_reply(connection, pointerCookie, nullptr)}) {
        state.pointerPosition = QPoint(pointer->root_x, pointer->root_y);
        if (pointer->mask & XCB_BUTTON_MASK_1)
            state.buttons |= Qt::LeftButton;
        if (pointer->mask & XCB_BUTTON_MASK_3)
            state.buttons |= Qt::RightButton;
        if (pointer->mask & XCB_BUTTON_MASK_2)
            state.buttons |= Qt::MiddleButton;
    }
    if (Reply<xcb_query_keymap_reply_t> keymap{xcb_query_keymap_reply(connection, keymapCookie, nullptr)}) {
        for (int keycode = kEvdevOffset; keycode < 256; ++keycode) {
            if (!(keymap->keys[keycode / 8] & (1 << (keycode % 8))))
                continue;
            state.keysDown.append(keycode - kEvdevOffset);
        }
    }
    return state;
}
