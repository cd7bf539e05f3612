#pragma once

#include "annotationspec.h"
#include "controlpoint.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <tuple>
#include <utility>

// The geometry that the annotations spanned between a start and an end corner share. "Inside"
// always includes the borders.
namespace BoxGeometry {

// The tool metadata common to the box types: a cross cursor, drawn by a drag, resized by the
// bounding box, control points hidden.
AnnotationSpec boxSpec(const QString& tooltip, const QString& icon, const QString& defaultsGroup);

QRectF normalizedBox(const QPointF& start, const QPointF& end);
// The "start" and "end" anchors.
QList<ControlPoint> cornerControlPoints(const QPointF& start, const QPointF& end);
// The component-wise minimum and maximum of the corners of bounds that may have a negative size.
std::pair<QPointF, QPointF> normalizedCorners(const QRectF& bounds);

bool isInside(const QRectF& rect, const QPointF& point);
bool isInsideGrown(const QRectF& box, const QPointF& point, double grow);
// Overlap with an area greater than zero.
bool overlaps(const QRectF& box, const QRectF& rect);
// Whether the point lies within the tolerance of one of the four edges.
bool isNearEdges(const QRectF& box, const QPointF& point, double tolerance);
// Whether one of 21 samples along each edge lies inside rect.
bool hasEdgeSampleInside(const QRectF& box, const QRectF& rect);
// The radii of the ellipse inscribed in the box.
QSizeF ellipseRadii(const QRectF& box);
// The point's distance from the centre of the inscribed ellipse in units of its radii (1 on the
// outline); the radii must be positive.
double ellipseDistance(const QRectF& box, const QPointF& point);
// Whether one of 64 points on the inscribed ellipse's outline lies inside rect.
bool hasEllipseOutlinePointInside(const QRectF& box, const QRectF& rect);

// Moves the "start" or "end" corner of a box annotation without comparing, emitting the
// corner's change signal, geometryChanged and controlPointUpdated.
template <typename Box>
bool moveCorner(Box& box, const QString& id, const QPointF& position)
{
    if (id == QLatin1String("start")) {
        box.m_startPoint = position;
        emit box.startPointChanged();
    } else if (id == QLatin1String("end")) {
        box.m_endPoint = position;
        emit box.endPointChanged();
    } else {
        return false;
    }
    emit box.geometryChanged();
    emit box.controlPointUpdated(id, position);
    return true;
}

// Stores the normalised corners of the bounds and reports them changed.
template <typename Box>
bool setCornersFromBounds(Box& box, const QRectF& bounds)
{
    std::tie(box.m_startPoint, box.m_endPoint) = normalizedCorners(bounds);
    emit box.startPointChanged();
    emit box.endPointChanged();
    emit box.geometryChanged();
    return true;
}

} // namespace BoxGeometry
