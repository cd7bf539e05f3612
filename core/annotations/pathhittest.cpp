/*
 * Answers hit and marquee questions for polylines, polygons and flattened curves with stateless
 * functions. Path queries walk the segments given by segmentCount and reduce each one to a
 * point-to-segment distance or a segment-to-rectangle test. Rectangles are normalised before use,
 * so negative widths or heights are accepted. Curves are first turned into points by
 * flattenQuadratic, whose result can then be passed to the path functions.
 */
#include "pathhittest.h"

#include <QLineF>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Compared with a squared length, so it stands for a length of 0.01.
constexpr double kDegenerateSegmentSquared = 0.0001;
constexpr double kParallelDenominator = 0.0001;
constexpr int kMaxFlatteningSegments = 1024;

enum Outcode { Left = 1, Right = 2, Above = 4, Below = 8 };

// Sets one bit for each side of r that p lies strictly beyond; 0 means inside or on an edge. r
// must be normalised, or left and right would swap their meaning.
int outcode(const QPointF& p, const QRectF& r)
{
    int code = 0;
    if (p.x() < r.left())
        code |= Left;
    else if (p.x() > r.right())
        code |= Right;
    if (p.y() < r.top())
        code |= Above;
    else if (p.y() > r.bottom())
        code |= Below;
    return code;
}

double cross(const QPointF& a, const QPointF& b)
{
    return a.x() * b.y() - a.y() * b.x();
}

// Tests p + s*d against q + u*e, where d and e are direction vectors and not end points. The
// segments meet when both s and u lie in 0 to 1, ends included.
bool segmentsIntersect(const QPointF& p, const QPointF& d, const QPointF& q, const QPointF& e)
{
    const double denominator = cross(d, e);
    // Parallel lines have no single crossing, and dividing by a value near 0 would be meaningless.
    // A segment along a rectangle's edge is still found through the adjoining sides: (-5,0) to
    // (15,0) meets the right side of a 0..10 square at s = 150/200 = 0.75, u = 0.
    if (std::abs(denominator) < kParallelDenominator)
        return false;
    const QPointF offset = q - p;
    const double alongSegment = cross(offset, e) / denominator;
    const double alongEdge = cross(offset, d) / denominator;
    return alongSegment >= 0.0 && alongSegment <= 1.0 && alongEdge >= 0.0 && alongEdge <= 1.0;
}

// Distance from p to the normalised rectangle r; 0 inside it and on its edges.
double distanceToNormalizedRect(const QPointF& p, const QRectF& r)
{
    // At most one of the outer terms is positive, and the 0 wins between the sides. For a 0..10
    // square, (13,14) gives dx 3, dy 4 and distance 5.
    const double dx = std::max({r.left() - p.x(), 0.0, p.x() - r.right()});
    const double dy = std::max({r.top() - p.y(), 0.0, p.y() - r.bottom()});
    return std::hypot(dx, dy);
}

int segmentCount(const QList<QPointF>& points, PathHitTest::Path path)
{
    if (points.size() < 2)
        return 0;
    // A closed path has one more segment, from the last point back to the first. Callers wrap the
    // index with a modulo, which has no effect on an open path. Two closed points give the same
    // segment twice, which changes neither a minimum nor a hit test.
    return path == PathHitTest::Path::Closed ? int(points.size()) : int(points.size()) - 1;
}

}

double PathHitTest::distanceToSegment(const QPointF& p, const QPointF& a, const QPointF& b)
{
    const QPointF ab = b - a;
    const double lengthSquared = QPointF::dotProduct(ab, ab);
    if (lengthSquared < kDegenerateSegmentSquared)
        return QLineF(p, a).length();
    // t is the projection's position along the segment, clamped to its ends. From (0,0) to (10,0),
    // the point (14,3) gives 1.4, clamped to 1, so the distance is 5 to the end point and not 3 to
    // the endless line.
    const double t = std::clamp(QPointF::dotProduct(p - a, ab) / lengthSquared, 0.0, 1.0);
    return QLineF(p, a + t * ab).length();
}

double PathHitTest::distanceToPath(const QList<QPointF>& points, const QPointF& p, Path path)
{
    if (points.isEmpty())
        return std::numeric_limits<double>::infinity();
    if (points.size() == 1)
        return QLineF(p, points.first()).length();
    double nearest = std::numeric_limits<double>::infinity();
    const int segments = segmentCount(points, path);
    for (int i = 0; i < segments; ++i)
        nearest = std::min(nearest, distanceToSegment(p, points[i], points[(i + 1) % points.size()]));
    return nearest;
}

// Tests the outline only: a closed path that surrounds rect without touching it gives false, as
// does an empty list.
bool PathHitTest::pathIntersectsRect(const QList<QPointF>& points, const QRectF& rect, Path path)
{
    if (points.size() == 1)
        return rectContains(rect, points.first());
    const int segments = segmentCount(points, path);
    for (int i = 0; i < segments; ++i) {
        if (segmentIntersectsRect(points[i], points[(i + 1) % points.size()], rect))
            return true;
    }
    return false;
}

double PathHitTest::distanceToRect(const QList<QPointF>& points, const QRectF& rect, Path path)
{
    if (points.isEmpty())
        return std::numeric_limits<double>::infinity();
    // Must come first, because the end and corner distances below give the right answer only when
    // path and rectangle are apart.
    if (pathIntersectsRect(points, rect, path))
        return 0.0;
    // Apart from each other, a segment and a rectangle are nearest at an end of the segment or at
    // a corner of the rectangle.
    const QRectF r = rect.normalized();
    const QPointF corners[] = {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()};
    // Seeding with the first point covers a single-point list and lets each segment add only its
    // far end.
    double nearest = distanceToNormalizedRect(points.first(), r);
    const int segments = segmentCount(points, path);
    for (int i = 0; i < segments; ++i) {
        const QPointF& a = points[i];
        const QPointF& b = points[(i + 1) % points.size()];
        nearest = std::min(nearest, distanceToNormalizedRect(b, r));
        // Corners matter when a long segment passes by: (15,-20) to (15,20) has ends over 20 away
        // from a 0..10 square, but its corner (10,0) is 5 away.
        for (const QPointF& corner : corners)
            nearest = std::min(nearest, distanceToSegment(corner, a, b));
    }
    return nearest;
}

bool PathHitTest::polygonContains(const QList<QPointF>& polygon, const QPointF& p)
{
    bool inside = false;
    // j trails i by one and starts at the last point, so the closing edge is included. The signed
    // index makes an empty polygon skip the loop.
    for (qsizetype i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const QPointF& a = polygon[i];
        const QPointF& b = polygon[j];
        // An edge counts when exactly one end is below p, so a vertex level with p is not counted
        // twice. Horizontal edges fail this check, which also keeps the division from seeing a
        // zero height.
        if ((a.y() > p.y()) != (b.y() > p.y())
            && p.x() < (b.x() - a.x()) * (p.y() - a.y()) / (b.y() - a.y()) + a.x())
            inside = !inside;
    }
    return inside;
}

bool PathHitTest::segmentIntersectsRect(const QPointF& p1, const QPointF& p2, const QRectF& rect)
{
    const QRectF r = rect.normalized();
    const int code1 = outcode(p1, r);
    const int code2 = outcode(p2, r);
    // Both ends lie beyond the same side, so the whole segment does too.
    if (code1 & code2)
        return false;
    if (code1 == 0 && code2 == 0)
        return true;

    // Different codes do not prove a crossing: (-5,2) to (2,-5) has codes 1 and 4 for a 0..10
    // square but passes outside its corner, so the edges decide.
    const QPointF d = p2 - p1;
    const QPointF corners[] = {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()};
    for (int i = 0; i < 4; ++i) {
        const QPointF& from = corners[i];
        const QPointF& to = corners[(i + 1) % 4];
        if (segmentsIntersect(p1, d, from, to - from))
            return true;
    }
    return false;
}

bool PathHitTest::rectContains(const QRectF& rect, const QPointF& p)
{
    const QRectF r = rect.normalized();
    return p.x() >= r.left() && p.x() <= r.right() && p.y() >= r.top() && p.y() <= r.bottom();
}

QList<QPointF> PathHitTest::flattenQuadratic(const QPointF& p0, const QPointF& p1, const QPointF& p2,
                                             double maxDeviation)
{
    // A chord over a parameter step h strays at most |p0 - 2 p1 + p2| h^2 / 4 from a quadratic.
    const QPointF secondDifference = p0 - 2.0 * p1 + p2;
    const double bend = std::hypot(secondDifference.x(), secondDifference.y());
    // With p0 (0,0), p1 (50,100), p2 (100,0) and a deviation of 0.5, bend is 200 and sqrt(200 / 2)
    // gives 10 segments, hence 11 points. The lower limit on the deviation keeps zero or negative
    // values out of the division.
    const double wanted = std::ceil(std::sqrt(bend / (4.0 * std::max(maxDeviation, 1e-6))));
    // A straight, evenly spaced curve has bend 0 and still gets one segment. Non-finite results
    // are caught before the int conversion, which is undefined for them. At the cap, the chords
    // may stray further than asked.
    const int segments = std::isfinite(wanted) ? std::clamp(int(wanted), 1, kMaxFlatteningSegments)
                                               : kMaxFlatteningSegments;
    QList<QPointF> points;
    points.reserve(segments + 1);
    for (int i = 0; i <= segments; ++i) {
        const double t = double(i) / segments;
        const double u = 1.0 - t;
        points.append(u * u * p0 + 2.0 * u * t * p1 + t * t * p2);
    }
    return points;
}
