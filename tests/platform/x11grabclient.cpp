// A second X client for the tests: holds one passive key grab on the root window until its standard
// input closes. Usage: x11grabclient MODIFIERS KEYSYM, with MODIFIERS a comma list of shift, lock,
// control, mod1 to mod5 (or "none") naming the exact modifier state grabbed.
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool parseModifiers(const std::string& list, uint16_t& mask)
{
    static const struct { const char* name; uint16_t mask; } names[] = {
        {"shift", XCB_MOD_MASK_SHIFT}, {"lock", XCB_MOD_MASK_LOCK}, {"control", XCB_MOD_MASK_CONTROL},
        {"mod1", XCB_MOD_MASK_1}, {"mod2", XCB_MOD_MASK_2}, {"mod3", XCB_MOD_MASK_3},
        {"mod4", XCB_MOD_MASK_4}, {"mod5", XCB_MOD_MASK_5}, {"none", 0},
    };
    mask = 0;
    size_t start = 0;
    while (start <= list.size()) {
        const size_t end = std::min(list.find(',', start), list.size());
        const std::string name = list.substr(start, end - start);
        bool known = false;
        for (const auto& entry : names) {
            if (name == entry.name) {
                mask |= entry.mask;
                known = true;
            }
        }
        if (!known)
            return false;
        start = end + 1;
    }
    return true;
}

}

int main(int argc, char* argv[])
{
    uint16_t modifiers = 0;
    if (argc != 3 || !parseModifiers(argv[1], modifiers)) {
        std::fputs("usage: x11grabclient MODIFIERS KEYSYM\n", stderr);
        return 2;
    }
    const xkb_keysym_t keysym = xkb_keysym_from_name(argv[2], XKB_KEYSYM_NO_FLAGS);
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (keysym == XKB_KEY_NoSymbol || xcb_connection_has_error(connection)) {
        std::fputs("x11grabclient: no keysym or no display\n", stderr);
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection);
    xcb_keycode_t* keycodes = xcb_key_symbols_get_keycode(symbols, keysym);
    if (keycodes == nullptr || keycodes[0] == XCB_NO_SYMBOL) {
        std::fputs("x11grabclient: keysym has no key\n", stderr);
        return 2;
    }
    const xcb_void_cookie_t cookie = xcb_grab_key_checked(connection, 1, root, modifiers, keycodes[0],
                                                          XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    if (xcb_generic_error_t* error = xcb_request_check(connection, cookie)) {
        std::printf("refused %d\n", error->error_code);
        return 1;
    }
    std::puts("grabbed");
    std::fflush(stdout);
    char buffer[64];
    while (std::fread(buffer, 1, sizeof buffer, stdin) > 0) {
    }
    // The server drops a closed client's grabs when it gets round to it, which may be after the test has
    // seen this process end: let go and wait for the server's answer first.
    xcb_ungrab_key(connection, keycodes[0], root, modifiers);
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    std::free(keycodes);
    xcb_key_symbols_free(symbols);
    xcb_disconnect(connection);
    return 0;
}
