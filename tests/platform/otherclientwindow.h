#pragma once

#include "xdotool.h"

#include "x11/xcbconnection.h"

#include <QProcess>
#include <QRect>
#include <QStringList>

// A window of another X client: made on a private connection, so that the X server treats it as
// a different application's window. It counts the button presses it receives and can take the
// pointer itself, as a second program would.
class OtherClientWindow
{
public:
    explicit OtherClientWindow(const QRect& geometry)
    {
        xcb_connection_t* connection = m_connection.get();
        m_window = xcb_generate_id(connection);
        const uint32_t values[] = {m_connection.screen()->white_pixel, 1,
                                   XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE
                                       | XCB_EVENT_MASK_KEY_PRESS};
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, m_window, m_connection.root(), int16_t(geometry.x()),
                          int16_t(geometry.y()), uint16_t(geometry.width()), uint16_t(geometry.height()), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, m_connection.screen()->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
        xcb_map_window(connection, m_window);
        XcbReply<xcb_get_input_focus_reply_t>(
            xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }

    ~OtherClientWindow()
    {
        xcb_destroy_window(m_connection.get(), m_window);
        xcb_flush(m_connection.get());
    }

    bool isValid() const { return m_connection.isValid(); }
    xcb_window_t id() const { return m_window; }
    xcb_connection_t* connection() const { return m_connection.get(); }

    // All button presses received so far.
    int presses()
    {
        drainEvents();
        return m_presses;
    }

    // All key presses received so far.
    int keys()
    {
        drainEvents();
        return m_keys;
    }

    int grabPointer()
    {
        const XcbReply<xcb_grab_pointer_reply_t> reply(xcb_grab_pointer_reply(
            m_connection.get(),
            xcb_grab_pointer(m_connection.get(), 0, m_window, XCB_EVENT_MASK_BUTTON_PRESS, XCB_GRAB_MODE_ASYNC,
                             XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
            nullptr));
        return reply ? reply->status : -1;
    }

    // Takes the keyboard focus, as an application brought to the front would.
    void takeFocus()
    {
        xcb_set_input_focus(m_connection.get(), XCB_INPUT_FOCUS_POINTER_ROOT, m_window, XCB_CURRENT_TIME);
        XcbReply<xcb_get_input_focus_reply_t>(
            xcb_get_input_focus_reply(m_connection.get(), xcb_get_input_focus(m_connection.get()), nullptr));
    }

    void ungrabPointer()
    {
        xcb_ungrab_pointer(m_connection.get(), XCB_CURRENT_TIME);
        XcbReply<xcb_get_input_focus_reply_t>(
            xcb_get_input_focus_reply(m_connection.get(), xcb_get_input_focus(m_connection.get()), nullptr));
    }

private:
    void drainEvents()
    {
        XcbReply<xcb_get_input_focus_reply_t>(
            xcb_get_input_focus_reply(m_connection.get(), xcb_get_input_focus(m_connection.get()), nullptr));
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection.get())) {
            const int type = event->response_type & 0x7f;
            m_presses += type == XCB_BUTTON_PRESS ? 1 : 0;
            m_keys += type == XCB_KEY_PRESS ? 1 : 0;
            std::free(event);
        }
    }

    XcbConnection m_connection;
    xcb_window_t m_window = XCB_WINDOW_NONE;
    int m_presses = 0;
    int m_keys = 0;
};

