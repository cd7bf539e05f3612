#pragma once

#include <functional>

// Receives the one recorded combination: a Qt key code and the Qt modifier flags held when it went
// down (the Control key as Qt::ControlModifier, Command/Super as Qt::MetaModifier).
using KeyRecordingCallback = std::function<void(int qtKey, int qtModifiers)>;

namespace X11KeyRecordingMonitor {

// While installed, the focused window of this program holds the whole keyboard, so combinations
// that another application has grabbed reach it too. Recordable keys are swallowed and exactly one
// combination is delivered, queued on the GUI thread, when its key is released. Returns an opaque
// handle, or null without a callback, without a focused window, off X11 or when the keyboard
// cannot be grabbed.
void* install(KeyRecordingCallback callback);

// Ends the keyboard grab and frees the monitor; a null handle does nothing.
void remove(void* handle);

}
