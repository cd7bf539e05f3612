/*
 * Builds a closure whose copies share one request counter, used to let only the latest waiting
 * request through.
 */
#include "capturerequests.h"

#include "capturelifecycle.h"
#include "runwhenfuturefinished.h"

#include <memory>

CaptureInitializer::RequestHandler CaptureRequests::makeHandler(CrossPlatformManager* platform,
                                                                CaptureLifecycle* lifecycle,
                                                                CaptureInitializer* initializer, Decision decision)
{
    auto requestGeneration = std::make_shared<quint64>(0);
    return [=](int mode, const QString& source) {
        // Counted before the active check, so a request decided at once also voids a waiting one:
        // if 1 waits and 2 arrives, 1 finds the counter at 2 and is dropped.
        const quint64 generation = ++*requestGeneration;
        if (lifecycle->isActive()) {
            decision(mode, source);
            return;
        }
        runWhenFutureFinished(platform, initializer, [=] {
            if (*requestGeneration == generation)
                decision(mode, source);
        });
    };
}
