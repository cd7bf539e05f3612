/*
 * Creates the raster versions of shaders, paths, paints and images, and opens a renderer that
 * draws them into a QImage. The context holds no state of its own: each object is handed out as a
 * shared pointer and the renderer as a unique one. The renderer recognises these classes by a
 * dynamic cast, so what is made here is what it can draw.
 */
#include "rivrastercontext.h"

#include "rivrasterobjects.h"
#include "rivrasterrenderer.h"

#include <algorithm>

namespace riv {

namespace {

void addStops(QGradient *gradient, const quint32 *colours, const float *stops, qsizetype count)
{
    // Positions are clamped because QGradient ignores those outside 0 to 1; a stop at 1.2 thus
    // counts as one at 1. Both arrays must hold count entries.
    for (qsizetype i = 0; i < count; ++i)
        gradient->setColorAt(std::clamp(stops[i], 0.0f, 1.0f), QColor::fromRgba(colours[i]));
}

} // namespace

std::shared_ptr<RenderShader> RasterRenderContext::makeLinearGradient(float startX, float startY, float endX,
                                                                      float endY, const quint32 *colours,
                                                                      const float *stops, qsizetype count)
{
    QLinearGradient gradient(startX, startY, endX, endY);
    addStops(&gradient, colours, stops, count);
    // The shader takes a plain QGradient by value. Nothing is lost in that copy, as Qt keeps a
    // gradient's type and coordinates in the base class.
    return std::make_shared<RasterShader>(gradient);
}

std::shared_ptr<RenderShader> RasterRenderContext::makeRadialGradient(float centreX, float centreY, float radius,
                                                                      const quint32 *colours, const float *stops,
                                                                      qsizetype count)
{
    QRadialGradient gradient(centreX, centreY, radius);
    addStops(&gradient, colours, stops, count);
    return std::make_shared<RasterShader>(gradient);
}

std::shared_ptr<RenderPath> RasterRenderContext::makeRenderPath(const RawPath &path, FillRule rule)
{
    return std::make_shared<RasterPath>(path, rule);
}

std::shared_ptr<RenderPath> RasterRenderContext::makeEmptyRenderPath()
{
    return std::make_shared<RasterPath>();
}

std::shared_ptr<RenderPaint> RasterRenderContext::makeRenderPaint()
{
    return std::make_shared<RasterPaint>();
}

std::shared_ptr<RenderImage> RasterRenderContext::decodeImage(QByteArrayView bytes)
{
    const QImage image = QImage::fromData(bytes).convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    // Converting a null image gives a null image, so this one test covers bytes that could not be
    // decoded as well as a failed conversion.
    if (image.isNull())
        return nullptr;
    return makeImage(image, 1);
}

RasterRenderContext *RasterRenderContext::renderContext()
{
    return this;
}

std::shared_ptr<RenderImage> RasterRenderContext::makeImage(const QImage &pixels, int mipLevels)
{
    // RasterImage takes its size from level 0, so a null image or a count below 1 is refused
    // before one is built.
    if (pixels.isNull() || mipLevels < 1)
        return nullptr;
    return std::make_shared<RasterImage>(pixels, mipLevels);
}

std::unique_ptr<Renderer> RasterRenderContext::beginFrame(QImage *target)
{
    // The renderer paints on the target itself, so the target must outlive it, and no other
    // painter may be active on that image meanwhile.
    return std::make_unique<RasterRenderer>(target);
}

} // namespace riv
