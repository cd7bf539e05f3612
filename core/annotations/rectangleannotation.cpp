#include "rectangleannotation.h"

#include "editortypes.h"

RectangleAnnotation::RectangleAnnotation(QObject* parent)
    : Annotation(parent)
{
}

void RectangleAnnotation::setStartPoint(const QPointF& point)
{
    if (!assignIfChanged(m_startPoint, point))
        return;
    emit startPointChanged();
    emit geometryChanged();
}

void RectangleAnnotation::setEndPoint(const QPointF& point)
{
    if (!assignIfChanged(m_endPoint, point))
        return;
    emit endPointChanged();
    emit geometryChanged();
}

void RectangleAnnotation::setStrokeWidth(double width)
{
    if (assignIfChanged(m_strokeWidth, width))
        emit strokeWidthChanged();
}

void RectangleAnnotation::setCornerStyle(CornerStyle style)
{
    if (assignIfChanged(m_cornerStyle, style))
        emit cornerStyleChanged();
}

void RectangleAnnotation::setColor(const QColor& color)
{
    if (assignIfChanged(m_color, color))
        emit colorChanged();
}

void RectangleAnnotation::setFillStyle(FillStyle style)
{
    if (assignIfChanged(m_fillStyle, style))
        emit fillStyleChanged();
}

void RectangleAnnotation::setShadowEnabled(bool enabled)
{
    if (assignIfChanged(m_shadowEnabled, enabled))
        emit shadowEnabledChanged();
}

QString RectangleAnnotation::type() const
{
    return EditorTypes::rectangleType();
}

AnnotationSpec RectangleAnnotation::spec() const
{
    return BoxGeometry::boxSpec(QStringLiteral("Draw Rectangle"), QStringLiteral("icons/rectangle.qml"),
                                QStringLiteral("shape"));
}

QList<ControlPoint> RectangleAnnotation::getControlPoints() const
{
    return BoxGeometry::cornerControlPoints(m_startPoint, m_endPoint);
}

bool RectangleAnnotation::updateControlPoint(const QString& id, const QPointF& position)
{
    return BoxGeometry::moveCorner(*this, id, position);
}

void RectangleAnnotation::onControlPointChanged(const QString&)
{
}

bool RectangleAnnotation::updateFromBounds(const QRectF& bounds, EditorTypes::ResizeSource)
{
    return BoxGeometry::setCornersFromBounds(*this, bounds);
}

bool RectangleAnnotation::containsPoint(const QPointF& point, double toleranceScale) const
{
    const QRectF box = BoxGeometry::normalizedBox(m_startPoint, m_endPoint);
    const double tolerance = getScaledTolerance(m_strokeWidth + 5.0, toleranceScale);
    if (m_fillStyle == Filled)
        return BoxGeometry::isInsideGrown(box, point, tolerance);
    return BoxGeometry::isNearEdges(box, point, tolerance);
}

bool RectangleAnnotation::intersectsRect(const QRectF& rect) const
{
    return BoxGeometry::hasEdgeSampleInside(BoxGeometry::normalizedBox(m_startPoint, m_endPoint), rect);
}
