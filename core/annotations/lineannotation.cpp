/*
 * Keeps a line's two ends and its quadratic control point consistent while they are edited, and
 * hit-tests the resulting curve. Property setters go through moveEnd, while dragged handles arrive
 * in updateControlPoint and go on to dragEnd or dragControl, which also emit controlPointUpdated.
 * A line that counts as straight has its control point put back at mid-chord whenever an end
 * moves. Both hit tests measure to the centre line from drawnPath and allow for the stroke width
 * themselves.
 */
#include "lineannotation.h"

#include "editortypes.h"
#include "pathhittest.h"
#include "quadraticbend.h"

#include <algorithm>

namespace {

// Added to the full stroke width before scaling, so that a hairline can still be picked: a width
// of 0.1 allows 5.1.
constexpr double kHitMargin = 5.0;
// Far below any hit tolerance, so flattening the curve never decides a hit.
constexpr double kPathFlatness = 0.05;

ControlPoint handle(const char* id, const QPointF& position, EditorTypes::ControlPointType type)
{
    ControlPoint point;
    point.id = QString::fromLatin1(id);
    point.position = position;
    point.type = int(type);
    return point;
}

}

LineAnnotation::LineAnnotation(QObject* parent)
    : Annotation(parent)
{
}

void LineAnnotation::setStartPoint(const QPointF& point)
{
    moveEnd(m_startPoint, point, &LineAnnotation::startPointChanged);
}

void LineAnnotation::setEndPoint(const QPointF& point)
{
    moveEnd(m_endPoint, point, &LineAnnotation::endPointChanged);
}

void LineAnnotation::setControlPoint(const QPointF& point)
{
    if (!assignIfChanged(m_controlPoint, point))
        return;
    emit controlPointChanged();
    emit geometryChanged();
}

void LineAnnotation::setStrokeWidth(double width)
{
    if (assignIfChanged(m_strokeWidth, width))
        emit strokeWidthChanged();
}

void LineAnnotation::setCapStyle(CapStyle style)
{
    if (assignIfChanged(m_capStyle, style))
        emit capStyleChanged();
}

void LineAnnotation::setColor(const QColor& color)
{
    if (assignIfChanged(m_color, color))
        emit colorChanged();
}

void LineAnnotation::setShadowEnabled(bool enabled)
{
    if (assignIfChanged(m_shadowEnabled, enabled))
        emit shadowEnabledChanged();
}

QString LineAnnotation::type() const
{
    return EditorTypes::lineType();
}

AnnotationSpec LineAnnotation::spec() const
{
    AnnotationSpec spec;
    spec.tooltip = QStringLiteral("Draw Line");
    spec.icon = QStringLiteral("icons/line.qml");
    spec.cursor = Qt::CrossCursor;
    spec.requiredPoints = 2;
    spec.controlPointVisibility = int(EditorTypes::ControlPointVisibility::OnSelect);
    spec.defaultsGroup = QStringLiteral("shape");
    return spec;
}

// The bend handle sits on the curve's midpoint, not on the control point. With the control point
// on the start, those weights would put it a quarter of the way along: for (0,0) to (100,0) at
// (25,0) instead of (50,0).
QList<ControlPoint> LineAnnotation::getControlPoints() const
{
    using Type = EditorTypes::ControlPointType;
    // A control point on the start point is a straight line, whose handle sits mid-chord.
    const QPointF bendHandle = m_controlPoint == m_startPoint
        ? (m_startPoint + m_endPoint) / 2.0
        : 0.25 * m_startPoint + 0.5 * m_controlPoint + 0.25 * m_endPoint;
    return {handle("start", m_startPoint, Type::Anchor), handle("end", m_endPoint, Type::Anchor),
            handle("control", bendHandle, Type::Curve)};
}

// The ids must match those given out by getControlPoints; an unknown one changes nothing and
// returns false.
bool LineAnnotation::updateControlPoint(const QString& id, const QPointF& position)
{
    if (id == QLatin1String("start"))
        dragEnd(m_startPoint, id, position, &LineAnnotation::startPointChanged);
    else if (id == QLatin1String("end"))
        dragEnd(m_endPoint, id, position, &LineAnnotation::endPointChanged);
    else if (id == QLatin1String("control"))
        dragControl(id, position);
    else
        return false;
    return true;
}

void LineAnnotation::onControlPointChanged(const QString&)
{
}

bool LineAnnotation::containsPoint(const QPointF& point, double toleranceScale) const
{
    return PathHitTest::distanceToPath(drawnPath(), point)
        <= getScaledTolerance(m_strokeWidth + kHitMargin, toleranceScale);
}

// A marquee selects the line once it reaches the drawn stroke, not only its centre line.
bool LineAnnotation::intersectsRect(const QRectF& rect) const
{
    // Half the width is the stroke's reach from its centre line. A negative width is raised to 0,
    // or even a line crossing the rectangle would be missed.
    return PathHitTest::distanceToRect(drawnPath(), rect) <= std::max(0.0, m_strokeWidth / 2.0);
}

void LineAnnotation::fromCbor(const QCborMap& map)
{
    Annotation::fromCbor(map);
}

QList<QPointF> LineAnnotation::drawnPath() const
{
    return PathHitTest::flattenQuadratic(m_startPoint, m_controlPoint, m_endPoint, kPathFlatness);
}

void LineAnnotation::moveEnd(QPointF& field, const QPointF& point, void (LineAnnotation::*changed)())
{
    if (field == point)
        return;
    // Has to be judged before the end moves, since afterwards the old control point would look
    // like a bend. A straight line from (0,0) to (100,0) whose end goes to (100,80) gets its
    // control point at (50,40).
    const bool straight = QuadraticBend::isStraight(m_startPoint, m_endPoint, m_controlPoint);
    field = point;
    if (straight) {
        m_controlPoint = (m_startPoint + m_endPoint) / 2.0;
        emit controlPointChanged();
    }
    emit(this->*changed)();
    emit geometryChanged();
}

// The end handles judge straightness by the curve's midpoint, so a slight bend snaps straight.
void LineAnnotation::dragEnd(QPointF& field, const QString& id, const QPointF& position,
                             void (LineAnnotation::*changed)())
{
    // The curve's midpoint lies half as far from the chord as the control point does: for (0,0) to
    // (100,0) with the control point at (50,8) the distance compared is 4, not 8.
    const QPointF curveMidpoint = 0.25 * m_startPoint + 0.5 * m_controlPoint + 0.25 * m_endPoint;
    const bool keepsBend =
        QuadraticBend::distanceFromChordLine(m_startPoint, m_endPoint, curveMidpoint) > QuadraticBend::kSnapDistance
        && m_controlPoint != m_startPoint;
    field = position;
    if (!keepsBend) {
        m_controlPoint = (m_startPoint + m_endPoint) / 2.0;
        emit controlPointChanged();
    }
    emit(this->*changed)();
    emit controlPointUpdated(id, position);
    emit geometryChanged();
}

void LineAnnotation::dragControl(const QString& id, const QPointF& position)
{
    // The position is that of the handle on the curve and has to be converted. By the weights in
    // getControlPoints, a handle at (50,20) over the chord (0,0) to (100,0) belongs to a control
    // point at (50,40).
    m_controlPoint = QuadraticBend::controlForBendHandle(m_startPoint, m_endPoint, position);
    emit controlPointChanged();
    emit controlPointUpdated(id, position);
    emit geometryChanged();
}
