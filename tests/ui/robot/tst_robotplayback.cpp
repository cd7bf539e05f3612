#include "robotclips.h"

#include <QTest>

#include <cmath>

namespace {

// How far apart two rotations lie on the unit sphere of quaternions, a quaternion and its negation counting as one
// (the chord, which grows with the angle between them).
double distance(const QVector4D& a, const QVector4D& b)
{
    return std::min((a - b).length(), (a + b).length());
}

bool near(const QVector4D& a, const QVector4D& b, float tolerance)
{
    const QVector4D d = a - b;
    return std::max({std::abs(d.x()), std::abs(d.y()), std::abs(d.z()), std::abs(d.w())}) <= tolerance;
}

QString text(const QVector4D& v)
{
    return QStringLiteral("(%1, %2, %3, %4)").arg(v.x()).arg(v.y()).arg(v.z()).arg(v.w());
}

} // namespace

// The clips played by Qt Quick Timeline on the created scene: enabling a clip and setting its frame writes the
// keyframes' values to the targets, between keys on the shorter arc, held after a group's last key; each body
// clip starts on a pose of its own, as the callers sample it.
class RobotPlaybackTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void aKeysFrameShowsItsValue_data();
    void aKeysFrameShowsItsValue();
    void halfwayTurnsTheShorterWay_data();
    void halfwayTurnsTheShorterWay();
    void aGroupHoldsItsLastKeyToTheClipsEnd_data();
    void aGroupHoldsItsLastKeyToTheClipsEnd();
    void inlineGroupsHoldTheirValue();
    void bodyClipsStartOnPosesOfTheirOwn();

private:
    QVector4D show(const RobotClip& clip, const RobotClipGroup& group, double frame);
    // Rows of (clip, group, frame, key) over the file-backed groups; add gives the rows of one group.
    using RowAdder = std::function<void(const RobotClip&, int group, const RobotKeyframeFile&)>;
    void fileRows(const RowAdder& add);
    QVector4D keyValue(int clip, int group, int key) const;

    RobotClipScene m_scene;
    const QList<RobotClip>& m_clips = m_scene.clips;
};

void RobotPlaybackTest::initTestCase()
{
    QString error;
    QVERIFY2(m_scene.create(&error), qPrintable(error));
    QCOMPARE(m_clips.size(), 13);
}

void RobotPlaybackTest::init()
{
    for (const RobotClip& clip : std::as_const(m_clips))
        clip.timeline->setProperty("enabled", false);
}

QVector4D RobotPlaybackTest::show(const RobotClip& clip, const RobotClipGroup& group, double frame)
{
    clip.timeline->setProperty("enabled", true);
    clip.timeline->setProperty("currentFrame", frame);
    const QVector4D value = valueOf(group.target->property(group.property.toLatin1()));
    clip.timeline->setProperty("enabled", false);
    return value;
}

void RobotPlaybackTest::fileRows(const RowAdder& add)
{
    QTest::addColumn<int>("clip");
    QTest::addColumn<int>("group");
    QTest::addColumn<double>("frame");
    QTest::addColumn<int>("key");
    for (const RobotClip& clip : std::as_const(m_clips)) {
        for (qsizetype g = 0; g < clip.groups.size(); ++g) {
            if (!clip.groups[g].source.isEmpty())
                add(clip, int(g), *RobotKeyframeFile::read(clip.groups[g].source));
        }
    }
}

QVector4D RobotPlaybackTest::keyValue(int clip, int group, int key) const
{
    return RobotKeyframeFile::read(m_clips[clip].groups[group].source)->keys[key].value;
}

static QByteArray rowName(const RobotClip& clip, int group, const QString& what)
{
    return (clip.name + u' ' + QFileInfo(clip.groups[group].source).fileName() + u' ' + what).toUtf8();
}

void RobotPlaybackTest::aKeysFrameShowsItsValue_data()
{
    // The first, a middle and the last key of every file.
    fileRows([&](const RobotClip& clip, int group, const RobotKeyframeFile& file) {
        for (const qsizetype k : {qsizetype(0), file.keys.size() / 2, file.keys.size() - 1}) {
            QTest::newRow(rowName(clip, group, QStringLiteral("key %1").arg(k)).constData())
                << clip.number << group << double(file.keys[k].frame) << int(k);
        }
    });
}

void RobotPlaybackTest::aKeysFrameShowsItsValue()
{
    QFETCH(int, clip);
    QFETCH(int, group);
    QFETCH(double, frame);
    QFETCH(int, key);
    const QVector4D expected = keyValue(clip, group, key);
    const QVector4D shown = show(m_clips[clip], m_clips[clip].groups[group], frame);
    QVERIFY2(near(shown, expected, 1e-6f), qPrintable(text(shown) + QStringLiteral(" against ") + text(expected)));
}

void RobotPlaybackTest::halfwayTurnsTheShorterWay_data()
{
    // Every pair of rotation keys whose stored signs differ, and the middle pair of every other rotation file.
    fileRows([&](const RobotClip& clip, int group, const RobotKeyframeFile& file) {
        if (clip.groups[group].property != u"rotation")
            return;
        for (qsizetype k = 1; k < file.keys.size(); ++k) {
            const bool flip = QVector4D::dotProduct(file.keys[k - 1].value, file.keys[k].value) < 0;
            if (flip || k == file.keys.size() / 2) {
                QTest::newRow(rowName(clip, group, QStringLiteral("before key %1%2").arg(k).arg(flip ? " across a flip" : "")).constData())
                    << clip.number << group << (double(file.keys[k - 1].frame) + double(file.keys[k].frame)) / 2 << int(k);
            }
        }
    });
}

void RobotPlaybackTest::halfwayTurnsTheShorterWay()
{
    QFETCH(int, clip);
    QFETCH(int, group);
    QFETCH(double, frame);
    QFETCH(int, key);
    const QVector4D before = keyValue(clip, group, key - 1), after = keyValue(clip, group, key);
    const QVector4D shown = show(m_clips[clip], m_clips[clip].groups[group], frame);
    const double span = distance(before, after);
    const QByteArray values = (text(shown) + QStringLiteral(" between ") + text(before) + QStringLiteral(" and ") + text(after)).toUtf8();
    // Single-precision slerp rounds the angle of nearly equal keys coarsely, so the point along the arc is not
    // checked; the long way round would lie far from both keys.
    QVERIFY2(distance(shown, before) <= span + 1e-6 && distance(shown, after) <= span + 1e-6, values.constData());
}

void RobotPlaybackTest::aGroupHoldsItsLastKeyToTheClipsEnd_data()
{
    // Among them WalkCycle's head from 958.333 ms and Explaining's groups that end at 500 ms.
    fileRows([&](const RobotClip& clip, int group, const RobotKeyframeFile& file) {
        const double last = file.keys.last().frame;
        if (last + 1 >= clip.endFrame)
            return;
        for (const double frame : {(last + clip.endFrame) / 2, clip.endFrame}) {
            QTest::newRow(rowName(clip, group, QStringLiteral("at %1").arg(frame)).constData())
                << clip.number << group << frame << int(file.keys.size() - 1);
        }
    });
}

void RobotPlaybackTest::aGroupHoldsItsLastKeyToTheClipsEnd()
{
    aKeysFrameShowsItsValue();
}

void RobotPlaybackTest::inlineGroupsHoldTheirValue()
{
    int inlineGroups = 0;
    for (const RobotClip& clip : std::as_const(m_clips)) {
        for (const RobotClipGroup& group : clip.groups) {
            if (!group.source.isEmpty())
                continue;
            ++inlineGroups;
            const QList<QObject*> keyframes = listOf(group.group, "keyframes");
            QCOMPARE(keyframes.size(), 1);
            QCOMPARE(keyframes.first()->property("frame").toDouble(), 0.0);
            const QVector4D value = valueOf(keyframes.first()->property("value"));
            for (const double frame : {0.0, clip.endFrame / 2, clip.endFrame})
                QVERIFY2(near(show(clip, group, frame), value, 1e-6f), qPrintable(clip.name + u' ' + group.targetId));
        }
    }
    QCOMPARE(inlineGroups, 70);
}

void RobotPlaybackTest::bodyClipsStartOnPosesOfTheirOwn()
{
    // The callers' sampling: the targets of every body clip, each clip enabled at its start frame, read, disabled.
    QList<RobotClip> bodyClips;
    QList<QObject*> targets;
    for (const RobotClip& clip : std::as_const(m_clips)) {
        if (clip.name == u"Tummy Idle")
            continue;
        bodyClips.append(clip);
        for (const RobotClipGroup& group : clip.groups) {
            if (!targets.contains(group.target))
                targets.append(group.target);
        }
    }
    QCOMPARE(targets.size(), 39);
    QList<QList<QVector4D>> poses;
    for (const RobotClip& clip : std::as_const(bodyClips)) {
        clip.timeline->setProperty("enabled", true);
        clip.timeline->setProperty("currentFrame", clip.timeline->property("startFrame"));
        QList<QVector4D> pose;
        for (QObject* target : std::as_const(targets))
            pose.append(valueOf(target->property("rotation")));
        clip.timeline->setProperty("enabled", false);
        poses.append(pose);
    }
    const auto differ = [&](qsizetype a, qsizetype b) {
        for (qsizetype n = 0; n < targets.size(); ++n) {
            const QVector4D d = poses[a][n] - poses[b][n];
            if (std::abs(d.x()) + std::abs(d.y()) + std::abs(d.z()) + std::abs(d.w()) > 0.0001f)
                return true;
        }
        return false;
    };
    // The stash clips repeat the walk's, and WalkEnd starts where WalkCycle ends, which is where it starts.
    const QStringList alike = {QStringLiteral("[Action Stash]/WalkStart"), QStringLiteral("[Action Stash].001/WalkCycle"),
                               QStringLiteral("[Action Stash].001/WalkEnd"), QStringLiteral("WalkCycle/WalkEnd")};
    for (qsizetype a = 0; a < bodyClips.size(); ++a) {
        for (qsizetype b = a + 1; b < bodyClips.size(); ++b) {
            const QString pair = bodyClips[a].name + u'/' + bodyClips[b].name;
            QVERIFY2(differ(a, b) != alike.contains(pair), qPrintable(pair));
        }
    }
}

QTEST_MAIN(RobotPlaybackTest)
#include "tst_robotplayback.moc"
