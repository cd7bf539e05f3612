#include "x11/x11inputstate.h"

#include <QMutex>
#include <QMutexLocker>
#include <QtGlobal>

#include <xcb/xcb.h>

#include <algorithm>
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

int X11InputState::macKeyCodeForEvdev(int evdevCode)
{
    // Letters, digits, punctuation, editing and function keys, arrows and modifiers.
    static const int table[][2] = {
        {1, 53},   {2, 18},   {3, 19},   {4, 20},   {5, 21},   {6, 23},   {7, 22},   {8, 26},   {9, 28},
        {10, 25},  {11, 29},  {12, 27},  {13, 24},  {14, 51},  {15, 48},  {16, 12},  {17, 13},  {18, 14},
        {19, 15},  {20, 17},  {21, 16},  {22, 32},  {23, 34},  {24, 31},  {25, 35},  {26, 33},  {27, 30},
        {28, 36},  {29, 59},  {30, 0},   {31, 1},   {32, 2},   {33, 3},   {34, 5},   {35, 4},   {36, 38},
        {37, 40},  {38, 37},  {39, 41},  {40, 39},  {41, 50},  {42, 56},  {43, 42},  {44, 6},   {45, 7},
        {46, 8},   {47, 9},   {48, 11},  {49, 45},  {50, 46},  {51, 43},  {52, 47},  {53, 44},  {54, 60},
        {56, 58},  {57, 49},  {58, 57},  {59, 122}, {60, 120}, {61, 99},  {62, 118}, {63, 96},  {64, 97},
        {65, 98},  {66, 100}, {67, 101}, {68, 109}, {87, 103}, {88, 111}, {97, 62},  {100, 61}, {102, 115},
        {103, 126}, {104, 116}, {105, 123}, {106, 124}, {107, 119}, {108, 125}, {109, 121}, {111, 117},
        {125, 55}, {126, 54},
    };
    for (const auto& entry : table) {
        if (entry[0] == evdevCode)
            return entry[1];
    }
    return -1;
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
            const int macCode = macKeyCodeForEvdev(keycode - kEvdevOffset);
            if (macCode >= 0)
                state.macKeysDown.append(macCode);
        }
        std::sort(state.macKeysDown.begin(), state.macKeysDown.end());
    }
    return state;
}
