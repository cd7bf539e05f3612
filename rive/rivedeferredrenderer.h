#pragma once

#include "riveqtfactory.h"
#include "riverenderbackend.h"
#include "rivcommandrecorder.h"

#include <QSize>
#include <QString>

#include <functional>
#include <memory>

class QImage;

// Draws one artboard into a frame image: the frame is first recorded as commands, then replayed into a raster
// renderer on the image, within the same call or later on another thread. Content made through the recording
// factory draws in the replay.
class RiveDeferredRenderer
{
public:
    // Null, with "Rive GPU canvas context unavailable for this backend" in error (when given), without a render
    // context.
    static std::unique_ptr<RiveDeferredRenderer> create(riv::RasterRenderContext *renderContext, QString *error);

    explicit RiveDeferredRenderer(riv::RasterRenderContext *renderContext);

    // The factory to import content with; owned by the renderer.
    RiveQtFactory *recordingFactory() { return &m_recordingFactory; }

    // Clears the target to transparent, draws the artboard placed in a frame of that size and then calls
    // frameDone once.
    void render(riv::ArtboardInstance *artboard, const QSize &size, riv::Fit fit, riv::Alignment alignment,
                QImage *target, const std::function<void()> &frameDone);
    // The artboard placed in a frame of that size, as commands.
    riv::RecordedFrame record(riv::ArtboardInstance *artboard, const QSize &size, riv::Fit fit,
                              riv::Alignment alignment);
    // Clears the target to transparent and draws the frame into it; any thread.
    void replay(const riv::RecordedFrame &frame, QImage *target) const;

private:
    riv::RasterRenderContext *m_renderContext;
    riv::CommandRecorder m_recorder;
    RiveQtFactory m_recordingFactory;
};
