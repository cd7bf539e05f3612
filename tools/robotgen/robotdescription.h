#pragma once

#include "rigidtransform.h"
#include "robotclip.h"

#include <QJsonObject>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector3D>

#include <optional>

struct RigNode
{
    QString name;
    QString id;
    QString parent; // empty for the armature, which hangs on the scene's root
    int joint = -1; // index in the skins' joint lists, or -1
    RigidTransform rest;
};

struct ModelPart
{
    QString material;
    QString shape;
    QVector3D min;
    QVector3D max;
    QJsonObject options; // the shape's own settings
};

struct RobotModel
{
    QString name;
    QString id;
    QString parent;
    QString mesh;
    QString layout;
    QString skin;
    bool casts = false;
    bool receivesWithTier = false;
    QString transform; // "inverseParent", "sibling:<model>", "own" or "none"
    std::array<double, 3> placement{0, 0, 0}; // position in the parent's space, for "own"
    QStringList materials; // slot order
    QList<ModelPart> parts;
};

struct RobotMaterial
{
    QString name;
    QString id;
    bool blend = false;
    QJsonObject properties;
};

struct RobotTexture
{
    QString id;
    QString source; // the root's URL property
    QString file;
    QSize size;
    QJsonObject recipe;
};

// The robot as tools/robotgen/robot.json describes it.
class RobotDescription
{
public:
    static std::optional<RobotDescription> load(const QString& path, QString* error);

    QStringList urlProperties;
    QList<RobotTexture> textures;
    QList<RobotMaterial> materials;
    QString skinsAfter;
    QStringList skins;
    QList<RigNode> nodes;
    QList<RobotModel> models;
    QList<QJsonObject> atlas;
    QList<RobotClip> clips;

    const RigNode* node(const QString& name) const;
    const RobotModel* model(const QString& name) const;
    const RobotMaterial* material(const QString& name) const;
    // A node's rest transform in the armature's space, and in the space of the component (armature included).
    RigidTransform armatureSpace(const QString& nodeName) const;
    RigidTransform componentSpace(const QString& nodeName) const;
    QList<const RigNode*> joints() const;
    // The ids clips may move: the rig's nodes, then the models placed by their own transform.
    QStringList clipTargets() const;
};
