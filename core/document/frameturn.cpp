/*
 * Builds the frame-to-canvas transform and, from two of them, the step between two rotations.
 */
#include "frameturn.h"

namespace FrameTurn {

QTransform shown(const QSizeF& frame, int rotation, bool flipX, bool flipY)
{
    const QPointF centre(frame.width() / 2, frame.height() / 2);
    // Qt applies the last call to a point first, so these read bottom to top.
    QTransform transform;
    transform.translate(centre.x(), centre.y());
    transform.scale(flipX ? -1 : 1, flipY ? -1 : 1);
    transform.rotate(rotation);
    transform.translate(-centre.x(), -centre.y());
    return transform;
}

QTransform change(const QSizeF& frame, int oldRotation, int newRotation, bool flipX, bool flipY)
{
    // The left factor acts first: back to the frame, then out with the new rotation.
    return shown(frame, oldRotation, flipX, flipY).inverted() * shown(frame, newRotation, flipX, flipY);
}

QRect mapped(const QTransform& transform, const QRect& rect)
{
    return transform.mapRect(QRectF(rect)).toRect();
}

}
