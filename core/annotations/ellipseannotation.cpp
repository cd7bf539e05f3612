/*
 * Implements an ellipse as two box corners plus styling, with BoxGeometry doing the corner and
 * ellipse maths. Corner setters emit their own signal and then geometryChanged, whereas styling
 * setters emit only their own. Hit tests normalise the box first, so the corners may lie in any
 * order.
 */
#include "ellipseannotation.h"

#include "editortypes.h"

#include <cmath>

namespace {

// Thinner ellipses are never hit.
constexpr double kMinimumRadius = 0.1;

} // namespace

EllipseAnnotation::EllipseAnnotation(QObject* parent)
    : Annotation(parent)
{
}

void EllipseAnnotation::setStartPoint(const QPointF& point)
{
    if (!assignIfChanged(m_startPoint, point))
        return;
    emit startPointChanged();
    emit geometryChanged();
}

void EllipseAnnotation::setEndPoint(const QPointF& point)
{
    if (!assignIfChanged(m_endPoint, point))
        return;
    emit endPointChanged();
    emit geometryChanged();
}

void EllipseAnnotation::setStrokeWidth(double width)
{
    if (assignIfChanged(m_strokeWidth, width))
        emit strokeWidthChanged();
}

void EllipseAnnotation::setColor(const QColor& color)
{
    if (assignIfChanged(m_color, color))
        emit colorChanged();
}

void EllipseAnnotation::setFillStyle(FillStyle style)
{
    if (assignIfChanged(m_fillStyle, style))
        emit fillStyleChanged();
}

void EllipseAnnotation::setShadowEnabled(bool enabled)
{
    if (assignIfChanged(m_shadowEnabled, enabled))
        emit shadowEnabledChanged();
}

QString EllipseAnnotation::type() const
{
    return EditorTypes::ellipseType();
}

AnnotationSpec EllipseAnnotation::spec() const
{
    return BoxGeometry::boxSpec(QStringLiteral("Draw Ellipse"), QStringLiteral("icons/ellipse.qml"),
                                QStringLiteral("shape"));
}

QList<ControlPoint> EllipseAnnotation::getControlPoints() const
{
    return BoxGeometry::cornerControlPoints(m_startPoint, m_endPoint);
}

bool EllipseAnnotation::updateControlPoint(const QString& id, const QPointF& position)
{
    return BoxGeometry::moveCorner(*this, id, position);
}

void EllipseAnnotation::onControlPointChanged(const QString&)
{
}

bool EllipseAnnotation::updateFromBounds(const QRectF& bounds, EditorTypes::ResizeSource)
{
    // The resize source is ignored because both corners are taken from the bounds, whichever
    // handle was dragged.
    return BoxGeometry::setCornersFromBounds(*this, bounds);
}

bool EllipseAnnotation::containsPoint(const QPointF& point, double toleranceScale) const
{
    const QRectF box = BoxGeometry::normalizedBox(m_startPoint, m_endPoint);
    const QSizeF radii = BoxGeometry::ellipseRadii(box);
    // This check must precede the division by the horizontal radius below, which is zero for a box
    // without width.
    if (radii.width() < kMinimumRadius || radii.height() < kMinimumRadius)
        return false;
    // The tolerance is normalised by the horizontal radius on both axes.
    const double tolerance = getScaledTolerance(m_strokeWidth * 0.5 + 5.0, toleranceScale) / radii.width();
    // Distance 1.0 is the outline. With a stroke of 6 the reach is 3 + 5 = 8; if scaling leaves it
    // at 8 and the radius is 50, the tolerance is 0.16. An open ellipse is then hit from 0.84 to
    // 1.16, a filled one anywhere up to 1.16.
    const double distance = BoxGeometry::ellipseDistance(box, point);
    if (m_fillStyle == Filled)
        return distance <= 1.0 + tolerance;
    return std::abs(distance - 1.0) <= tolerance;
}

bool EllipseAnnotation::intersectsRect(const QRectF& rect) const
{
    const QRectF box = BoxGeometry::normalizedBox(m_startPoint, m_endPoint);
    // Only the outline counts here, whatever the fill style.
    return BoxGeometry::hasEllipseOutlinePointInside(box, rect);
}
