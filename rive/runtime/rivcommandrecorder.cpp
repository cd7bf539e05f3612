#include "rivcommandrecorder.h"

#include "rivrastercontext.h"
#include "rivrenderer.h"

namespace riv {

class CommandRecorder::RecordingRenderer final : public Renderer
{
public:
    enum class Kind : quint8 { Save, Restore, Transform, DrawPath, ClipPath, DrawImage };
    struct Command
    {
        Kind kind;
        Mat2D matrix{};
        RenderPath *path = nullptr;
        RenderPaint *paint = nullptr;
        const RenderImage *image = nullptr;
        float opacity = 1;
    };

    void save() override { m_commands.append({ Kind::Save }); }
    void restore() override { m_commands.append({ Kind::Restore }); }
    void transform(const Mat2D &matrix) override { m_commands.append({ Kind::Transform, matrix }); }
    void drawPath(RenderPath *path, RenderPaint *paint) override
    {
        m_commands.append({ .kind = Kind::DrawPath, .path = path, .paint = paint });
    }
    void clipPath(RenderPath *path) override { m_commands.append({ .kind = Kind::ClipPath, .path = path }); }
    void drawImage(const RenderImage *image, float opacity) override
    {
        m_commands.append({ .kind = Kind::DrawImage, .image = image, .opacity = opacity });
    }

    void clear() { m_commands.clear(); }
    qsizetype size() const { return m_commands.size(); }

    void replay(Renderer *target) const
    {
        for (const Command &c : m_commands) {
            switch (c.kind) {
            case Kind::Save:
                target->save();
                break;
            case Kind::Restore:
                target->restore();
                break;
            case Kind::Transform:
                target->transform(c.matrix);
                break;
            case Kind::DrawPath:
                target->drawPath(c.path, c.paint);
                break;
            case Kind::ClipPath:
                target->clipPath(c.path);
                break;
            case Kind::DrawImage:
                target->drawImage(c.image, c.opacity);
                break;
            }
        }
    }

private:
    QList<Command> m_commands;
};

CommandRecorder::CommandRecorder(RasterRenderContext *renderContext)
    : m_renderContext(renderContext)
    , m_renderer(std::make_unique<RecordingRenderer>())
{
}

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
    m_renderer->clear();
}

Renderer *CommandRecorder::recordingRenderer()
{
    return m_renderer.get();
}

qsizetype CommandRecorder::commandCount() const
{
    return m_renderer->size();
}

void CommandRecorder::replay(Renderer *target) const
{
    m_renderer->replay(target);
}

} // namespace riv
