#include "x11/xcbwait.h"

#include <xcb/xcbext.h>

#include <poll.h>

namespace {

// Another thread may read our reply off the socket while we sleep, so sleep in short slices.
constexpr qint64 kPollSliceMs = 10;

}

void* XcbWait::forReply(xcb_connection_t* connection, unsigned int sequence, QDeadlineTimer deadline, xcb_generic_error_t** error)
{
    if (error)
        *error = nullptr;
    xcb_flush(connection);
    pollfd socket{xcb_get_file_descriptor(connection), POLLIN, 0};
    for (;;) {
        void* reply = nullptr;
        if (xcb_poll_for_reply(connection, sequence, &reply, error))
            return reply;
        const qint64 remaining = deadline.remainingTime();
        if (remaining == 0) {
            xcb_discard_reply(connection, sequence);
            return nullptr;
        }
        poll(&socket, 1, int(remaining < 0 ? kPollSliceMs : qMin(remaining, kPollSliceMs)));
    }
}

XcbReply<xcb_generic_error_t> XcbWait::check(xcb_connection_t* connection, xcb_void_cookie_t cookie, QDeadlineTimer deadline)
{
    // xcb knows a request without reply is done once the answer to a later one has come.
    const unsigned int later = xcb_get_input_focus(connection).sequence;
    xcb_generic_error_t* error = nullptr;
    std::free(forReply(connection, cookie.sequence, deadline, &error));
    xcb_discard_reply(connection, later);
    return XcbReply<xcb_generic_error_t>(error);
}
