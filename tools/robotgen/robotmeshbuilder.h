#pragma once

#include "meshgeometry.h"
#include "robotdescription.h"

// Builds each model's geometry in the space its mesh file uses, one piece per material slot: rigid parts in
// armature space (the model's transform undoes its bone's), parts placed about their own origin as they
// are, the skinned hands in the component's space in the bind pose.
class RobotMeshBuilder
{
public:
    explicit RobotMeshBuilder(const RobotDescription& description);

    QList<MeshGeometry> pieces(const RobotModel& model) const;

private:
    MeshGeometry part(const ModelPart& part) const;
    MeshGeometry decal(const ModelPart& part) const;
    MeshGeometry hand(const ModelPart& part) const;
    MeshGeometry handSegment(const RigNode& joint, const RigNode* parentJoint, const QVector3D& min,
                             const QVector3D& max) const;

    const RobotDescription& m_description;
};
