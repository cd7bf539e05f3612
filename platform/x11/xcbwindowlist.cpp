/*
 * Describes the windows on screen in stacking order, in two ways. The front-to-back walk starts
 * from the window manager's client list and climbs from each client to its frame; the
 * bottom-to-top list starts from the root's children and searches down from each frame to its
 * client. Properties read from the server then tell the kind of window and whether it is tagged as
 * excluded from capture. Both list methods return an empty list when the deadline passed, so empty
 * does not prove that there are no windows. The sets of excluded and unseen windows belong to the
 * process, not to an object, and share one mutex.
 */
#include "x11/xcbwindowlist.h"

#include "x11/xcbconnection.h"
#include "x11/xcbwait.h"

#include <QFile>
#include <QMutex>
#include <QSet>

#include <algorithm>

namespace {

QMutex excludedMutex;
// Holds only what this process tagged; isExcluded reads the property from the server instead and
// so also sees tags set by other clients.
QSet<xcb_window_t> excludedWindows;
QSet<xcb_window_t> unseenWindows;

// Used with the table below by isOnNormalLayer; a type found in neither table is passed over
// there.
constexpr const char* kNormalLayerTypes[] = {
    "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_DIALOG", "_NET_WM_WINDOW_TYPE_UTILITY",
};
constexpr const char* kOtherLayerTypes[] = {
    "_NET_WM_WINDOW_TYPE_DESKTOP",       "_NET_WM_WINDOW_TYPE_DOCK",  "_NET_WM_WINDOW_TYPE_NOTIFICATION",
    "_NET_WM_WINDOW_TYPE_TOOLTIP",       "_NET_WM_WINDOW_TYPE_POPUP_MENU", "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU",
    "_NET_WM_WINDOW_TYPE_COMBO",         "_NET_WM_WINDOW_TYPE_DND",   "_NET_WM_WINDOW_TYPE_SPLASH",
};

// Window ids and atoms alike: a property of 32-bit values.
QList<xcb_window_t> windowsFromProperty(const QByteArray& bytes)
{
    QList<xcb_window_t> windows;
    const auto* ids = reinterpret_cast<const xcb_window_t*>(bytes.constData());
    // Counts whole values only: 10 bytes give two ids and the last two bytes are ignored. Empty
    // input gives an empty list.
    for (qsizetype i = 0; i < bytes.size() / qsizetype(sizeof(xcb_window_t)); ++i)
        windows.append(ids[i]);
    return windows;
}

}

XcbWindowList::XcbWindowList(XcbConnection* connection)
    : m_connection(connection)
{
}

QList<XcbWindow> XcbWindowList::windowsFrontToBack(QDeadlineTimer deadline)
{
    QList<XcbWindow> windows;
    // Names cost further round trips, so they are read only for windows that are kept. They go
    // into the copy in the list, as the visited window is const.
    walkFrontToBack([&](const XcbWindow& window) {
        if (window.ordinary) {
            windows.append(window);
            readNames(&windows.last(), deadline);
        }
        return true;
    }, deadline);
    return deadline.hasExpired() ? QList<XcbWindow>() : windows;
}

// Calls visit for each window on screen, ordinary or not, until it returns false. Windows visited
// before a time-out have already been handed over, so a caller that needs the complete walk has to
// check the deadline itself.
void XcbWindowList::walkFrontToBack(const std::function<bool(const XcbWindow&)>& visit, QDeadlineTimer deadline)
{
    if (!m_connection || !m_connection->isValid())
        return;
    const QList<xcb_window_t> stacking = stackingBottomToTop(deadline);
    for (auto it = stacking.crbegin(); it != stacking.crend(); ++it) {
        XcbWindow window;
        if (locate(*it, &window, deadline) && !visit(window))
            return;
        if (deadline.hasExpired())
            return;
    }
}

void XcbWindowList::readNames(XcbWindow* window, QDeadlineTimer deadline)
{
    // The EWMH name is UTF-8 and preferred; WM_NAME serves clients that set only the older
    // property.
    window->title = m_connection->textProperty(window->window, "_NET_WM_NAME", deadline);
    if (window->title.isEmpty())
        window->title = m_connection->textProperty(window->window, "WM_NAME", deadline);
    window->appName = applicationName(window->window, deadline);
}

// Keeps two records in step: the set for quick questions inside this process, and the property
// that isExcluded finds on the server. The lock covers only the set and is released before the
// property requests are made.
void XcbWindowList::setExcludedFromCapture(xcb_window_t window, bool excluded)
{
    xcb_connection_t* c = m_connection->get();
    const xcb_atom_t atom = m_connection->atom(kExcludedAtomName);
    {
        QMutexLocker locker(&excludedMutex);
        if (excluded)
            excludedWindows.insert(window);
        else
            excludedWindows.remove(window);
    }
    if (excluded) {
        const uint32_t one = 1;
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom, XCB_ATOM_CARDINAL, 32, 1, &one);
    } else {
        // The property has to be deleted rather than set to 0, because isExcluded looks only at
        // whether it holds data.
        xcb_delete_property(c, window, atom);
    }
    xcb_flush(c);
}

// Answers from the set without asking the server, so tags of other clients do not count here.
bool XcbWindowList::hasExcludedWindows()
{
    QMutexLocker locker(&excludedMutex);
    return !excludedWindows.isEmpty();
}

QList<xcb_window_t> XcbWindowList::taggedHere()
{
    QMutexLocker locker(&excludedMutex);
    return excludedWindows.values();
}

// Marks a window that is mapped but must be treated as not showing; framesBottomToTop leaves it
// out. That method looks up direct children of the root, so the mark works only for the id of such
// a child.
void XcbWindowList::setMappedUnseen(xcb_window_t window, bool unseen)
{
    QMutexLocker locker(&excludedMutex);
    if (unseen)
        unseenWindows.insert(window);
    else
        unseenWindows.remove(window);
}

bool XcbWindowList::isMappedUnseen(xcb_window_t window)
{
    QMutexLocker locker(&excludedMutex);
    return unseenWindows.contains(window);
}

QList<xcb_window_t> XcbWindowList::stackingBottomToTop(QDeadlineTimer deadline)
{
    // EWMH defines this list as bottom to top, the same order as the fallback below, so
    // walkFrontToBack can reverse either.
    const QByteArray stacking = m_connection->property(
        m_connection->root(), m_connection->atom("_NET_CLIENT_LIST_STACKING", deadline), XCB_ATOM_WINDOW, deadline);
    if (!stacking.isEmpty())
        return windowsFromProperty(stacking);
    // No EWMH window manager: the root's children are already bottom to top.
    xcb_connection_t* c = m_connection->get();
    const XcbReply<xcb_query_tree_reply_t> tree =
        XcbWait::reply<xcb_query_tree_reply_t>(c, xcb_query_tree(c, m_connection->root()), deadline);
    QList<xcb_window_t> children;
    if (!tree)
        return children;
    // The ids lie inside the reply, which is freed on return, so they are copied out.
    const xcb_window_t* ids = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
        children.append(ids[i]);
    return children;
}

// The frame, bounds and kind of a window that is on screen; false for one that is not, and when time ran out.
bool XcbWindowList::locate(xcb_window_t window, XcbWindow* description, QDeadlineTimer deadline)
{
    xcb_connection_t* c = m_connection->get();
    // None when the window was destroyed since the list was read, or when time ran out.
    const xcb_window_t frame = frameOf(window, deadline);
    if (frame == XCB_WINDOW_NONE)
        return false;
    const XcbReply<xcb_get_window_attributes_reply_t> attributes =
        XcbWait::reply<xcb_get_window_attributes_reply_t>(c, xcb_get_window_attributes(c, frame), deadline);
    // The frame is tested, not the client. Input-only windows can be mapped but have no pixels.
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE || attributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY)
        return false;
    const XcbReply<xcb_get_geometry_reply_t> geometry = XcbWait::reply<xcb_get_geometry_reply_t>(c, xcb_get_geometry(c, frame), deadline);
    if (!geometry || geometry->width < 1 || geometry->height < 1)
        return false;
    description->window = window;
    description->frame = frame;
    // X reports the size without the border but the position of its outer corner: a width of 800
    // with a border of 2 gives bounds 804 wide, with the position unchanged.
    description->bounds = QRect(geometry->x, geometry->y, geometry->width + 2 * geometry->border_width,
                                geometry->height + 2 * geometry->border_width);
    // Override-redirect comes from the frame's attributes already at hand, while the other two
    // tests read properties of the client; the order skips those reads when the first test
    // decides.
    description->ordinary = !attributes->override_redirect && !isExcluded(window, deadline) && isOnNormalLayer(window, deadline);
    // Property reads cut short by the deadline could have left the ordinary flag wrong, so the
    // description is not used then.
    return !deadline.hasExpired();
}

bool XcbWindowList::isExcluded(xcb_window_t window, QDeadlineTimer deadline)
{
    return !m_connection->property(window, m_connection->atom(kExcludedAtomName, deadline), XCB_ATOM_CARDINAL, deadline).isEmpty();
}

// Either type anywhere in the list is enough, unlike isOnNormalLayer, where the first known type
// decides.
bool XcbWindowList::isDesktopOrDock(xcb_window_t window, QDeadlineTimer deadline)
{
    const QList<xcb_window_t> types = windowsFromProperty(
        m_connection->property(window, m_connection->atom("_NET_WM_WINDOW_TYPE", deadline), XCB_ATOM_ATOM, deadline));
    for (const char* type : {"_NET_WM_WINDOW_TYPE_DESKTOP", "_NET_WM_WINDOW_TYPE_DOCK"}) {
        if (types.contains(m_connection->atom(type, deadline)))
            return true;
    }
    return false;
}

// The layer of application windows: no menu, tooltip, notification, splash or drag icon, and not
// kept above or below the others. A window without a type counts as normal.
bool XcbWindowList::isOnNormalLayer(xcb_window_t window, QDeadlineTimer deadline)
{
    const QList<xcb_atom_t> types = windowsFromProperty(
        m_connection->property(window, m_connection->atom("_NET_WM_WINDOW_TYPE", deadline), XCB_ATOM_ATOM, deadline));
    // The first type the list knows decides, as a window manager reads the property.
    for (const xcb_atom_t type : types) {
        // Leaves only the loop: a window of a normal type still has to pass the state test below.
        if (std::any_of(std::begin(kNormalLayerTypes), std::end(kNormalLayerTypes),
                        [&](const char* name) { return m_connection->atom(name, deadline) == type; }))
            break;
        // For a list of an unknown type, then DOCK, then NORMAL, the unknown one is skipped and
        // DOCK ends the search with false.
        if (std::any_of(std::begin(kOtherLayerTypes), std::end(kOtherLayerTypes),
                        [&](const char* name) { return m_connection->atom(name, deadline) == type; }))
            return false;
    }
    // Kept above or below, even a normal window or dialog is off the normal layer.
    const QList<xcb_atom_t> states = windowsFromProperty(
        m_connection->property(window, m_connection->atom("_NET_WM_STATE", deadline), XCB_ATOM_ATOM, deadline));
    return !states.contains(m_connection->atom("_NET_WM_STATE_ABOVE", deadline))
        && !states.contains(m_connection->atom("_NET_WM_STATE_BELOW", deadline));
}

// Starts from the root's children rather than the client list, so menus, tooltips and other
// windows the window manager does not manage are included. What a composed image needs is
// everything that covers the screen.
QList<XcbStackedFrame> XcbWindowList::framesBottomToTop(QDeadlineTimer deadline)
{
    QList<XcbStackedFrame> frames;
    if (!m_connection || !m_connection->isValid())
        return frames;
    xcb_connection_t* c = m_connection->get();
    const XcbReply<xcb_query_tree_reply_t> tree =
        XcbWait::reply<xcb_query_tree_reply_t>(c, xcb_query_tree(c, m_connection->root()), deadline);
    if (!tree)
        return frames;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()) && !deadline.hasExpired(); ++i) {
        const xcb_window_t frame = children[i];
        const XcbReply<xcb_get_window_attributes_reply_t> attributes =
            XcbWait::reply<xcb_get_window_attributes_reply_t>(c, xcb_get_window_attributes(c, frame), deadline);
        // The ids were read earlier, so a window may be gone by now; its missing reply just skips
        // it.
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE || attributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY
            || isMappedUnseen(frame))
            continue;
        const XcbReply<xcb_get_geometry_reply_t> geometry =
            XcbWait::reply<xcb_get_geometry_reply_t>(c, xcb_get_geometry(c, frame), deadline);
        if (!geometry || geometry->width < 1 || geometry->height < 1)
            continue;
        const xcb_window_t client = clientOf(frame, deadline);
        XcbStackedFrame stacked;
        stacked.frame = frame;
        stacked.bounds = QRect(geometry->x, geometry->y, geometry->width + 2 * geometry->border_width,
                               geometry->height + 2 * geometry->border_width);
        // The tag may sit on either one: a window without decorations is its own frame, while a
        // decorated one carries its properties on the client inside.
        stacked.excludedFromCapture = isExcluded(frame, deadline) || isExcluded(client, deadline);
        stacked.desktopOrDock = isDesktopOrDock(client, deadline);
        // Depth 32 has an alpha channel, so lower windows may show through. A shape is not
        // considered here; coveringFrame asks for it separately.
        stacked.opaque = geometry->depth != 32;
        frames.append(stacked);
    }
    return deadline.hasExpired() ? QList<XcbStackedFrame>() : frames;
}

// The window inside a decoration frame that carries WM_STATE (ICCCM); the frame itself without one.
xcb_window_t XcbWindowList::clientOf(xcb_window_t frame, QDeadlineTimer deadline)
{
    const xcb_atom_t wmState = m_connection->atom("WM_STATE", deadline);
    QList<xcb_window_t> level = {frame};
    xcb_connection_t* c = m_connection->get();
    // Searches level by level: the frame itself, its children, then its grandchildren. A window
    // nearer to the frame is thus found before a deeper one, and the limit bounds the number of
    // round trips.
    for (int depth = 0; depth < 3 && !level.isEmpty(); ++depth) {
        QList<xcb_window_t> next;
        for (const xcb_window_t window : std::as_const(level)) {
            if (!m_connection->property(window, wmState, wmState, deadline).isEmpty())
                return window;
            const XcbReply<xcb_query_tree_reply_t> tree = XcbWait::reply<xcb_query_tree_reply_t>(c, xcb_query_tree(c, window), deadline);
            if (!tree)
                continue;
            const xcb_window_t* children = xcb_query_tree_children(tree.get());
            next.append(QList<xcb_window_t>(children, children + xcb_query_tree_children_length(tree.get())));
        }
        level = next;
    }
    return frame;
}

// Climbs from parent to parent until the next one is the root. For a client inside a decoration
// frame, the first query names the frame and the second finds the root above it, so the frame is
// returned; an undecorated window returns itself. More than 16 levels, a vanished window or a
// time-out give none.
xcb_window_t XcbWindowList::frameOf(xcb_window_t window, QDeadlineTimer deadline)
{
    xcb_connection_t* c = m_connection->get();
    xcb_window_t current = window;
    for (int depth = 0; depth < 16; ++depth) {
        const XcbReply<xcb_query_tree_reply_t> tree = XcbWait::reply<xcb_query_tree_reply_t>(c, xcb_query_tree(c, current), deadline);
        if (!tree)
            return XCB_WINDOW_NONE;
        if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE)
            return current;
        current = tree->parent;
    }
    return XCB_WINDOW_NONE;
}

QString XcbWindowList::applicationName(xcb_window_t window, QDeadlineTimer deadline)
{
    // WM_CLASS holds the instance and the class name, each terminated by a zero byte.
    const QList<QByteArray> wmClass = m_connection->property(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, deadline).split('\0');
    // The bytes "xterm", zero, "XTerm", zero split into "xterm", "XTerm" and an empty part, and
    // the class name at index 1 is taken.
    if (wmClass.size() >= 2 && !wmClass.at(1).isEmpty())
        return QString::fromLocal8Bit(wmClass.at(1));
    const QByteArray pid = m_connection->property(window, m_connection->atom("_NET_WM_PID", deadline), XCB_ATOM_CARDINAL, deadline);
    // Guards the cast below: an absent property has no bytes to read a process id from.
    if (pid.size() != sizeof(uint32_t))
        return {};
    QFile comm(QStringLiteral("/proc/%1/comm").arg(*reinterpret_cast<const uint32_t*>(pid.constData())));
    if (!comm.open(QIODevice::ReadOnly))
        return {};
    // The kernel ends the name with a newline, which trimming removes, and cuts long names to 15
    // characters.
    return QString::fromLocal8Bit(comm.readAll().trimmed());
}
