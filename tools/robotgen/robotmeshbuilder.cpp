/*
 * Turns the parts of a model description into triangle meshes grouped by material. pieces() sends
 * each part through part(), which takes a primitive from Shapes and fits it to the part's box, or
 * passes on to decal() or hand(). decal() calls part() again for another model's parts and keeps
 * what lies in its own box, while hand() joins skinned segments placed by the rig's rest pose.
 * Winding is settled last, on the merged pieces.
 */
#include "robotmeshbuilder.h"

#include "shapes.h"

#include <QJsonArray>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

QVector3D vector3(const QJsonValue& value, const QVector3D& fallback)
{
    const QJsonArray a = value.toArray();
    if (a.size() != 3)
        return fallback;
    return QVector3D(float(a.at(0).toDouble()), float(a.at(1).toDouble()), float(a.at(2).toDouble()));
}

QMatrix3x3 rotationMatrix(const RigidTransform& rotation)
{
    const auto m = rotation.matrix();
    QMatrix3x3 result;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            result(r, c) = float(m[r * 4 + c]);
    }
    return result;
}

// Builds a quaternion, scalar first: 90 degrees about z gives a half angle of 45 and {0.707, 0, 0,
// 0.707}. The axis may have any length but zero.
RigidTransform turnAbout(const QVector3D& axis, double degrees)
{
    RigidTransform t;
    const double half = qDegreesToRadians(degrees) / 2;
    const QVector3D n = axis.normalized();
    t.rotation = {std::cos(half), n.x() * std::sin(half), n.y() * std::sin(half), n.z() * std::sin(half)};
    return t;
}

} // namespace

RobotMeshBuilder::RobotMeshBuilder(const RobotDescription& description)
    : m_description(description)
{
}

// Result i belongs to model.materials[i], and a material without parts keeps an empty piece so
// that the indices line up. A part's material must be in that list, since indexOf() gives -1
// otherwise.
QList<MeshGeometry> RobotMeshBuilder::pieces(const RobotModel& model) const
{
    QList<MeshGeometry> result(model.materials.size());
    for (const ModelPart& p : model.parts)
        result[model.materials.indexOf(p.material)].append(part(p));
    for (MeshGeometry& piece : result)
        piece.windCounterClockwise();
    return result;
}

MeshGeometry RobotMeshBuilder::part(const ModelPart& part) const
{
    const QJsonObject& o = part.options;
    // Decals, hands and visors return early because their builders already size them to the box,
    // so tilt does not apply to them.
    if (part.shape == u"decal")
        return decal(part);
    if (part.shape == u"hand")
        return hand(part);
    if (part.shape == u"visor") {
        const QJsonArray v = o.value(u"v").toArray();
        return Shapes::visor(part.min, part.max, float(o.value(u"thickness").toDouble()), o.value(u"columns").toInt(),
                             o.value(u"rows").toInt(), float(o.value(u"faceAspect").toDouble()),
                             QVector2D(float(v.at(0).toDouble()), float(v.at(1).toDouble())));
    }
    MeshGeometry mesh;
    if (part.shape == u"blob") {
        mesh = Shapes::blob(vector3(o.value(u"core"), QVector3D()), o.value(u"grid").toInt(8));
    } else if (part.shape == u"torus") {
        mesh = Shapes::torus(o.value(u"axis").toString() == u"z", float(o.value(u"minor").toDouble()),
                             o.value(u"rings").toInt(24), o.value(u"sides").toInt(8));
    } else if (part.shape == u"prism") {
        // An outline other than gear or heart gives a disc. teeth doubles as the point count for
        // hearts and discs, while a gear takes four points a tooth, so 24 makes 96.
        const QString outline = o.value(u"outline").toString();
        const int count = o.value(u"teeth").toInt(24);
        mesh = Shapes::prism(outline == u"gear"    ? Shapes::gearOutline(count)
                             : outline == u"heart" ? Shapes::heartOutline(count)
                                                   : Shapes::discOutline(count),
                             float(o.value(u"hole").toDouble()));
    } else if (part.shape == u"sticker") {
        mesh = Shapes::sticker(o.value(u"columns").toInt(2), o.value(u"rows").toInt(2));
        // The sheet starts out facing +z. A normal of (1, 0, 0) gives the axis (0, 1, 0) and
        // acos(0) = 90 degrees, which carries +z onto +x.
        const QVector3D facing = vector3(o.value(u"normal"), QVector3D(0, 0, 1)).normalized();
        const QVector3D axis = QVector3D::crossProduct(QVector3D(0, 0, 1), facing);
        if (axis.length() > 1e-6f) {
            const double angle = qRadiansToDegrees(std::acos(std::clamp(double(facing.z()), -1.0, 1.0)));
            mesh.transform(rotationMatrix(turnAbout(axis, angle)), QVector3D());
        }
    }
    // Turned before the fit, so the box bounds the tilted shape rather than the upright one.
    if (o.contains(u"tilt"))
        mesh.transform(rotationMatrix(turnAbout(QVector3D(0, 0, 1), o.value(u"tilt").toDouble())), QVector3D());
    mesh.fitToBox(part.min, part.max);
    return mesh;
}

// The base option must name an existing model, and that model's own decals must not lead back to
// this one, or the recursion would not end.
MeshGeometry RobotMeshBuilder::decal(const ModelPart& part) const
{
    // A thin shell just above the base model's surfaces, kept where it lies within the decal's box.
    const RobotModel* base = m_description.model(part.options.value(u"base").toString());
    MeshGeometry surface;
    for (const ModelPart& p : base->parts)
        surface.append(this->part(p));
    const float lift = float(part.options.value(u"lift").toDouble(0.004));
    // Corners may overshoot the box by this much and are then clamped onto it, so triangles
    // crossing the border are squeezed to its edge instead of dropping out.
    const float margin = 0.05f;
    const auto inside = [&](const QVector3D& p, float grow) {
        for (int axis = 0; axis < 3; ++axis) {
            if (p[axis] < part.min[axis] - grow || p[axis] > part.max[axis] + grow)
                return false;
        }
        return true;
    };
    // Each quarter of the atlas holds one decal shell's front view.
    const int quadrant = part.options.value(u"atlas").toInt();
    // Quadrants 0 and 1 are the upper half, 2 and 3 the lower; odd ones lie on the right, so 3
    // starts at (0.5, 0).
    const QVector2D cornerUv(0.5f * float(quadrant % 2), quadrant < 2 ? 0.5f : 0.0f);
    MeshGeometry mesh;
    // Maps a surface vertex to its copy in the decal, -1 until first used, so shared corners stay
    // shared.
    QList<qint64> remap(surface.vertexCount(), -1);
    const auto placed = [&](quint32 from) {
        const QVector3D lifted = surface.positions[from] + surface.normals[from] * lift;
        QVector3D p;
        for (int axis = 0; axis < 3; ++axis)
            p[axis] = std::clamp(lifted[axis], part.min[axis], part.max[axis]);
        return p;
    };
    for (qsizetype t = 0; t + 2 < surface.indices.size(); t += 3) {
        const quint32 corners[3] = {surface.indices[t], surface.indices[t + 1], surface.indices[t + 2]};
        bool keep = true;
        for (const quint32 corner : corners)
            keep = keep && inside(surface.positions[corner] + surface.normals[corner] * lift, margin);
        // Clamping to the box flattens some triangles at its faces; those are left out.
        if (!keep || QVector3D::crossProduct(placed(corners[1]) - placed(corners[0]), placed(corners[2]) - placed(corners[0])).length() < 1e-7f)
            continue;
        for (const quint32 from : corners) {
            if (remap[from] < 0) {
                remap[from] = mesh.vertexCount();
                const QVector3D p = placed(from);
                const QVector2D front((p.x() - part.min.x()) / (part.max.x() - part.min.x()),
                                      (p.y() - part.min.y()) / (part.max.y() - part.min.y()));
                mesh.addVertex(p, surface.normals[from], cornerUv + front * 0.5f);
                // The angle about y puts +z at 0.5 and +x at 0.75, which scale to 8 and 12. The
                // append follows addVertex() so that uv1 keeps one entry per position.
                const float around = float(0.5 + std::atan2(p.x(), p.z()) / (2 * M_PI));
                mesh.uv1.append(QVector2D(around * 16, front.y()));
            }
            mesh.indices.append(quint32(remap[from]));
        }
    }
    return mesh;
}

// A null parentJoint marks the palm, which gets a finer grid and follows its own joint alone.
// Weights are worked out before the move to component space, since they depend on height along the
// segment's own y axis.
MeshGeometry RobotMeshBuilder::handSegment(const RigNode& joint, const RigNode* parentJoint, const QVector3D& min,
                                           const QVector3D& max) const
{
    // A finger segment or the palm in its joint's own frame, carried into the component's space at rest.
    MeshGeometry mesh = Shapes::blob(QVector3D(0.3f, 0.6f, 0.3f), parentJoint ? 3 : 5);
    mesh.fitToBox(min, max);
    const float length = max.y() - min.y();
    mesh.joints.reserve(mesh.vertexCount());
    for (const QVector3D& p : mesh.positions) {
        // The base of a finger segment bends with the joint before it.
        const float along = std::clamp((p.y() - min.y()) / (0.35f * length), 0.0f, 1.0f);
        const float own = parentJoint ? 0.5f + 0.5f * along * along * (3 - 2 * along) : 1.0f;
        if (own < 1.0f) {
            mesh.joints.append({joint.joint, parentJoint->joint, 0, 0});
            mesh.weights.append(QVector4D(own, 1 - own, 0, 0));
        } else {
            mesh.joints.append({joint.joint, 0, 0, 0});
            mesh.weights.append(QVector4D(1, 0, 0, 0));
        }
    }
    const RigidTransform rest = m_description.componentSpace(joint.name);
    mesh.transform(rotationMatrix(rest), QVector3D());
    for (QVector3D& p : mesh.positions)
        p += QVector3D(float(rest.translation[0]), float(rest.translation[1]), float(rest.translation[2]));
    return mesh;
}

MeshGeometry RobotMeshBuilder::hand(const ModelPart& part) const
{
    const QString side = part.options.value(u"side").toString();
    const RigNode* palm = m_description.node(QStringLiteral("Hand.") + side);
    MeshGeometry mesh = handSegment(*palm, nullptr, QVector3D(-0.02f, -0.025f, -0.06f), QVector3D(0.02f, 0.095f, 0.07f));
    for (const QString& finger : {QStringLiteral("Middle"), QStringLiteral("Pinky"), QStringLiteral("Pointer"), QStringLiteral("Thumb")}) {
        const RigNode* previous = palm;
        const float radius = finger == u"Pinky" ? 0.012f : 0.015f;
        for (int segment = 1; segment <= 3; ++segment) {
            const RigNode* joint = m_description.node(QStringLiteral("%1%2.%3").arg(finger).arg(segment).arg(side));
            const RigNode* next = m_description.node(QStringLiteral("%1%2.%3").arg(finger).arg(segment + 1).arg(side));
            // The next joint's y offset from this one is the segment's length; where there is no
            // next joint, the tip takes a fixed length.
            const float length = next ? float(next->rest.translation[1]) : 0.028f;
            // Half a radius is added at both ends so that neighbours overlap: with radius 0.015
            // and length 0.03, y runs from -0.0075 to 0.0375.
            mesh.append(handSegment(*joint, previous, QVector3D(-radius, -radius * 0.5f, -radius),
                                    QVector3D(radius, length + radius * 0.5f, radius)));
            previous = joint;
        }
    }
    // The rig's joints do not move with this fit, so the box has to match the hand's extent at
    // rest.
    mesh.fitToBox(part.min, part.max);
    return mesh;
}
