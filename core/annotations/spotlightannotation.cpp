/*
 * Keeps two corners and a shape, and leaves the box arithmetic to BoxGeometry: control points,
 * moving a corner, fitting to bounds and hit tests. The setters signal only real changes, first
 * the property's own signal and then geometryChanged. Both hit tests branch on the shape, as an
 * ellipse fills less than its box.
 */
#include "spotlightannotation.h"

#include "editortypes.h"

#include <algorithm>

namespace {

constexpr double kBaseTolerance = 5.0;

} // namespace

SpotlightAnnotation::SpotlightAnnotation(QObject* parent)
    : Annotation(parent)
{
}

void SpotlightAnnotation::setStartPoint(const QPointF& point)
{
    if (!assignIfChanged(m_startPoint, point))
        return;
    emit startPointChanged();
    emit geometryChanged();
}

void SpotlightAnnotation::setEndPoint(const QPointF& point)
{
    if (!assignIfChanged(m_endPoint, point))
        return;
    emit endPointChanged();
    emit geometryChanged();
}

void SpotlightAnnotation::setShape(Shape shape)
{
    if (!assignIfChanged(m_shape, shape))
        return;
    emit shapeChanged();
    emit geometryChanged();
}

QString SpotlightAnnotation::type() const
{
    return EditorTypes::spotlightType();
}

AnnotationSpec SpotlightAnnotation::spec() const
{
    return BoxGeometry::boxSpec(QStringLiteral("Draw Spotlight - Highlight area with darkened surroundings"),
                                QStringLiteral("icons/spotlight.qml"), QStringLiteral("spotlight"));
}

QList<ControlPoint> SpotlightAnnotation::getControlPoints() const
{
    return BoxGeometry::cornerControlPoints(m_startPoint, m_endPoint);
}

bool SpotlightAnnotation::updateControlPoint(const QString& id, const QPointF& position)
{
    return BoxGeometry::moveCorner(*this, id, position);
}

void SpotlightAnnotation::onControlPointChanged(const QString&)
{
}

// The resize source makes no difference here: the corners follow the bounds alone.
bool SpotlightAnnotation::updateFromBounds(const QRectF& bounds, EditorTypes::ResizeSource)
{
    return BoxGeometry::setCornersFromBounds(*this, bounds);
}

bool SpotlightAnnotation::containsPoint(const QPointF& point, double toleranceScale) const
{
    const QRectF box = BoxGeometry::normalizedBox(m_startPoint, m_endPoint);
    const double tolerance = getScaledTolerance(kBaseTolerance, toleranceScale);
    if (m_shape == Shape::Rectangle)
        return BoxGeometry::isInsideGrown(box, point, tolerance);
    const QSizeF radii = BoxGeometry::ellipseRadii(box);
    // A box without width or height holds no ellipse, and leaving here also avoids a division by
    // zero below.
    if (radii.width() <= 0 || radii.height() <= 0)
        return false;
    // The limit is relative to the radii, so the tolerance is divided by the smaller one: radii of
    // 100 and 50 with a tolerance of 5 give 1 + 5 / 50 = 1.1.
    return BoxGeometry::ellipseDistance(box, point) <= 1.0 + tolerance / std::min(radii.width(), radii.height());
}

bool SpotlightAnnotation::intersectsRect(const QRectF& rect) const
{
    const QRectF box = BoxGeometry::normalizedBox(m_startPoint, m_endPoint);
    if (m_shape == Shape::Rectangle)
        return BoxGeometry::overlaps(box, rect);
    const QSizeF radii = BoxGeometry::ellipseRadii(box);
    if (radii.width() <= 0 || radii.height() <= 0)
        return false;
    // A rectangle that misses the centre counts only if a point of the outline lies in it.
    return BoxGeometry::isInside(rect, box.center()) || BoxGeometry::hasEllipseOutlinePointInside(box, rect);
}
