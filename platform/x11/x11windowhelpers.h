#pragma once

#include <QString>

class QRegion;
class QWindow;

// Behaviour of one of the program's windows that Qt has no portable call for: staying out of
// captures, letting clicks through, floating above the capture overlay, following the user across
// desktops. On X11 these become Qt window flags and window-manager hints. Every function does nothing
// for a null window.

namespace X11WindowHelpers {

// Leaves the window out of captures unless the user asked to capture the program's own windows, and
// floats it at the overlay level without a shadow.
void excludeWindowFromCapture(QWindow* window);
void setWindowClickThrough(QWindow* window, bool enabled);
// Lets the window take the pointer only within the region (logical pixels), kept over click-through
// switches and new native windows; what it shows stays whole. An empty region takes nothing; clearing
// gives the pointer the whole window again.
void setWindowInputRegion(QWindow* window, const QRegion& region);
void clearWindowInputRegion(QWindow* window);
// One level above the overlay: above it, full-screen windows and docks, raised now and on top of the
// overlay whenever that shows.
void setWindowLevelAboveOverlay(QWindow* window);
// Back to the normal level and, with a reference that has a native window, directly below it.
// A window without a platform window is left alone.
void demoteWindowBelow(QWindow* window, QWindow* reference);
void setWindowLevelBelowPopupMenu(QWindow* window);
// The window hides while another application is active and comes back with the program.
void setWindowHidesOnDeactivate(QWindow* window, bool hides);
// On every desktop (sticky) or back on the current one.
void setWindowJoinsAllSpaces(QWindow* window, bool enabled);
bool joinsAllSpaces(const QWindow* window);
// Above other clients' full-screen windows and docks on every show, under the program's windows of the
// level above the overlay; takes effect when the window next maps.
void setWindowAboveFullScreenWindows(QWindow* window, bool above);
// Whether a compositing manager runs on the program's X screen (it owns _NET_WM_CM_S<screen>).
bool isCompositingActive();
// Moves the window to the desktop the user is on.
void setWindowMovesToActiveSpace(QWindow* window, bool enabled);
// One line for the log about where the window is and how it behaves.
QString describeWindowPlacement(QWindow* window);
// Only tool windows (panels) can be non-activating.
void setWindowNonActivating(QWindow* window, bool enabled);
void setWindowMovable(QWindow* window, bool movable);
void setWindowHasShadow(QWindow* window, bool hasShadow);
void setWindowAcceptsMouseMoved(QWindow* window, bool accepts);
void setWindowIgnoresMouseEvents(QWindow* window, bool ignores);

// Remembers, for this window, which window stands directly in front of it; restoring puts it back
// behind that one (or to the back when nothing stood in front).
void saveWindowZOrder(QWindow* window);
void restoreWindowZOrder(QWindow* window);
void applySRGBColorSpace(QWindow* window);
// Gives a hidden top-level window a new native window. True when that was done.
bool recreateHiddenWindow(QWindow* window);
// Maps the native window of a hidden top-level window that bypasses the window manager with nothing of it
// on any screen (an empty shape: no pixels, no input), so that it renders as a shown window would. False,
// and nothing done, for any other window or without the shape extension.
bool mapWindowUnseen(QWindow* window);
// The same for a hidden top-level window the window manager manages once shown, mapped past it while
// unseen. False, and nothing done, for any other window or without the shape extension.
bool mapManagedWindowUnseen(QWindow* window);
// Ends that and gives the window back its own mask. A window that bypasses the window manager is unmapped
// unless it has been shown since or stays mapped while hidden; one shown since first takes in what the
// screen shows under it. A window the window manager manages is unmapped and handed back to it; if it
// shows, it ends this before Qt maps it (on visibleChanged).
void endUnseenMapping(QWindow* window);
// Keeps a hidden window that bypasses the window manager mapped unseen while no compositor runs, from
// shortly after each hide (or the end of an unseen mapping), so that it shows again by getting its
// shape back instead of by a map.
void setWindowMappedWhileHidden(QWindow* window, bool mapped);

}
