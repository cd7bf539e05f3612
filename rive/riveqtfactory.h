#pragma once

#include "rivfactory.h"

// The program's factory: it forwards the making of paths, paints and gradients to an inner factory and decodes
// images itself with Qt's image readers, so every format Qt reads is accepted. Images are always made on the
// render context. The render context and the inner factory must outlive it.
class RiveQtFactory final : public riv::Factory
{
public:
    // A null inner factory makes the render context the inner factory.
    RiveQtFactory(riv::RasterRenderContext *renderContext, riv::Factory *inner);

    std::shared_ptr<riv::RenderShader> makeLinearGradient(float startX, float startY, float endX, float endY,
                                                          const quint32 *colours, const float *stops,
                                                          qsizetype count) override;
    std::shared_ptr<riv::RenderShader> makeRadialGradient(float centreX, float centreY, float radius,
                                                          const quint32 *colours, const float *stops,
                                                          qsizetype count) override;
    std::shared_ptr<riv::RenderPath> makeRenderPath(const riv::RawPath &path, riv::FillRule rule) override;
    std::shared_ptr<riv::RenderPath> makeEmptyRenderPath() override;
    std::shared_ptr<riv::RenderPaint> makeRenderPaint() override;
    // Premultiplied RGBA with a full mip chain, or null for bytes no image reader accepts.
    std::shared_ptr<riv::RenderImage> decodeImage(QByteArrayView bytes) override;
    riv::RasterRenderContext *renderContext() override;

private:
    riv::RasterRenderContext *m_renderContext;
    riv::Factory *m_inner;
};
