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

// One viewable child of the root window, as it is stacked: what a rebuilt screen is painted from.
struct XcbStackedFrame
{
    xcb_window_t frame = XCB_WINDOW_NONE;
    QRect bounds; // root pixels
    bool excludedFromCapture = false;
    bool desktopOrDock = false;
};

// The on-screen windows front to back: _NET_CLIENT_LIST_STACKING reversed under an EWMH window
// manager, the root's mapped children otherwise. Desktop, dock and windows that asked to be left out of
// captures are skipped.
class XcbWindowList
{
public:
    explicit XcbWindowList(XcbConnection* connection);

    QList<XcbWindow> windowsFrontToBack();
    // Every viewable child of the root, bottom to top, override-redirect overlays included.
    QList<XcbStackedFrame> framesBottomToTop();

    // Tags a window of ours (overlays, panels) so that window lists and area captures leave it out.
    void setExcludedFromCapture(xcb_window_t window, bool excluded);
    // Whether this process tagged any window, so grabs that find none can skip the stacking walk.
    static bool hasExcludedWindows();
    static constexpr const char* kExcludedAtomName = "_KESTRELIO_EXCLUDED_FROM_CAPTURE";

private:
    QList<xcb_window_t> stackingBottomToTop();
    bool describe(xcb_window_t window, XcbWindow* description);
    bool isOrdinary(xcb_window_t window);
    bool isExcluded(xcb_window_t window);
    bool isDesktopOrDock(xcb_window_t window);
    xcb_window_t clientOf(xcb_window_t frame);
    xcb_window_t frameOf(xcb_window_t window);
    QString applicationName(xcb_window_t window);

    XcbConnection* m_connection;
};
