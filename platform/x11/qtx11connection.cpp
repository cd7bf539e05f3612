/*
 * Finds Qt's own X11 connection and its root window, and answers with null or XCB_WINDOW_NONE when
 * there is none.
 */
#include "x11/qtx11connection.h"

#include <QGuiApplication>

namespace QtX11Connection {

xcb_connection_t* connection()
{
    if (qGuiApp == nullptr)
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

xcb_window_t rootWindow()
{
    xcb_connection_t* x11 = connection();
    if (x11 == nullptr)
        return XCB_WINDOW_NONE;
    // The roots come from the setup data received on connecting, so no request is sent.
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(x11));
    return screens.rem > 0 ? screens.data->root : xcb_window_t(XCB_WINDOW_NONE);
}

}
