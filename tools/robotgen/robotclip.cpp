/*
 * Turns the JSON list of clips into checked clips whose file-backed groups each have a track. Each
 * entry is first read alone: its groups are parsed, checked and sorted, then its own key poses are
 * read. Once all entries are known, borrowed motion is copied in and groups without motion get a
 * constant track. Every failure stops the load with a message in error, which must point to a
 * string.
 */
#include "robotclip.h"

#include <QHash>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace {

// This order ranks the groups within a target, and the first letters, which must stay distinct,
// are the codes used in the group lists.
const QStringList properties = {QStringLiteral("position"), QStringLiteral("rotation"), QStringLiteral("scale")};

// "torso p r, head r" into groups, one per letter.
bool appendGroups(const QString& list, bool fromFile, QList<ClipGroup>* groups, QString* error)
{
    for (const QString& entry : list.split(u',', Qt::SkipEmptyParts)) {
        // The first word is the target and the rest are property letters: "torso p r" gives torso
        // position and torso rotation. A target without letters adds no group.
        const QStringList words = entry.split(u' ', Qt::SkipEmptyParts);
        for (qsizetype i = 1; i < words.size(); ++i) {
            const auto property = std::find_if(properties.begin(), properties.end(),
                                               [&](const QString& p) { return p.front() == words[i]; });
            // The length check comes first so that a longer word is reported as unknown.
            if (words[i].size() != 1 || property == properties.end()) {
                *error = QStringLiteral("unknown property %1 in \"%2\"").arg(words[i], entry);
                return false;
            }
            groups->append({words[0], *property, fromFile});
        }
    }
    return true;
}

std::optional<ClipTrack> readTrack(const QString& target, const QString& property, const QJsonArray& rows, QString* error)
{
    // The rows start empty, which the step check below uses to recognise the first key pose.
    ClipTrack result{target, property, {}};
    for (const QJsonValue& value : rows) {
        const QJsonArray row = value.toArray();
        // A value that is no array reads as an empty one and is caught here too.
        if (row.size() != 4) {
            *error = QStringLiteral("%1 %2: a key pose is a step and three values").arg(target, property);
            return std::nullopt;
        }
        const double step = row.at(0).toDouble();
        // Steps 0, 12, 24 pass, while 0, 12, 12 and 0, 1.5 fail. Because the steps strictly rise,
        // the last row is also the latest, which ClipTrack::lastStep relies on.
        if (step != int(step) || (result.rows.isEmpty() ? step != 0 : step <= result.rows.last()[0])) {
            *error = QStringLiteral("%1 %2: key poses start at step 0 and rise by whole steps").arg(target, property);
            return std::nullopt;
        }
        result.rows.append({step, row.at(1).toDouble(), row.at(2).toDouble(), row.at(3).toDouble()});
    }
    // Two rising steps from 0 also guarantee that the track ends later than step 0.
    if (result.rows.size() < 2) {
        *error = QStringLiteral("%1 %2: a track needs two key poses").arg(target, property);
        return std::nullopt;
    }
    return result;
}

// Takes every track the clip does not move itself from the named clip.
bool copyMotion(RobotClip* clip, const QList<RobotClip>& clips, const QString& from, QString* error)
{
    // The list searched also holds the clip being filled; load rules out a clip that names itself,
    // so the tracks read here are not the ones being appended to.
    const auto source = std::find_if(clips.cbegin(), clips.cend(), [&](const RobotClip& c) { return c.name == from; });
    if (source == clips.cend() || source->tracks.isEmpty()) {
        *error = QStringLiteral("%1: no clip %2 to take the motion from").arg(clip->name, from);
        return false;
    }
    for (const ClipTrack& t : source->tracks) {
        // The clip's own track wins over the source's track for the same target and property.
        if (!clip->track(t.target, t.property))
            clip->tracks.append(t);
    }
    return true;
}

// Every track drives a file-backed group; a file-backed group without one holds its rest value to the end of the
// clip's longest track.
bool completeTracks(RobotClip* clip, QString* error)
{
    int lastStep = 0;
    for (const ClipTrack& t : std::as_const(clip->tracks)) {
        // An inline group does not count as a match, since its keyframes stand in the scene and a
        // track leads to a file. This also holds for copied tracks, so a borrowing clip must list
        // every group it borrows as file-backed.
        const auto group = std::find_if(clip->groups.cbegin(), clip->groups.cend(), [&](const ClipGroup& g) {
            return g.target == t.target && g.property == t.property && g.fromFile;
        });
        if (group == clip->groups.cend()) {
            *error = QStringLiteral("%1: %2 %3 moves without a file-backed group").arg(clip->name, t.target, t.property);
            return false;
        }
        lastStep = std::max(lastStep, t.lastStep());
    }
    // Without any track there is no end step up to which the remaining groups could be held.
    if (lastStep == 0) {
        *error = QStringLiteral("%1: no motion gives the clip its length").arg(clip->name);
        return false;
    }
    for (const ClipGroup& g : std::as_const(clip->groups)) {
        if (g.fromFile && !clip->track(g.target, g.property)) {
            // Tracks hold offsets from the rest pose, so rest is 0 for position and rotation, but
            // factor 1 for scale. With a longest track of 24 steps, a still scale gets the rows 0,
            // 1, 1, 1 and 24, 1, 1, 1.
            const double rest = g.property == u"scale" ? 1 : 0;
            clip->tracks.append({g.target, g.property, {{0, rest, rest, rest}, {double(lastStep), rest, rest, rest}}});
        }
    }
    // Held tracks end at the latest step already found, so they cannot change this result. A
    // motion ending at step 10 lasts 416.67 ms and needs a stated length of 417.
    if (clip->endFrame() != clip->length) {
        *error = QStringLiteral("%1 is %2 ms long, its motion %3 ms").arg(clip->name).arg(clip->length).arg(clip->endFrame());
        return false;
    }
    return true;
}

} // namespace

float RobotClip::frameOfStep(int step)
{
    // Dividing before multiplying is part of the result: the other order can round differently in
    // single precision.
    const float seconds = float(step) / 24.0f;
    return seconds * 1000.0f;
}

int RobotClip::endFrame() const
{
    // A clip without tracks ends at 0.
    int lastStep = 0;
    for (const ClipTrack& t : tracks)
        lastStep = std::max(lastStep, t.lastStep());
    return int(std::ceil(frameOfStep(lastStep)));
}

const ClipTrack* RobotClip::track(const QString& target, const QString& property) const
{
    const auto it = std::find_if(tracks.begin(), tracks.end(),
                                 [&](const ClipTrack& t) { return t.target == target && t.property == property; });
    // The pointer leads into the track list and is good only until that list changes; callers that
    // append afterwards use it just as a yes or no.
    return it == tracks.end() ? nullptr : &*it;
}

QString RobotClip::keyframeFile(const QString& target, const QString& property) const
{
    // Clip 2 keeps the rotation of head in animations/head_rotation_2.qad. The number separates
    // clips that move the same property of the same target.
    return QStringLiteral("animations/%1_%2_%3.qad").arg(target, property).arg(number);
}

namespace {

// One clip's table entry, groups and own tracks; `number` is its place among the clips.
std::optional<RobotClip> readClip(const QJsonObject& o, qsizetype number, const QStringList& targetOrder, QString* error)
{
    RobotClip clip;
    clip.name = o.value(u"name").toString();
    clip.id = o.value(u"id").toString();
    // A missing number becomes -1, which can never equal a place in the list.
    clip.number = o.value(u"number").toInt(-1);
    clip.length = o.value(u"length").toInt();
    if (clip.number != number) {
        *error = QStringLiteral("clip %1 stands at %2, not at its number").arg(clip.name).arg(number);
        return std::nullopt;
    }
    if (!appendGroups(o.value(u"fromFiles").toString(), true, &clip.groups, error)
        || !appendGroups(o.value(u"inline").toString(), false, &clip.groups, error))
        return std::nullopt;
    // Each group is compared with those before it, so a pair repeated within one list or across
    // the file and inline lists is found. The target check also makes sure that the sort below
    // finds a rank for each group.
    for (qsizetype i = 0; i < clip.groups.size(); ++i) {
        const ClipGroup& group = clip.groups[i];
        if (!targetOrder.contains(group.target)) {
            *error = QStringLiteral("%1: unknown target %2").arg(clip.name, group.target);
            return std::nullopt;
        }
        for (qsizetype j = 0; j < i; ++j) {
            if (clip.groups[j].target == group.target && clip.groups[j].property == group.property) {
                *error = QStringLiteral("%1: %2 %3 listed twice").arg(clip.name, group.target, group.property);
                return std::nullopt;
            }
        }
    }
    std::stable_sort(clip.groups.begin(), clip.groups.end(), [&](const ClipGroup& a, const ClipGroup& b) {
        const auto rank = [&](const ClipGroup& g) {
            // Pairs compare by target first and property second. With torso before head in
            // targetOrder, "head r, torso r p" becomes torso position, torso rotation, head
            // rotation.
            return std::pair(targetOrder.indexOf(g.target), properties.indexOf(g.property));
        };
        return rank(a) < rank(b);
    });
    for (const QJsonValue& entry : o.value(u"motion").toArray()) {
        const QJsonObject m = entry.toObject();
        // One motion entry can name several targets, and each gets its own track with the same key
        // poses.
        for (const QString& target : m.value(u"targets").toString().split(u' ', Qt::SkipEmptyParts)) {
            for (const QString& property : properties) {
                if (!m.contains(property))
                    continue;
                // Tracks are appended as soon as they are read, so this also catches a target
                // named twice in the same entry.
                if (clip.track(target, property)) {
                    *error = QStringLiteral("%1: %2 %3 moves twice").arg(clip.name, target, property);
                    return std::nullopt;
                }
                const auto t = readTrack(target, property, m.value(property).toArray(), error);
                if (!t)
                    return std::nullopt;
                clip.tracks.append(*t);
            }
        }
    }
    return clip;
}

} // namespace

std::optional<QList<RobotClip>> RobotClip::load(const QJsonArray& clips, const QStringList& targetOrder, QString* error)
{
    QList<RobotClip> result;
    QHash<QString, QString> motionFrom;
    for (const QJsonValue& value : clips) {
        const QJsonObject o = value.toObject();
        // The size of the result so far is the place of this entry, so numbers must run 0, 1, 2
        // without gaps.
        const auto clip = readClip(o, result.size(), targetOrder, error);
        if (!clip)
            return std::nullopt;
        // Only noted here, because the source clip may come later in the list.
        if (o.contains(u"motionFrom"))
            motionFrom.insert(clip->name, o.value(u"motionFrom").toString());
        result.append(*clip);
    }

    // Clips with motion of their own first, so that a clip taking another's motion copies its finished tracks,
    // held ones included, and its files come out byte for byte the same.
    for (const bool derived : {false, true}) {
        for (RobotClip& clip : result) {
            if (motionFrom.contains(clip.name) != derived)
                continue;
            // Borrowing clips are finished in list order, so a chain could copy from a clip that
            // is not complete yet. This also rejects a clip that names itself.
            if (derived && motionFrom.contains(motionFrom.value(clip.name))) {
                *error = QStringLiteral("%1 takes its motion from a clip that takes its own from another").arg(clip.name);
                return std::nullopt;
            }
            if (derived && !copyMotion(&clip, result, motionFrom.value(clip.name), error))
                return std::nullopt;
            // Runs after the copy, so that borrowed tracks are checked against this clip's groups
            // and its stated length.
            if (!completeTracks(&clip, error))
                return std::nullopt;
        }
    }
    return result;
}
