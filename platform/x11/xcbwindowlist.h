#pragma once

#include <QDeadlineTimer>
#include <QList>
#include <QRect>
#include <QString>

#include <xcb/xcb.h>

#include <functional>

class XcbConnection;

// One on-screen top-level window as the window manager sees it.
struct XcbWindow
{
    xcb_window_t window = XCB_WINDOW_NONE; // the client window, the id captures are asked for by
    xcb_window_t frame = XCB_WINDOW_NONE;  // its ancestor directly below the root (the decoration frame)
    QString title;
    QString appName;
    QRect bounds;         // the frame in root pixels, decorations included
    bool ordinary = true; // false off the normal layer (desktop, docks, menus, popups, kept above or below) and for windows left out of captures
};

// One viewable child of the root window, as it is stacked: what a rebuilt screen is painted from.
struct XcbStackedFrame
{
    xcb_window_t frame = XCB_WINDOW_NONE;
    QRect bounds; // root pixels
    bool excludedFromCapture = false;
    bool desktopOrDock = false;
    bool opaque = true; // no alpha channel: whatever lies below it is hidden
};

// The on-screen windows front to back: _NET_CLIENT_LIST_STACKING reversed under an EWMH window
// manager, the root's mapped children otherwise. Every query waits for the server until its deadline
// at most and gives nothing (an empty list, a walk cut short) when time runs out.
class XcbWindowList
{
public:
    explicit XcbWindowList(XcbConnection* connection);

    // The ordinary windows, with titles and applications.
    QList<XcbWindow> windowsFrontToBack(QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));
    // Visits the on-screen windows front to back, ordinary or not, until visit returns false. The
    // windows come without title and application, which readNames adds where needed.
    void walkFrontToBack(const std::function<bool(const XcbWindow&)>& visit,
                         QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));
    void readNames(XcbWindow* window, QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));
    // Every viewable child of the root, bottom to top, override-redirect overlays included.
    QList<XcbStackedFrame> framesBottomToTop(QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));

    // Tags a window of ours (overlays, panels) so that window lists and area captures leave it out.
    void setExcludedFromCapture(xcb_window_t window, bool excluded);
    // Whether this process tagged any window, so grabs that find none can skip the stacking walk.
    static bool hasExcludedWindows();
    // The windows this process tagged, without asking the server.
    static QList<xcb_window_t> taggedHere();
    // Marks a window of ours that is mapped with an empty shape: it covers nothing, so stacks leave it out.
    static void setMappedUnseen(xcb_window_t window, bool unseen);
    static bool isMappedUnseen(xcb_window_t window);
    // The child of the root that holds the window; none when it is gone.
    xcb_window_t frameOf(xcb_window_t window, QDeadlineTimer deadline);
    // Whether the window's type puts it on the desktop or a dock.
    bool isDesktopOrDock(xcb_window_t window, QDeadlineTimer deadline);
    static constexpr const char* kExcludedAtomName = "_KESTRELIO_EXCLUDED_FROM_CAPTURE";

private:
    QList<xcb_window_t> stackingBottomToTop(QDeadlineTimer deadline);
    bool locate(xcb_window_t window, XcbWindow* description, QDeadlineTimer deadline);
    bool isExcluded(xcb_window_t window, QDeadlineTimer deadline);
    bool isOnNormalLayer(xcb_window_t window, QDeadlineTimer deadline);
    xcb_window_t clientOf(xcb_window_t frame, QDeadlineTimer deadline);
    QString applicationName(xcb_window_t window, QDeadlineTimer deadline);

    XcbConnection* m_connection;
};
