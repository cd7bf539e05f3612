#pragma once

#include "x11/x11capturemouse.h"

class QWindow;

// The capture input session of the capture window (see CaptureSession), driven by the capture cursors.

namespace X11CaptureTracking {

// Starts the session for the window with the lease of this application, or refreshes it when it
// already runs for that window; another window's session is replaced. For a window not exposed yet
// the session starts once it is, unless tracking stops first.
void startCursorTracking(QWindow* window);
void startCursorTracking(QWindow* window, X11CaptureMouseApi api);
void stopCursorTracking();
// Called whenever a window's mouse transparency changed: a capture window that is no longer
// interactive gives the mouse back, one that is takes it again.
void refreshCursorTracking(QWindow* window);
// Gives the capture window the keyboard focus again; false when it cannot take it.
bool restoreKeyboardFocus(QWindow* window);

}
