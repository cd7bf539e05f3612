/*
 * Generates the primitive surfaces, with normals and texture coordinates, as free functions that
 * share no state. The mesh builders lay down vertices in a fixed order and then add triangles that
 * refer to them by index, so the loops and the index arithmetic must change together. The outline
 * functions return counter-clockwise polygons for prism(), whose walls take their outward side
 * from that order. visor() differs from the other shapes in being built directly in its final box.
 */
#include "shapes.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

// Expects a unit normal: +z gives u = 0.5, +x gives 0.75, and the seam lies at -z. The clamp keeps
// rounding from pushing asin() out of its domain.
QVector2D sphericalUv(const QVector3D& n)
{
    return {float(0.5 + std::atan2(n.x(), n.z()) / (2 * M_PI)), float(0.5 + std::asin(std::clamp(n.y(), -1.0f, 1.0f)) / M_PI)};
}

// Spreads grid samples over a flat half-length core and a quarter-round of unit radius by arc length.
float blobCoordinate(float t, float core)
{
    // flat is the share of the half-length's samples spent on the core. For core 1 it is 1 / 2.571
    // = 0.389, so t = 0.5 gives 1 + 0.111 / 0.611 = 1.18, in the rounded part between 1 and 2. A
    // zero core has flat = 0 and must skip the division by it.
    const float flat = core / (core + float(M_PI_2));
    const float a = std::abs(t);
    const float value = a <= flat ? (flat > 0 ? core * a / flat : 0) : core + (a - flat) / (1 - flat);
    return t < 0 ? -value : value;
}

} // namespace

namespace Shapes {

MeshGeometry blob(const QVector3D& core, int grid)
{
    MeshGeometry mesh;
    for (int axis = 0; axis < 3; ++axis) {
        for (const float sign : {1.0f, -1.0f}) {
            const int b = (axis + 1) % 3, c = (axis + 2) % 3;
            const auto first = quint32(mesh.vertexCount());
            for (int j = 0; j <= grid; ++j) {
                for (int i = 0; i <= grid; ++i) {
                    QVector3D p;
                    p[axis] = sign * (core[axis] + 1);
                    // Mirroring this direction on the negative face keeps all six grids wound the
                    // same way as seen from outside.
                    p[b] = blobCoordinate(-1 + 2.0f * float(i) / float(grid), core[b]) * sign;
                    p[c] = blobCoordinate(-1 + 2.0f * float(j) / float(grid), core[c]);
                    // The nearest point of the inner box. p lies one unit beyond it along axis, so
                    // the difference is never zero; with a zero core the corner (1, 1, 1) moves to
                    // 0.577 on each axis.
                    QVector3D inner;
                    for (int k = 0; k < 3; ++k)
                        inner[k] = std::clamp(p[k], -core[k], core[k]);
                    const QVector3D n = (p - inner).normalized();
                    mesh.addVertex(inner + n, n, sphericalUv(n));
                }
            }
            mesh.addGrid(first, grid, grid);
        }
    }
    return mesh;
}

MeshGeometry torus(bool aboutZ, float minor, int rings, int sides)
{
    MeshGeometry mesh;
    const QVector3D up = aboutZ ? QVector3D(0, 0, 1) : QVector3D(0, 1, 0);
    // The last row and column repeat the first at texture coordinate 1, so the texture does not
    // run backwards across the seam.
    for (int j = 0; j <= sides; ++j) {
        const double phi = 2 * M_PI * j / sides;
        for (int i = 0; i <= rings; ++i) {
            const double theta = 2 * M_PI * i / rings;
            const QVector3D d = aboutZ ? QVector3D(float(std::cos(theta)), float(std::sin(theta)), 0)
                                       : QVector3D(float(std::cos(theta)), 0, float(-std::sin(theta)));
            const QVector3D n = d * float(std::cos(phi)) + up * float(std::sin(phi));
            mesh.addVertex(d + n * minor, n, QVector2D(float(i) / float(rings), float(j) / float(sides)));
        }
    }
    mesh.addGrid(0, rings, sides);
    return mesh;
}

// Expects counter-clockwise points without a repeated last one, as the modulo closes the loop.
// Without a hole, the fan needs every outline point to be visible from the origin; with one, the
// hole must stay inside the outline, below 0.86 for a gear.
MeshGeometry prism(const QPolygonF& outline, float hole)
{
    MeshGeometry mesh;
    const auto count = int(outline.size());
    const auto planarUv = [](const QPointF& p) { return QVector2D(float(0.5 + p.x() / 2), float(0.5 + p.y() / 2)); };
    // Caps: a fan around the centre, or a band to the hole's circle.
    for (const float z : {1.0f, -1.0f}) {
        const QVector3D normal(0, 0, z);
        const auto first = quint32(mesh.vertexCount());
        for (const QPointF& p : outline)
            mesh.addVertex(QVector3D(float(p.x()), float(p.y()), z), normal, planarUv(p));
        if (hole > 0) {
            for (int i = 0; i < count; ++i) {
                // Taking the outline point's own angle keeps the band's quads from twisting. The
                // inner vertex sits count places after its outer one.
                const double angle = std::atan2(outline[i].y(), outline[i].x());
                const QPointF inner(hole * std::cos(angle), hole * std::sin(angle));
                mesh.addVertex(QVector3D(float(inner.x()), float(inner.y()), z), normal, planarUv(inner));
            }
            for (int i = 0; i < count; ++i) {
                const auto a = first + quint32(i), b = first + quint32((i + 1) % count);
                mesh.addTriangle(a, b, b + quint32(count));
                mesh.addTriangle(a, b + quint32(count), a + quint32(count));
            }
        } else {
            const auto centre = quint32(mesh.vertexCount());
            mesh.addVertex(QVector3D(0, 0, z), normal, planarUv(QPointF(0, 0)));
            for (int i = 0; i < count; ++i)
                mesh.addTriangle(centre, first + quint32(i), first + quint32((i + 1) % count));
        }
    }
    // Walls, flat per edge: the outline's outward, the hole's inward.
    const auto wall = [&mesh](const QPointF& a, const QPointF& b, float outward) {
        const QVector3D edge(float(b.x() - a.x()), float(b.y() - a.y()), 0);
        // This is the right-hand side of the edge: going from (1, 0) to (0, 1) gives a normal
        // along (1, 1), away from the centre.
        const QVector3D normal = QVector3D(edge.y(), -edge.x(), 0).normalized() * outward;
        const auto first = quint32(mesh.vertexCount());
        for (const QPointF& p : {a, b}) {
            for (const float z : {-1.0f, 1.0f})
                mesh.addVertex(QVector3D(float(p.x()), float(p.y()), z), normal, QVector2D(float(p.x()), (z + 1) / 2));
        }
        mesh.addTriangle(first, first + 2, first + 3);
        mesh.addTriangle(first, first + 3, first + 1);
    };
    for (int i = 0; i < count; ++i)
        wall(outline[i], outline[(i + 1) % count], 1);
    if (hole > 0) {
        for (int i = 0; i < count; ++i) {
            const double a = 2 * M_PI * i / count, b = 2 * M_PI * (i + 1) / count;
            wall(QPointF(hole * std::cos(a), hole * std::sin(a)), QPointF(hole * std::cos(b), hole * std::sin(b)), -1);
        }
    }
    return mesh;
}

MeshGeometry sticker(int columns, int rows)
{
    MeshGeometry mesh;
    for (int j = 0; j <= rows; ++j) {
        for (int i = 0; i <= columns; ++i) {
            const float u = float(i) / float(columns), v = float(j) / float(rows);
            mesh.addVertex(QVector3D(2 * u - 1, 2 * v - 1, 0), QVector3D(0, 0, 1), QVector2D(u, v));
        }
    }
    mesh.addGrid(0, columns, rows);
    return mesh;
}

MeshGeometry visor(const QVector3D& min, const QVector3D& max, float thickness, int columns, int rows,
                   float faceAspect, QVector2D vRange)
{
    const float halfWidth = (max.x() - min.x()) / 2, centreX = (max.x() + min.x()) / 2;
    const float height = max.y() - min.y();
    // The bend takes the depth left after the thickness. With a depth of 0.3 and a thickness of
    // 0.1, sag is 0.2, so at the sides the front lies 0.1 above min.z and the back sheet exactly
    // at min.z.
    const float sag = max.z() - min.z() - thickness;
    const auto frontZ = [&](float x) { return max.z() - sag * (x * x) / (halfWidth * halfWidth); };
    const auto frontNormal = [&](float x) { return QVector3D(2 * sag * x / (halfWidth * halfWidth), 0, 1).normalized(); };
    // Arc length from the left edge, sampled finely enough for the texture's spacing.
    QList<float> xs, arc;
    float length = 0;
    for (int i = 0; i <= columns; ++i) {
        const float x = -halfWidth + 2 * halfWidth * float(i) / float(columns);
        if (i > 0)
            length += std::hypot(x - xs.last(), frontZ(x) - frontZ(xs.last()));
        xs.append(x);
        arc.append(length);
    }
    // The upper half of the texture covers a piece of front faceAspect times as wide as it is high.
    const float vSpan = vRange.y() - vRange.x();
    // The height spans vSpan, so half the texture is height / (2 * vSpan) high and faceAspect
    // times that wide. For length 1, height 1, faceAspect 2 and v from 0.5 to 1, uSpan is 0.5 and
    // u runs from 0.25 to 0.75.
    const float uSpan = length * vSpan * 2 / (faceAspect * height);
    MeshGeometry mesh;
    const auto sheet = [&](bool front) {
        const auto first = quint32(mesh.vertexCount());
        for (int j = 0; j <= rows; ++j) {
            const float t = float(j) / float(rows);
            for (int i = 0; i <= columns; ++i) {
                const float x = xs[i];
                const QVector3D n = frontNormal(x);
                const QVector3D surface(centreX + x, min.y() + height * t, frontZ(x));
                const float u = 0.5f + (arc[i] / length - 0.5f) * uSpan;
                if (front)
                    mesh.addVertex(surface, n, QVector2D(u, vRange.x() + vSpan * t));
                else
                    mesh.addVertex(surface - QVector3D(0, 0, thickness), -n, QVector2D(u, 0.05f + 0.4f * t));
            }
        }
        mesh.addGrid(first, columns, rows);
    };
    sheet(true);
    sheet(false);
    // The rim joins the two sheets: along the top and bottom edges and down the two sides.
    const auto strip = [&](const QList<QVector3D>& edge, const QList<QVector3D>& outward) {
        // edge and outward must be equally long, with at least two entries because of the division
        // by size - 1. The strip has vertices of its own, so its normals do not blend with those
        // of the sheets.
        const auto first = quint32(mesh.vertexCount());
        for (qsizetype i = 0; i < edge.size(); ++i) {
            mesh.addVertex(edge[i], outward[i], QVector2D(float(i) / float(edge.size() - 1), 0.0f));
            mesh.addVertex(edge[i] - QVector3D(0, 0, thickness), outward[i], QVector2D(float(i) / float(edge.size() - 1), 0.02f));
        }
        for (qsizetype i = 0; i + 1 < edge.size(); ++i) {
            const auto a = first + quint32(2 * i);
            mesh.addTriangle(a, a + 2, a + 3);
            mesh.addTriangle(a, a + 3, a + 1);
        }
    };
    for (const float y : {min.y(), max.y()}) {
        QList<QVector3D> edge, outward;
        for (const float x : xs) {
            edge.append(QVector3D(centreX + x, y, frontZ(x)));
            outward.append(QVector3D(0, y == max.y() ? 1 : -1, 0));
        }
        strip(edge, outward);
    }
    for (const float x : {-halfWidth, halfWidth}) {
        QList<QVector3D> edge, outward;
        const QVector3D n = frontNormal(x);
        // Perpendicular to n in the xz plane, this continues the curve past its end; the sign
        // turns it outward on the left side too.
        const QVector3D side = QVector3D(n.z(), 0, -n.x()) * (x > 0 ? 1.0f : -1.0f);
        for (int j = 0; j <= rows; ++j) {
            edge.append(QVector3D(centreX + x, min.y() + height * float(j) / float(rows), frontZ(x)));
            outward.append(side);
        }
        strip(edge, outward);
    }
    return mesh;
}

QPolygonF gearOutline(int teeth)
{
    QPolygonF outline;
    const int steps = teeth * 4;
    for (int i = 0; i < steps; ++i) {
        const double angle = 2 * M_PI * i / steps;
        // Four steps make a tooth: two on the outer circle and two in the gap at 0.86, with sloped
        // flanks between them.
        const double radius = (i % 4 == 0 || i % 4 == 1) ? 1.0 : 0.86;
        outline.append(QPointF(radius * std::cos(angle), radius * std::sin(angle)));
    }
    return outline;
}

// t = 0 is the cusp at y = (5 + 2) / 16 = 0.4375 and t = pi the lower tip at -15 / 16, while x
// stays between -1 and 1. Prepending gives prism() the counter-clockwise order it relies on.
QPolygonF heartOutline(int points)
{
    QPolygonF outline;
    for (int i = 0; i < points; ++i) {
        const double t = 2 * M_PI * i / points;
        const double x = 16 * std::pow(std::sin(t), 3);
        const double y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        // Clockwise from the top cusp as t grows, so reversed below; centred near the middle of the lobes.
        outline.prepend(QPointF(x / 16, (y + 2) / 16));
    }
    return outline;
}

QPolygonF discOutline(int points)
{
    QPolygonF outline;
    for (int i = 0; i < points; ++i) {
        const double angle = 2 * M_PI * i / points;
        outline.append(QPointF(std::cos(angle), std::sin(angle)));
    }
    return outline;
}

} // namespace Shapes
