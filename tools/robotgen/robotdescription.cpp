/*
 * Reads the robot's JSON file into plain lists and answers questions about the rig they form.
 * Loading fills the textures, materials, nodes and models first, then checks the references of the
 * models, and reads the clips last because they need the finished list of targets. Parts, nodes
 * and models refer to each other by name, while clips use ids. Rest transforms are stored relative
 * to the parent, and the space queries multiply them up the chain.
 */
#include "robotdescription.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>

namespace {

QVector3D vector3(const QJsonValue& value)
{
    // Missing entries read as 0.
    const QJsonArray a = value.toArray();
    return QVector3D(float(a.at(0).toDouble()), float(a.at(1).toDouble()), float(a.at(2).toDouble()));
}

RigNode rigNode(const QJsonObject& o)
{
    RigNode node;
    node.name = o.value(u"name").toString();
    node.id = o.value(u"id").toString();
    node.parent = o.value(u"parent").toString();
    // Joint 0 is a real index, so a node without a number must get -1 rather than the 0 that toInt
    // would return.
    node.joint = o.value(u"joint").isDouble() ? o.value(u"joint").toInt() : -1;
    const QJsonArray p = o.value(u"position").toArray();
    const QJsonArray q = o.value(u"rotation").toArray();
    for (int i = 0; i < 3; ++i)
        node.rest.translation[i] = p.at(i).toDouble();
    // Holds the sum of squares; the root is taken in the division below. A rotation given as (2,
    // 0, 0, 0) sums to 4 and is stored as (1, 0, 0, 0), the unit length that RigidTransform needs.
    double length = 0;
    for (int i = 0; i < 4; ++i)
        length += q.at(i).toDouble() * q.at(i).toDouble();
    for (int i = 0; i < 4; ++i)
        node.rest.rotation[i] = q.at(i).toDouble() / std::sqrt(length);
    return node;
}

RobotModel robotModel(const QJsonObject& o)
{
    RobotModel model;
    model.name = o.value(u"name").toString();
    model.id = o.value(u"id").toString();
    model.parent = o.value(u"parent").toString();
    model.mesh = o.value(u"mesh").toString();
    model.layout = o.value(u"layout").toString();
    model.skin = o.value(u"skin").toString();
    model.casts = o.value(u"casts").toBool();
    model.receivesWithTier = o.value(u"receives").toString() == u"tier";
    model.transform = o.value(u"transform").toString();
    const QJsonArray placement = o.value(u"placement").toObject().value(u"position").toArray();
    // Without a placement the model keeps its zero position, and entries past the third are
    // ignored.
    for (qsizetype i = 0; i < placement.size() && i < 3; ++i)
        model.placement[i] = placement.at(i).toDouble();
    for (const QJsonValue& m : o.value(u"materials").toArray())
        model.materials.append(m.toString());
    for (const QJsonValue& value : o.value(u"parts").toArray()) {
        // A copy, because take removes each key it reads. What is left after material, shape and
        // box are taken is exactly the shape's own settings, so options must be assigned last.
        QJsonObject p = value.toObject();
        ModelPart part;
        part.material = p.take(u"material").toString();
        part.shape = p.take(u"shape").toString();
        const QJsonArray box = p.take(u"box").toArray();
        part.min = vector3(box.at(0));
        part.max = vector3(box.at(1));
        part.options = p;
        model.parts.append(part);
    }
    return model;
}

} // namespace

std::optional<RobotDescription> RobotDescription::load(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    // Text that does not parse gives a null document, so this one check covers both broken JSON
    // and a file with another top-level value.
    if (!document.isObject()) {
        *error = QStringLiteral("%1 is no JSON object: %2").arg(path, parseError.errorString());
        return std::nullopt;
    }
    const QJsonObject root = document.object();
    RobotDescription d;
    for (const QJsonValue& v : root.value(u"urlProperties").toArray())
        d.urlProperties.append(v.toString());
    for (const QJsonValue& v : root.value(u"textures").toArray()) {
        const QJsonObject o = v.toObject();
        const QJsonArray size = o.value(u"size").toArray();
        // The whole object is kept as the recipe, so the painter can read further keys from it.
        d.textures.append({o.value(u"id").toString(), o.value(u"source").toString(), o.value(u"file").toString(),
                           QSize(size.at(0).toInt(), size.at(1).toInt()), o});
    }
    for (const QJsonValue& v : root.value(u"materials").toArray()) {
        const QJsonObject o = v.toObject();
        d.materials.append({o.value(u"name").toString(), o.value(u"id").toString(), o.value(u"blend").toBool(),
                            o.value(u"properties").toObject()});
    }
    d.skinsAfter = root.value(u"skinsAfter").toString();
    for (const QJsonValue& v : root.value(u"skins").toArray())
        d.skins.append(v.toObject().value(u"id").toString());
    // Nodes keep the file's order, which clipTargets passes on as the order of the clip groups.
    for (const QJsonValue& v : root.value(u"nodes").toArray())
        d.nodes.append(rigNode(v.toObject()));
    for (const QJsonValue& v : root.value(u"models").toArray())
        d.models.append(robotModel(v.toObject()));
    for (const QJsonValue& v : root.value(u"atlas").toArray())
        d.atlas.append(v.toObject());

    for (const RobotModel& model : d.models) {
        for (const ModelPart& part : model.parts) {
            // A part's material must exist in the table and also be one of its model's slots; a
            // known material without a slot is refused as well.
            if (!d.material(part.material) || !model.materials.contains(part.material)) {
                *error = QStringLiteral("%1: unknown material %2").arg(model.name, part.material);
                return std::nullopt;
            }
        }
        // A model may hang on a rig node or on another model, and the order of the models in the
        // file does not matter because all are read by now.
        if (!d.node(model.parent) && !d.model(model.parent)) {
            *error = QStringLiteral("%1: unknown parent %2").arg(model.name, model.parent);
            return std::nullopt;
        }
    }
    // Needs the nodes and models in place, since clipTargets builds the permitted ids from them.
    auto clips = RobotClip::load(root.value(u"clips").toArray(), d.clipTargets(), error);
    if (!clips)
        return std::nullopt;
    d.clips = *clips;
    return d;
}

const RigNode* RobotDescription::node(const QString& name) const
{
    const auto it = std::find_if(nodes.begin(), nodes.end(), [&](const RigNode& n) { return n.name == name; });
    // The first match wins. The pointer leads into the list and holds only while the list is
    // unchanged and the description lives; model and material work the same way.
    return it == nodes.end() ? nullptr : &*it;
}

const RobotModel* RobotDescription::model(const QString& name) const
{
    const auto it = std::find_if(models.begin(), models.end(), [&](const RobotModel& m) { return m.name == name; });
    return it == models.end() ? nullptr : &*it;
}

const RobotMaterial* RobotDescription::material(const QString& name) const
{
    const auto it = std::find_if(materials.begin(), materials.end(), [&](const RobotMaterial& m) { return m.name == name; });
    return it == materials.end() ? nullptr : &*it;
}

RigidTransform RobotDescription::armatureSpace(const QString& nodeName) const
{
    RigidTransform result;
    // Climbs from the node to its ancestors and puts each parent's transform on the left. The node
    // with an empty parent ends the loop before it is applied: for head under torso under the
    // armature the result is torso * head. An unknown name gives the identity.
    for (const RigNode* n = node(nodeName); n && !n->parent.isEmpty(); n = node(n->parent))
        result = n->rest * result;
    return result;
}

RigidTransform RobotDescription::componentSpace(const QString& nodeName) const
{
    RigidTransform result;
    // Goes one node further than armatureSpace: the same head gives armature * torso * head.
    // Looking up the empty parent name finds no node and ends the climb.
    for (const RigNode* n = node(nodeName); n; n = node(n->parent))
        result = n->rest * result;
    return result;
}

QList<const RigNode*> RobotDescription::joints() const
{
    QList<const RigNode*> result;
    for (const RigNode& n : nodes) {
        if (n.joint >= 0)
            result.append(&n);
    }
    // The file may list nodes in another order than the skins count their joints, so the order
    // comes from the joint index.
    std::sort(result.begin(), result.end(), [](const RigNode* a, const RigNode* b) { return a->joint < b->joint; });
    return result;
}

QStringList RobotDescription::clipTargets() const
{
    QStringList result;
    for (const RigNode& n : nodes)
        result.append(n.id);
    for (const RobotModel& m : models) {
        // Models placed in any other way are left out, so a clip that names one fails as an
        // unknown target.
        if (m.transform == u"own")
            result.append(m.id);
    }
    return result;
}
