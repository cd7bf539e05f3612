#pragma once

#include "rivrenderer.h"

#include <QPainter>

class QImage;

namespace riv {

// Draws the raster render context's objects onto an image with QPainter, antialiased; objects of another
// factory are not drawn.
class RasterRenderer final : public Renderer
{
public:
    explicit RasterRenderer(QImage *target);

    void save() override;
    void restore() override;
    void transform(const Mat2D &matrix) override;
    void drawPath(RenderPath *path, RenderPaint *paint) override;
    void clipPath(RenderPath *path) override;
    void drawImage(const RenderImage *image, float opacity) override;

private:
    QPainter m_painter;
};

} // namespace riv
