/*
 * Folds X server events into one yes-or-no answer: may the screen look different since the last
 * look. start() selects events on the root and puts a damage object on it and on its children;
 * reports then queue on the connection until takeChanges() runs them through apply(), which sets
 * m_changed and keeps m_damages in step with windows that come and go. start(), stop() and
 * takeChanges() hold m_mutex, and the private helpers rely on that.
 */
#include "x11/xcbscreendamage.h"

#include "x11/xcbwait.h"

namespace {

constexpr uint32_t kRootEvents = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;

}

XcbScreenDamage::XcbScreenDamage()
{
    if (!m_connection.isValid())
        return;
    xcb_connection_t* c = m_connection.get();
    // One deadline covers every wait below: if the first answer takes 1500 ms, the others share
    // the remaining 500.
    const QDeadlineTimer deadline(kSetupTimeoutMs);
    const xcb_query_extension_reply_t* extension = XcbWait::extension(c, &xcb_damage_id, deadline);
    if (!extension
        || !XcbWait::reply<xcb_damage_query_version_reply_t>(
            c, xcb_damage_query_version(c, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION), deadline))
        return;
    m_wallpaperAtom = m_connection.atom("_XROOTPMAP_ID", deadline);
    // Set last, so a non-null m_extension means that the whole setup was answered in time.
    m_extension = deadline.hasExpired() ? nullptr : extension;
}

void XcbScreenDamage::start(QDeadlineTimer deadline)
{
    QMutexLocker locker(&m_mutex);
    if (!m_extension || m_watching)
        return;
    xcb_connection_t* c = m_connection.get();
    const xcb_window_t root = m_connection.root();
    // Events first, then the tree: a window made between the two is watched from its CreateNotify.
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &kRootEvents);
    const XcbReply<xcb_query_tree_reply_t> tree = XcbWait::reply<xcb_query_tree_reply_t>(c, xcb_query_tree(c, root), deadline);
    watch(root);
    if (tree) {
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
            watch(children[i]);
    }
    xcb_flush(c);
    // Set even when the tree did not come, so that stop() still undoes the event mask and the
    // root's damage.
    m_watching = true;
    m_complete = tree != nullptr;
    m_changed = true;
}

void XcbScreenDamage::stop()
{
    QMutexLocker locker(&m_mutex);
    if (!m_watching)
        return;
    xcb_connection_t* c = m_connection.get();
    const uint32_t none = 0;
    xcb_change_window_attributes(c, m_connection.root(), XCB_CW_EVENT_MASK, &none);
    for (const xcb_damage_damage_t damage : std::as_const(m_damages))
        xcb_damage_destroy(c, damage);
    m_damages.clear();
    xcb_flush(c);
    while (xcb_generic_event_t* event = xcb_poll_for_event(c))
        std::free(event);
    m_watching = false;
}

bool XcbScreenDamage::takeChanges(QDeadlineTimer deadline)
{
    QMutexLocker locker(&m_mutex);
    if (!m_watching || !m_complete || xcb_connection_has_error(m_connection.get()))
        return true;
    // The answer comes after every report the server made before it was asked.
    if (!roundTrip(deadline))
        return true;
    // The queue is emptied even after a first change, because later events may still add or remove
    // entries in m_damages.
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection.get())) {
        const XcbReply<xcb_generic_event_t> owned(event);
        apply(event);
    }
    if (!m_changed)
        return false;
    m_changed = false;
    // At the non-empty level a damage reports only when it goes from empty to non-empty: three
    // drawings give one report, and without this emptying no more would follow.
    for (const xcb_damage_damage_t damage : std::as_const(m_damages))
        xcb_damage_subtract(m_connection.get(), damage, XCB_NONE, XCB_NONE);
    // Cleared before the caller reads: whatever is drawn after that is reported anew.
    if (!roundTrip(deadline))
        m_changed = true;
    return true;
}

void XcbScreenDamage::watch(xcb_window_t window)
{
    // A window created between the event selection and the tree query shows up in both; it must
    // get one damage only.
    if (m_damages.contains(window))
        return;
    const xcb_damage_damage_t damage = xcb_generate_id(m_connection.get());
    // An input-only window refuses one; the error is read and dropped with the events.
    xcb_damage_create(m_connection.get(), damage, window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    m_damages.insert(window, damage);
}

void XcbScreenDamage::forget(xcb_window_t window)
{
    // The server destroys a window's damage with the window.
    m_damages.remove(window);
}

void XcbScreenDamage::apply(const xcb_generic_event_t* event)
{
    // The top bit marks events sent by other clients. Errors have type 0 and fall through to the
    // default case.
    const uint8_t type = event->response_type & 0x7f;
    if (type == m_extension->first_event + XCB_DAMAGE_NOTIFY) {
        m_changed = true;
        return;
    }
    const xcb_window_t root = m_connection.root();
    switch (type) {
    // Not a change yet: a new window shows nothing until it is mapped.
    case XCB_CREATE_NOTIFY: {
        const auto* created = reinterpret_cast<const xcb_create_notify_event_t*>(event);
        if (created->parent == root)
            watch(created->window);
        break;
    }
    case XCB_DESTROY_NOTIFY:
        forget(reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window);
        m_changed = true;
        break;
    case XCB_REPARENT_NOTIFY: {
        const auto* reparented = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
        if (reparented->parent == root) {
            watch(reparented->window);
        } else if (const auto found = m_damages.constFind(reparented->window); found != m_damages.cend()) {
            // Unlike a destroyed window, this one lives on under another parent, so its damage has
            // to be destroyed explicitly.
            xcb_damage_destroy(m_connection.get(), *found);
            m_damages.erase(found);
        }
        m_changed = true;
        break;
    }
    case XCB_MAP_NOTIFY:
    case XCB_UNMAP_NOTIFY:
    case XCB_CONFIGURE_NOTIFY:
    case XCB_GRAVITY_NOTIFY:
    case XCB_CIRCULATE_NOTIFY:
        m_changed = true;
        break;
    case XCB_PROPERTY_NOTIFY:
        if (reinterpret_cast<const xcb_property_notify_event_t*>(event)->atom == m_wallpaperAtom)
            m_changed = true;
        break;
    default:
        break;
    }
}

// Any request with a reply would do; this one changes nothing on the server. False means no
// answer, by timeout or error.
bool XcbScreenDamage::roundTrip(QDeadlineTimer deadline)
{
    xcb_connection_t* c = m_connection.get();
    return XcbWait::reply<xcb_get_input_focus_reply_t>(c, xcb_get_input_focus(c), deadline) != nullptr;
}
