#pragma once

#include "macos/macoscapturemouse.h"

class QWindow;

// The capture input session of the capture window (see CaptureSession), driven by the capture cursors.

// Starts the session for the window with the lease of this application, or refreshes it when it
// already runs for that window; another window's session is replaced.
void macosStartCaptureCursorTracking(QWindow* window);
void macosStartCaptureCursorTracking(QWindow* window, MacosCaptureMouseApi api);
void macosStopCaptureCursorTracking();
// Called whenever a window's mouse transparency changed: a capture window that is no longer
// interactive gives the mouse back, one that is takes it again.
void macosRefreshCaptureCursorTracking(QWindow* window);
// Gives the capture window the keyboard focus again; false when it cannot take it.
bool macosRestoreCaptureKeyboardFocus(QWindow* window);
