/*
 * Splits one object into two roles: calls that make paths, paints, gradients and images go
 * straight to the render context, while drawing calls go to a private renderer that stores them in
 * a RecordedFrame. That renderer lives as long as the recorder and only the frame inside it is
 * replaced, so a pointer from recordingRenderer() stays good across beginRecording() and
 * takeFrame(). The context is a plain pointer used unchecked, so it must be non-null and alive
 * whenever something is made.
 */
#include "rivcommandrecorder.h"

#include "rivrastercontext.h"
#include "rivrenderer.h"

#include <utility>

namespace riv {

class CommandRecorder::RecordingRenderer final : public Renderer
{
public:
    void save() override { m_frame.save(); }
    void restore() override { m_frame.restore(); }
    void transform(const Mat2D &matrix) override { m_frame.transform(matrix); }
    void drawPath(RenderPath *path, RenderPaint *paint) override { m_frame.drawPath(path, paint); }
    void clipPath(RenderPath *path) override { m_frame.clipPath(path); }
    void drawImage(const RenderImage *image, float opacity) override { m_frame.drawImage(image, opacity); }

    RecordedFrame &frame() { return m_frame; }

private:
    RecordedFrame m_frame;
};

CommandRecorder::CommandRecorder(RasterRenderContext *renderContext)
    : m_renderContext(renderContext)
    , m_renderer(std::make_unique<RecordingRenderer>())
{
}

// Defaulted here because unique_ptr can only delete RecordingRenderer where its definition is
// known, and the header merely declares it.
CommandRecorder::~CommandRecorder() = default;

std::shared_ptr<RenderShader> CommandRecorder::makeLinearGradient(float startX, float startY, float endX, float endY,
                                                                  const quint32 *colours, const float *stops,
                                                                  qsizetype count)
{
    return m_renderContext->makeLinearGradient(startX, startY, endX, endY, colours, stops, count);
}

std::shared_ptr<RenderShader> CommandRecorder::makeRadialGradient(float centreX, float centreY, float radius,
                                                                  const quint32 *colours, const float *stops,
                                                                  qsizetype count)
{
    return m_renderContext->makeRadialGradient(centreX, centreY, radius, colours, stops, count);
}

std::shared_ptr<RenderPath> CommandRecorder::makeRenderPath(const RawPath &path, FillRule rule)
{
    return m_renderContext->makeRenderPath(path, rule);
}

std::shared_ptr<RenderPath> CommandRecorder::makeEmptyRenderPath()
{
    return m_renderContext->makeEmptyRenderPath();
}

std::shared_ptr<RenderPaint> CommandRecorder::makeRenderPaint()
{
    return m_renderContext->makeRenderPaint();
}

std::shared_ptr<RenderImage> CommandRecorder::decodeImage(QByteArrayView bytes)
{
    return m_renderContext->decodeImage(bytes);
}

RasterRenderContext *CommandRecorder::renderContext()
{
    return m_renderContext;
}

void CommandRecorder::beginRecording()
{
    m_renderer->frame() = RecordedFrame();
}

Renderer *CommandRecorder::recordingRenderer()
{
    return m_renderer.get();
}

qsizetype CommandRecorder::commandCount() const
{
    return m_renderer->frame().size();
}

RecordedFrame CommandRecorder::takeFrame()
{
    // Moving the frame out alone would leave the member in whatever state the move leaves; the
    // exchange puts a new empty frame there, which commandCount() and later drawing then work on.
    return std::exchange(m_renderer->frame(), RecordedFrame());
}

} // namespace riv
