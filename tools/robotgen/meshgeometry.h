#pragma once

#include <QList>
#include <QMatrix3x3>
#include <QVector2D>
#include <QVector3D>
#include <QVector4D>

#include <array>

// Triangles with per-vertex normals, two texture coordinate sets and skin weights, in one space.
struct MeshGeometry
{
    QList<QVector3D> positions;
    QList<QVector3D> normals;
    QList<QVector2D> uv0;
    QList<QVector2D> uv1;
    QList<std::array<qint32, 4>> joints;
    QList<QVector4D> weights;
    QList<quint32> indices;

    qsizetype vertexCount() const { return positions.size(); }
    void addVertex(const QVector3D& position, const QVector3D& normal, const QVector2D& uv);
    void addTriangle(quint32 a, quint32 b, quint32 c);
    // Quads of a (columns + 1) x (rows + 1) vertex grid that starts at vertex first, row by row.
    void addGrid(quint32 first, int columns, int rows);
    void append(const MeshGeometry& other);

    // Applies position' = linear * position + offset, with normals through the inverse transpose.
    void transform(const QMatrix3x3& linear, const QVector3D& offset);
    // Scales and moves the geometry per axis so that its bounds become [min, max]; a flat axis is centred.
    void fitToBox(const QVector3D& min, const QVector3D& max);
    // Turns every triangle to wind counter-clockwise seen from the side its vertex normals face.
    void windCounterClockwise();
    QVector3D boundsMin() const;
    QVector3D boundsMax() const;
};
