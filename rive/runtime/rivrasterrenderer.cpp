/*
 * Passes drawing calls on to a QPainter that is open on the target image for the renderer's whole
 * life. Transform and clip build up in the painter until restore returns to the matching save.
 */
#include "rivrasterrenderer.h"

#include "rivrasterobjects.h"

#include <cmath>

namespace riv {

RasterRenderer::RasterRenderer(QImage *target)
    : m_painter(target)
{
    m_painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
}

void RasterRenderer::save()
{
    m_painter.save();
}

void RasterRenderer::restore()
{
    m_painter.restore();
}

void RasterRenderer::transform(const Mat2D &matrix)
{
    // The flag combines rather than replaces: the new matrix acts on points first and the
    // transform already set acts after it, so nested transforms work in local coordinates.
    m_painter.setWorldTransform(matrix.toTransform(), true);
}

void RasterRenderer::drawPath(RenderPath *path, RenderPaint *paint)
{
    const auto *rasterPath = dynamic_cast<const RasterPath *>(path);
    const auto *rasterPaint = dynamic_cast<const RasterPaint *>(paint);
    // The casts give null for a null pointer or a foreign class, and the draw is skipped.
    if (!rasterPath || !rasterPaint)
        return;
    if (rasterPaint->isStroke())
        m_painter.strokePath(rasterPath->path(), rasterPaint->pen());
    else
        m_painter.fillPath(rasterPath->path(), rasterPaint->brush());
}

void RasterRenderer::clipPath(RenderPath *path)
{
    if (const auto *rasterPath = dynamic_cast<const RasterPath *>(path))
        m_painter.setClipPath(rasterPath->path(), Qt::IntersectClip);
}

void RasterRenderer::drawImage(const RenderImage *image, float opacity)
{
    const auto *rasterImage = dynamic_cast<const RasterImage *>(image);
    if (!rasterImage)
        return;
    // The root of the determinant's size is the mean scale of both axes, mirrored or not: halving
    // both gives 0.25, so 0.5 and level 1.
    const int level = rasterImage->levelForScale(std::sqrt(std::abs(m_painter.worldTransform().determinant())));
    m_painter.save();
    m_painter.setOpacity(m_painter.opacity() * opacity);
    // The rectangle keeps the full image's size whichever level is drawn, so a smaller level
    // covers the same area.
    m_painter.drawImage(QRectF(0, 0, rasterImage->width(), rasterImage->height()), rasterImage->level(level));
    m_painter.restore();
}

} // namespace riv
