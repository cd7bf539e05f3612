#pragma once

#include <QPointF>

#include <functional>

using GlobalMouseCallback = std::function<void(QPointF globalPosition)>;

// Global mouse monitors: they see the pointer over every application's windows, the program's own
// included, and call back on the GUI thread with the cursor position in Qt's global logical
// coordinates. Each returns an opaque handle, or null for an empty callback or when the desktop
// offers no way to watch.

namespace X11MouseMonitors {

// Calls back whenever the pointer has moved.
void* installMouseMovedMonitor(GlobalMouseCallback callback);
// Removes the monitor and frees the handle; null is accepted.
void removeMouseMovedMonitor(void* handle);
// Calls back on every press of the left button.
void* installMousePressMonitor(GlobalMouseCallback callback);
void removeMousePressMonitor(void* handle);

}
