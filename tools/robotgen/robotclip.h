#pragma once

#include <QJsonArray>
#include <QList>
#include <QString>

#include <array>
#include <optional>

// One animated property of one target in a clip; the keyframes come from a file or stand inline.
struct ClipGroup
{
    QString target; // a node's or a model's id
    QString property; // "position", "rotation" or "scale"
    bool fromFile = false;
};

// Key poses of one property: each row is a step of the 24-per-second grid and three values (degrees about
// the target's own x, y and z for rotations, an offset from the rest position, or scale factors).
struct ClipTrack
{
    QString target;
    QString property;
    QList<std::array<double, 4>> rows;

    int lastStep() const { return int(rows.last()[0]); }
};

// A named animation clip as robot.json describes it: its place among the clips, its length in milliseconds,
// its groups in the scene's order (by target, position before rotation before scale) and the tracks of its
// file-backed groups.
struct RobotClip
{
    QString name;
    QString id;
    int number = 0;
    int length = 0;
    QList<ClipGroup> groups;
    QList<ClipTrack> tracks;

    // The time of a grid step in milliseconds, in single precision as the keyframe files store it.
    static float frameOfStep(int step);
    // The clip's length as its data gives it: the latest last keyframe, rounded up to a millisecond.
    int endFrame() const;
    const ClipTrack* track(const QString& target, const QString& property) const;
    // The keyframe file of one of its groups, relative to the scene.
    QString keyframeFile(const QString& target, const QString& property) const;

    // Reads the "clips" list; targets are ordered by their place in targetOrder.
    static std::optional<QList<RobotClip>> load(const QJsonArray& clips, const QStringList& targetOrder, QString* error);
};
