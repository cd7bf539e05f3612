#include "x11/x11windowhints.h"

#include "x11/qtx11connection.h"
#include "x11/xcbconnection.h"

#include <QDeadlineTimer>
#include <QThread>
#include <QWindow>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// _NET_WM_STATE client message actions.
constexpr quint32 kStateRemove = 0;
constexpr quint32 kStateAdd = 1;
// The source indication of a request from an ordinary application.
constexpr quint32 kSourceApplication = 1;
// Restack requests are a pager's: window managers ignore them from other sources.
constexpr quint32 kSourcePager = 2;
// _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status.
constexpr quint32 kMotifHintsFunctions = 1u << 0;
constexpr quint32 kMotifFunctionAll = 1u << 0;
constexpr quint32 kMotifFunctionMove = 1u << 2;
constexpr int kMotifHintsWords = 5;

// Waits until the X server has handled every request Qt has sent. A request that does nothing tells
// whether Qt sent any since the last wait: its sequence number then directly follows the wait's.
void syncQtConnection()
{
    xcb_connection_t* qt = QtX11Connection::connection();
    if (qt == nullptr)
        return;
    static xcb_connection_t* synced = nullptr;
    static unsigned int handled = 0;
    const unsigned int probe = xcb_no_operation(qt).sequence;
    if (synced == qt && probe == handled + 1) {
        handled = probe;
        return;
    }
    const xcb_get_input_focus_cookie_t cookie = xcb_get_input_focus(qt);
    std::free(xcb_get_input_focus_reply(qt, cookie, nullptr));
    synced = qt;
    handled = cookie.sequence;
}

QList<quint32> cardinals(const QByteArray& bytes)
{
    QList<quint32> values(bytes.size() / qsizetype(sizeof(quint32)));
    std::memcpy(values.data(), bytes.constData(), size_t(values.size()) * sizeof(quint32));
    return values;
}

void sendToRoot(XcbConnection* x11, xcb_window_t window, const char* message, std::initializer_list<quint32> data)
{
    xcb_client_message_event_t event = {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = x11->atom(message);
    int i = 0;
    for (const quint32 value : data)
        event.data.data32[i++] = value;
    xcb_send_event(x11->get(), 0, x11->root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
}

void flush(XcbConnection* x11)
{
    // A round trip, so that whoever looks next (the window manager, a test, Qt) sees the change.
    std::free(xcb_get_input_focus_reply(x11->get(), xcb_get_input_focus(x11->get()), nullptr));
}

// Whether a window manager handles the window's hints now: it is mapped and not override-redirect.
// Any other window's hints are read from its properties.
bool isManagedAndMapped(XcbConnection* x11, xcb_window_t window)
{
    const XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(x11->get(), xcb_get_window_attributes(x11->get(), window), nullptr));
    return attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED && !attributes->override_redirect;
}

void replaceCardinals(XcbConnection* x11, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                      const QList<quint32>& values)
{
    xcb_change_property(x11->get(), XCB_PROP_MODE_REPLACE, window, property, type, 32, uint32_t(values.size()),
                        values.constData());
}

}

namespace X11WindowHints {

void syncWithQt()
{
    syncQtConnection();
}

XcbConnection* connection()
{
    if (QtX11Connection::connection() == nullptr)
        return nullptr;
    static const std::unique_ptr<XcbConnection> x11 = std::make_unique<XcbConnection>();
    return x11->isValid() ? x11.get() : nullptr;
}

xcb_window_t nativeWindow(QWindow* window)
{
    if (window == nullptr || connection() == nullptr)
        return XCB_WINDOW_NONE;
    const auto id = xcb_window_t(window->winId());
    syncQtConnection();
    return id;
}

bool isMapped(xcb_window_t window)
{
    XcbConnection* x11 = connection();
    if (x11 == nullptr || window == XCB_WINDOW_NONE)
        return false;
    const XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(x11->get(), xcb_get_window_attributes(x11->get(), window), nullptr));
    return attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED;
}

bool hasNetWmState(xcb_window_t window, const char* state)
{
    XcbConnection* x11 = connection();
    if (x11 == nullptr || window == XCB_WINDOW_NONE)
        return false;
    return cardinals(x11->property(window, x11->atom("_NET_WM_STATE"), XCB_ATOM_ATOM)).contains(x11->atom(state));
}

void setNetWmState(xcb_window_t window, const char* state, bool on)
{
    XcbConnection* x11 = connection();
    if (x11 == nullptr || window == XCB_WINDOW_NONE)
        return;
    const xcb_atom_t atom = x11->atom(state);
    if (isManagedAndMapped(x11, window)) {
        sendToRoot(x11, window, "_NET_WM_STATE", {on ? kStateAdd : kStateRemove, atom, 0, kSourceApplication, 0});
    } else {
        const xcb_atom_t property = x11->atom("_NET_WM_STATE");
        QList<quint32> atoms = cardinals(x11->property(window, property, XCB_ATOM_ATOM));
        atoms.removeAll(atom);
        if (on)
            atoms.append(atom);
        replaceCardinals(x11, window, property, XCB_ATOM_ATOM, atoms);
    }
    flush(x11);
}

quint32 currentDesktop()
{
    XcbConnection* x11 = connection();
    if (x11 == nullptr)
        return 0;
    const QList<quint32> values =
        cardinals(x11->property(x11->root(), x11->atom("_NET_CURRENT_DESKTOP"), XCB_ATOM_CARDINAL));
    return values.isEmpty() ? 0 : values.first();
}

quint32 windowDesktop(xcb_window_t window)
{
    XcbConnection* x11 = connection();
    if (x11 == nullptr || window == XCB_WINDOW_NONE)
        return kAllDesktops;
    const QList<quint32> values = cardinals(x11->property(window, x11->atom("_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL));
    return values.isEmpty() || hasNetWmState(window, "_NET_WM_STATE_STICKY") ? kAllDesktops : values.first();
}

bool isOnCurrentDesktop(xcb_window_t window)
{
    const quint32 desktop = windowDesktop(window);
    return desktop == kAllDesktops || desktop == currentDesktop();
}

void setWindowDesktop(xcb_window_t window, quint32 desktop)
{
    XcbConnection* x11 = connection();
    if (x11 == nullptr || window == XCB_WINDOW_NONE)
        return;
    if (isManagedAndMapped(x11, window))
        sendToRoot(x11, window, "_NET_WM_DESKTOP", {desktop, kSourceApplication, 0, 0, 0});
    else
        replaceCardinals(x11, window, x11->atom("_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, {desktop});
    flush(x11);
}

void restackBelow(xcb_window_t window, xcb_window_t sibling)
{
    XcbConnection* x11 = connection();
    if (x11 == nullptr || window == XCB_WINDOW_NONE)
        return;
    sendToRoot(x11, window, "_NET_RESTACK_WINDOW", {kSourcePager, sibling, XCB_STACK_MODE_BELOW, 0, 0});
    flush(x11);
}

void placeDirectlyBelow(xcb_window_t window, xcb_window_t sibling)
{
    XcbConnection* x11 = connection();
    if (x11 == nullptr || window == XCB_WINDOW_NONE)
        return;
    // The window manager sees Qt's pending hints for the window (its layer) before the restack.
    syncQtConnection();
    const QList<xcb_window_t> frontToBack = clientsFrontToBack();
    const qsizetype siblingAt = frontToBack.indexOf(sibling);
    if (siblingAt < 0) {
        restackBelow(window, sibling);
        return;
    }
    // Some window managers (openbox) take Below with a sibling for a plain lower to the bottom. Raises
    // to the top are understood by all: the window, the sibling, then whatever stood above the sibling,
    // in its order, leave the window directly below the sibling and every other window where it was.
    // Sent even when the list shows it there already: the list may not yet show a layer change of Qt's
    // that the window manager handles first.
    const auto raise = [x11](xcb_window_t raised) {
        sendToRoot(x11, raised, "_NET_RESTACK_WINDOW", {kSourcePager, XCB_WINDOW_NONE, XCB_STACK_MODE_ABOVE, 0, 0});
    };
    raise(window);
    for (qsizetype i = siblingAt; i >= 0; --i) {
        if (frontToBack.at(i) != window)
            raise(frontToBack.at(i));
    }
    flush(x11);
}

xcb_window_t topLevelOf(xcb_window_t window)
{
    XcbConnection* x11 = connection();
    if (x11 == nullptr || window == XCB_WINDOW_NONE)
        return XCB_WINDOW_NONE;
    for (xcb_window_t current = window;;) {
        const XcbReply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(x11->get(), xcb_query_tree(x11->get(), current), nullptr));
        if (!tree)
            return XCB_WINDOW_NONE;
        if (tree->parent == x11->root() || tree->parent == XCB_WINDOW_NONE)
            return current;
        current = tree->parent;
    }
}

void stackUnmanagedBelow(xcb_window_t window, xcb_window_t sibling)
{
    XcbConnection* x11 = connection();
    const xcb_window_t reference = topLevelOf(sibling);
    if (x11 == nullptr || window == XCB_WINDOW_NONE || reference == XCB_WINDOW_NONE)
        return;
    syncQtConnection();
    const quint32 values[] = {reference, XCB_STACK_MODE_BELOW};
    xcb_configure_window(x11->get(), window, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
    flush(x11);
}

QList<xcb_window_t> clientsFrontToBack()
{
    XcbConnection* x11 = connection();
    if (x11 == nullptr)
        return {};
    QList<xcb_window_t> clients =
        cardinals(x11->property(x11->root(), x11->atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW));
    std::reverse(clients.begin(), clients.end());
    return clients;
}

void setMovable(xcb_window_t window, bool movable)
{
    XcbConnection* x11 = connection();
    if (x11 == nullptr || window == XCB_WINDOW_NONE)
        return;
    const xcb_atom_t property = x11->atom("_MOTIF_WM_HINTS");
    QList<quint32> hints = cardinals(x11->property(window, property, property));
    hints.resize(kMotifHintsWords, 0);
    if (!(hints[0] & kMotifHintsFunctions)) {
        // No function hints means every function; an explicit "all" list names the ones taken away.
        hints[0] |= kMotifHintsFunctions;
        hints[1] = kMotifFunctionAll;
    }
    const bool listsExceptions = hints[1] & kMotifFunctionAll;
    if (movable != listsExceptions)
        hints[1] |= kMotifFunctionMove;
    else
        hints[1] &= ~kMotifFunctionMove;
    replaceCardinals(x11, window, property, property, hints);
    flush(x11);
}

bool isInFrame(xcb_window_t window)
{
    XcbConnection* x11 = connection();
    if (x11 == nullptr || window == XCB_WINDOW_NONE)
        return false;
    const XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(x11->get(), xcb_query_tree(x11->get(), window), nullptr));
    return tree && tree->parent != x11->root();
}

void remapUnmanaged(xcb_window_t window)
{
    XcbConnection* x11 = connection();
    if (x11 == nullptr || window == XCB_WINDOW_NONE)
        return;
    syncQtConnection();
    xcb_unmap_window(x11->get(), window);
    // The withdrawal a window manager waits for before it lets the window go (ICCCM 4.1.4).
    xcb_unmap_notify_event_t withdrawal = {};
    withdrawal.response_type = XCB_UNMAP_NOTIFY;
    withdrawal.event = x11->root();
    withdrawal.window = window;
    xcb_send_event(x11->get(), 0, x11->root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&withdrawal));
    flush(x11);
    // Mapped again inside the window manager's frame, it would only be taken out of it later.
    const QDeadlineTimer deadline(1000);
    while (isInFrame(window) && !deadline.hasExpired())
        QThread::msleep(2);
    xcb_map_window(x11->get(), window);
    const quint32 above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(x11->get(), window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    flush(x11);
}

void setCardinal(xcb_window_t window, const char* property, quint32 value)
{
    XcbConnection* x11 = connection();
    if (x11 == nullptr || window == XCB_WINDOW_NONE)
        return;
    replaceCardinals(x11, window, x11->atom(property), XCB_ATOM_CARDINAL, {value});
    flush(x11);
}

void setUtf8String(xcb_window_t window, const char* property, const QByteArray& value)
{
    XcbConnection* x11 = connection();
    if (x11 == nullptr || window == XCB_WINDOW_NONE)
        return;
    xcb_change_property(x11->get(), XCB_PROP_MODE_REPLACE, window, x11->atom(property), x11->atom("UTF8_STRING"), 8,
                        uint32_t(value.size()), value.constData());
    flush(x11);
}

}
