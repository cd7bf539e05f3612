/*
 * Places swatches on a circle and finds the one under a pointer. slotPosition is the single source
 * of slot centres, and slotAt measures against it, so drawing and hovering agree as long as both
 * are given the same arc, count, padding and spacing. Angles are in degrees throughout and become
 * radians only for the trigonometry.
 */
#include "colorarcgeometry.h"

#include <QJSEngine>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

double toRadians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

} // namespace

ColorArcGeometry* ColorArcGeometry::create(QQmlEngine*, QJSEngine*)
{
    static ColorArcGeometry* const instance = new ColorArcGeometry;
    QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    return instance;
}

double ColorArcGeometry::slotSpacing(double slotSize, double gap, double radius) const
{
    if (radius <= 0)
        return 0;
    // A chord is 2 * radius * sin(angle / 2), solved here for the angle: size 30, gap 10 and
    // radius 40 give 0.5, so 60 degrees. The cap keeps asin defined when the chord exceeds the
    // diameter, and yields 180.
    const double halfChord = std::min((slotSize + gap) / (2 * radius), 1.0);
    return 2 * std::asin(halfChord) * 180.0 / std::numbers::pi;
}

QPointF ColorArcGeometry::slotPosition(double centerX, double centerY, double radius, double startAngle,
                                       double endAngle, int index, int count, double padding, double spacing) const
{
    if (count <= 0)
        return {0, 0};
    const double direction = endAngle > startAngle ? 1.0 : -1.0;
    double angle = startAngle + direction * padding;
    // A single slot stays at the padding, which also avoids dividing by count - 1 = 0.
    if (count > 1) {
        const double available = std::abs(endAngle - startAngle) - 2 * padding;
        // Slots close up when the arc is too short: from 180 to 270 with padding 10, 70 degrees
        // remain, so 8 slots asked to lie 12 apart get 10, and the last sits at 260.
        const double step = std::min(spacing, available / (count - 1));
        angle = startAngle + direction * (padding + index * step);
    }
    return {centerX + radius * std::cos(toRadians(angle)), centerY + radius * std::sin(toRadians(angle))};
}

QPointF ColorArcGeometry::pushedOutwards(const QPointF& point, double centerX, double centerY, double distance) const
{
    const QPointF ray = point - QPointF(centerX, centerY);
    const double length = std::hypot(ray.x(), ray.y());
    // The centre itself has no outward direction, so it is returned unmoved.
    if (length <= 0)
        return point;
    return point + ray * (distance / length);
}

int ColorArcGeometry::slotAt(const QPointF& pointer, double centerX, double centerY, double radius, double startAngle,
                             double endAngle, int count, double padding, double spacing, double bandWidth,
                             double reach) const
{
    // The band reaches bandWidth to each side of the radius.
    if (std::abs(std::hypot(pointer.x() - centerX, pointer.y() - centerY) - radius) > bandWidth)
        return -1;
    int nearest = -1;
    double nearestDistance = std::numeric_limits<double>::max();
    for (int i = 0; i < count; ++i) {
        const QPointF slot = slotPosition(centerX, centerY, radius, startAngle, endAngle, i, count, padding, spacing);
        const QPointF offset = pointer - slot;
        const double distance = QPointF::dotProduct(offset, offset);
        if (distance < nearestDistance) {
            nearest = i;
            nearestDistance = distance;
        }
    }
    // Distances are compared squared, so reach is squared too; with no slots nearest is still -1.
    return nearestDistance <= reach * reach ? nearest : -1;
}
