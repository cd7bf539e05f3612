#pragma once

#include "rivrenderobjects.h"

#include <QBrush>
#include <QImage>
#include <QPainterPath>
#include <QPen>

// The render objects of the raster render context: painter paths, pens and brushes, and images with their mip
// chains.
namespace riv {

class RasterPath final : public RenderPath
{
public:
    RasterPath() = default;
    RasterPath(const RawPath &path, FillRule rule);
    void rewind() override;
    void addRawPath(const RawPath &path) override;
    void fillRule(FillRule rule) override;
    const QPainterPath &path() const { return m_path; }

private:
    QPainterPath m_path;
};

class RasterShader final : public RenderShader
{
public:
    explicit RasterShader(QGradient gradient);
    QBrush brush() const { return QBrush(m_gradient); }

private:
    QGradient m_gradient;
};

class RasterPaint final : public RenderPaint
{
public:
    void style(PaintKind kind) override { m_kind = kind; }
    void colour(quint32 argb) override { m_colour = argb; }
    void thickness(float width) override { m_thickness = width; }
    void join(StrokeJoin join) override { m_join = join; }
    void cap(StrokeCap cap) override { m_cap = cap; }
    void shader(std::shared_ptr<RenderShader> shader) override;

    bool isStroke() const { return m_kind == PaintKind::Stroke; }
    QBrush brush() const;
    QPen pen() const;

private:
    PaintKind m_kind = PaintKind::Fill;
    quint32 m_colour = 0xFF000000;
    float m_thickness = 1;
    StrokeJoin m_join = StrokeJoin::Miter;
    StrokeCap m_cap = StrokeCap::Butt;
    std::shared_ptr<RasterShader> m_shader;
};

// Premultiplied RGBA pixels with each smaller level half the size of the one before, down to 1 × 1 at most.
class RasterImage final : public RenderImage
{
public:
    RasterImage(const QImage &pixels, int mipLevels);
    int width() const override { return m_levels.first().width(); }
    int height() const override { return m_levels.first().height(); }
    int mipLevels() const { return int(m_levels.size()); }
    const QImage &level(int index) const { return m_levels.at(index); }
    // The level nearest to drawing at that scale (1 is one image pixel per target pixel).
    int levelForScale(qreal scale) const;

private:
    QList<QImage> m_levels;
};

} // namespace riv
