#pragma once

// The login item: an XDG autostart entry that starts this executable when the user logs in.

namespace LoginItem {

// Registers or unregisters the program; failures are logged, the outcome is read back with
// LoginItem::isStartupEnabled().
void setStartupEnabled(bool enabled);
// Whether the session will start this executable at login. Safe on any thread.
bool isStartupEnabled();

}
