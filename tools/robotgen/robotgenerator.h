#pragma once

#include "robotdescription.h"

#include <QDir>

// Writes the robot's scene, its mesh files, its maps and its keyframe files into a folder, from the description alone.
class RobotGenerator
{
public:
    explicit RobotGenerator(const RobotDescription& description);

    bool generate(const QDir& folder, QString* error) const;

private:
    bool writeMeshes(const QDir& folder, QString* error) const;
    bool writeMaps(const QDir& folder, QString* error) const;
    bool writeKeyframes(const QDir& folder, QString* error) const;

    const RobotDescription& m_description;
};
