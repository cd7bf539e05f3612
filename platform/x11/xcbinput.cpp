#include "x11/xcbinput.h"

#include "x11/xcbconnection.h"

#include <QGuiApplication>
#include <QMutex>

namespace XcbInput {

int grabPointer(xcb_connection_t* connection, xcb_window_t window)
{
    constexpr uint16_t mask = XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE
        | XCB_EVENT_MASK_POINTER_MOTION;
    // No grab cursor: X then shows the grab window's own cursor everywhere, which is the
    // application's override cursor.
    const xcb_grab_pointer_cookie_t cookie = xcb_grab_pointer(connection, 0, window, mask, XCB_GRAB_MODE_ASYNC,
                                                              XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE,
                                                              XCB_CURRENT_TIME);
    const XcbReply<xcb_grab_pointer_reply_t> reply(xcb_grab_pointer_reply(connection, cookie, nullptr));
    return reply ? reply->status : -1;
}

int ungrabPointer(xcb_connection_t* connection)
{
    const XcbReply<xcb_generic_error_t> error(
        xcb_request_check(connection, xcb_ungrab_pointer_checked(connection, XCB_CURRENT_TIME)));
    return error ? error->error_code : 0;
}

bool focusWindow(xcb_connection_t* connection, xcb_window_t window)
{
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
    const XcbReply<xcb_get_input_focus_reply_t> reply(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    return reply && reply->focus == window;
}

xcb_timestamp_t serverTime()
{
    // A connection and an input-only window of their own, made once: each reading is then one round
    // trip instead of a new connection.
    struct Clock
    {
        XcbConnection x11;
        xcb_window_t window = XCB_WINDOW_NONE;
        QMutex mutex;

        Clock()
        {
            if (!x11.isValid())
                return;
            window = xcb_generate_id(x11.get());
            const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
            xcb_create_window(x11.get(), XCB_COPY_FROM_PARENT, window, x11.root(), 0, 0, 1, 1, 0,
                              XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
        }
    };
    static Clock clock;
    const QMutexLocker locker(&clock.mutex);
    xcb_connection_t* connection = clock.x11.get();
    if (connection == nullptr || xcb_connection_has_error(connection))
        return XCB_CURRENT_TIME;
    // Appending nothing changes nothing but still makes the server stamp a PropertyNotify.
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, clock.window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_flush(connection);
    while (const XcbReply<xcb_generic_event_t> event{xcb_wait_for_event(connection)}) {
        if ((event->response_type & ~0x80) == XCB_PROPERTY_NOTIFY)
            return reinterpret_cast<const xcb_property_notify_event_t*>(event.get())->time;
    }
    return XCB_CURRENT_TIME;
}

}
