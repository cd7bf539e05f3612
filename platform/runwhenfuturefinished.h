#pragma once

#include <functional>

class CrossPlatformManager;
class QObject;

// Runs the callback once the facade's engine stop has finished: at once when none is running, otherwise on
// the GUI thread through a watcher owned by context (so nothing runs once context is gone).
void runWhenFutureFinished(CrossPlatformManager* facade, QObject* context, std::function<void()> callback);
