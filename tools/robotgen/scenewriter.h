#pragma once

#include "robotdescription.h"

#include <QString>

// Writes the robot's scene component: the root's tier flags and map URLs, the textures, the materials
// with the skins among them, the armature with its bones, anchors and models, and the animation clips.
class SceneWriter
{
public:
    explicit SceneWriter(const RobotDescription& description);

    QString scene();

private:
    void writeTexture(const RobotTexture& texture);
    void writeMaterial(const RobotMaterial& material);
    void writeSkin(const QString& id);
    void writeNode(const RigNode& node, int depth);
    void writeModel(const RobotModel& model, int depth);
    void writeClip(const RobotClip& clip);
    void writeGroup(const RobotClip& clip, const ClipGroup& group, bool last);
    void writeTransform(const RigidTransform& transform, int depth);
    void line(int depth, const QString& text);

    const RobotDescription& m_description;
    QString m_text;
};
