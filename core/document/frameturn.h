#pragma once

#include <QRect>
#include <QSizeF>
#include <QTransform>

// Where the canvas shows a point of the frame: the captured image turns about the frame's centre, then
// mirrors about it, as the editor draws it.
namespace FrameTurn {

QTransform shown(const QSizeF& frame, int rotation, bool flipX, bool flipY);
// What a change of the turn and mirrors does to what the canvas shows.
QTransform change(const QSizeF& frame, int oldRotation, int newRotation, bool flipX, bool flipY);
// The whole-pixel rectangle that the transform moves the rectangle to.
QRect mapped(const QTransform& transform, const QRect& rect);

}
