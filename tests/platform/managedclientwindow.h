#pragma once

#include "xdotool.h"

#include "x11/xcbconnection.h"

#include <QList>
#include <QMargins>
#include <QProcess>
#include <QRect>
#include <QRgb>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cstdlib>

// A window of another X client that the window manager manages: made on a private connection, filled
// with one colour by the X server itself, titled, counting the button and key presses it receives, and, as a
// dock, reserving a band at the bottom of the screen (_NET_WM_STRUT_PARTIAL) that the window manager
// takes out of the work area; undecorated, without the window manager's frame (_MOTIF_WM_HINTS), so that
// two of them can lie edge to edge.
class ManagedClientWindow
{
public:
    enum Kind { Normal, BottomDock, Undecorated };

    ManagedClientWindow(const QRect& geometry, QRgb colour, const QString& title, Kind kind = Normal)
    {
        xcb_connection_t* connection = m_connection.get();
        m_window = xcb_generate_id(connection);
        const uint32_t values[] = {colour & 0xffffff, XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_KEY_PRESS};
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, m_window, m_connection.root(), int16_t(geometry.x()),
                          int16_t(geometry.y()), uint16_t(geometry.width()), uint16_t(geometry.height()), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, m_connection.screen()->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
        const QByteArray name = title.toUtf8();
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, m_window, m_connection.atom("_NET_WM_NAME"),
                            m_connection.atom("UTF8_STRING"), 8, uint32_t(name.size()), name.constData());
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            uint32_t(name.size()), name.constData());
        // Placed where asked, not where the window manager would choose.
        const std::array<uint32_t, 18> sizeHints = {(1u << 0) | (1u << 2), uint32_t(geometry.x()), uint32_t(geometry.y()),
                                                    uint32_t(geometry.width()), uint32_t(geometry.height())};
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_NORMAL_HINTS,
                            XCB_ATOM_WM_SIZE_HINTS, 32, uint32_t(sizeHints.size()), sizeHints.data());
        if (kind == Undecorated) {
            const xcb_atom_t motifHints = m_connection.atom("_MOTIF_WM_HINTS");
            const std::array<uint32_t, 5> noDecorations = {1u << 1, 0, 0, 0, 0};
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, m_window, motifHints, motifHints, 32,
                                uint32_t(noDecorations.size()), noDecorations.data());
        }
        if (kind == BottomDock) {
            const xcb_atom_t dock = m_connection.atom("_NET_WM_WINDOW_TYPE_DOCK");
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, m_window, m_connection.atom("_NET_WM_WINDOW_TYPE"),
                                XCB_ATOM_ATOM, 32, 1, &dock);
            setBottomStrut(geometry);
        }
        xcb_map_window(connection, m_window);
        sync();
    }

    ~ManagedClientWindow()
    {
        xcb_destroy_window(m_connection.get(), m_window);
        sync();
    }

    xcb_window_t id() const { return m_window; }
    QString hexId() const { return QStringLiteral("0x%1").arg(m_window, 0, 16); }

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

    // The band at the bottom of the screen, as tall as the window, is reserved (or free again).
    void setBottomStrut(const QRect& geometry)
    {
        const uint32_t height = uint32_t(geometry.height());
        const uint32_t left = uint32_t(geometry.left());
        const uint32_t right = uint32_t(geometry.right());
        const std::array<uint32_t, 12> partial = {0, 0, 0, height, 0, 0, 0, 0, 0, 0, left, right};
        xcb_change_property(m_connection.get(), XCB_PROP_MODE_REPLACE, m_window,
                            m_connection.atom("_NET_WM_STRUT_PARTIAL"), XCB_ATOM_CARDINAL, 32, 12, partial.data());
        sync();
    }

    void removeStrut()
    {
        xcb_delete_property(m_connection.get(), m_window, m_connection.atom("_NET_WM_STRUT_PARTIAL"));
        sync();
    }

    // Full screen and active, as `wmctrl -b add,fullscreen` and a click into it would make it.
    bool makeFullScreenAndActive() const
    {
        return wmctrl({QStringLiteral("-i"), QStringLiteral("-r"), hexId(), QStringLiteral("-b"),
                       QStringLiteral("add,fullscreen")})
            && wmctrl({QStringLiteral("-i"), QStringLiteral("-a"), hexId()});
    }

    bool isFullScreen()
    {
        const QByteArray states =
            m_connection.property(m_window, m_connection.atom("_NET_WM_STATE"), XCB_ATOM_ATOM);
        const auto* atoms = reinterpret_cast<const xcb_atom_t*>(states.constData());
        const xcb_atom_t fullScreen = m_connection.atom("_NET_WM_STATE_FULLSCREEN");
        return std::find(atoms, atoms + states.size() / qsizetype(sizeof(xcb_atom_t)), fullScreen)
            != atoms + states.size() / qsizetype(sizeof(xcb_atom_t));
    }

    // The window manager's frame around the window (_NET_FRAME_EXTENTS); none before it frames it.
    QMargins frameExtents()
    {
        const QByteArray value =
            m_connection.property(m_window, m_connection.atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL);
        if (value.size() != 4 * qsizetype(sizeof(uint32_t)))
            return {};
        const auto* extents = reinterpret_cast<const uint32_t*>(value.constData());
        return QMargins(int(extents[0]), int(extents[2]), int(extents[1]), int(extents[3]));
    }

    static bool wmctrl(const QStringList& arguments)
    {
        return QProcess::execute(QStringLiteral("wmctrl"), arguments) == 0;
    }

private:
    void sync()
    {
        XcbReply<xcb_get_input_focus_reply_t>(
            xcb_get_input_focus_reply(m_connection.get(), xcb_get_input_focus(m_connection.get()), nullptr));
    }

    void drainEvents()
    {
        sync();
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

// The children of the root window from top to bottom, each standing for the window (or the window
// manager's frame) that holds a given client window.
class RootStacking
{
public:
    RootStacking()
    {
        const XcbReply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(m_connection.get(), xcb_query_tree(m_connection.get(), m_connection.root()), nullptr));
        if (!tree)
            return;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = xcb_query_tree_children_length(tree.get()) - 1; i >= 0; --i)
            m_topToBottom.append(children[i]);
    }

    // The position from the top of the root child holding the window; -1 when it is not on the root.
    int positionOf(xcb_window_t window)
    {
        for (int depth = 0; depth < 8 && window != XCB_WINDOW_NONE; ++depth) {
            const qsizetype index = m_topToBottom.indexOf(window);
            if (index >= 0)
                return int(index);
            const XcbReply<xcb_query_tree_reply_t> tree(
                xcb_query_tree_reply(m_connection.get(), xcb_query_tree(m_connection.get(), window), nullptr));
            window = tree ? tree->parent : xcb_window_t(XCB_WINDOW_NONE);
        }
        return -1;
    }

private:
    XcbConnection m_connection;
    QList<xcb_window_t> m_topToBottom;
};
