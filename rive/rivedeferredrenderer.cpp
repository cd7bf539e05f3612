/*
 * Turns an artboard into pixels in two steps: record() captures its draw calls as a frame of
 * commands, and replay() issues them to a raster renderer opened on the target image. render()
 * runs both in turn. Recording goes through the object's one recorder, while replay() reads only
 * the frame and the render context.
 */
#include "rivedeferredrenderer.h"

#include "rivartboardinstance.h"
#include "rivlayout.h"
#include "rivrastercontext.h"
#include "rivrenderer.h"

#include <QImage>

std::unique_ptr<RiveDeferredRenderer> RiveDeferredRenderer::create(riv::RasterRenderContext *renderContext,
                                                                   QString *error)
{
    if (!renderContext) {
        if (error)
            *error = QStringLiteral("Rive GPU canvas context unavailable for this backend");
        return nullptr;
    }
    return std::make_unique<RiveDeferredRenderer>(renderContext);
}

// The factory is given a pointer to the recorder, so the recorder has to be declared before it and
// outlive it.
RiveDeferredRenderer::RiveDeferredRenderer(riv::RasterRenderContext *renderContext)
    : m_renderContext(renderContext)
    , m_recorder(renderContext)
    , m_recordingFactory(renderContext, &m_recorder)
{
}

void RiveDeferredRenderer::render(riv::ArtboardInstance *artboard, const QSize &size, riv::Fit fit,
                                  riv::Alignment alignment, QImage *target, const std::function<void()> &frameDone)
{
    replay(record(artboard, size, fit, alignment), target);
    // The raster renderer is local to replay() and already destroyed here, so the callback finds
    // no renderer open on the target.
    frameDone();
}

riv::RecordedFrame RiveDeferredRenderer::record(riv::ArtboardInstance *artboard, const QSize &size, riv::Fit fit,
                                                riv::Alignment alignment)
{
    m_recorder.beginRecording();
    riv::Renderer *recording = m_recorder.recordingRenderer();
    recording->save();
    const riv::AABB frame{ 0, 0, float(size.width()), float(size.height()) };
    // Maps the artboard's bounds into the frame; the save and restore around it keep the transform
    // from carrying over to later recordings.
    recording->transform(riv::computeAlignment(fit, alignment, frame, artboard->bounds(), 1.0f));
    artboard->draw(recording);
    recording->restore();
    return m_recorder.takeFrame();
}

void RiveDeferredRenderer::replay(const riv::RecordedFrame &frame, QImage *target) const
{
    target->fill(Qt::transparent);
    const std::unique_ptr<riv::Renderer> renderer = m_renderContext->beginFrame(target);
    frame.replay(renderer.get());
}
