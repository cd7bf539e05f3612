#include "x11/xcbwait.h"

#include <QByteArray>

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

const xcb_query_extension_reply_t* XcbWait::extension(xcb_connection_t* connection, xcb_extension_t* extension,
                                                     QDeadlineTimer deadline)
{
    // Replies come in order: when the query sent after xcb's own has its answer, so has xcb's.
    xcb_prefetch_extension_data(connection, extension);
    const QByteArray name(extension->name);
    const XcbReply<xcb_query_extension_reply_t> ours = reply<xcb_query_extension_reply_t>(
        connection, xcb_query_extension(connection, uint16_t(name.size()), name.constData()), deadline);
    if (!ours || !ours->present)
        return nullptr;
    return xcb_get_extension_data(connection, extension);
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
