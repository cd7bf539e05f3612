/*
 * Measures distances and rectangle overlaps for open paths of straight segments. The path
 * functions apply the segment functions to each neighbouring pair of points and treat a single
 * point separately, since it forms no pair. No state is kept between calls.
 */
#include "polylinegeometry.h"

#include <QLineF>

#include <algorithm>
#include <cmath>
#include <limits>

namespace PolylineGeometry {

namespace {

// Expects a normalised rectangle; callers normalise before calling.
bool containsInclusive(const QRectF& rect, const QPointF& p)
{
    return p.x() >= rect.left() && p.x() <= rect.right() && p.y() >= rect.top() && p.y() <= rect.bottom();
}

}

double distanceToSegment(const QPointF& p, const QPointF& a, const QPointF& b)
{
    const QPointF ab = b - a;
    const double lengthSquared = QPointF::dotProduct(ab, ab);
    // Avoids dividing by a length of almost zero; the limit is on the squared length.
    if (lengthSquared < 0.001)
        return QLineF(p, a).length();
    // Clamping keeps the nearest point on the segment; a projection of 1.4 is measured from b.
    const double t = std::clamp(QPointF::dotProduct(p - a, ab) / lengthSquared, 0.0, 1.0);
    return QLineF(p, a + ab * t).length();
}

double distanceToPolyline(const QList<QPointF>& path, const QPointF& p)
{
    if (path.isEmpty())
        return std::numeric_limits<double>::infinity();
    if (path.size() == 1)
        return QLineF(p, path.first()).length();
    double nearest = std::numeric_limits<double>::infinity();
    for (qsizetype i = 1; i < path.size(); ++i)
        nearest = std::min(nearest, distanceToSegment(p, path[i - 1], path[i]));
    return nearest;
}

bool segmentIntersectsRect(const QPointF& a, const QPointF& b, const QRectF& rect)
{
    const QRectF r = rect.normalized();
    if (containsInclusive(r, a) || containsInclusive(r, b))
        return true;
    // Both ends are outside: the segment crosses the rectangle only by crossing one of its edges.
    const QLineF segment(a, b);
    const QLineF edges[] = {{r.topLeft(), r.topRight()}, {r.topRight(), r.bottomRight()},
                            {r.bottomRight(), r.bottomLeft()}, {r.bottomLeft(), r.topLeft()}};
    return std::any_of(std::begin(edges), std::end(edges), [&segment](const QLineF& edge) {
        // Only a crossing within both lines counts, not one on their extensions. Parallel lines
        // report none, but a segment overlapping a whole edge still meets the adjoining sides.
        return segment.intersects(edge, nullptr) == QLineF::BoundedIntersection;
    });
}

bool polylineIntersectsRect(const QList<QPointF>& path, const QRectF& rect)
{
    if (path.size() == 1)
        return containsInclusive(rect.normalized(), path.first());
    // An empty path never enters the loop and gives false.
    for (qsizetype i = 1; i < path.size(); ++i) {
        if (segmentIntersectsRect(path[i - 1], path[i], rect))
            return true;
    }
    return false;
}

} // namespace PolylineGeometry
