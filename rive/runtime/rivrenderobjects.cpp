/*
 * Defines the render interfaces' destructors out of line, and the base factory's render context,
 * which is null.
 */
#include "rivfactory.h"
#include "rivrenderer.h"
#include "rivrenderobjects.h"

namespace riv {

RenderPath::~RenderPath() = default;
RenderShader::~RenderShader() = default;
RenderPaint::~RenderPaint() = default;
RenderImage::~RenderImage() = default;
Renderer::~Renderer() = default;
Factory::~Factory() = default;

RasterRenderContext *Factory::renderContext()
{
    return nullptr;
}

} // namespace riv
