/*
 * Turns a freehand annotation's points into capsule-shaped quads and draws them through the scene
 * graph. A change of the stroke data takes one of three main paths: a full rebuild computes the
 * whole outline afresh, newly appended points add quads behind the existing ones, and a running
 * resize changes only a matrix. m_lastProcessedCount and m_builtRevision decide between rebuilding
 * and appending. The first two paths fill m_vertices, which updatePaintNode later copies into the
 * node's geometry, with m_uploadedVertexCount telling how much is there already.
 */
#include "strokerenderer.h"

#include "logger.h"
#include "strokematerial.h"

#include <QLineF>
#include <QSGGeometryNode>
#include <QSGTransformNode>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

const QString logCategory = QStringLiteral("StrokeRenderer");

// Points the spline inserts between two neighbours at most; four of them split a span into five
// segments.
constexpr int splineSegments = 4;
// The most segments a finished stroke's geometry holds: a stroke of more points than a hand draws would
// otherwise cost its vertices several times over in the scene graph and the rasteriser.
constexpr qsizetype maxBuiltSegments = 50000;
// A finished stroke of more segments than this leaves out the points that no pixel shows: those within
// unseenDeviation of the segment drawn in their place, in position and radius together (a tenth of a pixel
// at full size). Such a stroke's fine segments overlap by their round ends many times over, which the
// rasteriser pays for on every frame.
constexpr qsizetype simplifiedAboveSegments = 16000;
constexpr double unseenDeviation = 0.1;
// Simplification runs over windows of at most this many points, so that its cost stays linear.
constexpr qsizetype simplifyWindow = 1024;
// Two triangles with their shared corners repeated, as the geometry has no index buffer.
constexpr int verticesPerSegment = 6;
constexpr double minimumRadius = 0.01;
// Share of the stroke size below which pressure alone cannot shrink the radius; at size 10 that is
// 1.5. A taper may still go below it.
constexpr double minimumRadiusFactor = 0.15;
// While drawing, smoothed moves shorter than this add no segment, which keeps a resting pointer
// from piling up tiny quads.
constexpr double minimumLiveStep = 0.5;
// Room around each quad for antialiasing and the stroke's shadow.
constexpr double boundsMargin = 2.0 + 40.0;

double defaultPressureEasing(double t)
{
    return t;
}

// Widens fast at first and levels off: 0 at t = 0, 0.75 at 0.5 and 1 at 1.
double defaultStartEasing(double t)
{
    return t * (2.0 - t);
}

// Cubic counterpart for the end, where t is the distance left to the tip over the taper length: 0
// at the tip, 0.875 halfway and 1 where the taper begins.
double defaultEndEasing(double t)
{
    return (t - 1.0) * (t - 1.0) * (t - 1.0) + 1.0;
}

// Keeps easings the annotation already set. rebuildFullGeometry calls the start and end easings
// directly, so it needs this to have run first.
void fillDefaultEasings(PerfectFreehand::StrokeOptions& options)
{
    if (!options.easing)
        options.easing = defaultPressureEasing;
    if (!options.start.easing)
        options.start.easing = defaultStartEasing;
    if (!options.end.easing)
        options.end.easing = defaultEndEasing;
}

// A taper switched on without a length of its own spans the whole stroke, or the stroke size where
// that is larger: size 8 and a stroke of 200 give 200. The result 0 means no taper, which the
// caller tests before dividing by it.
double taperLength(const PerfectFreehand::TaperOptions& taper, double size, double totalLength)
{
    if (!taper.taperEnabled)
        return 0.0;
    return taper.taper > 0.0 ? taper.taper : std::max(size, totalLength);
}

QList<PerfectFreehand::InputPoint> inputPoints(const QList<StrokePoint>& points)
{
    QList<PerfectFreehand::InputPoint> input;
    input.reserve(points.size());
    for (const StrokePoint& point : points)
        input.append({point.x, point.y, point.pressure});
    return input;
}

// Uniform Catmull-Rom spline between p1 and p2, with p0 and p3 shaping the tangents. It passes
// through its points: u = 0 yields p1 and u = 1 yields p2. The template serves positions and radii
// alike.
template <typename T>
T catmullRom(const T& p0, const T& p1, const T& p2, const T& p3, double u)
{
    const double u2 = u * u;
    const double u3 = u2 * u;
    return 0.5 * (2.0 * p1 + (p2 - p0) * u + (2.0 * p0 - 5.0 * p1 + 4.0 * p2 - p3) * u2
                  + (-p0 + 3.0 * p1 - 3.0 * p2 + p3) * u3);
}

// How far the point at `index` lies from the segment from `first` to `last`, its radius's difference from
// the one interpolated there added.
double deviationFromSpan(const QList<QPointF>& centres, const QList<double>& radii, qsizetype first,
                         qsizetype last, qsizetype index)
{
    const QPointF start = centres[first];
    const QPointF span = centres[last] - start;
    const double lengthSquared = QPointF::dotProduct(span, span);
    // Clamping keeps the nearest point within the segment. If both ends coincide there is no
    // direction to project on, so t = 0 measures from the start and avoids a division by zero.
    const double t = lengthSquared > 0.0
                         ? std::clamp(QPointF::dotProduct(centres[index] - start, span) / lengthSquared, 0.0, 1.0)
                         : 0.0;
    const QPointF offset = centres[index] - (start + span * t);
    const double radius = radii[first] + (radii[last] - radii[first]) * t;
    // For a span from (0, 0) with radius 2 to (10, 0) with radius 4, the point (5, 0.06) with
    // radius 3.05 gives 0.06 + 0.05 = 0.11. That is over 0.1, so the point would be kept.
    return std::hypot(offset.x(), offset.y()) + std::abs(radii[index] - radius);
}

// Keeps, in each window, the points a segment between their kept neighbours would not draw within
// unseenDeviation; the windows' ends always stay.
void dropUnseenPoints(QList<QPointF>& centres, QList<double>& radii)
{
    const qsizetype n = centres.size();
    QList<bool> keep(n, false);
    QList<std::pair<qsizetype, qsizetype>> spans;
    // Neighbouring windows share a point, so no gap opens between them: 3000 points give the
    // windows 0 to 1024, 1024 to 2048 and 2048 to 2999.
    for (qsizetype start = 0; start < n - 1; start += simplifyWindow) {
        const qsizetype end = std::min(start + simplifyWindow, n - 1);
        keep[start] = true;
        keep[end] = true;
        spans.append({start, end});
        // Splits each span at its worst point until the rest lies within the tolerance. The list
        // serves as a stack in place of recursion; the order of the spans does not matter, as each
        // sets only its own flags.
        while (!spans.isEmpty()) {
            const auto [first, last] = spans.takeLast();
            double largest = 0.0;
            qsizetype largestIndex = first;
            for (qsizetype i = first + 1; i < last; ++i) {
                const double deviation = deviationFromSpan(centres, radii, first, last, i);
                if (deviation > largest) {
                    largest = deviation;
                    largestIndex = i;
                }
            }
            if (largest > unseenDeviation) {
                keep[largestIndex] = true;
                spans.append({first, largestIndex});
                spans.append({largestIndex, last});
            }
        }
    }
    // Compacts both lists in place. kept never runs ahead of i, so no entry is overwritten before
    // it has been read, and centres and radii stay paired.
    qsizetype kept = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (!keep[i])
            continue;
        centres[kept] = centres[i];
        radii[kept] = radii[i];
        ++kept;
    }
    centres.resize(kept);
    radii.resize(kept);
}

}

// Layout of one vertex as the shaders receive it: quad corner, start centre, end centre, the two
// radii and the corner's index, nine floats in all. The order must match StrokeVertex and the
// values appendCapsuleQuad appends.
const QSGGeometry::Attribute StrokeRenderer::StrokeAttributes[5] = {
    QSGGeometry::Attribute::create(0, 2, QSGGeometry::FloatType, false),
    QSGGeometry::Attribute::create(1, 2, QSGGeometry::FloatType, false),
    QSGGeometry::Attribute::create(2, 2, QSGGeometry::FloatType, false),
    QSGGeometry::Attribute::create(3, 2, QSGGeometry::FloatType, false),
    QSGGeometry::Attribute::create(4, 1, QSGGeometry::FloatType, false),
};

const QSGGeometry::AttributeSet StrokeRenderer::StrokeAttributeSet = {5, sizeof(StrokeVertex), StrokeAttributes};

StrokeRenderer::StrokeRenderer(QQuickItem* parent)
    : QQuickItem(parent)
{
    // Without this flag Qt Quick never calls updatePaintNode.
    setFlag(ItemHasContents);
}

void StrokeRenderer::setAnnotation(FreehandAnnotation* annotation)
{
    if (m_annotation == annotation)
        return;
    // Drops all connections from the previous annotation to this item; otherwise its changes would
    // still trigger rebuilds here.
    if (m_annotation)
        disconnect(m_annotation, nullptr, this, nullptr);

    m_annotation = annotation;
    if (m_annotation) {
        connect(m_annotation, &FreehandAnnotation::strokeDataChanged, this, &StrokeRenderer::onStrokeDataChanged);
        connect(m_annotation, &Annotation::resizingChanged, this, &StrokeRenderer::onResizingChanged);
        // Nothing built for the previous stroke may be extended, so the counters, bounds, live
        // state and vertices are reset before the new stroke is built at once.
        m_needsFullRebuild = true;
        m_lastProcessedCount = 0;
        m_hasStrokeBounds = false;
        resetLiveState();
        m_vertices.clear();
        m_uploadedVertexCount = 0;
        onStrokeDataChanged();
    }
    emit annotationChanged();
}

// The colour lives in the material alone, so the vertices stay as they are and only a repaint is
// requested.
void StrokeRenderer::setStrokeColor(const QColor& color)
{
    if (m_strokeColor == color)
        return;
    m_strokeColor = color;
    update();
    emit strokeColorChanged();
}

// Chooses which vertices updatePaintNode draws: with it set, the settled ones at the front are
// left out. The vertices themselves do not change.
void StrokeRenderer::setTailOnly(bool tailOnly)
{
    if (m_tailOnly == tailOnly)
        return;
    m_tailOnly = tailOnly;
    update();
    emit tailOnlyChanged();
}

void StrokeRenderer::onStrokeDataChanged()
{
    if (!m_annotation)
        return;

    // A resize needs built geometry to stretch; without it the code goes on and builds some.
    // Returning here leaves the processed count and revision untouched.
    if (m_annotation->resizing() && m_hasStrokeBounds && !m_vertices.isEmpty()) {
        handleResizeUpdate();
        return;
    }

    // Reached when stroke data arrives before onResizingChanged has seen the end of the resize.
    // Clearing the flag here also keeps that handler from rebuilding a second time.
    if (m_resizeActive) {
        KLOG_DEBUG(logCategory, QStringLiteral("exiting resize mid-stream — forcing full rebuild"));
        m_resizeActive = false;
        m_needsFullRebuild = true;
        m_lastProcessedCount = 0;
    }

    const int count = m_annotation->pointCount();
    const quint64 revision = m_annotation->strokeRevision();
    // An equal count is included: the data changed but nothing was appended, so the existing
    // points or their options may differ. With 50 points processed, a signal at 50 or 40 rebuilds,
    // while 53 may append three.
    if (count <= m_lastProcessedCount) {
        KLOG_DEBUG(logCategory, QStringLiteral("undo/simplify detected: pointCount %1 <= lastProcessed %2")
                                    .arg(count)
                                    .arg(m_lastProcessedCount));
        forceFullRebuild();
    } else if (revision != m_builtRevision && !m_needsFullRebuild) {
        // Only appended points may extend the geometry; a replaced stroke is rebuilt whatever its length.
        KLOG_DEBUG(logCategory, QStringLiteral("stroke replaced: pointCount %1 — forcing full rebuild").arg(count));
        forceFullRebuild();
    }
    m_builtRevision = revision;

    if (count > 1) {
        // Read before the rebuild, which clears the flag; updateSettledPart still needs to know
        // afterwards.
        const bool rebuilding = m_needsFullRebuild;
        if (rebuilding) {
            KLOG_DEBUG(logCategory, QStringLiteral("full rebuild — %1 points").arg(count));
            rebuildFullGeometry();
        } else {
            appendLiveVertices(m_lastProcessedCount, count);
        }
        m_lastProcessedCount = count;
        updateSettledPart(rebuilding);
    } else {
        // A single point has no segment to draw. The rebuild flag is left as it is, so if it is
        // set, the second point leads to a full build.
        m_lastProcessedCount = count;
        clearGeometry();
        updateSettledPart(true);
    }
    update();
}

// Only marks the work; the caller goes on to rebuild. Resetting the uploaded count matters when
// the new outline happens to have as many vertices as the old one, since updatePaintNode would
// otherwise take the old copy as current.
void StrokeRenderer::forceFullRebuild()
{
    m_needsFullRebuild = true;
    m_lastProcessedCount = 0;
    resetLiveState();
    m_uploadedVertexCount = 0;
}

void StrokeRenderer::clearGeometry()
{
    m_vertices.clear();
    m_hasStrokeBounds = false;
    m_uploadedVertexCount = 0;
    m_strokeBounds = QRectF(0, 0, 0, 0);
    emit strokeBoundsChanged();
}

// Starts from a middle pressure and no length. The last position is not touched, as the first
// sample or syncLiveState sets it before it is used.
void StrokeRenderer::resetLiveState()
{
    m_livePressure = 0.5;
    m_liveLength = 0.0;
    m_liveHasRadius = false;
}

// Sets the size only, not the position; strokeBoundsChanged tells listeners where the stroke lies.
// Without bounds the former size stays.
void StrokeRenderer::updateItemSize()
{
    if (!m_hasStrokeBounds)
        return;
    setWidth(m_strokeBounds.width());
    setHeight(m_strokeBounds.height());
    emit strokeBoundsChanged();
}

// Finds the leading part of the stroke that consists of whole chunks; appending adds behind it and
// leaves it unchanged.
void StrokeRenderer::updateSettledPart(bool rebuilt)
{
    const int segments = int(m_vertices.size()) / verticesPerSegment;
    // Integer division rounds down to whole chunks before scaling up again. If a chunk had 100
    // segments, 250 segments would settle 200 of them, or 1200 vertices.
    const int settled = segments / settledChunkSegments * settledChunkSegments * verticesPerSegment;
    // After a rebuild the same count can stand for different vertices, so it is announced again,
    // unless nothing is settled and nothing was before.
    if (settled == m_settledVertexCount && (!rebuilt || settled == 0))
        return;

    m_settledVertexCount = settled;
    m_settledBounds = QRectF();
    if (settled > 0) {
        float left = m_vertices.first().quadCornerX;
        float right = left;
        float top = m_vertices.first().quadCornerY;
        float bottom = top;
        for (int i = 1; i < settled; ++i) {
            const StrokeVertex& vertex = m_vertices.at(i);
            left = std::min(left, vertex.quadCornerX);
            right = std::max(right, vertex.quadCornerX);
            top = std::min(top, vertex.quadCornerY);
            bottom = std::max(bottom, vertex.quadCornerY);
        }
        // A pixel of room for the edge's antialiasing.
        const QRectF corners(QPointF(left, top), QPointF(right, bottom));
        // toAlignedRect rounds outwards, so the bounds lie on whole pixels and still enclose all
        // the settled corners.
        m_settledBounds = QRectF(corners.adjusted(-1, -1, 1, 1).toAlignedRect());
    }
    emit settledChanged();
}

// Computes the outline in stages: smoothed points, a radius for each from pressure and tapers,
// thinning to the budget, spline subdivision, removal of unseen points and finally the quads. At
// the end it brings the live state up to date, so that later points can be appended.
void StrokeRenderer::rebuildFullGeometry()
{
    m_vertices.clear();
    m_hasStrokeBounds = false;
    if (!m_annotation || m_annotation->pointCount() < 2) {
        m_needsFullRebuild = false;
        return;
    }

    // The outline reaches the last sample itself, not the smoothing's lag behind it: a stroke ends where
    // the pointer was released, however fast it moved.
    PerfectFreehand::StrokeOptions options = m_annotation->getFreehandOptions();
    options.last = true;
    const QList<PerfectFreehand::StrokePoint> strokePoints =
        PerfectFreehand::getStrokePoints(inputPoints(m_annotation->points()), options);
    if (strokePoints.size() < 2) {
        m_needsFullRebuild = false;
        return;
    }

    fillDefaultEasings(options);
    const double size = options.size;
    const double totalLength = strokePoints.last().runningLength;
    const double startTaper = taperLength(options.start, size, totalLength);
    const double endTaper = taperLength(options.end, size, totalLength);

    // Settle the simulated pressure over the first samples so the stroke does not start blotchy.
    double pressure = strokePoints.first().pressure;
    for (qsizetype i = 0; i < std::min<qsizetype>(10, strokePoints.size()); ++i) {
        const double sample = options.simulatePressure
                                  ? PerfectFreehand::simulatePressureFromVelocity(pressure, strokePoints[i].distance, size)
                                  : strokePoints[i].pressure;
        // Moves halfway towards each sample: from 0.5, a sample of 0.9 gives 0.7. Only the
        // pressure carries over into the loop below, which starts again at the first point.
        pressure = (pressure + sample) / 2.0;
    }

    QList<QPointF> centres;
    QList<double> radii;
    centres.reserve(strokePoints.size());
    radii.reserve(strokePoints.size());
    for (const PerfectFreehand::StrokePoint& point : strokePoints) {
        double radius = 0.0;
        // Without thinning the pressure has no effect and the stroke is half its size in radius
        // throughout, apart from the tapers.
        if (options.thinning != 0.0) {
            pressure = options.simulatePressure
                           ? PerfectFreehand::simulatePressureFromVelocity(pressure, point.distance, size)
                           : point.pressure;
            radius = PerfectFreehand::getStrokeRadius(size, options.thinning, pressure, options.easing);
        } else {
            pressure = point.pressure;
            radius = size * 0.5;
        }

        const double fromEnd = totalLength - point.runningLength;
        // Testing the taper length first avoids dividing by zero when there is no taper.
        const double ts = startTaper > 0.0 && point.runningLength < startTaper
                              ? options.start.easing(point.runningLength / startTaper)
                              : 1.0;
        const double te = endTaper > 0.0 && fromEnd < endTaper ? options.end.easing(fromEnd / endTaper) : 1.0;
        // The floor comes before the taper, so light pressure cannot thin the stroke away but a
        // taper can still bring it to a tip. Where both tapers overlap on a short stroke, the
        // narrower one counts.
        radius = std::max(radius, size * minimumRadiusFactor) * std::min(ts, te);
        centres.append(point.point);
        radii.append(radius <= minimumRadius ? minimumRadius : radius);
    }

    thinToSegmentBudget(centres, radii);
    const qsizetype spans = centres.size() - 1;
    // Spreads the budget over the spans: up to 10000 spans get the full four inserted points,
    // 20000 get 50000 / 20000 - 1 = 1, and more than 25000 get none. The thinning before it keeps
    // spans within the budget, so the quotient is at least 1.
    const int segments = int(std::clamp<qsizetype>(maxBuiltSegments / spans - 1, 0, splineSegments));
    QList<QPointF> smoothCentres;
    QList<double> smoothRadii;
    subdivideCatmullRom(centres, radii, segments, smoothCentres, smoothRadii);
    if (smoothCentres.size() - 1 > simplifiedAboveSegments) {
        const qsizetype built = smoothCentres.size();
        dropUnseenPoints(smoothCentres, smoothRadii);
        KLOG_DEBUG(logCategory,
                   QStringLiteral("outline of %1 points drawn from %2").arg(built).arg(smoothCentres.size()));
    }

    m_vertices.reserve(smoothCentres.size() * verticesPerSegment);
    for (qsizetype i = 0; i + 1 < smoothCentres.size(); ++i)
        appendCapsuleQuad(smoothCentres[i], smoothRadii[i], smoothCentres[i + 1], smoothRadii[i + 1]);

    updateItemSize();
    syncLiveState();
    m_needsFullRebuild = false;
}

// Keeps every few points of a stroke longer than the budget, its last one always, so that its spans fit;
// the spline then fills in what the budget leaves room for.
void StrokeRenderer::thinToSegmentBudget(QList<QPointF>& centres, QList<double>& radii)
{
    const qsizetype spans = centres.size() - 1;
    if (spans <= maxBuiltSegments)
        return;
    // Division rounded up: 120000 spans give a stride of 3 and leave 40000 spans. Rounding down
    // would give 2 and leave 60000, over the budget.
    const qsizetype stride = (spans + maxBuiltSegments - 1) / maxBuiltSegments;
    qsizetype kept = 0;
    for (qsizetype i = 0; i < spans; i += stride, ++kept) {
        centres[kept] = centres[i];
        radii[kept] = radii[i];
    }
    // The loop stops before the last point, so it is added here and the stroke keeps its true end.
    centres[kept] = centres.last();
    radii[kept] = radii.last();
    centres.resize(kept + 1);
    radii.resize(kept + 1);
    KLOG_DEBUG(logCategory, QStringLiteral("stroke of %1 points drawn from %2").arg(spans + 1).arg(kept + 1));
}

// Copies the given points unchanged and puts the requested number of spline points between each
// pair; with zero segments the output equals the input. Fewer than two points produce no output.
void StrokeRenderer::subdivideCatmullRom(const QList<QPointF>& points, const QList<double>& radii, int segments,
                                         QList<QPointF>& outPoints, QList<double>& outRadii) const
{
    const qsizetype n = points.size();
    if (n < 2)
        return;
    outPoints.reserve((n - 1) * segments + n);
    outRadii.reserve((n - 1) * segments + n);
    outPoints.append(points.first());
    outRadii.append(radii.first());

    for (qsizetype i = 0; i + 1 < n; ++i) {
        // The first and last spans lack an outer neighbour, so the end point stands in for it.
        const qsizetype i0 = std::max<qsizetype>(i - 1, 0);
        const qsizetype i3 = std::min<qsizetype>(i + 2, n - 1);
        for (int s = 1; s <= segments; ++s) {
            // Stops short of both ends, which are appended separately: four segments give 0.2,
            // 0.4, 0.6 and 0.8.
            const double u = double(s) / (segments + 1);
            outPoints.append(catmullRom(points[i0], points[i], points[i + 1], points[i3], u));
            // The spline can swing below its control values where the radius changes sharply, so
            // the result is held at the minimum.
            outRadii.append(std::max(minimumRadius, catmullRom(radii[i0], radii[i], radii[i + 1], radii[i3], u)));
        }
        outPoints.append(points[i + 1]);
        outRadii.append(radii[i + 1]);
    }
}

void StrokeRenderer::appendCapsuleQuad(const QPointF& a, double ra, const QPointF& b, double rb)
{
    const double length = QLineF(a, b).length();
    // Nearly equal centres give no usable direction, and the division below would blow up. Such a
    // segment adds neither vertices nor bounds.
    if (length < 0.001)
        return;

    const QPointF d = (b - a) / length;
    const QPointF n(-d.y(), d.x());
    // The quad reaches one radius past each centre to make room for the round ends. From (0, 0) to
    // (10, 0) with both radii 2, the corners are (-2, 2), (-2, -2), (12, -2) and (12, 2).
    const QPointF corners[4] = {a - ra * d + ra * n, a - ra * d - ra * n, b + rb * d - rb * n, b + rb * d + rb * n};
    for (const int corner : {0, 1, 2, 0, 2, 3}) {
        // Every vertex repeats the centres and radii of the whole segment; only the corner
        // position and its index differ among the six.
        m_vertices.append({float(corners[corner].x()), float(corners[corner].y()), float(a.x()), float(a.y()),
                           float(b.x()), float(b.y()), float(ra), float(rb), float(corner)});
    }

    const double margin = std::max(ra, rb) + boundsMargin;
    const QRectF box(QPointF(std::min(a.x(), b.x()) - margin, std::min(a.y(), b.y()) - margin),
                     QPointF(std::max(a.x(), b.x()) + margin, std::max(a.y(), b.y()) + margin));
    // The flag marks the first box, which replaces whatever bounds were left over; later boxes
    // only extend them.
    m_strokeBounds = m_hasStrokeBounds ? m_strokeBounds.united(box) : box;
    m_hasStrokeBounds = true;
}

// Works out the next segment end without changing any state, so that drawing and the replay in
// syncLiveState share the same rules. The end taper depends on the final length and is therefore
// absent until a full rebuild.
std::optional<StrokeRenderer::LiveStep> StrokeRenderer::nextLiveStep(const StrokePoint& sample,
                                                                     const PerfectFreehand::StrokeOptions& options) const
{
    const double t = PerfectFreehand::streamlineFactor(options.streamline);
    const QPointF position = m_liveLastPoint + (QPointF(sample.x, sample.y) - m_liveLastPoint) * t;
    const double distance = QLineF(m_liveLastPoint, position).length();
    // The last position does not move on a refusal, so slow movement adds up. With a factor of
    // 0.5, a sample 0.8 away moves 0.4 and is refused, while one 1.2 away moves 0.6 and is taken.
    if (distance < minimumLiveStep)
        return std::nullopt;

    const double size = options.size;
    const double length = m_liveLength + distance;
    const double pressure = options.simulatePressure
                                ? PerfectFreehand::simulatePressureFromVelocity(m_livePressure, distance, size)
                                : sample.pressure;
    double radius = PerfectFreehand::getStrokeRadius(size, options.thinning, pressure, options.easing);
    radius = std::max(radius, size * minimumRadiusFactor);
    if (options.start.taperEnabled && options.start.taper > 0.0) {
        const auto& easing = options.start.easing ? options.start.easing : defaultStartEasing;
        // The cap at 1 ends the widening once the stroke is longer than the taper.
        radius *= easing(std::min(1.0, length / options.start.taper));
    }
    return LiveStep{position, std::max(radius, minimumRadius), pressure, length};
}

void StrokeRenderer::commitLiveStep(const LiveStep& step)
{
    m_liveLength = step.length;
    m_liveQuadEnd = step.position;
    m_liveLastPoint = step.position;
    m_liveRadius = step.radius;
    m_liveHasRadius = true;
    m_livePressure = step.pressure;
}

// Extends the outline with the samples from `from` up to but not including `to`, leaving earlier
// quads untouched. The upper end is held to the points that exist.
void StrokeRenderer::appendLiveVertices(int from, int to)
{
    if (!m_annotation)
        return;
    const PerfectFreehand::StrokeOptions options = m_annotation->getFreehandOptions();
    const QList<StrokePoint>& points = m_annotation->points();
    const int end = std::min(to, int(points.size()));

    for (int i = from; i < end; ++i) {
        if (i == 0) {
            m_liveLastPoint = QPointF(points[0].x, points[0].y);
            m_livePressure = points[0].pressure;
            m_liveLength = 0.0;
            m_liveHasRadius = false;
            continue;
        }
        const std::optional<LiveStep> step = nextLiveStep(points[i], options);
        if (!step)
            continue;
        // The first accepted step has no earlier radius to start a capsule from, so it is only
        // recorded; the next one draws from it.
        if (m_liveHasRadius)
            appendCapsuleQuad(m_liveQuadEnd, m_liveRadius, step->position, step->radius);
        commitLiveStep(*step);
    }
    updateItemSize();
}

// Replays the samples through the live rules without drawing, so that pressure, length and radius
// are what live drawing would have reached. Quads appended after a rebuild then carry on from
// there.
void StrokeRenderer::syncLiveState()
{
    if (!m_annotation)
        return;
    m_liveHasRadius = false;
    m_liveLength = 0.0;
    const QList<StrokePoint>& points = m_annotation->points();
    if (points.isEmpty())
        return;

    m_liveLastPoint = QPointF(points[0].x, points[0].y);
    m_livePressure = points[0].pressure;
    const PerfectFreehand::StrokeOptions options = m_annotation->getFreehandOptions();
    for (qsizetype i = 1; i < points.size(); ++i) {
        if (const std::optional<LiveStep> step = nextLiveStep(points[i], options))
            commitLiveStep(*step);
    }
    // Drawing on continues from where the built outline ends.
    m_liveLastPoint = QPointF(points.last().x, points.last().y);
    // The replay lags behind the pointer through its smoothing, while the rebuilt outline reaches
    // the last sample; starting at the lagging point would draw the next quad back over the
    // outline.
    m_liveQuadEnd = m_liveLastPoint;
}

void StrokeRenderer::onResizingChanged()
{
    if (!m_annotation)
        return;
    const bool resizing = m_annotation->resizing();
    // Acts on the change of state only, so a repeated signal during one resize does not replace
    // the starting bounds.
    if (resizing && !m_resizeActive) {
        m_resizeActive = true;
        m_resizeFrameCount = 0;
        // Two boxes are kept: the stroke's box with its margins, which gets transformed, and the
        // box of the bare points, from which the scale is derived.
        m_boundsAtResizeStart = m_strokeBounds;
        m_pointBoundsAtResizeStart = m_annotation->computeBounds();
        KLOG_DEBUG(logCategory, QStringLiteral("resize started — bounds: %1x%2, vertices: %3")
                                    .arg(QString::number(m_pointBoundsAtResizeStart.width(), 'f', 1),
                                         QString::number(m_pointBoundsAtResizeStart.height(), 'f', 1))
                                    .arg(m_vertices.size()));
    } else if (!resizing && m_resizeActive) {
        KLOG_DEBUG(logCategory,
                   QStringLiteral("resize ended after %1 frames — triggering rebuild").arg(m_resizeFrameCount));
        m_resizeActive = false;
        m_needsFullRebuild = true;
        // Zero keeps the coming call out of its count check, and the rebuild flag set above sends
        // it to the full rebuild.
        m_lastProcessedCount = 0;
        m_uploadedVertexCount = 0;
        onStrokeDataChanged();
    }
}

// Stretches the finished outline by a matrix instead of recomputing it for each step of the
// resize.
void StrokeRenderer::handleResizeUpdate()
{
    const QRectF target = m_annotation->computeBounds();
    const QRectF start = m_pointBoundsAtResizeStart;
    if (start.width() < 0.001 && start.height() < 0.001)
        return;

    // A straight horizontal or vertical stroke has no extent on one axis; its scale stays 1 there
    // rather than dividing by almost zero.
    const double sx = start.width() < 0.001 ? 1.0 : target.width() / start.width();
    const double sy = start.height() < 0.001 ? 1.0 : target.height() / start.height();
    // The calls apply to a point in reverse order: move the old origin to zero, scale, move to the
    // new origin. Stretching a box at x = 10 from width 100 to 200 takes x = 110 to 100, then 200,
    // then 210.
    m_resizeTransform.setToIdentity();
    m_resizeTransform.translate(float(target.x()), float(target.y()));
    m_resizeTransform.scale(float(sx), float(sy));
    m_resizeTransform.translate(float(-start.x()), float(-start.y()));

    m_strokeBounds = QRectF(m_resizeTransform.mapRect(m_boundsAtResizeStart).toAlignedRect());
    emit strokeBoundsChanged();
    ++m_resizeFrameCount;
    update();
}

// Qt runs this on the render thread while the GUI thread is blocked, which is why it may read the
// item's members without a lock.
QSGNode* StrokeRenderer::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*)
{
    auto* transformNode = static_cast<QSGTransformNode*>(oldNode);
    // The settled count can exceed the vertices after they were cleared or rebuilt shorter; the
    // minimum keeps the count below from going negative.
    const int first = m_tailOnly ? std::min(m_settledVertexCount, int(m_vertices.size())) : 0;
    const int count = int(m_vertices.size()) - first;
    if (count == 0) {
        m_uploadedVertexCount = 0;
        // Deleting the old node and returning null removes the stroke from the scene; the
        // transform node takes its child with it.
        delete transformNode;
        return nullptr;
    }

    if (transformNode && m_resizeActive) {
        // Only the matrix follows a resize; the geometry is rebuilt once it ends.
        auto* geometryNode = static_cast<QSGGeometryNode*>(transformNode->firstChild());
        transformNode->setMatrix(m_resizeTransform);
        transformNode->markDirty(QSGNode::DirtyMatrix);
        static_cast<StrokeMaterial*>(geometryNode->material())->setColor(m_strokeColor);
        geometryNode->markDirty(QSGNode::DirtyMaterial);
        return transformNode;
    }

    if (!transformNode) {
        transformNode = new QSGTransformNode;
        auto* geometryNode = new QSGGeometryNode;
        auto* geometry = new QSGGeometry(StrokeAttributeSet, count, 0, QSGGeometry::UnsignedShortType);
        geometry->setDrawingMode(QSGGeometry::DrawTriangles);
        geometryNode->setGeometry(geometry);
        // The ownership flags make the node delete its geometry and material along with itself;
        // nothing else here frees them.
        geometryNode->setFlag(QSGNode::OwnsGeometry);
        geometryNode->setMaterial(new StrokeMaterial);
        geometryNode->setFlag(QSGNode::OwnsMaterial);
        transformNode->appendChildNode(geometryNode);
        // The new buffer already has the right size but no contents, so an old count would make
        // the copy below skip vertices.
        m_uploadedVertexCount = 0;
    }
    // Removes the matrix of a finished resize, as the rebuilt vertices already have their final
    // positions.
    transformNode->setMatrix(QMatrix4x4());

    auto* geometryNode = static_cast<QSGGeometryNode*>(transformNode->firstChild());
    QSGGeometry* geometry = geometryNode->geometry();
    // allocate does not keep the old contents, so a changed size copies everything. With the size
    // and first vertex unchanged, vertices already there are skipped; a mere change of colour
    // copies none.
    int firstToCopy = 0;
    if (geometry->vertexCount() != count)
        geometry->allocate(count);
    else if (m_uploadedFirstVertex == first && m_uploadedVertexCount >= 1 && m_uploadedVertexCount <= count)
        firstToCopy = m_uploadedVertexCount;
    auto* target = static_cast<StrokeVertex*>(geometry->vertexData());
    std::memcpy(target + firstToCopy, m_vertices.constData() + first + firstToCopy,
                size_t(count - firstToCopy) * sizeof(StrokeVertex));

    m_uploadedVertexCount = count;
    // Remembered because switching to the tail, or a moved settled boundary, can give the same
    // count for a different range of vertices.
    m_uploadedFirstVertex = first;
    geometryNode->markDirty(QSGNode::DirtyGeometry);
    static_cast<StrokeMaterial*>(geometryNode->material())->setColor(m_strokeColor);
    geometryNode->markDirty(QSGNode::DirtyMaterial);
    return transformNode;
}
