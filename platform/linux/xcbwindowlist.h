#pragma once

#include <QList>
#include <QRect>
#include <QString>

#include <xcb/xcb.h>

class XcbConnection;

// One ordinary top-level window as the window manager sees it.
struct XcbWindow
{
    xcb_window_t window = XCB_WINDOW_NONE; // the client window, the id captures are asked for by
    xcb_window_t frame = XCB_WINDOW_NONE;  // its ancestor directly below the root (the decoration frame)
    QString title;
    QString appName;
    QRect bounds; // the frame in root pixels, decorations included
};

// The on-screen windows front to back: _NET_CLIENT_LIST_STACKING reversed under an EWMH window
// manager, the root's mapped children otherwise. Desktop, dock and windows that asked to be left out of
// captures are skipped.
class XcbWindowList
{
public:
    explicit XcbWindowList(XcbConnection* connection);

    QList<XcbWindow> windowsFrontToBack();

    // Tags a window of ours (overlays, panels) so that window lists and area captures leave it out.
    void setExcludedFromCapture(xcb_window_t window, bool excluded);
    static constexpr const char* kExcludedAtomName = "_KESTRELIO_EXCLUDED_FROM_CAPTURE";

private:
    QList<xcb_window_t> stackingBottomToTop();
    bool describe(xcb_window_t window, XcbWindow* description);
    bool isOrdinary(xcb_window_t window);
    xcb_window_t frameOf(xcb_window_t window);
    QString applicationName(xcb_window_t window);

    XcbConnection* m_connection;
};
