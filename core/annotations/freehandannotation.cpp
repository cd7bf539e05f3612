/*
 * Stores a freehand stroke as points with pressure and keeps it editable, resizable and cheap to
 * save. Points arrive through addPoint while drawing, and finalizeCreation may then thin them out.
 * During a resize only the target bounds are remembered; setResizing(false) maps the points once.
 * Two pieces of state follow the points: an encoded copy for saving, which must be marked invalid
 * whenever existing points change, and a revision number that rises when the stroke is replaced
 * rather than extended.
 */
#include "freehandannotation.h"

#include "pathhittest.h"

#include <QCborArray>
#include <QCborMap>
#include <QDebug>
#include <QLineF>
#include <QMetaProperty>

#include <algorithm>
#include <cmath>

namespace {

constexpr double hitTolerance = 15.0;
constexpr double degenerateExtent = 0.001;

// A stroke with no extent on an axis cannot be stretched along it, so that axis keeps scale 1
// instead of dividing by almost zero.
double scaleFor(double target, double old)
{
    return old < degenerateExtent ? 1.0 : target / old;
}

}

FreehandAnnotation::FreehandAnnotation(QObject* parent)
    : Annotation(parent)
{
}

QVariantList FreehandAnnotation::strokeDataVariant() const
{
    QVariantList data;
    data.reserve(m_points.size() * 3);
    for (const StrokePoint& point : m_points)
        data << point.x << point.y << point.pressure;
    return data;
}

void FreehandAnnotation::setStrokeDataVariant(const QVariantList& data)
{
    // Three numbers make one point. A list of 7 is refused before anything is cleared, so the old
    // stroke survives.
    if (data.size() % 3 != 0) {
        qWarning() << "Refusing stroke data of" << data.size() << "numbers: not a whole number of points";
        return;
    }
    m_points.clear();
    m_points.reserve(data.size() / 3);
    for (qsizetype i = 0; i + 2 < data.size(); i += 3)
        m_points.append({data[i].toDouble(), data[i + 1].toDouble(), data[i + 2].toDouble()});
    pointsReplaced();
    emit geometryChanged();
}

void FreehandAnnotation::addPoint(double x, double y, double pressure)
{
    m_points.append({x, y, pressure});
    // Extending a valid encoding avoids rebuilding the whole array for each new point. An invalid
    // one is left alone, since encodeStoredProperty rebuilds it from all points anyway.
    if (m_encodedStrokeValid) {
        m_encodedStroke.append(x);
        m_encodedStroke.append(y);
        m_encodedStroke.append(pressure);
    }
    // Emitted directly rather than through emitStrokeReplaced, so an appended point does not raise
    // m_strokeRevision.
    emit strokeDataChanged();
    emit geometryChanged();
}

void FreehandAnnotation::setStrokeEndpoints(double x1, double y1, double x2, double y2)
{
    m_points = {{x1, y1, 0.0}, {x2, y2, 0.0}};
    pointsReplaced();
    emit geometryChanged();
}

void FreehandAnnotation::setConstrained(bool constrained)
{
    if (m_constrained == constrained)
        return;
    m_constrained = constrained;
    emit constrainedChanged();
}

void FreehandAnnotation::invalidateOutline()
{
    emitStrokeReplaced();
}

// Simplification runs over windows of at most this many points, each window's ends kept: the cost
// stays linear in the stroke's length whatever its shape.
constexpr qsizetype kSimplifyWindow = 1024;

void FreehandAnnotation::simplifyPath(double tolerance)
{
    const qsizetype n = m_points.size();
    if (n < 4)
        return;
    QList<bool> keep(n, false);
    // Neighbouring windows share an end point. With 2500 points the spans are 0 to 1024, 1024 to
    // 2048 and 2048 to 2499, so no stretch between windows is skipped.
    for (qsizetype start = 0; start < n - 1; start += kSimplifyWindow) {
        const qsizetype end = std::min(start + kSimplifyWindow, n - 1);
        keep[start] = true;
        keep[end] = true;
        rdpSimplify(m_points, tolerance, start, end, keep);
    }

    QList<StrokePoint> kept;
    for (qsizetype i = 0; i < n; ++i) {
        if (keep[i])
            kept.append(m_points[i]);
    }
    m_points = kept;
    pointsReplaced();
    emit geometryChanged();
}

// Iterative, with its own stack of spans: a stroke of any length cannot exhaust the call stack.
void FreehandAnnotation::rdpSimplify(const QList<StrokePoint>& points, double tolerance, qsizetype start,
                                     qsizetype end, QList<bool>& keep) const
{
    const PerfectFreehand::StrokeOptions options = getFreehandOptions();
    // Turns a pressure difference into a length comparable with the tolerance. With size 16 and
    // thinning 0.5 the weight is 16, so a pressure 0.1 off counts as 1.6 and exceeds a tolerance
    // of 1.
    const double pressureWeight = 2.0 * options.size * options.thinning;
    QList<std::pair<qsizetype, qsizetype>> spans{{start, end}};
    while (!spans.isEmpty()) {
        const auto [first, last] = spans.takeLast();
        if (first >= last - 1)
            continue;
        const StrokePoint& a = points[first];
        const StrokePoint& b = points[last];
        const QPointF pa(a.x, a.y);
        const QPointF ab = QPointF(b.x, b.y) - pa;
        const double length = std::hypot(ab.x(), ab.y());

        // Distances are compared squared: the same order and the same test against the tolerance.
        const auto squared = [](const QPointF& v) { return QPointF::dotProduct(v, v); };
        double largest = 0.0;
        qsizetype largestIndex = first;
        for (qsizetype i = first + 1; i < last; ++i) {
            const QPointF p(points[i].x, points[i].y);
            double d = 0.0;
            // When the span's ends coincide, as in a closed loop, there is no line to project on
            // and dividing by the length would fail, so points are measured from the first end.
            if (length < 0.001) {
                const double pressure = (points[i].pressure - a.pressure) * pressureWeight;
                d = std::max(squared(p - pa), pressure * pressure);
            } else {
                // Clamping keeps the nearest point on the segment itself: a point beyond an end is
                // measured to that end, not to the extended line.
                const double t = std::clamp(QPointF::dotProduct(p - pa, ab) / (length * length), 0.0, 1.0);
                const double interpolated = (1.0 - t) * a.pressure + t * b.pressure;
                const double pressure = (points[i].pressure - interpolated) * pressureWeight;
                d = std::max(squared(p - (pa + ab * t)), pressure * pressure);
            }
            if (d > largest) {
                largest = d;
                largestIndex = i;
            }
        }

        // The farthest point is kept and splits the span in two. If none exceeds the tolerance,
        // all the points strictly between the ends are dropped.
        if (largest > tolerance * tolerance) {
            keep[largestIndex] = true;
            spans.append({largestIndex, last});
            spans.append({first, largestIndex});
        }
    }
}

void FreehandAnnotation::finalizeCreation()
{
    const PerfectFreehand::StrokeOptions options = getFreehandOptions();
    // A stroke whose width follows its speed needs every sample; simplifying would change its shape.
    if (!options.simulatePressure || options.thinning == 0.0)
        simplifyPath(1.0);
    // Needed even after simplifyPath, which emits nothing for fewer than four points and may not
    // have run at all.
    emitStrokeReplaced();
    emit geometryChanged();
    Annotation::finalizeCreation();
}

QList<ControlPoint> FreehandAnnotation::getControlPoints() const
{
    QList<ControlPoint> controlPoints;
    controlPoints.reserve(m_points.size());
    for (qsizetype i = 0; i < m_points.size(); ++i) {
        ControlPoint controlPoint;
        // The id is the point's index, which updateControlPoint parses back. Simplifying the
        // stroke renumbers the points, so ids from before it no longer fit.
        controlPoint.id = QString::number(i);
        controlPoint.position = QPointF(m_points[i].x, m_points[i].y);
        controlPoint.type = int(EditorTypes::ControlPointType::Anchor);
        controlPoints.append(controlPoint);
    }
    return controlPoints;
}

bool FreehandAnnotation::updateControlPoint(const QString& id, const QPointF& position)
{
    bool isNumber = false;
    const int index = id.toInt(&isNumber);
    if (!isNumber || index < 0 || index >= m_points.size())
        return false;
    m_points[index].x = position.x();
    m_points[index].y = position.y();
    pointsReplaced();
    emit geometryChanged();
    emit controlPointUpdated(id, position);
    return true;
}

void FreehandAnnotation::onControlPointChanged(const QString&)
{
}

QRectF FreehandAnnotation::computeBounds() const
{
    // During a resize this reports the remembered target, although the points have not moved yet.
    return m_hasPendingBounds ? m_pendingBounds : pointsBoundingRect();
}

QRectF FreehandAnnotation::localBoundingRect() const
{
    // The remembered bounds are stored as given and may have a negative width or height, hence the
    // normalising.
    return computeBounds().normalized();
}

QRectF FreehandAnnotation::pointsBoundingRect() const
{
    if (m_points.isEmpty())
        return QRectF(0, 0, 0, 0);
    double left = m_points.first().x;
    double top = m_points.first().y;
    double right = left;
    double bottom = top;
    for (const StrokePoint& point : m_points) {
        left = std::min(left, point.x);
        top = std::min(top, point.y);
        right = std::max(right, point.x);
        bottom = std::max(bottom, point.y);
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

// Emits nothing, so the caller must announce the change. A negative target width mirrors the
// stroke: from x 0, width 100 to x 50, width -100 the scale is -1, and x 30 lands on 20.
void FreehandAnnotation::mapPoints(const QRectF& from, const QRectF& to)
{
    const double sx = scaleFor(to.width(), from.width());
    const double sy = scaleFor(to.height(), from.height());
    m_encodedStrokeValid = false;
    for (StrokePoint& point : m_points) {
        point.x = to.x() + (point.x - from.x()) * sx;
        point.y = to.y() + (point.y - from.y()) * sy;
    }
}

bool FreehandAnnotation::updateFromBounds(const QRectF& bounds, EditorTypes::ResizeSource)
{
    if (resizing()) {
        // The points stay as they are until the resize ends; only the target is remembered.
        m_pendingBounds = bounds;
        m_hasPendingBounds = true;
        // The saved encoding stays valid here because the points have not changed; listeners only
        // need to see the new bounds.
        emitStrokeReplaced();
        return true;
    }

    if (m_points.isEmpty() && !m_hasPendingBounds)
        return false;
    const QRectF old = computeBounds();
    // Both extents must be tiny to refuse. A horizontal line still stretches in x and merely moves
    // in y.
    if (old.width() < degenerateExtent && old.height() < degenerateExtent)
        return false;
    mapPoints(old, bounds);
    emitStrokeReplaced();
    emit geometryChanged();
    return true;
}

void FreehandAnnotation::setResizing(bool resizing)
{
    if (resizing == this->resizing())
        return;
    // Remembered now because applyPendingBounds clears the flag, and the signals below depend on
    // it.
    const bool heldPendingBounds = m_hasPendingBounds;
    if (!resizing && m_hasPendingBounds)
        applyPendingBounds();
    // The base state changes after the points are mapped and before the signals go out, so slots
    // see final points and a finished resize.
    Annotation::setResizing(resizing);
    if (!resizing && heldPendingBounds) {
        emitStrokeReplaced();
        emit geometryChanged();
    }
}

void FreehandAnnotation::applyPendingBounds()
{
    m_hasPendingBounds = false;
    if (m_points.isEmpty())
        return;
    // Maps from the points' own box straight to the last target, so intermediate steps of a drag
    // add no rounding errors.
    const QRectF old = pointsBoundingRect();
    if (old.width() < degenerateExtent && old.height() < degenerateExtent)
        return;
    mapPoints(old, m_pendingBounds);
}

QList<QPointF> FreehandAnnotation::pathPositions() const
{
    QList<QPointF> path;
    path.reserve(m_points.size());
    for (const StrokePoint& point : m_points)
        path.append(QPointF(point.x, point.y));
    return path;
}

bool FreehandAnnotation::containsPoint(const QPointF& point, double toleranceScale) const
{
    if (m_points.isEmpty())
        return false;
    return PathHitTest::distanceToPath(pathPositions(), point)
           <= getScaledTolerance(hitTolerance, toleranceScale);
}

// A marquee selects the stroke once it comes within half the stroke's size of the points.
bool FreehandAnnotation::intersectsRect(const QRectF& rect) const
{
    return PathHitTest::distanceToRect(pathPositions(), rect) <= std::max(0.0, getFreehandOptions().size / 2.0);
}

void FreehandAnnotation::fromCbor(const QCborMap& map)
{
    const QCborArray stroke = map.value(QStringLiteral("strokeData")).toArray();
    // Counts numbers, not points, and cuts at a multiple of three so that the last point stays
    // whole. A missing stroke reads as an empty array and takes this path too.
    if (stroke.size() <= MaxLoadedPoints * 3) {
        Annotation::fromCbor(map);
        return;
    }
    qWarning() << "Stroke of" << stroke.size() / 3 << "points cut to" << MaxLoadedPoints;
    QCborArray kept;
    for (qsizetype i = 0; i < MaxLoadedPoints * 3; ++i)
        kept.append(stroke.at(i));
    QCborMap capped = map;
    capped.insert(QStringLiteral("strokeData"), kept);
    Annotation::fromCbor(capped);
}

std::optional<QCborValue> FreehandAnnotation::encodeStoredProperty(const QMetaProperty& property) const
{
    // Only the stroke gets special treatment; an empty optional tells the caller that this class
    // has no encoding for the property.
    if (qstrcmp(property.name(), "strokeData") != 0)
        return std::nullopt;
    if (!m_encodedStrokeValid) {
        m_encodedStroke = QCborArray();
        for (const StrokePoint& point : m_points) {
            m_encodedStroke.append(point.x);
            m_encodedStroke.append(point.y);
            m_encodedStroke.append(point.pressure);
        }
        m_encodedStrokeValid = true;
    }
    return m_encodedStroke;
}

// For changes to existing points: the encoding is dropped before the signal, so a slot that saves
// at once encodes the new points. geometryChanged is left to the caller.
void FreehandAnnotation::pointsReplaced()
{
    m_encodedStrokeValid = false;
    emitStrokeReplaced();
}

void FreehandAnnotation::emitStrokeReplaced()
{
    // Raised before the signal so that slots already read the new revision.
    ++m_strokeRevision;
    emit strokeDataChanged();
}
