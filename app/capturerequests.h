#pragma once

#include "captureinitializer.h"

class CaptureLifecycle;
class CrossPlatformManager;

// The request handler the composition root installs on the capture initializer. Every request takes the
// next number of a shared counter; while a capture is active it goes to the decision at once, otherwise
// it waits for the facade's last capture teardown and goes on only when no newer request came meanwhile.
namespace CaptureRequests {

using Decision = std::function<void(int mode, const QString& source)>;

CaptureInitializer::RequestHandler makeHandler(CrossPlatformManager* platform, CaptureLifecycle* lifecycle,
                                               CaptureInitializer* initializer, Decision decision);

}
