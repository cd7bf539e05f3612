#pragma once

#include "rivfactory.h"

#include <QImage>

#include <memory>

namespace riv {

class Renderer;

// The render context of this runtime: a factory of painter paths, pens, brushes and images, which draws frames
// into images with QPainter's raster engine.
class RasterRenderContext : public Factory
{
public:
    std::shared_ptr<RenderShader> makeLinearGradient(float startX, float startY, float endX, float endY,
                                                     const quint32 *colours, const float *stops,
                                                     qsizetype count) override;
    std::shared_ptr<RenderShader> makeRadialGradient(float centreX, float centreY, float radius,
                                                     const quint32 *colours, const float *stops,
                                                     qsizetype count) override;
    std::shared_ptr<RenderPath> makeRenderPath(const RawPath &path, FillRule rule) override;
    std::shared_ptr<RenderPath> makeEmptyRenderPath() override;
    std::shared_ptr<RenderPaint> makeRenderPaint() override;
    // Decodes with Qt's image readers, into one level.
    std::shared_ptr<RenderImage> decodeImage(QByteArrayView bytes) override;
    RasterRenderContext *renderContext() override;

    // An image of premultiplied RGBA pixels in tightly packed rows; the smaller levels are made from it here, once.
    std::shared_ptr<RenderImage> makeImage(const QImage &pixels, int mipLevels);
    // A renderer that draws onto the target until it is destroyed.
    std::unique_ptr<Renderer> beginFrame(QImage *target);
};

} // namespace riv
