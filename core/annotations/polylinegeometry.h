#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>

// Exact distance and overlap tests against a path of straight segments.
namespace PolylineGeometry {

// Distance from p to the segment a-b, the projection clamped to its ends; a segment shorter than
// about 0.03 units counts as its first point.
double distanceToSegment(const QPointF& p, const QPointF& a, const QPointF& b);

// Smallest distance from p to the path; infinity for an empty path, the distance to the point for
// a path of one point.
double distanceToPolyline(const QList<QPointF>& path, const QPointF& p);

// Whether any part of the segment lies inside the rectangle, its edges included.
bool segmentIntersectsRect(const QPointF& a, const QPointF& b, const QRectF& rect);

// Whether any part of the path lies inside the rectangle.
bool polylineIntersectsRect(const QList<QPointF>& path, const QRectF& rect);

} // namespace PolylineGeometry
