/*
 * Holds a local copy of the root's stacking order and answers from it with the frames a screen is
 * painted from. Events reach apply through readEvents, either when the notifier fires or when
 * framesBottomToTop prepares an answer, and both take m_mutex first. apply edits the list without
 * asking the server: what an event does not tell is flagged as not known on the entry, or noted in
 * m_reparentedInto. Before an answer, readDetails and then readKinds fill these gaps, in that
 * order, because a kind is read just for entries whose details are known. Details and kinds cut
 * off by the deadline stay flagged, so the next answer asks for them again.
 */
#include "x11/xcbwindowstack.h"

#include "x11/xcbwait.h"
#include "x11/xcbwindowlist.h"

#include <QSocketNotifier>

#include <utility>

namespace {

// X reports a window's size without its border but its position as the border's outer corner. A
// window of 800 by 600 at (10, 10) with a border of 2 therefore covers 804 by 604 from that same
// corner.
QRect frameBounds(int x, int y, int width, int height, int border)
{
    return QRect(x, y, width + 2 * border, height + 2 * border);
}

}

// A window whose class, state and geometry are read before the next answer.
XcbWindowStack::Entry XcbWindowStack::unknownEntry(xcb_window_t window)
{
    Entry entry;
    entry.window = window;
    return entry;
}

// A return before the end leaves m_valid false, and framesBottomToTop then answers with an empty
// list. m_list keeps a pointer to m_connection, so the connection has to stay declared before it.
XcbWindowStack::XcbWindowStack(QObject* parent)
    : QObject(parent)
    , m_list(&m_connection)
{
    if (!m_connection.isValid())
        return;
    xcb_connection_t* c = m_connection.get();
    // Events first, then the tree: a change between the two arrives as an event and is applied again.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, m_connection.root(), XCB_CW_EVENT_MASK, &mask);
    // One deadline covers the whole setup: the atoms, the tree and the details share the 2000 ms
    // instead of getting that long each.
    const QDeadlineTimer deadline(kSetupTimeoutMs);
    m_wmState = m_connection.atom("WM_STATE", deadline);
    m_windowType = m_connection.atom("_NET_WM_WINDOW_TYPE", deadline);
    const XcbReply<xcb_query_tree_reply_t> tree =
        XcbWait::reply<xcb_query_tree_reply_t>(c, xcb_query_tree(c, m_connection.root()), deadline);
    if (!tree)
        return;
    // The server lists children bottom to top, the order m_entries keeps, so appending is enough.
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
        m_entries.append(unknownEntry(children[i]));
    readDetails(deadline);
    // Nothing sets this to true later: a setup that runs out of time leaves the stack invalid for
    // good.
    m_valid = !deadline.hasExpired();
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(c), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        // The event loop's thread may get here while another thread prepares an answer, and both
        // edit m_entries.
        QMutexLocker locker(&m_mutex);
        readEvents();
    });
}

QList<XcbStackedFrame> XcbWindowStack::framesBottomToTop(QDeadlineTimer deadline)
{
    QList<XcbStackedFrame> frames;
    if (!m_valid)
        return frames;
    xcb_connection_t* c = m_connection.get();
    // The answer to a request sent now comes after every event the server generated before it.
    if (!XcbWait::reply<xcb_get_input_focus_reply_t>(c, xcb_get_input_focus(c), deadline))
        return frames;
    // Our tagged windows may sit inside decoration frames: each is traced up to its frame.
    QList<xcb_window_t> taggedFrames;
    // These round trips run before the lock is taken, so the notifier's slot does not have to wait
    // for them.
    for (const xcb_window_t window : XcbWindowList::taggedHere())
        taggedFrames.append(m_list.frameOf(window, deadline));
    QMutexLocker locker(&m_mutex);
    // The order matters: events add entries without details, readDetails fills those in, and
    // readKinds skips entries that still lack them.
    readEvents();
    readDetails(deadline);
    readKinds(deadline);
    for (const Entry& entry : std::as_const(m_entries)) {
        // Input-only windows never paint anything, and an entry that is not known yet could have
        // the wrong class or depth, so neither may reach the answer.
        if (!entry.mapped || !entry.known || entry.inputOnly || entry.bounds.isEmpty()
            || XcbWindowList::isMappedUnseen(entry.window))
            continue;
        XcbStackedFrame frame;
        frame.frame = entry.window;
        frame.bounds = entry.bounds;
        frame.opaque = entry.opaque;
        frame.excludedFromCapture = taggedFrames.contains(entry.window);
        frame.desktopOrDock = entry.desktopOrDock;
        frames.append(frame);
    }
    // A list finished too late may lack frames or carry old kinds, so it is dropped as a whole.
    // What was read stays in m_entries for the next call.
    return deadline.hasExpired() ? QList<XcbStackedFrame>() : frames;
}

// Takes whatever has arrived without waiting for more. The caller holds m_mutex.
void XcbWindowStack::readEvents()
{
    // An xcb connection does not recover from an error, so the stack turns invalid for good.
    if (xcb_connection_has_error(m_connection.get())) {
        m_valid = false;
        if (m_notifier)
            m_notifier->setEnabled(false);
        return;
    }
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection.get())) {
        const XcbReply<xcb_generic_event_t> owned(event);
        apply(event);
    }
}

void XcbWindowStack::apply(const xcb_generic_event_t* event)
{
    const xcb_window_t root = m_connection.root();
    // The top bit marks events sent by a client with SendEvent; without it both sorts compare
    // alike, so a PropertyNotify of 28 also matches when it arrives as 156. Errors of unchecked
    // requests come through the same queue with type 0 and end in the default case, such as that
    // of watching a window that is already gone.
    switch (event->response_type & 0x7f) {
    case XCB_CREATE_NOTIFY: {
        const auto* created = reinterpret_cast<const xcb_create_notify_event_t*>(event);
        // A window that was already in the tree read at setup is announced here too and must not
        // be listed twice. A new window starts on top of its siblings, hence the append; known
        // stays false because the event does not carry the depth.
        if (created->parent == root && indexOf(created->window) < 0) {
            Entry entry;
            entry.window = created->window;
            entry.bounds = frameBounds(created->x, created->y, created->width, created->height, created->border_width);
            m_entries.append(entry);
        }
        break;
    }
    case XCB_DESTROY_NOTIFY: {
        const xcb_window_t window = reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window;
        if (const qsizetype i = indexOf(window); i >= 0)
            m_entries.removeAt(i);
        // A frame is watched under its own id as well, so this drops it together with the windows
        // found inside it. The server can hand out an id again, and an entry left behind would
        // keep the new window from being watched.
        m_watchedFrames.removeIf([window](const auto& watched) { return watched.value() == window; });
        break;
    }
    case XCB_MAP_NOTIFY:
        if (const qsizetype i = indexOf(reinterpret_cast<const xcb_map_notify_event_t*>(event)->window); i >= 0)
            m_entries[i].mapped = true;
        break;
    case XCB_UNMAP_NOTIFY:
        if (const qsizetype i = indexOf(reinterpret_cast<const xcb_unmap_notify_event_t*>(event)->window); i >= 0)
            m_entries[i].mapped = false;
        break;
    case XCB_CONFIGURE_NOTIFY: {
        const auto* configured = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
        // Just a report made on the root describes a place among the root's children.
        if (configured->event == root)
            place(configured->window,
                  frameBounds(configured->x, configured->y, configured->width, configured->height, configured->border_width),
                  configured->above_sibling);
        break;
    }
    case XCB_GRAVITY_NOTIFY: {
        const auto* moved = reinterpret_cast<const xcb_gravity_notify_event_t*>(event);
        // Gravity moves a window without resizing it, so its size is kept.
        if (const qsizetype i = indexOf(moved->window); i >= 0)
            m_entries[i].bounds.moveTopLeft(QPoint(moved->x, moved->y));
        break;
    }
    case XCB_CIRCULATE_NOTIFY: {
        const auto* circulated = reinterpret_cast<const xcb_circulate_notify_event_t*>(event);
        // The last index is the top of the stack and index 0 the bottom.
        if (const qsizetype i = indexOf(circulated->window); i >= 0)
            m_entries.move(i, circulated->place == XCB_PLACE_ON_TOP ? m_entries.size() - 1 : 0);
        break;
    }
    case XCB_REPARENT_NOTIFY: {
        const auto* reparented = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
        const qsizetype i = indexOf(reparented->window);
        // The window has left the root's children and may bring WM_STATE or a type into its new
        // frame. Finding that frame can take a round trip, so the parent is just noted here and
        // resolved in readKinds.
        if (reparented->parent != root) {
            if (i >= 0)
                m_entries.removeAt(i);
            // Watched again as part of its new frame.
            m_watchedFrames.remove(reparented->window);
            m_reparentedInto.append(reparented->parent);
        } else if (i < 0) {
            // Its size and state are read before the next answer.
            m_entries.append(unknownEntry(reparented->window));
        }
        break;
    }
    case XCB_PROPERTY_NOTIFY: {
        const auto* changed = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        // Other properties, such as titles, have no bearing on the kind and must not cause it to
        // be read again.
        if (changed->atom == m_wmState || changed->atom == m_windowType)
            kindChangedUnder(changed->window);
        break;
    }
    default:
        break;
    }
}

void XcbWindowStack::kindChangedUnder(xcb_window_t window)
{
    // A window that is not watched counts as its own frame: with 7 watched under frame 5, 7 gives
    // 5 and an unwatched 9 gives 9. A result that is not in the list changes nothing.
    const xcb_window_t frame = m_watchedFrames.value(window, window);
    if (const qsizetype i = indexOf(frame); i >= 0)
        m_entries[i].kindKnown = false;
}

// Moves the window's entry directly above its sibling, to the bottom when there is none.
void XcbWindowStack::place(xcb_window_t window, const QRect& bounds, xcb_window_t above)
{
    const qsizetype i = indexOf(window);
    if (i < 0)
        return;
    // The entry is taken out before the sibling is looked up, so the index already allows for the
    // gap. Moving A above C in A B C D leaves B C D, finds C at 1 and inserts at 2, which gives B
    // C A D. No sibling gives -1 and so index 0, as does a sibling that is not listed.
    Entry entry = m_entries.takeAt(i);
    entry.bounds = bounds;
    const qsizetype sibling = above == XCB_WINDOW_NONE ? -1 : indexOf(above);
    m_entries.insert(sibling + 1, entry);
}

qsizetype XcbWindowStack::indexOf(xcb_window_t window) const
{
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].window == window)
            return i;
    }
    return -1;
}

// Class, depth and geometry of the windows that arrived since the last answer, all asked at once.
void XcbWindowStack::readDetails(QDeadlineTimer deadline)
{
    xcb_connection_t* c = m_connection.get();
    QList<xcb_window_t> windows;
    QList<xcb_get_window_attributes_cookie_t> attributes;
    QList<xcb_get_geometry_cookie_t> geometries;
    // All requests are sent before the first reply is awaited, so many new windows cost about as
    // much waiting as one.
    for (const Entry& entry : std::as_const(m_entries)) {
        if (entry.known)
            continue;
        windows.append(entry.window);
        attributes.append(xcb_get_window_attributes(c, entry.window));
        geometries.append(xcb_get_geometry(c, entry.window));
    }
    for (qsizetype i = 0; i < windows.size(); ++i) {
        const XcbReply<xcb_get_window_attributes_reply_t> attribute =
            XcbWait::reply<xcb_get_window_attributes_reply_t>(c, attributes[i], deadline);
        const XcbReply<xcb_get_geometry_reply_t> geometry = XcbWait::reply<xcb_get_geometry_reply_t>(c, geometries[i], deadline);
        const qsizetype index = indexOf(windows[i]);
        if (index < 0)
            continue;
        Entry& entry = m_entries[index];
        if (!attribute || !geometry) {
            // Gone already: its DestroyNotify follows.
            entry.mapped = false;
            // A missing reply with time left means the window is gone, and it is not asked about
            // again. After the deadline it may merely be late, so the entry stays unknown and is
            // retried.
            entry.known = !deadline.hasExpired();
            continue;
        }
        entry.known = true;
        entry.mapped = attribute->map_state == XCB_MAP_STATE_VIEWABLE;
        entry.inputOnly = attribute->_class == XCB_WINDOW_CLASS_INPUT_ONLY;
        // A depth of 32 is taken to mean an alpha channel; at 24 the frame hides what lies below
        // it.
        entry.opaque = geometry->depth != 32;
        entry.bounds = frameBounds(geometry->x, geometry->y, geometry->width, geometry->height, geometry->border_width);
    }
}

// The kind of the frames that are new or whose windows changed, after the frames of windows that were
// reparented since the last answer are found.
void XcbWindowStack::readKinds(QDeadlineTimer deadline)
{
    // The list is emptied as it is read, so each parent is handled once. A parent already watched
    // gives its frame without asking the server.
    for (const xcb_window_t parent : std::exchange(m_reparentedInto, {})) {
        const auto watched = m_watchedFrames.constFind(parent);
        kindChangedUnder(watched != m_watchedFrames.cend() ? *watched : m_list.frameOf(parent, deadline));
    }
    for (qsizetype i = 0; i < m_entries.size() && !deadline.hasExpired(); ++i) {
        const Entry& entry = m_entries[i];
        // An unmapped frame is not part of the answer, so its kind waits until it is mapped.
        if (entry.kindKnown || !entry.mapped || !entry.known || entry.inputOnly)
            continue;
        const xcb_window_t frame = m_entries[i].window;
        const xcb_window_t client = watchedClientOf(frame, deadline);
        const bool desktopOrDock = m_list.isDesktopOrDock(client, deadline);
        m_entries[i].desktopOrDock = desktopOrDock;
        // When time runs out, the search may have fallen back to the frame and missed the client,
        // so that result is not kept as final.
        m_entries[i].kindKnown = !deadline.hasExpired();
    }
}

// The window inside the frame that carries WM_STATE (the frame itself without one). Every window looked
// at on the way is watched for property changes, so that WM_STATE or a type set later is seen.
xcb_window_t XcbWindowStack::watchedClientOf(xcb_window_t frame, QDeadlineTimer deadline)
{
    xcb_connection_t* c = m_connection.get();
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    QList<xcb_window_t> level = {frame};
    // Searches level by level: the frame, its children, then its grandchildren, and nothing
    // deeper. A frame without children ends the search early.
    for (int depth = 0; depth < 3 && !level.isEmpty(); ++depth) {
        QList<xcb_window_t> next;
        for (const xcb_window_t window : std::as_const(level)) {
            // The watch is set before the property is read, so a change right after the reading
            // still arrives as an event.
            if (!m_watchedFrames.contains(window)) {
                xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &mask);
                m_watchedFrames.insert(window, frame);
            }
            if (!m_connection.property(window, m_wmState, m_wmState, deadline).isEmpty())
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
