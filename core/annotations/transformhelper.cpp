/*
 * Rebuilds an annotation's placement from the identity on each edit, so what comes out holds a
 * rotation and a translation and nothing else.
 */
#include "transformhelper.h"

#include <QtMath>

QTransform TransformHelper::applyRotation(const QTransform& transform, double angleDegrees, const QPointF& centre)
{
    const QPointF placedCentre = transform.map(centre);
    // Points pass through these calls last to first: the centre moves to the origin, turns, then
    // goes to its placed position.
    return QTransform()
        .translate(placedCentre.x(), placedCentre.y())
        .rotate(angleDegrees)
        .translate(-centre.x(), -centre.y());
}

QTransform TransformHelper::applyTranslation(const QTransform& transform, const QPointF& offset)
{
    return QTransform()
        .translate(transform.dx() + offset.x(), transform.dy() + offset.y())
        .rotate(extractRotation(transform));
}

double TransformHelper::extractRotation(const QTransform& transform)
{
    return qRadiansToDegrees(std::atan2(transform.m12(), transform.m11()));
}
