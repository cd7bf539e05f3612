#pragma once

#include <QPointF>
#include <QTransform>

// Rotation and translation of an annotation's placement transform.
class TransformHelper
{
public:
    // A rotation by the absolute angle about `centre`, kept where `transform` put the centre;
    // the old rotation, scale and shear are not carried over.
    static QTransform applyRotation(const QTransform& transform, double angleDegrees, const QPointF& centre);
    // Moves the translation by `offset` and keeps the rotation; scale and shear are dropped.
    static QTransform applyTranslation(const QTransform& transform, const QPointF& offset);
    // The rotation in degrees, -180 to 180.
    static double extractRotation(const QTransform& transform);
};
