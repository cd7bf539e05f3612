#include "x11/xcbrootdamage.h"

#include "x11/xcbwait.h"

XcbRootDamage::XcbRootDamage(QDeadlineTimer deadline)
{
    if (!m_connection.isValid())
        return;
    xcb_connection_t* c = m_connection.get();
    const bool available = XcbWait::extension(c, &xcb_damage_id, deadline)
        && XcbWait::reply<xcb_damage_query_version_reply_t>(
            c, xcb_damage_query_version(c, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION), deadline)
        && XcbWait::extension(c, &xcb_xfixes_id, deadline)
        && XcbWait::reply<xcb_xfixes_query_version_reply_t>(
            c, xcb_xfixes_query_version(c, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION), deadline);
    if (!available)
        return;
    const xcb_damage_damage_t damage = xcb_generate_id(c);
    const xcb_xfixes_region_t region = xcb_generate_id(c);
    // The region holds what a take moves out of the damage.
    xcb_xfixes_create_region(c, region, 0, nullptr);
    const XcbReply<xcb_generic_error_t> error =
        XcbWait::check(c, xcb_damage_create_checked(c, damage, m_connection.root(), XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY), deadline);
    if (error || deadline.hasExpired())
        return;
    m_damage = damage;
    m_region = region;
}

bool XcbRootDamage::clear(QDeadlineTimer deadline)
{
    if (!isAvailable())
        return false;
    xcb_connection_t* c = m_connection.get();
    xcb_damage_subtract(c, m_damage, XCB_NONE, XCB_NONE);
    // Answered once the subtraction is done, before the owner sends its read on the other connection.
    const bool answered = XcbWait::reply<xcb_get_input_focus_reply_t>(c, xcb_get_input_focus(c), deadline) != nullptr;
    dropEvents();
    return answered;
}

std::optional<QRegion> XcbRootDamage::take(QDeadlineTimer deadline)
{
    if (!isAvailable())
        return std::nullopt;
    xcb_connection_t* c = m_connection.get();
    xcb_damage_subtract(c, m_damage, XCB_NONE, m_region);
    const XcbReply<xcb_xfixes_fetch_region_reply_t> reply =
        XcbWait::reply<xcb_xfixes_fetch_region_reply_t>(c, xcb_xfixes_fetch_region(c, m_region), deadline);
    dropEvents();
    if (!reply)
        return std::nullopt;
    QRegion region;
    const xcb_rectangle_t* rects = xcb_xfixes_fetch_region_rectangles(reply.get());
    for (int i = 0; i < xcb_xfixes_fetch_region_rectangles_length(reply.get()); ++i)
        region += QRect(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
    return region;
}

// The one report after each take or clear.
void XcbRootDamage::dropEvents()
{
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection.get()))
        std::free(event);
}
