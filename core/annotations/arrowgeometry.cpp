/*
 * Turns an arrow's shape values into a closed polygon. The constructor settles the control point,
 * and every later calculation uses that one quadratic curve. outline() rejects arrows that are too
 * short, picks the straight or the curved builder, and passes the flagged vertices to
 * applyRounding(). The curved builder measures the curve with a table of sampled arc lengths to
 * find where body and head meet. Both builders take widths and head sizes from the same small
 * methods, so a change to one of those affects both kinds of arrow.
 */
#include "arrowgeometry.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr double kStraightControlDistance = 1.0;
// Vectors shorter than this are treated as having no direction, which keeps divisions by their
// length away from zero.
constexpr double kMinimumLength = 0.001;
constexpr double kMinimumFilletAngle = 0.01;
constexpr int kSlantSubdivisions = 6;
constexpr double kSlantOffsetThreshold = 0.001;

double length(const QPointF& v)
{
    return std::hypot(v.x(), v.y());
}

// Rotates the vector by a quarter turn and scales it to length 1, so (5, 0) gives (0, 1). The
// length must not be zero; callers check it first.
QPointF leftNormal(const QPointF& v)
{
    const double len = length(v);
    return QPointF(-v.y(), v.x()) / len;
}

// Gives the distance along the curve at which a head meets the body. With a total of 100 and a
// head of 30 the results are 70 at the end and 30 at the start. A head of 120 does not fit, so
// fixed shares of 60 and 40 are used instead.
double targetArcLength(double total, double head, bool atEnd)
{
    if (atEnd)
        return total - head < 0.0 ? 0.6 * total : total - head;
    return total < head ? 0.4 * total : head;
}

}

ArrowGeometry::ArrowGeometry(const Shape& shape)
    : m_shape(shape)
{
    // Exactly (0, 0) counts as "no control point", so a bend cannot be placed on the origin
    // itself. With the midpoint as control the curve is a straight line along which t grows evenly
    // with distance.
    const bool unbent = shape.control == shape.start || (shape.control.x() == 0.0 && shape.control.y() == 0.0);
    m_effectiveControl = unbent ? (shape.start + shape.end) / 2.0 : shape.control;
}

// Tests the distance between the ends, not the curve length, so a strongly bent arrow whose ends
// nearly touch is degenerate too.
bool ArrowGeometry::isDegenerate() const
{
    return chordLength() < kMinimumChord;
}

double ArrowGeometry::chordLength() const
{
    return length(m_shape.end - m_shape.start);
}

double ArrowGeometry::halfWidth() const
{
    return m_shape.strokeWidth / 2.0;
}

double ArrowGeometry::tailHalfWidth() const
{
    return m_shape.taperRatio * halfWidth();
}

double ArrowGeometry::neckHalfWidth() const
{
    return m_shape.headTaperRatio * halfWidth();
}

// The head follows the body width but stays in proportion to the arrow. With half width 10, a
// chord of 100 gives 27.5 from the width, a chord of 40 is capped at 22, and a chord of 200 is
// raised to 34.
double ArrowGeometry::baseHeadLength() const
{
    const double chord = chordLength();
    return std::max(std::min(0.55 * chord, 2.75 * halfWidth()), 0.17 * chord);
}

// The ratio is applied after the limits, so the result can exceed the chord: a base of 22 on a
// chord of 40 becomes 66 at ratio 3.
double ArrowGeometry::headLength() const
{
    return baseHeadLength() * m_shape.headLengthRatio;
}

// The floor of 1.25 keeps the head wider than the body before headWidthRatio applies. A head
// length of 22 with half width 10 gives 12.5 rather than 11.
double ArrowGeometry::headHalfWidth() const
{
    return std::max(0.5 * headLength(), 1.25 * halfWidth());
}

double ArrowGeometry::drawnHeadHalfWidth() const
{
    return headHalfWidth() * m_shape.headWidthRatio;
}

// How far the neck moves from the head's base toward the tip, as a fraction of the head. The limit
// keeps the neck inside the narrowing head while the head is at least as wide as the body: at
// taper 0.7 the fraction is at most 0.3, where 0.7 of the head's width remains. A taper of 1 or
// more allows no positive offset.
double ArrowGeometry::neckOffsetFraction() const
{
    return std::min(std::max(0.0, 1.0 - m_shape.headTaperRatio), m_shape.headTaperOffset);
}

QPointF ArrowGeometry::pointAt(double t) const
{
    return bezierPointAt(m_shape.start, m_effectiveControl, m_shape.end, t);
}

QPointF ArrowGeometry::tangentAt(double t) const
{
    return bezierTangentAt(m_shape.start, m_effectiveControl, m_shape.end, t);
}

// A tangent that is nearly zero comes back unscaled, so the result has length 1 only where the
// curve has a usable direction.
QPointF ArrowGeometry::unitTangentAt(double t) const
{
    const QPointF tangent = tangentAt(t);
    const double len = length(tangent);
    return len > kMinimumLength ? tangent / len : tangent;
}

// The tangent vanishes where the control point coincides with an end. The chord then supplies the
// direction, and a fixed vector is used if the chord is also too short.
QPointF ArrowGeometry::normalAt(double t) const
{
    QPointF tangent = tangentAt(t);
    if (length(tangent) < kMinimumLength) {
        tangent = m_shape.end - m_shape.start;
        if (length(tangent) < kMinimumLength)
            return QPointF(0.0, -1.0);
    }
    return leftNormal(tangent);
}

// Entry i is the length from the start to t = i / kCurveSamples, summed over straight pieces. The
// entries never decrease, which is what lets callers search for the first one that reaches a
// target.
QList<double> ArrowGeometry::cumulativeArcLengths() const
{
    QList<double> lengths {0.0};
    lengths.reserve(kCurveSamples + 1);
    QPointF previous = pointAt(0.0);
    for (int i = 1; i <= kCurveSamples; ++i) {
        const QPointF current = pointAt(double(i) / kCurveSamples);
        lengths.append(lengths.last() + length(current - previous));
        previous = current;
    }
    return lengths;
}

// Converts a distance along the curve to a t value by interpolating in the table. If entries i and
// i + 1 are 60 and 70 and the target is 64, the result lies 0.4 of the way between the two
// samples.
double ArrowGeometry::junctionT(bool atEnd) const
{
    const QList<double> lengths = cumulativeArcLengths();
    const double target = targetArcLength(lengths.last(), headLength(), atEnd);
    for (int i = 0; i < kCurveSamples; ++i) {
        if (lengths[i + 1] >= target) {
            const double span = lengths[i + 1] - lengths[i];
            // A zero-length span only occurs on a curve of zero length; its start is as good as any.
            const double within = span > 0.0 ? (target - lengths[i]) / span : 0.0;
            return (i + within) / kCurveSamples;
        }
    }
    // For a head length of zero or more the target does not exceed the last entry, so this is
    // reached only by values such as NaN.
    return atEnd ? 1.0 : 0.0;
}

// The offset is applied to t, not to distance: a junction at 0.8 with fraction 0.3 gives 0.86.
// curvedVertices() repeats this formula, so the two have to change together.
double ArrowGeometry::endNeckT() const
{
    const double tE = junctionT(true);
    return tE + neckOffsetFraction() * (1.0 - tE);
}

double ArrowGeometry::bodyMidT() const
{
    return ((m_shape.doubleHead ? junctionT(false) : 0.0) + junctionT(true)) / 2.0;
}

// Belongs with bodyMidT(): the mean of the half widths at the body's two ends, so a tail of 8 and
// a neck of 6 give 7.
double ArrowGeometry::bodyMidHalfWidth() const
{
    const double neck = neckHalfWidth();
    return ((m_shape.doubleHead ? neck : tailHalfWidth()) + neck) / 2.0;
}

QList<QPointF> ArrowGeometry::outline() const
{
    // Must come first, because straightVertices() divides by the chord length.
    if (isDegenerate())
        return {};
    const QPointF midpoint = (m_shape.start + m_shape.end) / 2.0;
    // The distance is taken from the midpoint, not from the line, so a control point on the chord
    // but well away from its middle still takes the curved path.
    const bool straight = length(m_effectiveControl - midpoint) < kStraightControlDistance;
    return applyRounding(straight ? straightVertices() : curvedVertices());
}

void ArrowGeometry::Vertices::append(const QPointF& point, bool round)
{
    // Recorded before the point is appended, when the current size is the index the point will
    // get.
    if (round)
        rounded.append(points.size());
    points.append(point);
}

void ArrowGeometry::Vertices::appendSlant(const QPointF& from, const QPointF& to, bool subdivide)
{
    if (!subdivide)
        return;
    // Adds only the five inner points, unflagged; the caller appends both ends. The shorter edges
    // also reduce the setback filletCorner() may use at the barb.
    for (int k = 1; k < kSlantSubdivisions; ++k)
        points.append(from + (to - from) * (double(k) / kSlantSubdivisions));
}

ArrowGeometry::Vertices ArrowGeometry::straightVertices() const
{
    const QPointF& s = m_shape.start;
    const QPointF& e = m_shape.end;
    const QPointF u = (e - s) / chordLength();
    const QPointF n(-u.y(), u.x());
    const double h = headLength();
    const double wt = tailHalfWidth();
    const double wn = neckHalfWidth();
    const double hh = drawnHeadHalfWidth();
    const QPointF neckOffset = neckOffsetFraction() * h * u;
    const QPointF endBase = e - h * u;
    const QPointF endNeck = endBase + neckOffset;

    Vertices v;
    // The vertices run from the tail along one side to the tip and back along the other. That
    // order keeps the polygon closed without crossing strokes, and the neck points stay sharp.
    if (!m_shape.doubleHead) {
        v.append(s + wt * n, true);
        v.append(endNeck + wn * n);
        v.append(endBase + hh * n, true);
        v.append(e, true);
        v.append(endBase - hh * n, true);
        v.append(endNeck - wn * n);
        v.append(s - wt * n, true);
        return v;
    }

    const QPointF startBase = s + h * u;
    const QPointF startNeck = startBase - neckOffset;
    v.append(s, true);
    v.append(startBase + hh * n, true);
    v.append(startNeck + wn * n);
    v.append(endNeck + wn * n);
    v.append(endBase + hh * n, true);
    v.append(e, true);
    v.append(endBase - hh * n, true);
    v.append(endNeck - wn * n);
    v.append(startNeck - wn * n);
    v.append(startBase - hh * n, true);
    return v;
}

ArrowGeometry::Vertices ArrowGeometry::curvedVertices() const
{
    const bool doubleHead = m_shape.doubleHead;
    const double h = headLength();
    const double wn = neckHalfWidth();
    const double hh = drawnHeadHalfWidth();
    const double f = neckOffsetFraction();
    const bool subdivide = m_shape.headTaperOffset > kSlantOffsetThreshold;

    const QList<double> lengths = cumulativeArcLengths();
    const double bodyTarget = targetArcLength(lengths.last(), h, true);
    const auto reached = std::find_if(lengths.cbegin(), lengths.cend(),
                                      [bodyTarget](double l) { return l >= bodyTarget; });
    // At least 1, so that a single-headed body, which starts at sample 0, has a sample to visit.
    const int bodyEnd = std::max(reached == lengths.cend() ? kCurveSamples : int(reached - lengths.cbegin()), 1);

    const double tE = junctionT(true);
    const double tS = doubleHead ? junctionT(false) : 0.0;
    // Kept below bodyEnd where possible, but never under 1. If bodyEnd is 1 the loop runs zero
    // times and both sides stay empty, which the code below allows for.
    const int bodyStart = doubleHead ? std::max(std::min(int(std::lround(kCurveSamples * tS)), bodyEnd - 1), 1) : 0;

    QList<QPointF> left;
    QList<QPointF> right;
    const double w0 = doubleHead ? wn : tailHalfWidth();
    for (int i = bodyStart; i < bodyEnd; ++i) {
        const double t = double(i) / kCurveSamples;
        const QPointF tangent = tangentAt(t);
        if (length(tangent) < kMinimumLength)
            continue;
        const QPointF n = leftNormal(tangent);
        // Widths change evenly by sample index. From 10 to 6 over ten samples, the sixth gets 8
        // and the last 6.4; the exact neck point replaces that last one afterwards.
        const double w = w0 + (wn - w0) * (i - bodyStart) / (bodyEnd - bodyStart);
        left.append(pointAt(t) + w * n);
        right.append(pointAt(t) - w * n);
    }

    const auto headAt = [&](double tJunction, double tNeck) {
        const QPointF u = unitTangentAt(tJunction);
        const QPointF n(-u.y(), u.x());
        const QPointF junction = pointAt(tJunction);
        const QPointF neck = pointAt(tNeck);
        const QPointF neckNormal = normalAt(tNeck);
        return std::array<QPointF, 4> {junction + hh * n, junction - hh * n, neck + wn * neckNormal,
                                       neck - wn * neckNormal};
    };
    // Names the positions in the array headAt returns, so both must keep the same order.
    enum { BarbLeft, BarbRight, NeckLeft, NeckRight };
    const auto endHead = headAt(tE, tE + f * (1.0 - tE));
    // For a single head this is just a filler copy; it is read only when doubleHead is set.
    const auto startHead = doubleHead ? headAt(tS, tS - f * tS) : endHead;

    // Joins the sampled sides to the heads exactly. The check is needed because first() and last()
    // require a non-empty list.
    if (!left.isEmpty()) {
        if (doubleHead) {
            left.first() = startHead[NeckLeft];
            right.first() = startHead[NeckRight];
        }
        left.last() = endHead[NeckLeft];
        right.last() = endHead[NeckRight];
    }

    Vertices v;
    if (doubleHead) {
        v.append(m_shape.start, true);
        v.append(startHead[BarbLeft], true);
        v.appendSlant(startHead[BarbLeft], startHead[NeckLeft], subdivide);
        v.append(startHead[NeckLeft]);
    }
    for (qsizetype i = 0; i < left.size(); ++i)
        v.append(left[i], !doubleHead && i == 0);
    v.append(endHead[NeckLeft]);
    v.appendSlant(endHead[NeckLeft], endHead[BarbLeft], subdivide);
    v.append(endHead[BarbLeft], true);
    v.append(m_shape.end, true);
    v.append(endHead[BarbRight], true);
    v.appendSlant(endHead[BarbRight], endHead[NeckRight], subdivide);
    v.append(endHead[NeckRight]);
    // Walks the right side backwards to continue round the polygon. For a single head, index 0 is
    // the tail corner and closes the outline.
    for (qsizetype i = right.size() - 1; i >= 0; --i)
        v.append(right[i], !doubleHead && i == 0);
    if (doubleHead) {
        v.append(startHead[NeckRight]);
        v.appendSlant(startHead[NeckRight], startHead[BarbRight], subdivide);
        v.append(startHead[BarbRight], true);
    }
    return v;
}

QList<QPointF> ArrowGeometry::applyRounding(const Vertices& vertices) const
{
    if (!m_shape.rounded)
        return vertices.points;
    const QList<QPointF>& v = vertices.points;
    const qsizetype count = v.size();
    QList<QPointF> result;
    for (qsizetype i = 0; i < count; ++i) {
        // Neighbours come from the unrounded list, so an earlier fillet cannot affect a later one.
        // Adding count before the modulo wraps index 0 round to the last vertex.
        if (vertices.rounded.contains(i))
            result.append(filletCorner(v[(i + count - 1) % count], v[i], v[(i + 1) % count], kCornerSetback));
        else
            result.append(v[i]);
    }
    return result;
}

QPointF ArrowGeometry::bezierPointAt(const QPointF& p0, const QPointF& p1, const QPointF& p2, double t)
{
    const double u = 1.0 - t;
    return u * u * p0 + 2.0 * u * t * p1 + t * t * p2;
}

// This is the derivative, so its length varies with t. For (0, 0), (50, 50), (100, 0) it is (100,
// 100) at the start and (100, 0) halfway.
QPointF ArrowGeometry::bezierTangentAt(const QPointF& p0, const QPointF& p1, const QPointF& p2, double t)
{
    return 2.0 * (1.0 - t) * (p1 - p0) + 2.0 * t * (p2 - p1);
}

// Replaces a corner by nine points on an arc touching both edges. The radius argument is the
// distance cut back along each edge, not the arc's own radius. For a right angle with edges of 10
// and a value of 4, the arc starts 4 from the corner, has radius 4 and is centred about 5.66 away
// on the bisector. Corners that cannot be rounded are returned unchanged.
QList<QPointF> ArrowGeometry::filletCorner(const QPointF& prev, const QPointF& corner, const QPointF& next,
                                           double radius)
{
    if (radius < kMinimumLength)
        return {corner};
    const QPointF e1 = prev - corner;
    const QPointF e2 = next - corner;
    const double len1 = length(e1);
    const double len2 = length(e2);
    if (len1 < kMinimumLength || len2 < kMinimumLength)
        return {corner};
    const QPointF u1 = e1 / len1;
    const QPointF u2 = e2 / len2;
    // Rounding errors can push the dot product just past 1, where acos would return NaN.
    const double halfAngle = std::acos(std::clamp(QPointF::dotProduct(u1, u2), -1.0, 1.0)) / 2.0;
    // A nearly closed spike would make the sine used for the centre almost zero.
    if (halfAngle < kMinimumFilletAngle)
        return {corner};
    const QPointF bisector = u1 + u2;
    const double bisectorLength = length(bisector);
    // The edges point in opposite directions, so the vertex lies on a straight line and has no
    // bisector.
    if (bisectorLength < kMinimumLength)
        return {corner};

    // Using at most half of the shorter edge stops the fillets at its two ends from overlapping:
    // an edge of 6 limits the setback to 3.
    const double setback = std::min(radius, 0.5 * std::min(len1, len2));
    const double arcRadius = setback * std::tan(halfAngle);
    const QPointF tangent1 = corner + setback * u1;
    const QPointF tangent2 = corner + setback * u2;
    const QPointF centre = corner + (arcRadius / std::sin(halfAngle)) * bisector / bisectorLength;
    const double a1 = std::atan2(tangent1.y() - centre.y(), tangent1.x() - centre.x());
    const double a2 = std::atan2(tangent2.y() - centre.y(), tangent2.x() - centre.x());
    double sweep = a2 - a1;
    // Takes the short way round when the angles straddle the atan2 jump: from 170 to -170 degrees
    // the difference is -340, corrected to 20.
    if (sweep > M_PI)
        sweep -= 2.0 * M_PI;
    else if (sweep < -M_PI)
        sweep += 2.0 * M_PI;

    QList<QPointF> arc;
    arc.reserve(9);
    // Both ends are included, so the arc runs from the previous vertex's edge to the next one's
    // and keeps the polygon's order.
    for (int k = 0; k <= 8; ++k) {
        const double a = a1 + sweep * k / 8.0;
        arc.append(centre + arcRadius * QPointF(std::cos(a), std::sin(a)));
    }
    return arc;
}
