#include "x11/x11keygrabber.h"

#include "x11/qtx11connection.h"

#include <QCoreApplication>
#include <QPointer>

#include <xcb/xcb_keysyms.h>

#include <array>
#include <cstdlib>

namespace {

// Caps Lock is Lock and Num Lock is Mod2; a grab names the exact modifier state, so each
// combination is grabbed with every state of the two locks.
constexpr std::array<quint16, 4> kLockVariants{
    0,
    XCB_MOD_MASK_LOCK,
    XCB_MOD_MASK_2,
    XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2,
};

constexpr quint16 kCombinationModifiers = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1
    | XCB_MOD_MASK_3 | XCB_MOD_MASK_4 | XCB_MOD_MASK_5;

}

X11KeyGrabber* X11KeyGrabber::instance()
{
    static QPointer<X11KeyGrabber> grabber;
    if (grabber.isNull()) {
        xcb_connection_t* connection = QtX11Connection::connection();
        if (connection == nullptr)
            return nullptr;
        grabber = new X11KeyGrabber(connection, QtX11Connection::rootWindow());
    }
    return grabber.data();
}

X11KeyGrabber::X11KeyGrabber(xcb_connection_t* connection, xcb_window_t root)
    : QObject(QCoreApplication::instance())
    , m_connection(connection)
    , m_root(root)
    , m_keySymbols(xcb_key_symbols_alloc(connection))
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

// The grabber lives as long as the application; the server drops its grabs with the connection,
// and the filter base class removes itself from the application.
X11KeyGrabber::~X11KeyGrabber()
{
    xcb_key_symbols_free(m_keySymbols);
}

X11KeyGrabber::GrabResult X11KeyGrabber::grab(const X11KeyCombination& combination)
{
    for (ActiveGrab& active : m_grabs) {
        if (active.combination == combination) {
            ++active.users;
            return GrabResult::Grabbed;
        }
    }
    const QList<xcb_keycode_t> keycodes = keycodesFor(combination);
    if (keycodes.isEmpty())
        return GrabResult::NoKeyForKeysym;
    const GrabResult result = grabKeycodes(combination, keycodes);
    if (result == GrabResult::Grabbed)
        m_grabs.append({combination, keycodes, 1});
    return result;
}

void X11KeyGrabber::release(const X11KeyCombination& combination)
{
    for (qsizetype i = 0; i < m_grabs.size(); ++i) {
        ActiveGrab& active = m_grabs[i];
        if (active.combination != combination)
            continue;
        if (--active.users == 0) {
            ungrabKeycodes(active.combination, active.keycodes);
            xcb_flush(m_connection);
            m_grabs.removeAt(i);
        }
        return;
    }
}

bool X11KeyGrabber::holds(const X11KeyCombination& combination) const
{
    for (const ActiveGrab& active : m_grabs) {
        if (active.combination == combination)
            return true;
    }
    return false;
}

bool X11KeyGrabber::isHeldByAnotherClient(const X11KeyCombination& combination)
{
    if (holds(combination))
        return false;
    const GrabResult result = grab(combination);
    if (result == GrabResult::Grabbed)
        release(combination);
    return result == GrabResult::HeldByAnotherClient;
}

bool X11KeyGrabber::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result)
{
    Q_UNUSED(result)
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const quint8 type = event->response_type & ~0x80;
    if (type == XCB_MAPPING_NOTIFY) {
        auto* mapping = const_cast<xcb_mapping_notify_event_t*>(
            reinterpret_cast<const xcb_mapping_notify_event_t*>(event));
        xcb_refresh_keyboard_mapping(m_keySymbols, mapping);
        if (mapping->request == XCB_MAPPING_KEYBOARD)
            regrabAfterMappingChange();
        return false;
    }
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    return handleKey(reinterpret_cast<const xcb_key_press_event_t*>(event), type == XCB_KEY_PRESS);
}

bool X11KeyGrabber::handleKey(const xcb_key_press_event_t* key, bool press)
{
    // Our passive grabs report to the root window; a key on one of our own windows (as during an
    // active keyboard grab) is an ordinary key event.
    if (key->event != m_root)
        return false;
    const quint16 modifiers = key->state & kCombinationModifiers;
    for (const ActiveGrab& active : std::as_const(m_grabs)) {
        if (!active.keycodes.contains(key->detail))
            continue;
        if (!press) {
            m_lastReleasedKeycode = key->detail;
            m_lastReleaseTime = key->time;
            return true;
        }
        if (active.combination.modifiers != modifiers)
            continue;
        const bool repeat = key->detail == m_lastReleasedKeycode && key->time == m_lastReleaseTime;
        if (!repeat)
            emit combinationPressed(active.combination);
        return true;
    }
    return false;
}

QList<xcb_keycode_t> X11KeyGrabber::keycodesFor(const X11KeyCombination& combination) const
{
    QList<xcb_keycode_t> keycodes;
    for (const xcb_keysym_t keysym : combination.keysyms()) {
        xcb_keycode_t* found = xcb_key_symbols_get_keycode(m_keySymbols, keysym);
        if (found == nullptr)
            continue;
        for (const xcb_keycode_t* keycode = found; *keycode != XCB_NO_SYMBOL; ++keycode) {
            if (!keycodes.contains(*keycode))
                keycodes.append(*keycode);
        }
        std::free(found);
    }
    return keycodes;
}

X11KeyGrabber::GrabResult X11KeyGrabber::grabKeycodes(const X11KeyCombination& combination,
                                                      const QList<xcb_keycode_t>& keycodes)
{
    QList<xcb_void_cookie_t> cookies;
    for (const xcb_keycode_t keycode : keycodes) {
        for (const quint16 locks : kLockVariants) {
            cookies.append(xcb_grab_key_checked(m_connection, 0, m_root, combination.modifiers | locks, keycode,
                                                XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        }
    }
    // Every reply is collected, so that no error is left behind for Qt's event loop to report.
    GrabResult result = GrabResult::Grabbed;
    for (const xcb_void_cookie_t& cookie : std::as_const(cookies)) {
        xcb_generic_error_t* error = xcb_request_check(m_connection, cookie);
        if (error == nullptr)
            continue;
        if (error->error_code == XCB_ACCESS)
            result = GrabResult::HeldByAnotherClient;
        else if (result == GrabResult::Grabbed)
            result = GrabResult::Refused;
        std::free(error);
    }
    if (result != GrabResult::Grabbed) {
        // Ungrabbing touches only this client's grabs, so the other client's grab stays.
        ungrabKeycodes(combination, keycodes);
        xcb_flush(m_connection);
    }
    return result;
}

void X11KeyGrabber::ungrabKeycodes(const X11KeyCombination& combination, const QList<xcb_keycode_t>& keycodes)
{
    for (const xcb_keycode_t keycode : keycodes) {
        for (const quint16 locks : kLockVariants)
            xcb_ungrab_key(m_connection, keycode, m_root, combination.modifiers | locks);
    }
}

void X11KeyGrabber::regrabAfterMappingChange()
{
    QList<X11KeyCombination> lost;
    for (qsizetype i = m_grabs.size() - 1; i >= 0; --i) {
        ActiveGrab& active = m_grabs[i];
        ungrabKeycodes(active.combination, active.keycodes);
        active.keycodes = keycodesFor(active.combination);
        if (active.keycodes.isEmpty() || grabKeycodes(active.combination, active.keycodes) != GrabResult::Grabbed) {
            lost.append(active.combination);
            m_grabs.removeAt(i);
        }
    }
    xcb_flush(m_connection);
    for (const X11KeyCombination& combination : std::as_const(lost))
        emit grabLost(combination);
}
