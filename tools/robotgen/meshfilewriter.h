#pragma once

#include "meshgeometry.h"

#include <QString>
#include <QStringList>

// Writes one mesh with Qt Quick 3D's own mesh writer: 32-bit indices, a triangle list wound
// counter-clockwise, one named submesh per slot in slot order, the vertex attributes of the layout.
namespace MeshFileWriter {

// Layouts: "basic" (position, normal, uv0), "decal" (basic and uv1), "coloured" (basic and colour),
// "colouredNoUv" (position, normal, colour), "plain" (position, normal) and "skinned" (basic, joints and weights).
bool write(const QString& path, const QString& layout, const QList<MeshGeometry>& pieces, const QStringList& names,
           QString* error);

} // namespace MeshFileWriter
