/*
 * Joins several pieces of geometry into one Qt Quick 3D mesh file, with one subset per piece so
 * that each can have its own material. The layout name selects the vertex attributes that go with
 * position and normal. The mesh is built and checked in memory before the file is opened, so an
 * invalid one doesn't truncate an existing file.
 */
#include "meshfilewriter.h"

#include <QFile>
#include <QtQuick3DUtils/private/qssgmesh_p.h>

namespace {

// Copies the elements' raw memory, so T must be plain data laid out just as the attribute's
// component type and count say.
template<typename T>
QByteArray bytesOf(const QList<T>& values)
{
    return QByteArray(reinterpret_cast<const char*>(values.constData()), values.size() * qsizetype(sizeof(T)));
}

QSSGMesh::AssetVertexEntry entry(const char* name, const QByteArray& data, QSSGMesh::Mesh::ComponentType type, quint32 count)
{
    return {QByteArray(name), data, type, count};
}

} // namespace

namespace MeshFileWriter {

// Names must hold at least one entry per piece, as they are matched by index.
bool write(const QString& path, const QString& layout, const QList<MeshGeometry>& pieces, const QStringList& names,
           QString* error)
{
    using Type = QSSGMesh::Mesh::ComponentType;
    MeshGeometry all;
    QList<QSSGMesh::AssetMeshSubset> subsets;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        QSSGMesh::AssetMeshSubset subset;
        subset.name = names.at(i);
        // Taken before the piece is appended, so it is the piece's first index in the joined list:
        // pieces of 36 and 24 indices get offsets 0 and 36.
        subset.offset = quint32(all.indices.size());
        subset.count = quint32(pieces[i].indices.size());
        // Entry 0 is attr_pos, so positions must stay first in the entries list below.
        subset.boundsPositionEntryIndex = 0;
        all.append(pieces[i]);
        subsets.append(subset);
    }
    QList<QSSGMesh::AssetVertexEntry> entries{entry("attr_pos", bytesOf(all.positions), Type::Float32, 3),
                                              entry("attr_norm", bytesOf(all.normals), Type::Float32, 3)};
    if (layout != u"colouredNoUv" && layout != u"plain")
        entries.append(entry("attr_uv0", bytesOf(all.uv0), Type::Float32, 2));
    if (layout == u"decal")
        entries.append(entry("attr_uv1", bytesOf(all.uv1), Type::Float32, 2));
    if (layout == u"coloured" || layout == u"colouredNoUv") {
        // The pieces' own data is not consulted for colour: each vertex gets opaque white.
        const QList<QVector4D> white(all.vertexCount(), QVector4D(1, 1, 1, 1));
        entries.append(entry("attr_color", bytesOf(white), Type::Float32, 4));
    }
    if (layout == u"skinned") {
        entries.append(entry("attr_joints", bytesOf(all.joints), Type::Int32, 4));
        entries.append(entry("attr_weights", bytesOf(all.weights), Type::Float32, 4));
    }
    const QSSGMesh::Mesh mesh = QSSGMesh::Mesh::fromAssetData(entries, bytesOf(all.indices), Type::UnsignedInt32, subsets);
    if (!mesh.isValid()) {
        *error = QStringLiteral("%1: no valid mesh").arg(path);
        return false;
    }
    QFile file(path);
    // A save result of 0 means that nothing was written; 1 is the id the mesh gets in the file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || mesh.save(&file, 1) == 0) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace MeshFileWriter
