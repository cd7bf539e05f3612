/*
 * Sorts the two corners of a dragged shape into a box and tests points and rectangles against that
 * box or the ellipse inscribed in it. Point tests are exact distance or range checks, while the
 * outline tests against a rectangle probe a fixed number of points. The functions keep no state,
 * and the tests expect a box with non-negative size, as normalizedBox returns.
 */
#include "boxgeometry.h"

#include "editortypes.h"

#include <QLineF>
#include <QtMath>

#include <algorithm>
#include <array>
#include <cmath>

namespace BoxGeometry {

namespace {

constexpr int kCrossCursor = 2;
constexpr int kEdgeSampleSteps = 20;
constexpr int kEllipseOutlinePoints = 64;

// The edges run top, right, bottom, left, each starting where the one before ends.
std::array<QLineF, 4> edges(const QRectF& box)
{
    return {QLineF(box.topLeft(), box.topRight()), QLineF(box.topRight(), box.bottomRight()),
            QLineF(box.bottomRight(), box.bottomLeft()), QLineF(box.bottomLeft(), box.topLeft())};
}

double distanceToSegment(const QLineF& segment, const QPointF& point)
{
    const QPointF direction = segment.p2() - segment.p1();
    const double lengthSquared = QPointF::dotProduct(direction, direction);
    // An edge of a box without width or height can shrink to a point, and the division below would
    // then be by zero.
    if (lengthSquared == 0.0)
        return QLineF(segment.p1(), point).length();
    // Clamping t keeps the nearest point on the segment. From (0,0) to (10,0), the point (13,4)
    // gives t = 1.3, cut to 1, and a distance of 5 instead of the 4 to the endless line.
    const double t = std::clamp(QPointF::dotProduct(point - segment.p1(), direction) / lengthSquared, 0.0, 1.0);
    return QLineF(segment.p1() + t * direction, point).length();
}

} // namespace

AnnotationSpec boxSpec(const QString& tooltip, const QString& icon, const QString& defaultsGroup)
{
    AnnotationSpec spec;
    spec.tooltip = tooltip;
    spec.icon = icon;
    spec.cursor = kCrossCursor;
    spec.requiredPoints = 2;
    spec.controlPointVisibility = static_cast<int>(EditorTypes::ControlPointVisibility::Hidden);
    spec.showBoundingBox = true;
    spec.defaultsGroup = defaultsGroup;
    return spec;
}

QRectF normalizedBox(const QPointF& start, const QPointF& end)
{
    return QRectF(QPointF(std::min(start.x(), end.x()), std::min(start.y(), end.y())),
                  QPointF(std::max(start.x(), end.x()), std::max(start.y(), end.y())));
}

// The positions stay as given, unsorted, and the ids are the ones moveCorner accepts.
QList<ControlPoint> cornerControlPoints(const QPointF& start, const QPointF& end)
{
    ControlPoint startPoint;
    startPoint.id = QStringLiteral("start");
    startPoint.position = start;
    ControlPoint endPoint;
    endPoint.id = QStringLiteral("end");
    endPoint.position = end;
    return {startPoint, endPoint};
}

std::pair<QPointF, QPointF> normalizedCorners(const QRectF& bounds)
{
    const QRectF box = normalizedBox(bounds.topLeft(), bounds.bottomRight());
    return {box.topLeft(), box.bottomRight()};
}

// Unlike QRectF::contains, a rect of zero width or height still holds the points on its line. One
// with a negative size holds none.
bool isInside(const QRectF& rect, const QPointF& point)
{
    return point.x() >= rect.left() && point.x() <= rect.right() && point.y() >= rect.top()
        && point.y() <= rect.bottom();
}

bool isInsideGrown(const QRectF& box, const QPointF& point, double grow)
{
    return isInside(box.adjusted(-grow, -grow, grow, grow), point);
}

bool overlaps(const QRectF& box, const QRectF& rect)
{
    return box.intersects(rect);
}

bool isNearEdges(const QRectF& box, const QPointF& point, double tolerance)
{
    const auto segments = edges(box);
    return std::any_of(segments.cbegin(), segments.cend(), [&](const QLineF& segment) {
        return distanceToSegment(segment, point) <= tolerance;
    });
}

// The samples include both ends of an edge and spread with its length: an edge of 400 is probed
// every 20. A rect lying wholly in the interior gives false.
bool hasEdgeSampleInside(const QRectF& box, const QRectF& rect)
{
    for (const QLineF& segment : edges(box)) {
        for (int step = 0; step <= kEdgeSampleSteps; ++step) {
            if (isInside(rect, segment.pointAt(static_cast<double>(step) / kEdgeSampleSteps)))
                return true;
        }
    }
    return false;
}

QSizeF ellipseRadii(const QRectF& box)
{
    return box.size() / 2.0;
}

// The result is a ratio, not a length. In an 80 by 40 box at the origin, the point (60,20) is 20
// from the centre and gives 20 / 40 = 0.5.
double ellipseDistance(const QRectF& box, const QPointF& point)
{
    const QSizeF radii = ellipseRadii(box);
    const QPointF centre = box.center();
    return std::hypot((point.x() - centre.x()) / radii.width(), (point.y() - centre.y()) / radii.height());
}

bool hasEllipseOutlinePointInside(const QRectF& box, const QRectF& rect)
{
    const QSizeF radii = ellipseRadii(box);
    const QPointF centre = box.center();
    // The points are 5.625 degrees apart, and the loop stops before 360 degrees because that
    // repeats the first point.
    for (int i = 0; i < kEllipseOutlinePoints; ++i) {
        const double angle = i * 2.0 * M_PI / kEllipseOutlinePoints;
        if (isInside(rect, QPointF(centre.x() + radii.width() * std::cos(angle),
                                       centre.y() + radii.height() * std::sin(angle))))
            return true;
    }
    return false;
}

} // namespace BoxGeometry
