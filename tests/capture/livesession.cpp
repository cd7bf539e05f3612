/*
 * Wires a capture model to a fake engine and an image provider, and takes them down again in a
 * fixed order.
 */
#include "livesession.h"

#include "capturetestsetup.h"
#include "screenlikeimage.h"

#include <QTest>

#include <limits>

LiveSession::LiveSession()
    : engine(new FakeCaptureEngine)
    , facade(engine)
    , model(std::make_unique<CaptureModel>(&facade, nullptr))
{
    engine->setFrameImage(screenLikeImage(kFrameSize));
    model->setImageProvider(&provider);
}

LiveSession::~LiveSession()
{
    // The model goes first because its destruction can still queue work; the facade and the
    // provider are members and outlive the wait below.
    model.reset();
    waitForCaptureWork();
}

bool LiveSession::startAndWaitUntilReady(bool livePreview)
{
    model->startAsyncCapture(livePreview, true);
    // Runs the event loop while it polls, and returns false once QTest's default of five seconds
    // has passed.
    return QTest::qWaitFor([this] { return model->framesReady() && model->liveThumbnailVersion() > 0; });
}

QString LiveSession::framesFolder() const
{
    return model->ensureTempFramesDir();
}

void LiveSession::useScriptedAreaGrabs()
{
    engine->setAreaImage(screenLikeImage(kAreaSize));
}

void LiveSession::failEveryGrab()
{
    engine->setAreaImage(QImage());
    engine->setScreenImage(QImage());
    // The largest int, so the count of failing grabs does not run out during a test.
    engine->setFailingGrabs(std::numeric_limits<int>::max());
}
