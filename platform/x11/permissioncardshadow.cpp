/*
 * Paints a black, blurred rounded rectangle and keeps the result as an image. The setters store
 * the shape, radius, offset and opacity; place() turns the first three into the item's position
 * and size, with a margin for the blur from reach(). A change of the shape's size, corners or
 * radius empties the cache, and the next paint() fills it again through renderShadow(). Moving or
 * fading the shadow reuses the blurred image.
 */
#include "x11/permissioncardshadow.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>

#include <cmath>
#include <vector>

namespace {

// Box-blurs one line of 8-bit values in place; `stride` steps from one value to the next.
void boxBlurLine(uchar* line, int count, qsizetype stride, int radius, std::vector<uchar>& scratch)
{
    // The line is overwritten while it is read, so the sums come from a copy. The caller passes
    // one buffer for all lines to spare an allocation for each.
    scratch.resize(size_t(count));
    for (int i = 0; i < count; ++i)
        scratch[size_t(i)] = line[i * stride];
    const int width = 2 * radius + 1;
    int sum = 0;
    for (int i = 0; i < radius && i < count; ++i)
        sum += scratch[size_t(i)];
    for (int i = 0; i < count; ++i) {
        if (i + radius < count)
            sum += scratch[size_t(i + radius)];
        if (i - radius - 1 >= 0)
            sum -= scratch[size_t(i - radius - 1)];
        line[i * stride] = uchar((sum + width / 2) / width);
    }
}

// Three box blurs in each direction come close to a Gaussian blur of deviation sigma.
void blurAlpha(QImage& image, double sigma)
{
    // A box of width w has variance (w² - 1) / 12, so three of them reach sigma² at w = sqrt(4
    // sigma² + 1). Sigma 9 gives w = 18.03 and radius 9; below about 0.87 the radius rounds to 0
    // and the image stays sharp.
    const int radius = int(std::lround((std::sqrt(4.0 * sigma * sigma + 1.0) - 1.0) / 2.0));
    if (radius < 1)
        return;
    std::vector<uchar> scratch;
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < image.height(); ++y)
            boxBlurLine(bits + y * stride, image.width(), 1, radius, scratch);
        for (int x = 0; x < image.width(); ++x)
            boxBlurLine(bits + x, image.height(), stride, radius, scratch);
    }
}

}

PermissionCardShadow::PermissionCardShadow(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void PermissionCardShadow::setShadowPath(const QRectF& frame, const QSizeF& cornerRadii)
{
    // Only the size counts here: the image is drawn relative to the item, so a moved shape keeps
    // its blur.
    if (m_frame.size() != frame.size() || m_cornerRadii != cornerRadii)
        m_cache = QImage();
    m_frame = frame;
    m_cornerRadii = cornerRadii;
    place();
}

void PermissionCardShadow::setShadowOpacity(double opacity)
{
    m_opacity = opacity;
    update();
}

void PermissionCardShadow::setShadowRadius(double radius)
{
    if (radius != m_radius)
        m_cache = QImage();
    m_radius = radius;
    place();
}

void PermissionCardShadow::setShadowOffset(const QPointF& offset)
{
    m_offset = offset;
    place();
}

// The blur's deviation is half the shadow radius; three deviations hold nearly all of it.
double PermissionCardShadow::reach() const
{
    // A radius of 18 gives 27 + 1 = 28 units on each side.
    return std::ceil(1.5 * m_radius) + 1.0;
}

void PermissionCardShadow::place()
{
    const double margin = reach();
    setPosition(m_frame.topLeft() + m_offset - QPointF(margin, margin));
    setSize(m_frame.size() + QSizeF(2.0 * margin, 2.0 * margin));
    update();
}

void PermissionCardShadow::paint(QPainter* painter)
{
    const double ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    // The image holds device pixels, so a window that gets another pixel ratio needs a new one.
    if (m_cache.isNull() || !qFuzzyCompare(m_cache.devicePixelRatio(), ratio))
        m_cache = renderShadow(ratio);
    painter->setOpacity(m_opacity);
    painter->drawImage(boundingRect(), m_cache);
}

QImage PermissionCardShadow::renderShadow(double ratio) const
{
    QImage mask((size() * ratio).toSize(), QImage::Format_Alpha8);
    mask.fill(0);
    {
        // The painter ends with this block, before blurAlpha() writes to the mask's bits directly.
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(ratio, ratio);
        QPainterPath path;
        const double margin = reach();
        path.addRoundedRect(QRectF(QPointF(margin, margin), m_frame.size()), m_cornerRadii.width(), m_cornerRadii.height());
        painter.fillPath(path, Qt::black);
    }
    // The mask is in device pixels, so the deviation is scaled by the ratio as well.
    blurAlpha(mask, m_radius / 2.0 * ratio);
    // An alpha-only image draws as black of that alpha.
    QImage shadow = mask.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    shadow.setDevicePixelRatio(ratio);
    return shadow;
}
