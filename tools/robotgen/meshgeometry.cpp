/*
 * Builds an indexed triangle mesh in parallel lists, where entry i of the positions, normals and
 * first texture coordinates belongs to vertex i. Vertices go in first and triangles then refer to
 * them by number, singly or as a grid. Whole pieces are merged by shifting their indices. Fitting
 * to a box measures the bounds and hands a scale and an offset to the general transform, which
 * changes positions and normals but leaves the winding to a separate step.
 */
#include "meshgeometry.h"

#include <algorithm>
#include <cmath>

// Fills only the three basic lists; uv1, joints and weights need one entry per vertex from the
// caller if the layout uses them.
void MeshGeometry::addVertex(const QVector3D& position, const QVector3D& normal, const QVector2D& uv)
{
    positions.append(position);
    normals.append(normal.normalized());
    uv0.append(uv);
}

void MeshGeometry::addTriangle(quint32 a, quint32 b, quint32 c)
{
    indices.append({a, b, c});
}

void MeshGeometry::addGrid(quint32 first, int columns, int rows)
{
    // A row has one vertex more than it has quads. With first 10, 2 columns and 1 row the stride
    // is 3, and the first quad becomes the triangles 10, 11, 14 and 10, 14, 13.
    const quint32 stride = quint32(columns) + 1;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const quint32 corner = first + quint32(row) * stride + quint32(column);
            addTriangle(corner, corner + 1, corner + stride + 1);
            addTriangle(corner, corner + stride + 1, corner + stride);
        }
    }
}

void MeshGeometry::append(const MeshGeometry& other)
{
    // Must be read before the positions grow, because it is the number that the other mesh's
    // vertex 0 gets here.
    const auto base = quint32(vertexCount());
    positions.append(other.positions);
    normals.append(other.normals);
    uv0.append(other.uv0);
    uv1.append(other.uv1);
    joints.append(other.joints);
    weights.append(other.weights);
    for (const quint32 index : other.indices)
        indices.append(base + index);
}

void MeshGeometry::transform(const QMatrix3x3& linear, const QVector3D& offset)
{
    const auto apply = [](const QMatrix3x3& m, const QVector3D& v) {
        return QVector3D(m(0, 0) * v.x() + m(0, 1) * v.y() + m(0, 2) * v.z(),
                         m(1, 0) * v.x() + m(1, 1) * v.y() + m(1, 2) * v.z(),
                         m(2, 0) * v.x() + m(2, 1) * v.y() + m(2, 2) * v.z());
    };
    // The cofactor matrix is the inverse transpose up to a positive factor for orientation-keeping maps.
    QMatrix3x3 cofactor;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            // Taking the next two rows and columns cyclically gives each cofactor its sign without
            // a separate factor. For a scale of (2, 1, 1) the diagonal becomes (1, 2, 2), so a
            // normal along (1, 1, 0) turns towards (1, 2, 0).
            const int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
            cofactor(r, c) = linear(r1, c1) * linear(r2, c2) - linear(r1, c2) * linear(r2, c1);
        }
    }
    for (qsizetype i = 0; i < vertexCount(); ++i) {
        positions[i] = apply(linear, positions[i]) + offset;
        normals[i] = apply(cofactor, normals[i]).normalized();
    }
}

void MeshGeometry::fitToBox(const QVector3D& min, const QVector3D& max)
{
    const QVector3D from = boundsMin(), to = boundsMax();
    // Starts as the identity, so setting the diagonal is enough.
    QMatrix3x3 scale;
    QVector3D offset;
    for (int axis = 0; axis < 3; ++axis) {
        const float extent = to[axis] - from[axis];
        // An axis running from 2 to 4 that must fill 0 to 1 gets scale 0.5 and offset -1. A flat
        // axis keeps scale 1, which avoids dividing by zero.
        const float s = extent > 1e-7f ? (max[axis] - min[axis]) / extent : 1.0f;
        scale(axis, axis) = s;
        offset[axis] = extent > 1e-7f ? min[axis] - from[axis] * s : (min[axis] + max[axis]) / 2 - from[axis];
    }
    transform(scale, offset);
}

void MeshGeometry::windCounterClockwise()
{
    for (qsizetype t = 0; t + 2 < indices.size(); t += 3) {
        const QVector3D a = positions[indices[t]], b = positions[indices[t + 1]], c = positions[indices[t + 2]];
        const QVector3D facing = normals[indices[t]] + normals[indices[t + 1]] + normals[indices[t + 2]];
        // The cross product points to the side from which a, b, c run counter-clockwise; if it
        // opposes the summed normals, swapping two corners reverses it. A zero product leaves the
        // triangle alone.
        if (QVector3D::dotProduct(QVector3D::crossProduct(b - a, c - a), facing) < 0)
            std::swap(indices[t + 1], indices[t + 2]);
    }
}

QVector3D MeshGeometry::boundsMin() const
{
    // An empty mesh returns this start value, plus infinity here and minus infinity in boundsMax.
    QVector3D result(INFINITY, INFINITY, INFINITY);
    for (const QVector3D& p : positions)
        result = QVector3D(std::min(result.x(), p.x()), std::min(result.y(), p.y()), std::min(result.z(), p.z()));
    return result;
}

QVector3D MeshGeometry::boundsMax() const
{
    QVector3D result(-INFINITY, -INFINITY, -INFINITY);
    for (const QVector3D& p : positions)
        result = QVector3D(std::max(result.x(), p.x()), std::max(result.y(), p.y()), std::max(result.z(), p.z()));
    return result;
}
