#pragma once

#include "meshgeometry.h"

#include <QPolygonF>

// The primitive surfaces the robot is built of, each about the origin in its own units; the caller fits
// them into a model's box.
namespace Shapes {

// A box inflated by a unit radius around an inner box of half-extents core: a sphere for a zero core, a
// capsule for a core along one axis, a rounded box otherwise. grid is the cells per cube face and side.
MeshGeometry blob(const QVector3D& core, int grid);
// A ring of unit radius about the y or the z axis, with a tube of radius minor.
MeshGeometry torus(bool aboutZ, float minor, int rings, int sides);
// An outline in the xy plane extruded from z = -1 to z = 1, with an optional concentric hole.
MeshGeometry prism(const QPolygonF& outline, float hole);
// A flat grid in the xy plane facing +z, its texture coordinates spanning the unit square.
MeshGeometry sticker(int columns, int rows);
// A panel bent about the y axis, sized in place: front faces +z; texture rows from vRange on the front.
MeshGeometry visor(const QVector3D& min, const QVector3D& max, float thickness, int columns, int rows,
                   float faceAspect, QVector2D vRange);

QPolygonF gearOutline(int teeth);
QPolygonF heartOutline(int points);
QPolygonF discOutline(int points);

} // namespace Shapes
