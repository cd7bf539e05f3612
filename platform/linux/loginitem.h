#pragma once

#include <QString>

// The login item: an XDG autostart entry, "Kestrelio", that starts this executable when the user logs in.

namespace LoginItem {

// Registers or unregisters the program; failures are logged, the outcome is read back with
// LoginItem::isStartupEnabled().
void setStartupEnabled(bool enabled);
// Whether the session will start this program at login: the entry runs this executable, or the
// program of the same name from another path or from PATH. Safe on any thread.
bool isStartupEnabled();
// Makes an entry that runs the program from elsewhere run this executable. Safe on any thread.
void followProgram();
// How the entry names this executable: by its name when PATH finds it there, else by its path.
QString command();

}
