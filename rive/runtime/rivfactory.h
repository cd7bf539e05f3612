#pragma once

#include "rivrenderobjects.h"

#include <QByteArrayView>

#include <memory>

namespace riv {

class RasterRenderContext;

// Makes every render object the runtime draws with. Colours are 0xAARRGGBB, unpremultiplied.
class Factory
{
public:
    virtual ~Factory();

    virtual std::shared_ptr<RenderShader> makeLinearGradient(float startX, float startY, float endX, float endY,
                                                             const quint32 *colours, const float *stops,
                                                             qsizetype count) = 0;
    virtual std::shared_ptr<RenderShader> makeRadialGradient(float centreX, float centreY, float radius,
                                                             const quint32 *colours, const float *stops,
                                                             qsizetype count) = 0;
    virtual std::shared_ptr<RenderPath> makeRenderPath(const RawPath &path, FillRule rule) = 0;
    virtual std::shared_ptr<RenderPath> makeEmptyRenderPath() = 0;
    virtual std::shared_ptr<RenderPaint> makeRenderPaint() = 0;
    // A decoded image, or null for bytes that are no image.
    virtual std::shared_ptr<RenderImage> decodeImage(QByteArrayView bytes) = 0;
    // The render context this factory's objects draw on, or null.
    virtual RasterRenderContext *renderContext();
};

} // namespace riv
