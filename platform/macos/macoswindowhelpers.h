#pragma once

#include <QString>

class QWindow;

// Behaviour of one of the program's windows that Qt has no portable call for: staying out of
// captures, letting clicks through, floating above the capture overlay, following the user across
// desktops. On X11 these become Qt window flags and window-manager hints. Every function does nothing
// for a null window.

// Leaves the window out of captures unless the user asked to capture the program's own windows, and
// floats it at the overlay level without a shadow.
void macosExcludeWindowFromCapture(QWindow* window);
void macosSetWindowClickThrough(QWindow* window, bool enabled);
void macosSetWindowLevelAboveOverlay(QWindow* window);
// Back to the normal level and, with a reference that has a native window, directly below it.
// A window without a platform window is left alone.
void macosDemoteWindowBelow(QWindow* window, QWindow* reference);
void macosSetWindowLevelBelowPopupMenu(QWindow* window);
// The window hides while another application is active and comes back with the program.
void macosSetWindowHidesOnDeactivate(QWindow* window, bool hides);
// On every desktop (sticky) or back on the current one.
void macosSetWindowJoinsAllSpaces(QWindow* window, bool enabled);
// Moves the window to the desktop the user is on.
void macosSetWindowMovesToActiveSpace(QWindow* window, bool enabled);
// One line for the log about where the window is and how it behaves.
QString macosDescribeWindowPlacement(QWindow* window);
// Only tool windows (panels) can be non-activating.
void macosSetWindowNonActivating(QWindow* window, bool enabled);
void macosSetWindowMovable(QWindow* window, bool movable);
void macosSetWindowHasShadow(QWindow* window, bool hasShadow);
void macosSetWindowAcceptsMouseMoved(QWindow* window, bool accepts);
void macosSetWindowIgnoresMouseEvents(QWindow* window, bool ignores);

// Remembers, for this window, which window stands directly in front of it; restoring puts it back
// behind that one (or to the back when nothing stood in front).
void macosSaveWindowZOrder(QWindow* window);
void macosRestoreWindowZOrder(QWindow* window);
void macosApplySRGBColorSpace(QWindow* window);
// Gives a hidden top-level window a new native window. True when that was done.
bool macosRecreateHiddenWindow(QWindow* window);
