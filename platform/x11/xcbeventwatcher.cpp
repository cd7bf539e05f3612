#include "x11/xcbeventwatcher.h"

#include <QSocketNotifier>

XcbEventWatcher::XcbEventWatcher(Handler handler, QObject* parent)
    : QObject(parent)
    , m_handler(std::move(handler))
{
    if (!m_connection.isValid())
        return;
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_connection.get()), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &XcbEventWatcher::drain);
}

void XcbEventWatcher::drain()
{
    if (!m_connection.isValid())
        return;
    if (xcb_connection_has_error(m_connection.get())) {
        // The server went away: the socket would stay readable for ever.
        if (m_notifier)
            m_notifier->setEnabled(false);
        return;
    }
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection.get())) {
        const XcbReply<xcb_generic_event_t> owned(event);
        if (m_handler)
            m_handler(event);
    }
}
