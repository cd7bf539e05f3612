#pragma once

#include <QtGlobal>

#include <xcb/xcb.h>

struct xkb_context;
struct xkb_keymap;
struct xkb_state;

// The keyboard layout of the X server's core keyboard as it is now, read through xkbcommon.
class X11KeyboardLayout
{
public:
    explicit X11KeyboardLayout(xcb_connection_t* connection);
    ~X11KeyboardLayout();
    X11KeyboardLayout(const X11KeyboardLayout&) = delete;
    X11KeyboardLayout& operator=(const X11KeyboardLayout&) = delete;

    bool isValid() const { return m_state != nullptr; }
    xcb_keycode_t minKeycode() const;
    xcb_keycode_t maxKeycode() const;
    // What the key gives with no modifier held, in the active layout group; 0 when nothing.
    quint32 unshiftedKeysym(xcb_keycode_t keycode) const;
    // The Unicode character a keysym types; 0 when it types none.
    static char32_t character(quint32 keysym);

private:
    xkb_context* m_context = nullptr;
    xkb_keymap* m_keymap = nullptr;
    xkb_state* m_state = nullptr;
};
