#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>

// Hit-test geometry shared by the stroked and filled annotation types: distances to open or closed
// polylines, marquee tests and the flattening of quadratic curves into polylines.
class PathHitTest
{
public:
    enum class Path { Open, Closed };

    // Distance from p to the segment a-b; a segment shorter than 0.01 counts as the point a.
    static double distanceToSegment(const QPointF& p, const QPointF& a, const QPointF& b);

    // Distance from p to the nearest point of the polyline through points (closed joins the last point
    // to the first). A single point measures to that point; an empty list is infinitely far.
    static double distanceToPath(const QList<QPointF>& points, const QPointF& p, Path path = Path::Open);

    // Whether any part of the polyline touches rect (edges included), not only its vertices.
    static bool pathIntersectsRect(const QList<QPointF>& points, const QRectF& rect, Path path = Path::Open);

    // Distance from the nearest point of the polyline to rect: 0 when they touch, infinitely far for
    // an empty list.
    static double distanceToRect(const QList<QPointF>& points, const QRectF& rect, Path path = Path::Open);

    // Even-odd test of p against the closed polygon.
    static bool polygonContains(const QList<QPointF>& polygon, const QPointF& p);

    // Whether the segment p1-p2 touches rect, edges included.
    static bool segmentIntersectsRect(const QPointF& p1, const QPointF& p2, const QRectF& rect);

    // rect.x <= x <= rect.x + width and likewise for y, on the normalised rectangle.
    static bool rectContains(const QRectF& rect, const QPointF& p);

    // Points along the quadratic curve p0-p1-p2 (both ends included) whose chords stay within
    // maxDeviation of the curve.
    static QList<QPointF> flattenQuadratic(const QPointF& p0, const QPointF& p1, const QPointF& p2,
                                           double maxDeviation);
};
