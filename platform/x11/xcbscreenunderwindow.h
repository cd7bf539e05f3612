#pragma once

#include <QRect>

#include <xcb/xcb.h>

// A window of another depth than the root (one with an alpha channel) is kept in a pixmap of its own
// while the Composite extension runs, and a window drawn to while it has no shape draws nothing. When
// such a window gets its shape back it shows what its pixmap last held: an earlier frame, or black.
namespace XcbScreenUnderWindow {

// Writes what the screen shows under the window's root rectangle now into the window's pixmap, in
// order with the requests that follow on the connection; false, and nothing sent, for a window kept
// on the screen itself or without the Render extension.
bool fill(xcb_connection_t* connection, xcb_window_t window, const QRect& rootRect);

}
