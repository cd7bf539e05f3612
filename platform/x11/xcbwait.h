#pragma once

#include "x11/xcbconnection.h"

#include <QDeadlineTimer>

#include <xcb/xcb.h>

// Waits for the server's answer to a request until a deadline, where xcb's own *_reply functions wait
// for ever. The connection is polled instead; an answer that comes after the deadline is dropped by
// xcb when it arrives. A broken connection ends every wait at once.
namespace XcbWait {

// The reply to the request with this sequence number; null after an error (handed out through error
// when given) or when the deadline passed first.
void* forReply(xcb_connection_t* connection, unsigned int sequence, QDeadlineTimer deadline, xcb_generic_error_t** error);

template <typename Reply, typename Cookie>
XcbReply<Reply> reply(xcb_connection_t* connection, Cookie cookie, QDeadlineTimer deadline, xcb_generic_error_t** error = nullptr)
{
    return XcbReply<Reply>(static_cast<Reply*>(forReply(connection, cookie.sequence, deadline, error)));
}

// The server's data of an extension, null when it lacks the extension or the deadline passed. Once it
// answered here, xcb's own requests of that extension no longer wait for the server to find its opcode.
const xcb_query_extension_reply_t* extension(xcb_connection_t* connection, xcb_extension_t* extension, QDeadlineTimer deadline);

// The error of a checked request that has no reply; null when it succeeded or the deadline passed.
XcbReply<xcb_generic_error_t> check(xcb_connection_t* connection, xcb_void_cookie_t cookie, QDeadlineTimer deadline);

}
