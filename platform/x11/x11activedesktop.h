#pragma once

#include <functional>

class QObject;

namespace X11ActiveDesktop {

// Calls onChange on the GUI thread whenever the user switches desktops, for as long as the context
// lives. Returns an opaque handle, or null when the desktop cannot be watched (no X11, or no context).
void* observe(QObject* context, std::function<void()> onChange);
// Stops watching and frees the handle; null is accepted.
void removeObserver(void* handle);

}
