/*
 * Makes two round trips to the X server, one for the selection's atom and one for its owner, and
 * answers true only if a window owns it.
 */
#include "clipboardmanager.h"

#include "x11/qtx11connection.h"

#include <cstdlib>
#include <cstring>

bool ClipboardManager::isRunning()
{
    xcb_connection_t* connection = QtX11Connection::connection();
    if (connection == nullptr)
        return false;
    static const char kName[] = "CLIPBOARD_MANAGER";
    // Only if it exists: no client has named the atom, so none owns it.
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, std::strlen(kName), kName), nullptr);
    if (atom == nullptr)
        return false;
    // xcb hands replies over as malloc memory, so the value is copied out before the reply is
    // freed.
    const xcb_atom_t name = atom->atom;
    std::free(atom);
    if (name == XCB_ATOM_NONE)
        return false;
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, name), nullptr);
    if (owner == nullptr)
        return false;
    const bool owned = owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    return owned;
}
