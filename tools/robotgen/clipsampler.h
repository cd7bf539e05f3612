#pragma once

#include "robotclip.h"
#include "robotdescription.h"

#include <QList>

#include <array>

struct Keyframe
{
    float frame = 0; // milliseconds
    std::array<float, 4> value{}; // x, y, z; or scalar, x, y, z for rotations
};

// Turns a clip's key poses into keyframes on the grid of 24 steps per second: the poses ease into one another
// (cosine), rotations apply to the target's rest rotation and are stored with a non-negative scalar part,
// offsets add to its rest position. A track that never changes keeps only its first and last keyframe.
class ClipSampler
{
public:
    explicit ClipSampler(const RobotDescription& description);

    QList<Keyframe> keyframes(const ClipTrack& track) const;
    // The value an inline group holds: the target's rest value.
    Keyframe restValue(const QString& target, const QString& property) const;

    static int componentCount(const QString& property) { return property == u"rotation" ? 4 : 3; }

private:
    Keyframe pose(const QString& target, const QString& property, const std::array<double, 3>& values) const;
    RigidTransform rest(const QString& target) const;

    const RobotDescription& m_description;
};
