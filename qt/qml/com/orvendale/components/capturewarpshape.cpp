/*
 * Recomputes the warp's outline on the CPU and turns it into a window mask. region sends the edge
 * points of the grid through warped, fills the resulting polygon and shrinks it, and rows lists
 * its rectangles for QML. Nothing is kept between calls. The mask fits the drawing only while the
 * constants and the formula in warped match the shader's.
 */
#include "capturewarpshape.h"

#include <QJSEngine>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The warp's constants, as its vertex shader has them.
constexpr double kStretchEnd = 0.62;
// With p the share of the stretch phase elapsed, a point at distance 1 from the anchor starts at p
// = 0.4 and lands at p = 1, while the anchor itself lands at p = 0.6.
constexpr double kStaggerScale = 0.4;
// The bounce swells the landed image to 1.09 times its size halfway, at t = 0.81, and back: 200
// pixels wide becomes 218, then 200 again.
constexpr double kBouncePeakAmplitude = 0.09;
// Vertices along each side of the shader's 48 x 48 grid.
constexpr int kCellsPerSide = 48;

double smoothStep(double t)
{
    // Eases in and out: 0, 0.5 and 1 map to themselves, with no slope at either end.
    return t * t * (3 - 2 * t);
}

QPointF warped(const QPointF& uv, double t, const QRectF& source, const QRectF& target, int anchorCorner)
{
    const QPointF rest(source.x() + uv.x() * source.width(), source.y() + uv.y() * source.height());
    const QPointF landed(target.x() + uv.x() * target.width(), target.y() + uv.y() * target.height());
    const double ct = std::clamp(t, 0.0, 1.0);
    if (ct < kStretchEnd) {
        const QPointF anchor(anchorCorner == 1 ? 1.0 : 0.0, 1.0);
        const double distance = std::hypot(uv.x() - anchor.x(), uv.y() - anchor.y());
        const double travelled = std::clamp((ct / kStretchEnd - distance * kStaggerScale)
                                                / std::max(1 - kStaggerScale, 0.0001),
                                            0.0, 1.0);
        return rest + (landed - rest) * smoothStep(travelled);
    }
    const double bounce = (ct - kStretchEnd) / (1 - kStretchEnd);
    const double scale = 1 + kBouncePeakAmplitude * std::sin(std::numbers::pi * bounce);
    const QPointF centre = target.center();
    return centre + (landed - centre) * scale;
}

} // namespace

CaptureWarpShape* CaptureWarpShape::create(QQmlEngine*, QJSEngine*)
{
    static CaptureWarpShape* const instance = new CaptureWarpShape;
    // Without this an engine could delete the instance while another still uses it.
    QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    return instance;
}

QRegion CaptureWarpShape::region(double t, const QRectF& source, const QRectF& target, int anchorCorner)
{
    // A rectangle without width or height gives an empty region.
    if (source.isEmpty() || target.isEmpty())
        return {};
    // The outline of the plane, round its four sides from the top left.
    QPolygon outline;
    const auto add = [&](double u, double v) {
        outline << warped(QPointF(u, v), t, source, target, anchorCorner).toPoint();
    };
    // Each side leaves out its last corner, which the next side adds, so the outline has 4 x 48 =
    // 192 points.
    for (int i = 0; i < kCellsPerSide; ++i)
        add(double(i) / kCellsPerSide, 0);
    for (int i = 0; i < kCellsPerSide; ++i)
        add(1, double(i) / kCellsPerSide);
    for (int i = kCellsPerSide; i > 0; --i)
        add(double(i) / kCellsPerSide, 1);
    for (int i = kCellsPerSide; i > 0; --i)
        add(0, double(i) / kCellsPerSide);
    // Winding keeps parts filled where the outline folds over itself, where the odd-even rule
    // could leave holes.
    const QRegion covered(outline, Qt::WindingFill);
    // A pixel in: the outline's pixels are those whose drawing is least certain to cover them.
    return covered & covered.translated(1, 0) & covered.translated(-1, 0) & covered.translated(0, 1)
           & covered.translated(0, -1);
}

QVariantList CaptureWarpShape::rows(double t, const QRectF& source, const QRectF& target, int anchorCorner) const
{
    QVariantList rects;
    for (const QRect& rect : region(t, source, target, anchorCorner))
        rects.append(QRectF(rect));
    return rects;
}
