#pragma once

// The freedesktop clipboard manager: a client that keeps what was copied, after its owner has gone,
// in a history of its own. It owns the CLIPBOARD_MANAGER selection while it runs.
namespace ClipboardManager {

// False without an X11 connection (another platform, or none).
bool isRunning();

}
