/*
 * Creates the robot scene once and checks the keyframe files its clips refer to. initTestCase()
 * fills m_scene, and the tests then walk from clip to group to file without changing anything. A
 * group with a source has its keys in a file; one without holds them inline, and the tests either
 * skip it or read its first keyframe object. Expected numbers and names are written out here, so
 * an intended change to the clips has to be made here too.
 */
#include "robotclips.h"
#include "robotinventory.h"

#include <QDir>
#include <QSet>
#include <QTest>

#include <cmath>

namespace {

// The grid's time of a step as the files store it: the single-precision quotient, then its product.
float frameOfStep(int step)
{
    // The files are compared with this by ==, so the order of operations matters: step * 1000 / 24
    // may round differently in the last bit. Step 24 gives exactly 1000, step 100 about 4166.67.
    const float seconds = float(step) / 24.0f;
    return seconds * 1000.0f;
}

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// How far two values lie apart, component by component; a rotation and its negation are the same.
float distance(const QVector4D& a, const QVector4D& b, bool rotation)
{
    // The largest difference of a single component, not the length of the difference. For (1, 0,
    // 0, 0) and (-1, 0, 0, 0) it is 2, but as rotations their sum is zero and the distance is 0.
    const auto largest = [](const QVector4D& d) { return std::max({std::abs(d.x()), std::abs(d.y()), std::abs(d.z()), std::abs(d.w())}); };
    return rotation ? std::min(largest(a - b), largest(a + b)) : largest(a - b);
}

} // namespace

// The clips' keyframe files as the created scene names them: each one CBOR item in the keyframe format on the
// 24-per-second grid, the clips' lengths, seams and copies as the callers rely on them.
class RobotKeyframesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void eachFileHoldsItsGroupsKeyframes_data();
    void eachFileHoldsItsGroupsKeyframes();
    void eachClipEndsOnItsLatestKey();
    void clipIdsFollowTheirNames();
    void theFolderHoldsOnlyTheNamedFiles();
    void clipsMeetAtTheirSeams_data();
    void clipsMeetAtTheirSeams();
    void walkEndStartsWhereWalkCycleEnds();
    void stashClipsCopyTheWalksFiles_data();
    void stashClipsCopyTheWalksFiles();
    void legsTurnThroughASignFlip();
    void tummyIdleBeatsAndTurnsTheGears();

private:
    // The name has to belong to a loaded clip, because the search result is dereferenced directly.
    const RobotClip& clip(const QString& name) const;
    // Gives a RobotKeyframeFile without keys when the clip has no file for the pair or the file
    // cannot be read.
    RobotKeyframeFile file(const QString& clipName, const QString& target, const QString& property) const;

    RobotClipScene m_scene;
    // A reference into m_scene, so it shows the clips once create() has filled them. It must stay
    // declared after m_scene, as members are initialised in that order.
    const QList<RobotClip>& m_clips = m_scene.clips;
};

void RobotKeyframesTest::initTestCase()
{
    QString error;
    QVERIFY2(m_scene.create(&error), qPrintable(error));
    QCOMPARE(m_clips.size(), 13);
}

const RobotClip& RobotKeyframesTest::clip(const QString& name) const
{
    return *std::find_if(m_clips.begin(), m_clips.end(), [&](const RobotClip& c) { return c.name == name; });
}

RobotKeyframeFile RobotKeyframesTest::file(const QString& clipName, const QString& target, const QString& property) const
{
    for (const RobotClipGroup& g : clip(clipName).groups) {
        if (g.targetId == target && g.property == property && !g.source.isEmpty())
            return RobotKeyframeFile::read(g.source).value_or(RobotKeyframeFile());
    }
    return {};
}

void RobotKeyframesTest::eachFileHoldsItsGroupsKeyframes_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("expectedName");
    QTest::addColumn<QString>("property");
    QTest::addColumn<double>("endFrame");
    for (const RobotClip& c : std::as_const(m_clips)) {
        for (const RobotClipGroup& g : c.groups) {
            if (!g.source.isEmpty()) {
                QTest::newRow(qPrintable(QFileInfo(g.source).fileName()))
                    << g.source << QStringLiteral("%1_%2_%3.qad").arg(g.targetId, g.property).arg(c.number) << g.property << c.endFrame;
            }
        }
    }
}

void RobotKeyframesTest::eachFileHoldsItsGroupsKeyframes()
{
    QFETCH(QString, source);
    QFETCH(QString, expectedName);
    QFETCH(QString, property);
    QFETCH(double, endFrame);
    QCOMPARE(source, robotFolder + QStringLiteral("animations/") + expectedName);
    const QByteArray data = contentsOf(source);
    const auto file = RobotKeyframeFile::parse(data);
    QVERIFY(file);
    const bool rotation = property == u"rotation";
    QCOMPARE(file->valueType, rotation ? 4117 : 4115);
    // A fixed 27 bytes plus a fixed size per key: two rotation keys make 27 + 52 = 79 bytes, two
    // others 27 + 42 = 69. The five extra bytes of a rotation key match one more single-precision
    // float in CBOR.
    QCOMPARE(data.size(), 27 + file->keys.size() * (rotation ? 26 : 21));
    QVERIFY(file->keys.size() >= 2);
    QCOMPARE(file->keys.first().frame, 0.0f);
    for (qsizetype i = 0; i < file->keys.size(); ++i) {
        const RobotKeyframeFile::Key& key = file->keys[i];
        QCOMPARE(key.easing, 0);
        // Finds the nearest step and then demands its exact time: a key near 1791.67 ms is step 43
        // and must equal frameOfStep(43) bit for bit.
        const int step = int(std::lround(key.frame * 24 / 1000));
        QVERIFY2(key.frame == frameOfStep(step), qPrintable(QString::number(key.frame, 'g', 9)));
        // Strictly rising, so no two keys share a time.
        if (i > 0)
            QVERIFY(key.frame > file->keys[i - 1].frame);
        if (rotation) {
            // Rotations must be unit quaternions up to a few single-precision roundings.
            QVERIFY2(std::abs(key.value.length() - 1) <= 3e-7f, qPrintable(QString::number(key.value.length() - 1)));
            // Of the two signs that mean the same rotation, the files keep the one with x, the
            // real part, not negative. This is decided key by key, so neighbouring keys can still
            // point opposite ways; legsTurnThroughASignFlip() looks for that.
            QVERIFY(key.value.x() >= 0);
        }
    }
    QVERIFY(file->keys.last().frame <= endFrame);
}

void RobotKeyframesTest::eachClipEndsOnItsLatestKey()
{
    for (const RobotClip& c : std::as_const(m_clips)) {
        float latest = 0;
        for (const RobotClipGroup& g : c.groups) {
            if (!g.source.isEmpty())
                latest = std::max(latest, RobotKeyframeFile::read(g.source)->keys.last().frame);
        }
        // The end is the latest key rounded up to a whole millisecond: a latest key at step 100,
        // 4166.67 ms, ends the clip at 4167. Rounding down would cut off the last key.
        QCOMPARE(c.endFrame, std::ceil(double(latest)));
    }
}

void RobotKeyframesTest::clipIdsFollowTheirNames()
{
    QStringList ids;
    // The QML id is not a property of the object, so it is looked up in the context that created
    // the scene.
    for (const RobotClip& c : std::as_const(m_clips))
        ids.append(qmlContext(m_scene.robot.get())->nameForObject(c.timeline));
    // Ids come from the clip names with the first letter lowered and other characters turned into
    // underscores: "Tummy Idle" becomes tummy_Idle. Comparing lists fixes the order of the clips
    // too.
    QCOMPARE(ids, QStringList({QStringLiteral("_Action_Stash__timeline"), QStringLiteral("_Action_Stash__001_timeline"),
                               QStringLiteral("idle_timeline"), QStringLiteral("wave_timeline"), QStringLiteral("walkStart_timeline"),
                               QStringLiteral("walkCycle_timeline"), QStringLiteral("walkEnd_timeline"),
                               QStringLiteral("explaining_timeline"), QStringLiteral("giggling_timeline"),
                               QStringLiteral("dancing_timeline"), QStringLiteral("pointing_timeline"),
                               QStringLiteral("thumbsUp_timeline"), QStringLiteral("tummy_Idle_timeline")}));
}

void RobotKeyframesTest::theFolderHoldsOnlyTheNamedFiles()
{
    QSet<QString> named;
    for (const RobotClip& c : std::as_const(m_clips)) {
        for (const RobotClipGroup& g : c.groups) {
            if (!g.source.isEmpty())
                named.insert(QFileInfo(g.source).fileName());
        }
    }
    // Names are collected in a set, so two groups sharing a file would lower this count.
    QCOMPARE(named.size(), 279);
    const QStringList files = QDir(robotFolder + QStringLiteral("animations")).entryList(QDir::Files);
    // Equal sets mean that no named file is missing and no unused one is left in the folder.
    QCOMPARE(QSet<QString>(files.begin(), files.end()), named);
}

void RobotKeyframesTest::clipsMeetAtTheirSeams_data()
{
    // The largest difference between a file's first and last value, over the clip's files.
    QTest::addColumn<QString>("clip");
    QTest::addColumn<float>("atMost");
    QTest::addColumn<float>("atLeast");
    // A limit of zero asks for bitwise-close seams: first and last values must compare equal.
    for (const char* name : {"Idle", "Dancing", "Pointing", "ThumbsUp", "Tummy Idle"})
        QTest::newRow(name) << QString::fromLatin1(name) << 0.0f << 0.0f;
    // These clips close up to rounding.
    for (const char* name : {"WalkCycle", "Giggling", "[Action Stash].001"})
        QTest::newRow(name) << QString::fromLatin1(name) << 4e-7f << 0.0f;
    // These lead from one pose to another, so at least one file has to end visibly away from its
    // start. The upper limit of 2.0 is only loose.
    for (const char* name : {"Wave", "WalkStart", "WalkEnd"})
        QTest::newRow(name) << QString::fromLatin1(name) << 2.0f << 0.05f;
}

void RobotKeyframesTest::clipsMeetAtTheirSeams()
{
    QFETCH(QString, clip);
    QFETCH(float, atMost);
    QFETCH(float, atLeast);
    float largest = 0;
    // The fetched clip name hides the method of the same name, hence this->.
    for (const RobotClipGroup& g : this->clip(clip).groups) {
        if (g.source.isEmpty())
            continue;
        const auto file = RobotKeyframeFile::read(g.source);
        // With a limit of zero the values are compared directly and any mismatch counts as 1.
        // distance() would be too lenient there, as it treats a rotation and its negation as
        // equal.
        const float d = atMost == 0 ? (file->keys.first().value == file->keys.last().value ? 0 : 1)
                                    : distance(file->keys.first().value, file->keys.last().value, g.property == u"rotation");
        largest = std::max(largest, d);
    }
    QVERIFY2(largest <= atMost && largest >= atLeast, qPrintable(QString::number(largest)));
}

void RobotKeyframesTest::walkEndStartsWhereWalkCycleEnds()
{
    // Counts the target and property pairs found in both clips. Without the count at the end, the
    // test would also pass if no pair matched.
    int shared = 0;
    for (const RobotClipGroup& end : clip(QStringLiteral("WalkEnd")).groups) {
        for (const RobotClipGroup& cycle : clip(QStringLiteral("WalkCycle")).groups) {
            if (cycle.targetId != end.targetId || cycle.property != end.property)
                continue;
            ++shared;
            // An inline group of the cycle holds the value its target shows when the cycle ends.
            const QVector4D cycleEnd = cycle.source.isEmpty() ? valueOf(listOf(cycle.group, "keyframes").first()->property("value"))
                                                              : RobotKeyframeFile::read(cycle.source)->keys.last().value;
            const QVector4D endStart = end.source.isEmpty() ? valueOf(listOf(end.group, "keyframes").first()->property("value"))
                                                            : RobotKeyframeFile::read(end.source)->keys.first().value;
            QVERIFY2(distance(cycleEnd, endStart, end.property == u"rotation") <= 5e-7f, qPrintable(end.targetId + u' ' + end.property));
        }
    }
    // WalkEnd moves every pair WalkCycle does.
    QCOMPARE(shared, 26);
}

void RobotKeyframesTest::stashClipsCopyTheWalksFiles_data()
{
    QTest::addColumn<QString>("stash");
    QTest::addColumn<QString>("walk");
    QTest::addColumn<int>("copies");
    QTest::addColumn<int>("files");
    // All 15 files of the second stash clip are copies, but only 15 of the 23 in the first; the
    // exact counts also catch a copy that appears where none was.
    QTest::newRow("[Action Stash]") << QStringLiteral("[Action Stash]") << QStringLiteral("WalkStart") << 15 << 23;
    QTest::newRow("[Action Stash].001") << QStringLiteral("[Action Stash].001") << QStringLiteral("WalkCycle") << 15 << 15;
}

void RobotKeyframesTest::stashClipsCopyTheWalksFiles()
{
    QFETCH(QString, stash);
    QFETCH(QString, walk);
    QFETCH(int, copies);
    QFETCH(int, files);
    // Lists each group's target and property in order and marks the inline ones, so equal lists
    // mean both clips are built alike.
    const auto pairs = [](const RobotClip& c) {
        QStringList result;
        for (const RobotClipGroup& g : c.groups)
            result.append(g.targetId + u' ' + g.property + (g.source.isEmpty() ? QStringLiteral(" inline") : QString()));
        return result;
    };
    const RobotClip& a = clip(stash);
    const RobotClip& b = clip(walk);
    QCOMPARE(pairs(a), pairs(b));
    int found = 0, same = 0;
    // Groups are matched by position, which the comparison above makes valid: where one clip has a
    // file, so does the other.
    for (qsizetype i = 0; i < a.groups.size(); ++i) {
        if (a.groups[i].source.isEmpty())
            continue;
        ++found;
        if (contentsOf(a.groups[i].source) == contentsOf(b.groups[i].source))
            ++same;
    }
    QCOMPARE(found, files);
    QCOMPARE(same, copies);
}

void RobotKeyframesTest::legsTurnThroughASignFlip()
{
    QStringList flipping;
    for (const RobotClip& c : std::as_const(m_clips)) {
        for (const RobotClipGroup& g : c.groups) {
            if (g.source.isEmpty() || g.property != u"rotation")
                continue;
            const auto keys = RobotKeyframeFile::read(g.source)->keys;
            for (qsizetype i = 1; i < keys.size(); ++i) {
                // A negative product means the keys lie on opposite sides although both have x >=
                // 0: (0.6, 0.8, 0, 0) and (0.6, -0.8, 0, 0) give 0.36 - 0.64 = -0.28. Code that
                // blends such keys has to allow for the sign.
                if (QVector4D::dotProduct(keys[i - 1].value, keys[i].value) < 0) {
                    flipping.append(g.targetId);
                    // One flip is enough for a group, but a target can still be listed once per
                    // clip.
                    break;
                }
            }
        }
    }
    QVERIFY2(flipping.contains(QStringLiteral("leg_L")) && flipping.contains(QStringLiteral("leg_R")), qPrintable(flipping.join(u' ')));
}

void RobotKeyframesTest::tummyIdleBeatsAndTurnsTheGears()
{
    const RobotKeyframeFile heart = file(QStringLiteral("Tummy Idle"), QStringLiteral("heart"), QStringLiteral("scale"));
    int peaks = 0;
    // Starts at the second key and stops before the last, since a peak needs a neighbour on both
    // sides. An empty file gives no peaks and fails the count.
    for (qsizetype i = 1; i + 1 < heart.keys.size(); ++i) {
        const QVector4D v = heart.keys[i].value;
        // The heart scales evenly on all three axes, up to one rounding.
        QVERIFY(std::abs(v.x() - v.y()) <= 1.2e-7f && std::abs(v.x() - v.z()) <= 1.2e-7f);
        if (v.x() > 1.1f && v.x() > heart.keys[i - 1].value.x() && v.x() > heart.keys[i + 1].value.x())
            ++peaks;
    }
    // A double beat four times a loop.
    QCOMPARE(peaks, 8);

    const RobotKeyframeFile gears = file(QStringLiteral("Tummy Idle"), QStringLiteral("belly_Gears"), QStringLiteral("rotation"));
    QCOMPARE(gears.keys.last().frame, frameOfStep(100));
    // The identity rotation, with the real part in x: the loop ends with the gears unturned.
    QCOMPARE(gears.keys.last().value, QVector4D(1, 0, 0, 0));
    float deepest = 0;
    for (const RobotKeyframeFile::Key& key : gears.keys) {
        // About the gears' own z axis, to the negative side only.
        QVERIFY(key.value.y() == 0 && key.value.z() == 0 && key.value.w() <= 0);
        // A quaternion holds half the angle, here with the cosine in x and the sine about z in w.
        // For x = 0.557 and w = -0.8305 the half angle is -56.15 degrees, so the gears stand at
        // -112.3.
        deepest = std::min(deepest, float(2 * std::atan2(key.value.w(), key.value.x()) * 180 / M_PI));
    }
    QVERIFY2(std::abs(deepest + 112.3f) < 0.01f, qPrintable(QString::number(deepest)));
}

QTEST_MAIN(RobotKeyframesTest)
#include "tst_robotkeyframes.moc"
