#pragma once

#include <functional>

class CrossPlatformManager;
class QObject;

// Runs the callback once no engine stop of the facade is running: at once when none is, otherwise on
// the GUI thread after every stop that started meanwhile, through watchers owned by context (so nothing
// runs once context is gone).
void runWhenFutureFinished(CrossPlatformManager* facade, QObject* context, std::function<void()> callback);
