#pragma once

#include <xcb/xcb.h>

// Pointer grabs and input focus on Qt's own X connection. A grab belongs to the client that made it,
// and X reports the grabbed events to that client only: so the grab must be made on the connection
// that owns the Qt window (QtX11Connection::connection()) for the events to reach it as ordinary Qt mouse
// events.
namespace XcbInput {

// Reports every press, release and motion of the pointer to the window, over any client's window.
// Returns the grab status (XCB_GRAB_STATUS_SUCCESS, XCB_GRAB_STATUS_ALREADY_GRABBED when another
// client holds the pointer, ...) or -1 when the request itself failed.
int grabPointer(xcb_connection_t* connection, xcb_window_t window);

// Ends this client's pointer grab, if it has one. Returns 0, or the X error code.
int ungrabPointer(xcb_connection_t* connection);

// Gives the window the keyboard focus and reports whether it has it afterwards.
bool focusWindow(xcb_connection_t* connection, xcb_window_t window);

// The server's time now, the clock of every event's time stamp: read from a property change on a
// window of a connection of its own, both made at the first call and kept. XCB_CURRENT_TIME (0) when there is no X server.
xcb_timestamp_t serverTime();

}
