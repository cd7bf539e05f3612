/*
 * Loads the first mesh of a file through Qt Quick 3D's private mesh reader and unpacks its raw
 * buffers into lists that tests can compare. read() is the entry; the other methods only decode
 * the mesh it stored and change nothing. The private header ties this code to the Qt version it is
 * built with.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QVector2D>
#include <QVector3D>
#include <QtQuick3DUtils/private/qssgmesh_p.h>

#include <cstring>
#include <optional>

// A mesh file read back with Qt Quick 3D's own reader, and its vertex attributes by name.
struct RobotMeshFile
{
    QSSGMesh::Mesh mesh;
    quint32 fileVersion = 0;
    qsizetype meshCount = 0;

    static std::optional<RobotMeshFile> read(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        // The header lists the meshes in the file and where they start, so it has to be read
        // before any mesh data.
        const auto info = QSSGMesh::MeshInternal::readFileHeader(&file);
        if (!info.isValid() || info.meshEntries.isEmpty())
            return std::nullopt;
        RobotMeshFile result;
        // Only the first mesh is loaded below; the count lets a caller check that there is no
        // second one.
        result.meshCount = info.meshEntries.size();
        QSSGMesh::MeshInternal::MeshDataHeader header;
        QSSGMesh::MeshInternal::readMeshData(&file, info.meshEntries.first(), &result.mesh, &header);
        result.fileVersion = header.fileVersion;
        if (!result.mesh.isValid())
            return std::nullopt;
        return result;
    }

    quint32 vertexCount() const
    {
        const auto buffer = mesh.vertexBuffer();
        // A mesh without vertex data has stride 0, which must not reach the division.
        return buffer.stride ? quint32(buffer.data.size() / buffer.stride) : 0;
    }

    QList<quint32> indices() const
    {
        const QByteArray data = mesh.indexBuffer().data;
        // Indices are taken as 32-bit values: 36 bytes give 9. The copy length comes from the
        // result's size, so a remainder below four bytes is not copied.
        QList<quint32> result(data.size() / 4);
        std::memcpy(result.data(), data.constData(), size_t(result.size()) * 4);
        return result;
    }

    // The components of one attribute, count per vertex; empty when the mesh has no such attribute.
    template<typename T>
    QList<T> attribute(const QByteArray& name, int count) const
    {
        const auto buffer = mesh.vertexBuffer();
        for (const auto& entry : buffer.entries) {
            if (entry.name != name)
                continue;
            QList<T> result;
            for (quint32 v = 0; v < vertexCount(); ++v) {
                // Vertices are interleaved. With stride 32 and offset 12, float component 1 of
                // vertex 2 starts at byte 2 * 32 + 12 + 4 = 80. T and count must suit the stored
                // attribute, as the entry's own type is not consulted.
                const char* at = buffer.data.constData() + v * buffer.stride + entry.offset;
                for (int c = 0; c < count; ++c) {
                    T value;
                    // Copied bytewise because the address need not be aligned for T.
                    std::memcpy(&value, at + c * sizeof(T), sizeof(T));
                    result.append(value);
                }
            }
            return result;
        }
        return {};
    }

    QList<QVector3D> vectors3(const QByteArray& name) const
    {
        const QList<float> f = attribute<float>(name, 3);
        QList<QVector3D> result;
        for (qsizetype i = 0; i + 2 < f.size(); i += 3)
            result.append(QVector3D(f[i], f[i + 1], f[i + 2]));
        return result;
    }

    QList<QVector2D> vectors2(const QByteArray& name) const
    {
        const QList<float> f = attribute<float>(name, 2);
        QList<QVector2D> result;
        for (qsizetype i = 0; i + 1 < f.size(); i += 2)
            result.append(QVector2D(f[i], f[i + 1]));
        return result;
    }
};
