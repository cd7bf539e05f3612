/*
 * Holds drawing state in Qt's own types and turns it into brushes, pens and image levels when the
 * renderer asks. Brushes and pens are built anew on each request, so a paint may change between
 * draws; an image's levels are all made at construction.
 */
#include "rivrasterobjects.h"

#include <algorithm>
#include <cmath>

namespace riv {

RasterPath::RasterPath(const RawPath &path, FillRule rule)
{
    addRawPath(path);
    fillRule(rule);
}

void RasterPath::rewind()
{
    // A fresh QPainterPath starts with the odd-even rule, so the rule in use is carried over by
    // hand.
    const Qt::FillRule rule = m_path.fillRule();
    m_path = QPainterPath();
    m_path.setFillRule(rule);
}

void RasterPath::addRawPath(const RawPath &path)
{
    path.appendTo(&m_path);
}

void RasterPath::fillRule(FillRule rule)
{
    m_path.setFillRule(rule == FillRule::EvenOdd ? Qt::OddEvenFill : Qt::WindingFill);
}

RasterShader::RasterShader(QGradient gradient)
    : m_gradient(std::move(gradient))
{
}

void RasterPaint::shader(std::shared_ptr<RenderShader> shader)
{
    // A null shader, or one of another class, leaves this null, and the paint goes back to its
    // plain colour.
    m_shader = std::dynamic_pointer_cast<RasterShader>(shader);
}

QBrush RasterPaint::brush() const
{
    return m_shader ? m_shader->brush() : QBrush(QColor::fromRgba(m_colour));
}

QPen RasterPaint::pen() const
{
    // Both tables are indexed by the enum's value, so their entries must follow the order of
    // StrokeCap and StrokeJoin.
    static constexpr Qt::PenCapStyle Caps[] = { Qt::FlatCap, Qt::RoundCap, Qt::SquareCap };
    static constexpr Qt::PenJoinStyle Joins[] = { Qt::MiterJoin, Qt::RoundJoin, Qt::BevelJoin };
    QPen pen(brush(), m_thickness, Qt::SolidLine, Caps[int(m_cap)], Joins[int(m_join)]);
    pen.setMiterLimit(4);
    return pen;
}

RasterImage::RasterImage(const QImage &pixels, int mipLevels)
{
    m_levels.append(pixels);
    for (int i = 1; i < mipLevels; ++i) {
        const QImage &larger = m_levels.last();
        // Halves round down but stay at least 1: 5 × 1 becomes 2 × 1, then 1 × 1. The scaled copy
        // is finished before append may move the storage that larger refers to.
        m_levels.append(larger.scaled(std::max(1, larger.width() / 2), std::max(1, larger.height() / 2),
                                      Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
}

int RasterImage::levelForScale(qreal scale) const
{
    // Written as a negation so that NaN also takes the full-size level.
    if (!(scale > 0) || scale >= 1)
        return 0;
    // Each level halves the size, so the logarithm counts halvings: scale 0.25 gives level 2, and
    // 0.3 gives 1.74, rounded to 2, if the chain is that long.
    const qreal level = std::round(std::log2(1 / scale));
    return int(std::clamp<qreal>(level, 0, mipLevels() - 1));
}

} // namespace riv
