#pragma once

#include <QFile>
#include <QList>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlComponent>
#include <QQmlListReference>
#include <QQuaternion>
#include <QString>
#include <QUrl>
#include <QVector4D>
#include <QtEndian>

#include <cstring>
#include <memory>
#include <optional>

// A keyframe file read back by its byte layout: the framing, the value type and each keyframe's frame, easing
// and components. Anything else in the file makes it unreadable.
struct RobotKeyframeFile
{
    struct Key
    {
        float frame = 0;
        int easing = 0;
        QVector4D value; // x, y, z (w unused); or scalar, x, y, z
    };

    int valueType = 0;
    int components = 0;
    QList<Key> keys;

    static std::optional<RobotKeyframeFile> parse(const QByteArray& data)
    {
        static const QByteArray header = QByteArray("\x9f\x72QTimelineKeyframes\x01\x19", 22);
        if (!data.startsWith(header) || data.size() < 27 || data.at(24) != '\x9f' || !data.endsWith("\xff\xff"))
            return std::nullopt;
        RobotKeyframeFile file;
        file.valueType = qFromBigEndian<quint16>(data.constData() + 22);
        file.components = file.valueType == QMetaType::QQuaternion ? 4 : file.valueType == QMetaType::QVector3D ? 3 : 0;
        if (file.components == 0)
            return std::nullopt;
        const qsizetype keySize = 5 + 1 + 5 * file.components;
        if ((data.size() - 27) % keySize != 0)
            return std::nullopt;
        const auto floatAt = [&](qsizetype at, float* value) {
            if (data.at(at) != '\xfa')
                return false;
            const quint32 bits = qFromBigEndian<quint32>(data.constData() + at + 1);
            std::memcpy(value, &bits, sizeof bits);
            return true;
        };
        for (qsizetype at = 25; at + 2 < data.size(); at += keySize) {
            Key key;
            const auto easing = quint8(data.at(at + 5));
            if (!floatAt(at, &key.frame) || easing > 0x17)
                return std::nullopt;
            key.easing = easing;
            for (int i = 0; i < file.components; ++i) {
                float component = 0;
                if (!floatAt(at + 6 + 5 * i, &component))
                    return std::nullopt;
                key.value[i] = component;
            }
            file.keys.append(key);
        }
        return file;
    }

    static std::optional<RobotKeyframeFile> read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? parse(file.readAll()) : std::nullopt;
    }
};

// One keyframe group of a clip as the created scene holds it.
struct RobotClipGroup
{
    QObject* group = nullptr;
    QObject* target = nullptr;
    QString targetId;
    QString property;
    QString source; // the keyframe file's path in the resources, empty for an inline group
};

struct RobotClip
{
    QObject* timeline = nullptr;
    QString name;
    int number = 0;
    double endFrame = 0;
    QList<RobotClipGroup> groups;
};

inline QList<QObject*> listOf(QObject* object, const char* property)
{
    QList<QObject*> result;
    QQmlListReference list(object, property);
    for (qsizetype i = 0; i < list.count(); ++i) {
        // Qt 6.4 lists each object of a node's data twice.
        if (!result.contains(list.at(i)))
            result.append(list.at(i));
    }
    return result;
}

// The clips as their callers find them: entries of the root's data with both an animations and a startFrame.
inline QList<RobotClip> robotClips(QObject* robot)
{
    QList<RobotClip> clips;
    for (QObject* entry : listOf(robot, "data")) {
        if (!entry->property("animations").isValid() || !entry->property("startFrame").isValid())
            continue;
        RobotClip clip{entry, entry->objectName(), int(clips.size()), entry->property("endFrame").toDouble(), {}};
        for (QObject* group : listOf(entry, "keyframeGroups")) {
            QObject* target = group->property("target").value<QObject*>();
            const QUrl source = group->property("keyframeSource").toUrl();
            clip.groups.append({group, target, qmlContext(robot)->nameForObject(target), group->property("property").toString(),
                                source.isEmpty() ? QString() : QLatin1Char(':') + qmlContext(group)->resolvedUrl(source).path()});
        }
        clips.append(clip);
    }
    return clips;
}

// The scene created from the module's resources, with its clips.
struct RobotClipScene
{
    QQmlEngine engine;
    std::unique_ptr<QObject> robot;
    QList<RobotClip> clips;

    bool create(QString* error)
    {
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/com/orvendale/components/ui/robot/Robot.qml")));
        robot.reset(component.create());
        *error = component.errorString();
        if (robot)
            clips = robotClips(robot.get());
        return robot != nullptr;
    }
};

inline QVector4D valueOf(const QVariant& value)
{
    if (value.metaType().id() == QMetaType::QQuaternion) {
        const QQuaternion q = value.value<QQuaternion>();
        return QVector4D(q.scalar(), q.x(), q.y(), q.z());
    }
    return QVector4D(value.value<QVector3D>(), 0);
}
