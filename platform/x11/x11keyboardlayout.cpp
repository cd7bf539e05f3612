#include "x11/x11keyboardlayout.h"

#include <xkbcommon/xkbcommon-x11.h>

X11KeyboardLayout::X11KeyboardLayout(xcb_connection_t* connection)
{
    if (connection == nullptr)
        return;
    if (!xkb_x11_setup_xkb_extension(connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                     XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr))
        return;
    const int32_t device = xkb_x11_get_core_keyboard_device_id(connection);
    if (device == -1)
        return;
    m_context = xkb_context_new(XKB_CONTEXT_NO_DEFAULT_INCLUDES);
    if (m_context == nullptr)
        return;
    m_keymap = xkb_x11_keymap_new_from_device(m_context, connection, device, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (m_keymap != nullptr)
        m_state = xkb_x11_state_new_from_device(m_keymap, connection, device);
}

X11KeyboardLayout::~X11KeyboardLayout()
{
    xkb_state_unref(m_state);
    xkb_keymap_unref(m_keymap);
    xkb_context_unref(m_context);
}

xcb_keycode_t X11KeyboardLayout::minKeycode() const
{
    return m_keymap != nullptr ? xcb_keycode_t(xkb_keymap_min_keycode(m_keymap)) : 0;
}

xcb_keycode_t X11KeyboardLayout::maxKeycode() const
{
    return m_keymap != nullptr ? xcb_keycode_t(qMin<xkb_keycode_t>(xkb_keymap_max_keycode(m_keymap), 255)) : 0;
}

quint32 X11KeyboardLayout::unshiftedKeysym(xcb_keycode_t keycode) const
{
    if (m_state == nullptr)
        return 0;
    const xkb_layout_index_t layout = xkb_state_key_get_layout(m_state, keycode);
    if (layout == XKB_LAYOUT_INVALID)
        return 0;
    const xkb_keysym_t* keysyms = nullptr;
    const int count = xkb_keymap_key_get_syms_by_level(m_keymap, keycode, layout, 0, &keysyms);
    return count > 0 ? keysyms[0] : 0;
}

char32_t X11KeyboardLayout::character(quint32 keysym)
{
    return xkb_keysym_to_utf32(keysym);
}
