/*
 * Keeps an arrow's shape in m_shape and derives everything else from it through geometry():
 * handles, outline, hit tests. Setters clamp their value, store it if it differs and announce the
 * change. Handle drags enter through updateControlPoint(), which picks a drag method by id; that
 * method measures the pointer against the current geometry, turns the distance into a width or
 * ratio and ends in signalAndReturn() or reportOnly(). Points are in the arrow's local
 * coordinates.
 */
#include "arrowannotation.h"

#include "cborserializationutils.h"
#include "editortypes.h"
#include "pathhittest.h"
#include "quadraticbend.h"

#include <cmath>

namespace {

// Lengths up to this are not used as divisors in the drag methods, which fall back to a fixed
// value or leave the shape alone.
constexpr double kMinimumLength = 0.001;
constexpr double kHitDistance = 5.0;
constexpr double kLegacyRoundedRadius = 0.001;

struct Range
{
    double minimum;
    double maximum;
};

// Both bounds are allowed values. The setters and the handle drags clamp to the same ranges, so
// neither can reach a value that the other refuses.
constexpr Range kStrokeWidthRange {2.0, 500.0};
constexpr Range kTaperRange {0.0, 2.0};
constexpr Range kHeadTaperRange {0.0, 1.0};
// The drag of a head-taper handle obeys the same bound, so a saved arrow reopens unchanged.
constexpr Range kHeadTaperOffsetRange {0.0, 0.8};
constexpr Range kHeadWidthRange {0.5, 5.0};
constexpr Range kHeadLengthRange {0.3, 3.0};

// The five ratios that a named style sets together. Stroke width, rounding, the double head and
// the colour are not part of a style.
struct StylePreset
{
    double headWidthRatio;
    double headLengthRatio;
    double headTaperRatio;
    double headTaperOffset;
    double taperRatio;
};

// Null for a style without a preset, which leaves the arrow's ratios as they are. The presets are
// static, so the pointer stays valid after the return.
const StylePreset* presetFor(ArrowAnnotation::Style style)
{
    static constexpr StylePreset kNormal {1.0, 1.0, 1.0, 0.0, 1.0};
    static constexpr StylePreset kPointy {1.3, 1.2, 0.6, 0.36, 1.5};
    static constexpr StylePreset kFancy {1.0, 1.1, 0.7, 0.1, 0.25};
    switch (style) {
    case ArrowAnnotation::Style::Normal:
        return &kNormal;
    case ArrowAnnotation::Style::Pointy:
        return &kPointy;
    case ArrowAnnotation::Style::Fancy:
        return &kFancy;
    }
    return nullptr;
}

// Above the maximum gives the maximum; anything else not at least the minimum (NaN too) the minimum.
double clampToRange(double value, const Range& range)
{
    if (value > range.maximum)
        return range.maximum;
    // Written as a negated comparison because every comparison with NaN is false: a plain value <
    // minimum would let NaN through into the shape.
    if (!(value >= range.minimum))
        return range.minimum;
    return value;
}

ControlPoint handle(const char* id, const QPointF& position, EditorTypes::ControlPointType type,
                    bool visible = true, const char* resetProperty = nullptr)
{
    ControlPoint point;
    point.id = QString::fromLatin1(id);
    point.position = position;
    point.type = int(type);
    point.visible = visible;
    // The reset value 1.0 is what the Normal preset gives to each of the ratios named by the
    // handles below.
    if (resetProperty) {
        point.resetAction.property = QString::fromLatin1(resetProperty);
        point.resetAction.value = 1.0;
    }
    return point;
}

}

ArrowAnnotation::ArrowAnnotation(QObject* parent)
    : Annotation(parent)
{
}

void ArrowAnnotation::setStyle(Style style)
{
    // Setting the current style again does not bring its preset back, so ratios adjusted by hand
    // survive.
    if (style == m_style)
        return;
    m_style = style;
    emit styleChanged();
    // A preset overwrites the ratios, so code that sets both must set the style first: Pointy and
    // then a head taper of 0.9 ends at 0.9, the other way round at 0.6. The values skip the
    // setters and their clamping, so a new preset must lie within the ranges above.
    if (const StylePreset* preset = presetFor(style)) {
        m_shape.headWidthRatio = preset->headWidthRatio;
        m_shape.headLengthRatio = preset->headLengthRatio;
        m_shape.headTaperRatio = preset->headTaperRatio;
        m_shape.headTaperOffset = preset->headTaperOffset;
        m_shape.taperRatio = preset->taperRatio;
    }
    // Sent only after all five ratios are stored, so a listener to any of these signals reads the
    // complete preset. They are also sent for ratios that kept their value.
    emit headWidthRatioChanged();
    emit headLengthRatioChanged();
    emit headTaperRatioChanged();
    emit headTaperOffsetChanged();
    emit taperRatioChanged();
    emit geometryChanged();
}

void ArrowAnnotation::setStartPoint(const QPointF& point)
{
    moveEnd(m_shape.start, point, &ArrowAnnotation::startPointChanged);
}

void ArrowAnnotation::setEndPoint(const QPointF& point)
{
    moveEnd(m_shape.end, point, &ArrowAnnotation::endPointChanged);
}

void ArrowAnnotation::setControlPoint(const QPointF& point)
{
    if (assignIfChanged(m_shape.control, point))
        announceShapeChange(&ArrowAnnotation::controlPointChanged);
}

void ArrowAnnotation::setStrokeWidth(double width)
{
    // The clamped value is what gets compared: at a width of 500, a request for 900 changes
    // nothing and sends no signal.
    if (assignIfChanged(m_shape.strokeWidth, clampToRange(width, kStrokeWidthRange)))
        announceShapeChange(&ArrowAnnotation::strokeWidthChanged);
}

void ArrowAnnotation::setTaperRatio(double ratio)
{
    if (assignIfChanged(m_shape.taperRatio, clampToRange(ratio, kTaperRange)))
        announceShapeChange(&ArrowAnnotation::taperRatioChanged);
}

void ArrowAnnotation::setHeadTaperRatio(double ratio)
{
    if (assignIfChanged(m_shape.headTaperRatio, clampToRange(ratio, kHeadTaperRange)))
        announceShapeChange(&ArrowAnnotation::headTaperRatioChanged);
}

void ArrowAnnotation::setHeadTaperOffset(double offset)
{
    if (assignIfChanged(m_shape.headTaperOffset, clampToRange(offset, kHeadTaperOffsetRange)))
        announceShapeChange(&ArrowAnnotation::headTaperOffsetChanged);
}

void ArrowAnnotation::setHeadWidthRatio(double ratio)
{
    if (assignIfChanged(m_shape.headWidthRatio, clampToRange(ratio, kHeadWidthRange)))
        announceShapeChange(&ArrowAnnotation::headWidthRatioChanged);
}

void ArrowAnnotation::setHeadLengthRatio(double ratio)
{
    if (assignIfChanged(m_shape.headLengthRatio, clampToRange(ratio, kHeadLengthRange)))
        announceShapeChange(&ArrowAnnotation::headLengthRatioChanged);
}

void ArrowAnnotation::setRounded(bool rounded)
{
    if (assignIfChanged(m_shape.rounded, rounded))
        announceShapeChange(&ArrowAnnotation::roundedChanged);
}

void ArrowAnnotation::setHasDoubleHead(bool doubleHead)
{
    if (assignIfChanged(m_shape.doubleHead, doubleHead))
        announceShapeChange(&ArrowAnnotation::hasDoubleHeadChanged);
}

void ArrowAnnotation::setColor(const QColor& color)
{
    // Colour and shadow do not alter the outline, so their setters leave geometryChanged out.
    if (assignIfChanged(m_color, color))
        emit colorChanged();
}

void ArrowAnnotation::setShadowEnabled(bool enabled)
{
    if (assignIfChanged(m_shadowEnabled, enabled))
        emit shadowEnabledChanged();
}

QString ArrowAnnotation::type() const
{
    return EditorTypes::arrowType();
}

AnnotationSpec ArrowAnnotation::spec() const
{
    AnnotationSpec spec;
    spec.tooltip = QStringLiteral("Draw Arrow");
    spec.icon = QStringLiteral("icons/arrow.qml");
    spec.cursor = Qt::CrossCursor;
    spec.requiredPoints = 2;
    spec.controlPointVisibility = int(EditorTypes::ControlPointVisibility::OnSelect);
    spec.defaultsGroup = QStringLiteral("shape");
    return spec;
}

QList<ControlPoint> ArrowAnnotation::getControlPoints() const
{
    using Type = EditorTypes::ControlPointType;
    QList<ControlPoint> points {handle("start", m_shape.start, Type::Anchor), handle("end", m_shape.end, Type::Anchor)};
    const ArrowGeometry g = geometry();
    // The remaining handles are placed by the curve's normals and widths, so a degenerate arrow
    // offers only its two ends.
    if (g.isDegenerate())
        return points;

    const double tE = g.junctionT(true);
    const double tM = g.bodyMidT();
    const double wM = g.bodyMidHalfWidth();
    const double wn = g.neckHalfWidth();
    const double tN = g.endNeckT();
    // In each left and right pair below, the left handle lies on the positive side of the normal
    // and the right one at the same distance on the negative side.
    const QPointF tailNormal = g.normalAt(0.0);
    const QPointF bodyNormal = g.normalAt(tM);
    const QPointF neckNormal = g.normalAt(tN);
    const QPointF headNormal = g.normalAt(tE);
    const double wt = g.tailHalfWidth();
    const double hh = g.drawnHeadHalfWidth();
    // With a head at both ends there is no tail to taper. Its handles stay in the list but hidden,
    // so the set of ids does not change.
    const bool hasTail = !m_shape.doubleHead;

    // The bend handle sits on the curve itself, not on the stored control point; dragBend()
    // converts its position back.
    points << handle("bend", g.pointAt(0.5), Type::Curve)
           << handle("widthLeft", g.pointAt(tM) + wM * bodyNormal, Type::Curve)
           << handle("widthRight", g.pointAt(tM) - wM * bodyNormal, Type::Curve)
           << handle("taperLeft", m_shape.start + wt * tailNormal, Type::Curve, hasTail, "taperRatio")
           << handle(TAPER_RIGHT_POINT_ID, m_shape.start - wt * tailNormal, Type::Curve, hasTail, "taperRatio")
           << handle(HEAD_TAPER_LEFT_POINT_ID, g.pointAt(tN) + wn * neckNormal, Type::Curve, true, "headTaperRatio")
           << handle(HEAD_TAPER_RIGHT_POINT_ID, g.pointAt(tN) - wn * neckNormal, Type::Curve, true, "headTaperRatio")
           << handle(HEAD_WIDTH_LEFT_POINT_ID, g.pointAt(tE) + hh * headNormal, Type::Curve, true, "headWidthRatio")
           << handle(HEAD_WIDTH_RIGHT_POINT_ID, g.pointAt(tE) - hh * headNormal, Type::Curve, true,
                     "headWidthRatio");
    return points;
}

// Replaces the base method without calling it. Both handles of a pair lead to one drag method, as
// the two sides are symmetric. A known id returns true even if the shape stays as it was; an
// unknown one returns false and sends nothing. A new handle in getControlPoints() needs its branch
// here.
bool ArrowAnnotation::updateControlPoint(const QString& id, const QPointF& position)
{
    if (id == QLatin1String("start"))
        return dragEnd(m_shape.start, id, position, &ArrowAnnotation::startPointChanged);
    if (id == QLatin1String("end"))
        return dragEnd(m_shape.end, id, position, &ArrowAnnotation::endPointChanged);
    if (id == QLatin1String("bend"))
        return dragBend(id, position);
    if (id == QLatin1String("widthLeft") || id == QLatin1String("widthRight"))
        return dragBodyWidth(id, position);
    if (id == QLatin1String("taperLeft") || id == QLatin1String(TAPER_RIGHT_POINT_ID))
        return dragTailTaper(id, position);
    if (id == QLatin1String(HEAD_TAPER_LEFT_POINT_ID) || id == QLatin1String(HEAD_TAPER_RIGHT_POINT_ID))
        return dragHeadTaper(id, position);
    if (id == QLatin1String(HEAD_WIDTH_LEFT_POINT_ID) || id == QLatin1String(HEAD_WIDTH_RIGHT_POINT_ID))
        return dragHeadWidth(id, position);
    return false;
}

// Nothing to do, since updateControlPoint() changes the shape itself and does not call this hook.
void ArrowAnnotation::onControlPointChanged(const QString&)
{
}

bool ArrowAnnotation::containsPoint(const QPointF& point, double toleranceScale) const
{
    const QList<QPointF> outline = computePolygonVerticesInternal();
    // Fewer than three vertices enclose no area, so such an arrow cannot be hit.
    if (outline.size() < 3)
        return false;
    if (PathHitTest::polygonContains(outline, point))
        return true;
    // Points outside still hit when they are close to the edge: within 5 units at a tolerance
    // scale of 1, within 10 at a scale of 2.
    return PathHitTest::distanceToPath(outline, point, PathHitTest::Path::Closed)
        <= getScaledTolerance(kHitDistance, toleranceScale);
}

bool ArrowAnnotation::intersectsRect(const QRectF& rect) const
{
    const QList<QPointF> outline = computePolygonVerticesInternal();
    if (outline.size() < 3)
        return false;
    // A marquee drawn up or to the left can have a negative size, which would swap the corners
    // used below.
    const QRectF r = rect.normalized();
    // A rectangle lying wholly inside the arrow crosses none of its edges, so the corners are
    // tested before the outline's path.
    for (const QPointF& corner : {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()}) {
        if (PathHitTest::polygonContains(outline, corner))
            return true;
    }
    return PathHitTest::pathIntersectsRect(outline, r, PathHitTest::Path::Closed);
}

void ArrowAnnotation::fromCbor(const QCborMap& map)
{
    // Has to run first: the older key below must overwrite the flag that this call may have read.
    Annotation::fromCbor(map);
    // Older documents stored a corner radius instead of the rounded flag; it wins when present.
    const QLatin1String legacyKey("cornerRadius");
    // A stored radius of 8 makes the arrow rounded; 0, or a value that is not a number, makes it
    // square. The field is written directly, so no signal is sent.
    if (map.contains(legacyKey))
        m_shape.rounded = CborSerializationUtils::readDouble(map.value(legacyKey)).value_or(0.0) > kLegacyRoundedRadius;
}

QPointF ArrowAnnotation::effectiveControlPoint() const
{
    return geometry().effectiveControlPoint();
}

double ArrowAnnotation::computeBaseHeadLength() const
{
    return geometry().baseHeadLength();
}

double ArrowAnnotation::computeHeadLength() const
{
    return geometry().headLength();
}

double ArrowAnnotation::computeHeadHalfWidth() const
{
    return geometry().headHalfWidth();
}

QPointF ArrowAnnotation::curveNormalAt(double t) const
{
    return geometry().normalAt(t);
}

double ArrowAnnotation::computeJunctionT(bool atEnd) const
{
    return geometry().junctionT(atEnd);
}

// Both hit tests and computePolygonVertices() take the outline from here, so they agree on the
// arrow's shape.
QList<QPointF> ArrowAnnotation::computePolygonVerticesInternal() const
{
    return geometry().outline();
}

QVariantList ArrowAnnotation::computePolygonVertices() const
{
    QVariantList vertices;
    for (const QPointF& vertex : computePolygonVerticesInternal())
        vertices.append(QVariant::fromValue(vertex));
    return vertices;
}

QPointF ArrowAnnotation::bezierPointAt(const QPointF& p0, const QPointF& p1, const QPointF& p2, double t)
{
    return ArrowGeometry::bezierPointAt(p0, p1, p2, t);
}

QPointF ArrowAnnotation::bezierTangentAt(const QPointF& p0, const QPointF& p1, const QPointF& p2, double t)
{
    return ArrowGeometry::bezierTangentAt(p0, p1, p2, t);
}

QList<QPointF> ArrowAnnotation::filletCorner(const QPointF& prev, const QPointF& corner, const QPointF& next,
                                             double radius)
{
    return ArrowGeometry::filletCorner(prev, corner, next, radius);
}

bool ArrowAnnotation::segmentIntersectsRect(const QPointF& p1, const QPointF& p2, const QRectF& rect)
{
    return PathHitTest::segmentIntersectsRect(p1, p2, rect);
}

// Callers must have stored the new end before this, and must send geometryChanged themselves, as
// only the control point is announced here.
void ArrowAnnotation::straightenToMidpoint()
{
    m_shape.control = (m_shape.start + m_shape.end) / 2.0;
    emit controlPointChanged();
}

// Moves one end for the property setters and keeps a straight arrow straight, while a bent one
// keeps its control point. The field must be the start or end of m_shape, because the midpoint is
// read from there.
void ArrowAnnotation::moveEnd(QPointF& field, const QPointF& point, void (ArrowAnnotation::*changed)())
{
    if (field == point)
        return;
    // Has to be asked before the end moves, as the control point is in line only with the old
    // ends. Moving the end of an arrow from (0, 0) to (100, 0) to (100, 40) then puts the control
    // point at (50, 20) instead of leaving a bend at (50, 0).
    const bool straight = QuadraticBend::isStraight(m_shape.start, m_shape.end, m_shape.control);
    field = point;
    if (straight) {
        straightenToMidpoint();
        emit geometryChanged();
    }
    announceShapeChange(changed);
}

// The property's own signal comes first, then geometryChanged, which is also the notify signal of
// controlPoints and localBounds. The setters call this only after a real change.
void ArrowAnnotation::announceShapeChange(void (ArrowAnnotation::*changed)())
{
    emit(this->*changed)();
    emit geometryChanged();
}

// Like moveEnd(), but for a handle: it does not compare the positions first, so it signals on
// every call, and it also reports the position through controlPointUpdated.
bool ArrowAnnotation::dragEnd(QPointF& field, const QString& id, const QPointF& position,
                              void (ArrowAnnotation::*changed)())
{
    const bool straight = QuadraticBend::isStraight(m_shape.start, m_shape.end, m_shape.control);
    field = position;
    if (straight)
        straightenToMidpoint();
    emit(this->*changed)();
    return signalAndReturn(id, position);
}

bool ArrowAnnotation::dragBend(const QString& id, const QPointF& position)
{
    // The handle marks a point on the curve, so the control point that makes the curve pass there
    // has to be worked out from both ends.
    m_shape.control = QuadraticBend::controlForBendHandle(m_shape.start, m_shape.end, position);
    emit controlPointChanged();
    return signalAndReturn(id, position);
}

bool ArrowAnnotation::dragBodyWidth(const QString& id, const QPointF& position)
{
    const ArrowGeometry g = geometry();
    if (g.isDegenerate())
        return reportOnly(id, position);
    const double tM = g.bodyMidT();
    const double wM = g.bodyMidHalfWidth();
    // The new width is found by dividing by this half width, so a body that has almost none cannot
    // be scaled.
    if (wM <= kMinimumLength)
        return reportOnly(id, position);
    // Only the part of the drag along the normal counts. Movement along the arrow is ignored, and
    // the dropped sign lets either handle be used.
    const double offset = std::abs(QPointF::dotProduct(position - g.pointAt(tM), g.normalAt(tM)));
    // Scales the stroke in proportion, which keeps the dragged edge under the pointer: with a
    // stroke of 10 and a half width of 4 there, a pointer 6 away gives 6 / 4 * 10 = 15.
    if (!assignIfChanged(m_shape.strokeWidth, clampToRange(offset / wM * m_shape.strokeWidth, kStrokeWidthRange)))
        return reportOnly(id, position);
    emit strokeWidthChanged();
    return signalAndReturn(id, position);
}

bool ArrowAnnotation::dragTailTaper(const QString& id, const QPointF& position)
{
    const ArrowGeometry g = geometry();
    if (g.isDegenerate())
        return reportOnly(id, position);
    const double hw = g.halfWidth();
    const double across = std::abs(QPointF::dotProduct(position - m_shape.start, g.normalAt(0.0)));
    // With a half width of 5, a pointer 8 away from the axis gives a ratio of 1.6, and one 20 away
    // gives 4, which is clamped to 2.
    const double ratio = hw <= kMinimumLength ? 1.0 : clampToRange(across / hw, kTaperRange);
    if (!assignIfChanged(m_shape.taperRatio, ratio))
        return reportOnly(id, position);
    emit taperRatioChanged();
    return signalAndReturn(id, position);
}

// One drag sets two ratios: the movement across the arrow gives the neck's width, and the movement
// along it shifts the neck.
bool ArrowAnnotation::dragHeadTaper(const QString& id, const QPointF& position)
{
    const ArrowGeometry g = geometry();
    if (g.isDegenerate())
        return reportOnly(id, position);
    const double tN = g.endNeckT();
    const QPointF d = position - g.pointAt(tN);
    const QPointF along = g.unitTangentAt(tN);
    const double hw = g.halfWidth();
    const double h = g.headLength();

    const double across = std::abs(QPointF::dotProduct(d, g.normalAt(tN)));
    const double taper = hw <= kMinimumLength ? 1.0 : clampToRange(across / hw, kHeadTaperRange);
    double offset = 0.0;
    if (h > kMinimumLength) {
        // The neck can move no further toward the tip than the narrowing leaves room for.
        const double limit = std::min(kHeadTaperOffsetRange.maximum, std::max(0.0, 1.0 - taper));
        // The drag is measured from where the neck is now, so the present offset is added. For a
        // taper of 0.6 the limit is 0.4: with an offset of 0.1 and a head 50 long, a drag of 20
        // toward the tip asks for 20 / 50 + 0.1 = 0.5 and gets 0.4.
        offset = std::max(std::min(QPointF::dotProduct(d, along) / h + m_shape.headTaperOffset, limit), 0.0);
    }

    // The two assignments are separate statements on purpose: joined by || the second would be
    // skipped whenever the first reports a change.
    const bool taperChanged = assignIfChanged(m_shape.headTaperRatio, taper);
    if (taperChanged)
        emit headTaperRatioChanged();
    const bool offsetChanged = assignIfChanged(m_shape.headTaperOffset, offset);
    if (offsetChanged)
        emit headTaperOffsetChanged();
    return taperChanged || offsetChanged ? signalAndReturn(id, position) : reportOnly(id, position);
}

// The movement across the arrow sets the head's width and the movement along it the head's length.
// The geometry is read once, before either ratio changes, so both are measured against the same
// shape.
bool ArrowAnnotation::dragHeadWidth(const QString& id, const QPointF& position)
{
    const ArrowGeometry g = geometry();
    if (g.isDegenerate())
        return reportOnly(id, position);
    const double tE = g.junctionT(true);
    const QPointF d = position - g.pointAt(tE);
    const QPointF along = g.unitTangentAt(tE);
    const double hc = g.headHalfWidth();
    // The length ratio is taken against this base: with the base and the current length both 30, a
    // drag of 6 toward the tip gives (30 - 6) / 30 = 0.8.
    const double b = g.baseHeadLength();
    const double h = g.headLength();

    const double across = std::abs(QPointF::dotProduct(d, g.normalAt(tE)));
    // Measured against headHalfWidth(), not the drawn half width at which the handle is shown: 18
    // across with a half width of 12 gives 1.5.
    const double width = hc <= kMinimumLength ? 1.0 : clampToRange(across / hc, kHeadWidthRange);
    // Toward the tip shortens the head, away from it lengthens it.
    const double length =
        b <= kMinimumLength ? 1.0 : clampToRange((h - QPointF::dotProduct(d, along)) / b, kHeadLengthRange);

    const bool widthChanged = assignIfChanged(m_shape.headWidthRatio, width);
    if (widthChanged)
        emit headWidthRatioChanged();
    const bool lengthChanged = assignIfChanged(m_shape.headLengthRatio, length);
    if (lengthChanged)
        emit headLengthRatioChanged();
    return widthChanged || lengthChanged ? signalAndReturn(id, position) : reportOnly(id, position);
}

// The common end of a drag that changed the shape. geometryChanged goes out first, so listeners to
// controlPointUpdated come after those that refresh the geometry.
bool ArrowAnnotation::signalAndReturn(const QString& id, const QPointF& position)
{
    emit geometryChanged();
    emit controlPointUpdated(id, position);
    return true;
}

// For a drag that left the shape as it was, such as one past a limit: the position is still
// reported, but without geometryChanged. True tells the caller that the handle is known.
bool ArrowAnnotation::reportOnly(const QString& id, const QPointF& position)
{
    emit controlPointUpdated(id, position);
    return true;
}
