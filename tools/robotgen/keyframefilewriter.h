#pragma once

#include "clipsampler.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Writes a keyframe file as Qt Quick Timeline's KeyframeGroup.keyframeSource reads it: one indefinite CBOR
// array of the format tag, its version, the value's metatype and the flattened keyframes (frame, easing,
// components), all numbers single-precision floats.
namespace KeyframeFileWriter {

QByteArray encode(const QString& property, const QList<Keyframe>& keyframes);
bool write(const QString& path, const QString& property, const QList<Keyframe>& keyframes, QString* error);

} // namespace KeyframeFileWriter
