#include "x11/xcbconnection.h"

#include "x11/xcbwait.h"
#include "logger.h"


namespace {

const QString kCategory = QStringLiteral("XcbConnection");

// Large enough for any title or window list we read, small enough to bound a hostile property.
constexpr uint32_t kMaxPropertyWords = 1 << 20;

}

XcbConnection::XcbConnection()
{
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        KLOG_WARN(kCategory, QStringLiteral("Cannot connect to the X server"));
        xcb_disconnect(connection);
        return;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && it.rem > 0; ++i)
        xcb_screen_next(&it);
    if (it.rem == 0) {
        xcb_disconnect(connection);
        return;
    }
    m_connection = connection;
    m_screen = it.data;
    m_screenNumber = screenNumber;
}

XcbConnection::~XcbConnection()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

xcb_atom_t XcbConnection::atom(const char* name, QDeadlineTimer deadline)
{
    if (!m_connection)
        return XCB_ATOM_NONE;
    const QByteArray key(name);
    {
        QMutexLocker locker(&m_atomMutex);
        const auto it = m_atoms.constFind(key);
        if (it != m_atoms.constEnd())
            return it.value();
    }
    const XcbReply<xcb_intern_atom_reply_t> reply = XcbWait::reply<xcb_intern_atom_reply_t>(
        m_connection, xcb_intern_atom(m_connection, 0, uint16_t(key.size()), key.constData()), deadline);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    // A lookup that ran out of time is asked again next time.
    if (!reply && deadline.hasExpired())
        return result;
    QMutexLocker locker(&m_atomMutex);
    m_atoms.insert(key, result);
    return result;
}

QByteArray XcbConnection::property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, QDeadlineTimer deadline)
{
    if (!m_connection || property == XCB_ATOM_NONE)
        return {};
    const XcbReply<xcb_get_property_reply_t> reply = XcbWait::reply<xcb_get_property_reply_t>(
        m_connection, xcb_get_property(m_connection, 0, window, property, type, 0, kMaxPropertyWords), deadline);
    if (!reply || reply->type == XCB_ATOM_NONE || (type != XCB_GET_PROPERTY_TYPE_ANY && reply->type != type))
        return {};
    const int length = xcb_get_property_value_length(reply.get());
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())), length);
}

QString XcbConnection::textProperty(xcb_window_t window, const char* name, QDeadlineTimer deadline)
{
    const QByteArray utf8 = property(window, atom(name, deadline), atom("UTF8_STRING", deadline), deadline);
    if (!utf8.isEmpty())
        return QString::fromUtf8(utf8);
    return QString::fromLatin1(property(window, atom(name, deadline), XCB_ATOM_STRING, deadline));
}
