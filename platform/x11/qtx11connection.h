#pragma once

#include <xcb/xcb.h>

// The X11 connection of the running Qt application, the one Qt's xcb platform plugin reads its
// events from; key grabs must be made on it so that their events reach the native event filters.
namespace QtX11Connection {

// Null when the application does not run on the xcb platform (offscreen, Wayland, no display).
xcb_connection_t* connection();

// The root window of the first screen; XCB_WINDOW_NONE without a connection.
xcb_window_t rootWindow();

}
