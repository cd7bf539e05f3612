#pragma once

#include <QByteArray>
#include <QList>

#include <xcb/xcb.h>

class QWindow;
class XcbConnection;

// Window-manager hints on the program's own windows (EWMH and Motif), sent from a private connection
// of the GUI thread. Every function first makes sure the X server has seen Qt's own requests for the
// window, so that a window Qt has only just created or mapped is already known to the server.
namespace X11WindowHints {

inline constexpr quint32 kAllDesktops = 0xFFFFFFFF;

// The process's GUI-thread connection; null when the program does not run on X11.
XcbConnection* connection();
// Returns once the X server has handled every request Qt has sent so far.
void syncWithQt();

// The X window of a Qt window, created when needed; XCB_WINDOW_NONE without X11 or for a null window.
xcb_window_t nativeWindow(QWindow* window);

bool isMapped(xcb_window_t window);
// Whether a top-level window stands in a window manager's frame rather than on the root.
bool isInFrame(xcb_window_t window);
// Unmaps a managed top-level window whose override-redirect attribute is set, waits until the window
// manager has let it go, and maps it again on top of everything, outside the window manager's hands.
void remapUnmanaged(xcb_window_t window);

// Adds or removes one _NET_WM_STATE atom: through the window manager while it manages the mapped
// window, in the property (read when the window maps) otherwise.
void setNetWmState(xcb_window_t window, const char* state, bool on);
bool hasNetWmState(xcb_window_t window, const char* state);

quint32 currentDesktop();
// The desktop the window is on; kAllDesktops for a sticky one, or when it is not known.
quint32 windowDesktop(xcb_window_t window);
// Whether the window is on the desktop the user sees, or on all of them.
bool isOnCurrentDesktop(xcb_window_t window);
void setWindowDesktop(xcb_window_t window, quint32 desktop);

// Restacks through the window manager: directly below `sibling`, or to the bottom of its layer
// without one (some window managers lower it to the bottom with one too).
void restackBelow(xcb_window_t window, xcb_window_t sibling);
// Puts a managed window directly below the managed `sibling` through the window manager, whichever way
// it reads a restack below a sibling, and leaves the order of the other managed windows as it was.
void placeDirectlyBelow(xcb_window_t window, xcb_window_t sibling);
// Restacks a mapped window that the window manager does not manage directly below the top-level window
// (the frame, for a managed one) that holds `sibling`: a window manager ignores a restack request for a
// window it does not manage, and passes such a window's own configure request on as it is.
void stackUnmanagedBelow(xcb_window_t window, xcb_window_t sibling);
// The child of the root that holds the window: its frame when managed, the window itself otherwise.
xcb_window_t topLevelOf(xcb_window_t window);
// Managed windows front to back (_NET_CLIENT_LIST_STACKING reversed).
QList<xcb_window_t> clientsFrontToBack();

// Whether the window manager offers the move function on the window's frame (Motif hints).
void setMovable(xcb_window_t window, bool movable);
void setCardinal(xcb_window_t window, const char* property, quint32 value);
void setUtf8String(xcb_window_t window, const char* property, const QByteArray& value);

}
