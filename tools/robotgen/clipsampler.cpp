/*
 * Samples a clip track into one keyframe per step. keyframes() finds the two rows around each step
 * and eases between them, and pose() combines the result with the target's rest transform. The
 * description is held by reference and must outlive the sampler.
 */
#include "clipsampler.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Rotation about the x, then y, then z axis by the given degrees, applied z first (as Qt's Euler angles).
std::array<double, 4> fromEulerDegrees(const std::array<double, 3>& degrees)
{
    const auto half = [&](int axis) { return degrees[axis] * std::numbers::pi / 360; };
    RigidTransform x, y, z;
    x.rotation = {std::cos(half(0)), std::sin(half(0)), 0, 0};
    y.rotation = {std::cos(half(1)), 0, std::sin(half(1)), 0};
    z.rotation = {std::cos(half(2)), 0, 0, std::sin(half(2))};
    return (y * x * z).rotation;
}

} // namespace

ClipSampler::ClipSampler(const RobotDescription& description)
    : m_description(description)
{
}

// Nodes come before models, so a node wins a shared id. A model gives only its placement, and an
// unknown target a default transform.
RigidTransform ClipSampler::rest(const QString& target) const
{
    for (const RigNode& node : m_description.nodes) {
        if (node.id == target)
            return node.rest;
    }
    RigidTransform placed;
    for (const RobotModel& model : m_description.models) {
        if (model.id == target)
            placed.translation = model.placement;
    }
    return placed;
}

Keyframe ClipSampler::pose(const QString& target, const QString& property, const std::array<double, 3>& values) const
{
    const RigidTransform restTransform = rest(target);
    Keyframe key;
    if (property == u"rotation") {
        RigidTransform turn;
        turn.rotation = fromEulerDegrees(values);
        // With the rest rotation on the left, the turn happens in the target's own rest frame.
        std::array<double, 4> q = (restTransform * turn).rotation;
        const double length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
        // q and -q are the same rotation; one sign gives equal poses equal values.
        const double sign = q[0] < 0 ? -1 : 1;
        for (int i = 0; i < 4; ++i)
            key.value[i] = float(sign * q[i] / length) + 0.0f; // no negative zero
    } else if (property == u"position") {
        for (int i = 0; i < 3; ++i)
            key.value[i] = float(restTransform.translation[i] + values[i]);
    } else {
        // Scale is absolute: the rest transform plays no part.
        for (int i = 0; i < 3; ++i)
            key.value[i] = float(values[i]);
    }
    return key;
}

Keyframe ClipSampler::restValue(const QString& target, const QString& property) const
{
    const double none = property == u"scale" ? 1 : 0;
    return pose(target, property, {none, none, none});
}

QList<Keyframe> ClipSampler::keyframes(const ClipTrack& track) const
{
    QList<Keyframe> result;
    qsizetype row = 0;
    // Needs two or more rows with rising steps, the last no earlier than lastStep().
    for (int step = 0; step <= track.lastStep(); ++step) {
        while (track.rows[row + 1][0] < step)
            ++row;
        const auto& from = track.rows[row];
        const auto& to = track.rows[row + 1];
        // From 0 at step 0 to 10 at step 12, step 3 gives about 1.46 and step 6 gives 5.
        const double ease = (1 - std::cos(std::numbers::pi * (step - from[0]) / (to[0] - from[0]))) / 2;
        std::array<double, 3> values;
        for (int i = 0; i < 3; ++i)
            values[i] = step == to[0] ? to[i + 1] : from[i + 1] + (to[i + 1] - from[i + 1]) * ease;
        Keyframe key = pose(track.target, track.property, values);
        key.frame = RobotClip::frameOfStep(step);
        result.append(key);
    }
    const bool still = std::all_of(result.begin(), result.end(), [&](const Keyframe& k) { return k.value == result.first().value; });
    if (still)
        result.remove(1, result.size() - 2);
    return result;
}
