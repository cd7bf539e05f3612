/*
 * Edits, resizes and hit-tests a round marker held as two box corners plus a side length. Setters
 * go through assignIfChanged and emit only on a change; those that move a corner also emit
 * geometryChanged. Control points, corner dragging and ellipse maths are left to BoxGeometry,
 * while resizing is done here because the result must be a square within limits. Size and corners
 * are separate state, so setSize and updateFromBounds write all three before they emit.
 */
#include "counterannotation.h"

#include "cborserializationutils.h"
#include "editortypes.h"
#include "propertymetadatacollector.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kHitMargin = 5.0;
constexpr double kMinimumRadius = 0.1;
constexpr double kDefaultMinimumSize = 10.0;
constexpr double kDefaultMaximumSize = 999.0;

}

CounterAnnotation::CounterAnnotation(QObject* parent)
    : Annotation(parent)
{
}

void CounterAnnotation::setStartPoint(const QPointF& point)
{
    if (!assignIfChanged(m_startPoint, point))
        return;
    emit startPointChanged();
    emit geometryChanged();
}

void CounterAnnotation::setEndPoint(const QPointF& point)
{
    if (!assignIfChanged(m_endPoint, point))
        return;
    emit endPointChanged();
    emit geometryChanged();
}

// An unchanged size returns before the corners are touched, so a box away from the origin stays
// there. A new size of 80 gives the corners (0, 0) and (80, 80).
void CounterAnnotation::setSize(double size)
{
    if (!assignIfChanged(m_size, size))
        return;
    m_startPoint = QPointF(0.0, 0.0);
    m_endPoint = QPointF(size, size);
    // Emitted once all three fields agree, so a slot on the first signal already reads the new
    // corners.
    emit sizeChanged();
    emit startPointChanged();
    emit endPointChanged();
    emit geometryChanged();
}

void CounterAnnotation::setCounterStyle(CounterStyle style)
{
    if (assignIfChanged(m_counterStyle, style))
        emit counterStyleChanged();
}

void CounterAnnotation::setColor(const QColor& color)
{
    if (assignIfChanged(m_color, color))
        emit colorChanged();
}

void CounterAnnotation::setShadowEnabled(bool enabled)
{
    if (assignIfChanged(m_shadowEnabled, enabled))
        emit shadowEnabledChanged();
}

QString CounterAnnotation::type() const
{
    return EditorTypes::counterType();
}

AnnotationSpec CounterAnnotation::spec() const
{
    AnnotationSpec spec = BoxGeometry::boxSpec(QStringLiteral("Place Counter"),
                                               QStringLiteral("icons/counter_bullet.qml"), QStringLiteral("shape"));
    spec.requiredPoints = 1;
    spec.boundsChangedProperties = {QStringLiteral("size")};
    spec.alwaysConstrained = true;
    return spec;
}

QList<ControlPoint> CounterAnnotation::getControlPoints() const
{
    return BoxGeometry::cornerControlPoints(m_startPoint, m_endPoint);
}

bool CounterAnnotation::updateControlPoint(const QString& id, const QPointF& position)
{
    return BoxGeometry::moveCorner(*this, id, position);
}

void CounterAnnotation::onControlPointChanged(const QString&)
{
}

bool CounterAnnotation::updateFromBounds(const QRectF& bounds, EditorTypes::ResizeSource source)
{
    using Source = EditorTypes::ResizeSource;
    const double minimum = sizeLimit("size.min", kDefaultMinimumSize);
    const double maximum = sizeLimit("size.max", kDefaultMaximumSize);
    const auto [topLeft, bottomRight] = BoxGeometry::normalizedCorners(bounds);
    const QPointF extent = bottomRight - topLeft;
    const double side = std::round(std::max(extent.x(), extent.y()));
    // Whole units, then the limits: under the defaults 40.6 becomes 41, 3 becomes 10 and 1200
    // becomes 999. The minimum is applied last and so wins over a smaller maximum.
    const double newSize = std::max(minimum, std::min(maximum, side));

    // With bounds from (10, 20) to (35, 60) the side is 40. NorthWest starts at (-5, 20) and keeps
    // (35, 60); NorthEast starts at (10, 20) and keeps the bottom-left corner (10, 60). Sources
    // without a case of their own keep the top left.
    switch (source) {
    case Source::NorthWest:
    case Source::North:
    case Source::West:
        m_startPoint = bottomRight - QPointF(newSize, newSize);
        break;
    case Source::NorthEast:
        m_startPoint = QPointF(topLeft.x(), bottomRight.y() - newSize);
        break;
    case Source::SouthWest:
        m_startPoint = QPointF(bottomRight.x() - newSize, topLeft.y());
        break;
    default:
        m_startPoint = topLeft;
        break;
    }
    m_endPoint = m_startPoint + QPointF(newSize, newSize);
    if (assignIfChanged(m_size, newSize))
        emit sizeChanged();
    emit startPointChanged();
    emit endPointChanged();
    emit geometryChanged();
    return true;
}

bool CounterAnnotation::containsPoint(const QPointF& point, double toleranceScale) const
{
    const QRectF box = BoxGeometry::normalizedBox(m_startPoint, m_endPoint);
    const QSizeF radii = BoxGeometry::ellipseRadii(box);
    if (radii.width() < kMinimumRadius || radii.height() < kMinimumRadius)
        return false;
    const double tolerance = getScaledTolerance(kHitMargin, toleranceScale);
    // The outline lies at distance 1.0, so the margin is divided by the radius to match. At size
    // 60 the radius is 30, and a scaled tolerance of 5 accepts distances up to about 1.17.
    return BoxGeometry::ellipseDistance(box, point) <= 1.0 + tolerance / radii.width();
}

bool CounterAnnotation::intersectsRect(const QRectF& rect) const
{
    const QRectF box = BoxGeometry::normalizedBox(m_startPoint, m_endPoint);
    // The centre is tested as well because a small rectangle in the middle of the marker touches
    // no outline point.
    return BoxGeometry::isInside(rect, box.center()) || BoxGeometry::hasEllipseOutlinePointInside(box, rect);
}

void CounterAnnotation::fromCbor(const QCborMap& map)
{
    // Setting the size moves the box to the origin; done after the corners, it would undo them.
    const QLatin1String sizeKey("size");
    if (map.contains(sizeKey)) {
        if (const std::optional<double> size = CborSerializationUtils::readDouble(map.value(sizeKey)))
            setSize(*size);
    }
    Annotation::fromCbor(map);
}

// The limits live in the class information so that the inspector's slider and the resize agree.
double CounterAnnotation::sizeLimit(const char* entry, double fallback) const
{
    const QString text = PropertyMetadataCollector::getClassInfo(metaObject(), QLatin1String(entry));
    return text.isEmpty() ? fallback : text.toDouble();
}
