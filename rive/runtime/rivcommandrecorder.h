#pragma once

#include "rivfactory.h"
#include "rivrecordedframe.h"

#include <memory>

namespace riv {

class Renderer;

// Records a frame's drawing as a list of commands to replay onto another renderer. As a factory it makes the
// render context's own objects, so what is made through it draws in the replay. The frame holds copies of what
// it drew, so the originals may change or go before the replay.
class CommandRecorder final : public Factory
{
public:
    explicit CommandRecorder(RasterRenderContext *renderContext);
    ~CommandRecorder() override;

    std::shared_ptr<RenderShader> makeLinearGradient(float startX, float startY, float endX, float endY,
                                                     const quint32 *colours, const float *stops,
                                                     qsizetype count) override;
    std::shared_ptr<RenderShader> makeRadialGradient(float centreX, float centreY, float radius,
                                                     const quint32 *colours, const float *stops,
                                                     qsizetype count) override;
    std::shared_ptr<RenderPath> makeRenderPath(const RawPath &path, FillRule rule) override;
    std::shared_ptr<RenderPath> makeEmptyRenderPath() override;
    std::shared_ptr<RenderPaint> makeRenderPaint() override;
    std::shared_ptr<RenderImage> decodeImage(QByteArrayView bytes) override;
    RasterRenderContext *renderContext() override;

    // Drops the commands recorded so far; the recording renderer then records a new frame.
    void beginRecording();
    Renderer *recordingRenderer();
    qsizetype commandCount() const;
    // The frame recorded so far; recording goes on into an empty one.
    RecordedFrame takeFrame();

private:
    class RecordingRenderer;

    RasterRenderContext *m_renderContext;
    std::unique_ptr<RecordingRenderer> m_renderer;
};

} // namespace riv
