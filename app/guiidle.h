#pragma once

#include <functional>

class QObject;

// Work that can wait for the GUI thread to be free, so that it does not lengthen a stretch of other
// work (start-up's) or one of its own: the thread counts as free once a short timer has come on time
// twice in a row.
namespace GuiIdle {

// Calls `action` once the GUI thread is free, or after about five seconds whatever it does; never if
// `context` is destroyed first.
void call(QObject* context, std::function<void()> action);

}
