#pragma once

#include "captureimageprovider.h"
#include "capturemodel.h"
#include "crossplatformmanager.h"
#include "fakecaptureengine.h"

#include <memory>

// A capture model on a facade around the scriptable engine, publishing to its own image provider. The
// engine's frames are the size of the external screen; its area grabs, when scripted, twice that.
struct LiveSession
{
    static constexpr QSize kFrameSize{1920, 1080};
    static constexpr QSize kAreaSize{3840, 2160};

    LiveSession();
    // Lets the model's retirement tasks finish before the facade they use goes away.
    ~LiveSession();

    bool startAndWaitUntilReady(bool livePreview = false);
    QString framesFolder() const;
    void useScriptedAreaGrabs();
    void failEveryGrab();

    FakeCaptureEngine* engine;
    CrossPlatformManager facade;
    CaptureImageProvider provider;
    std::unique_ptr<CaptureModel> model;
};
