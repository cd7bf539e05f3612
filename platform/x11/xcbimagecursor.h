#pragma once

#include <QImage>
#include <QPoint>

#include <xcb/xcb.h>

// X cursors made from images, for the cursor of a pointer grab, which Qt's cursors cannot be.
namespace XcbImageCursor {

// The image as a full-colour cursor with its hot spot; a cross-hair from the cursor font when the server
// has no 32-bit picture format. The caller frees it with xcb_free_cursor.
xcb_cursor_t create(xcb_connection_t* connection, xcb_window_t root, const QImage& image, QPoint hotSpot);

}
