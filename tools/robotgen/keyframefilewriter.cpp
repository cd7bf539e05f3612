/*
 * Flattens a list of keyframes into CBOR in memory and then stores the bytes in a file. The
 * property name decides how many components each key carries, and the header and the loop both
 * follow that one count.
 */
#include "keyframefilewriter.h"

#include <QCborStreamWriter>
#include <QEasingCurve>
#include <QFile>
#include <QMetaType>

namespace KeyframeFileWriter {

QByteArray encode(const QString& property, const QList<Keyframe>& keyframes)
{
    const int components = ClipSampler::componentCount(property);
    QByteArray data;
    QCborStreamWriter writer(&data);
    writer.startArray();
    writer.append(QLatin1String("QTimelineKeyframes"));
    writer.append(quint64(1));
    writer.append(quint64(components == 4 ? QMetaType::QQuaternion : QMetaType::QVector3D));
    writer.startArray();
    // Keys are not nested: a three-component key adds five entries in a row (frame, easing, three
    // values), so a reader needs the metatype above to find where the next one starts.
    for (const Keyframe& key : keyframes) {
        writer.append(key.frame);
        writer.append(quint64(QEasingCurve::Linear));
        for (int i = 0; i < components; ++i)
            writer.append(key.value[i]);
    }
    writer.endArray();
    writer.endArray();
    return data;
}

bool write(const QString& path, const QString& property, const QList<Keyframe>& keyframes, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(encode(property, keyframes)) < 0) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace KeyframeFileWriter
