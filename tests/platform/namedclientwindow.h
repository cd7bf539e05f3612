#pragma once

#include "x11/xcbconnection.h"

#include <QByteArray>
#include <QRect>
#include <QString>
#include <QTest>

#include <xcb/xcb.h>

// A managed window of another X client in one plain colour, with the title and application class a
// test gives it (an empty one is left unset), placed where asked and without decorations, so that
// its bounds are exactly its geometry. Each new one is mapped above the earlier ones.
class NamedClientWindow
{
public:
    NamedClientWindow(const QRect& geometry, QRgb colour, const QString& title, const QByteArray& appClass = {})
    {
        xcb_connection_t* c = m_connection.get();
        m_window = xcb_generate_id(c);
        const uint32_t values[] = {colour & 0xffffff, XCB_EVENT_MASK_BUTTON_PRESS};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, m_window, m_connection.root(), int16_t(geometry.x()),
                          int16_t(geometry.y()), uint16_t(geometry.width()), uint16_t(geometry.height()), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, m_connection.screen()->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
        if (!title.isEmpty()) {
            const QByteArray utf8 = title.toUtf8();
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, m_window, m_connection.atom("_NET_WM_NAME"),
                                m_connection.atom("UTF8_STRING"), 8, uint32_t(utf8.size()), utf8.constData());
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                                uint32_t(utf8.size()), utf8.constData());
        }
        if (!appClass.isEmpty()) {
            const QByteArray wmClass = appClass.toLower() + '\0' + appClass + '\0';
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                                uint32_t(wmClass.size()), wmClass.constData());
        }
        // Motif hints: decorations off.
        const uint32_t motif[] = {2, 0, 0, 0, 0};
        const xcb_atom_t motifAtom = m_connection.atom("_MOTIF_WM_HINTS");
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, m_window, motifAtom, motifAtom, 32, 5, motif);
        // Normal hints: the position and size are the program's own choice.
        uint32_t hints[18] = {};
        hints[0] = 1 | 2; // USPosition | USSize
        hints[1] = uint32_t(geometry.x());
        hints[2] = uint32_t(geometry.y());
        hints[3] = uint32_t(geometry.width());
        hints[4] = uint32_t(geometry.height());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS,
                            32, 18, hints);
        xcb_map_window(c, m_window);
        sync();
    }

    ~NamedClientWindow()
    {
        xcb_destroy_window(m_connection.get(), m_window);
        sync();
    }

    xcb_window_t id() const { return m_window; }

    // Waits until the window manager lists the window and it shows where it was asked to be.
    bool waitUntilManaged(const QRect& geometry)
    {
        return QTest::qWaitFor([&] { return isListed() && rootGeometry() == geometry; }, 30000);
    }

    // The button presses received so far.
    int presses()
    {
        sync();
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection.get())) {
            m_presses += (event->response_type & 0x7f) == XCB_BUTTON_PRESS ? 1 : 0;
            std::free(event);
        }
        return m_presses;
    }

private:
    void sync()
    {
        XcbReply<xcb_get_input_focus_reply_t>(
            xcb_get_input_focus_reply(m_connection.get(), xcb_get_input_focus(m_connection.get()), nullptr));
    }

    bool isListed()
    {
        const QByteArray stacking = m_connection.property(m_connection.root(), m_connection.atom("_NET_CLIENT_LIST_STACKING"),
                                                          XCB_ATOM_WINDOW);
        const auto* ids = reinterpret_cast<const xcb_window_t*>(stacking.constData());
        for (qsizetype i = 0; i < stacking.size() / qsizetype(sizeof(xcb_window_t)); ++i) {
            if (ids[i] == m_window)
                return true;
        }
        return false;
    }

    QRect rootGeometry()
    {
        xcb_connection_t* c = m_connection.get();
        const XcbReply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, m_window), nullptr));
        const XcbReply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
            c, xcb_translate_coordinates(c, m_window, m_connection.root(), 0, 0), nullptr));
        if (!geometry || !origin)
            return {};
        return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
    }

    XcbConnection m_connection;
    xcb_window_t m_window = XCB_WINDOW_NONE;
    int m_presses = 0;
};
