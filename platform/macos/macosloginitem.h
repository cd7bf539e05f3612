#pragma once

// The login item: an XDG autostart entry that starts this executable when the user logs in.

// Registers or unregisters the program; failures are logged, the outcome is read back with
// macosIsStartupEnabled().
void macosSetStartupEnabled(bool enabled);
// Whether the session will start this executable at login. Safe on any thread.
bool macosIsStartupEnabled();
