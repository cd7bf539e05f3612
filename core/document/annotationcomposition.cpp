/*
 * Decides on which frames an annotation shows, and converts its composition settings to and from
 * CBOR. Reading replaces every setting, with defaults for absent keys, and keeps the fields it
 * doesn't know so that the next write can include them.
 */
#include "annotationcomposition.h"

#include "cborserializationutils.h"

#include <QCborArray>

#include <algorithm>

namespace {

int readInt(const QCborValue& value, int fallback)
{
    // The qualified name is needed: a plain readInt would call this helper again without end.
    return CborSerializationUtils::readInt(value, fallback).value_or(fallback);
}

}

bool AnnotationComposition::isVisibleOnFrame(int frameIndex) const
{
    if (!visible)
        return false;
    // No ranges means every frame. The test must come first, since any_of on an empty list is
    // false.
    return frameRanges.isEmpty()
        || std::any_of(frameRanges.cbegin(), frameRanges.cend(),
                       [frameIndex](const FrameRange& range) { return range.contains(frameIndex); });
}

QCborMap AnnotationComposition::toCbor() const
{
    QCborArray ranges;
    for (const FrameRange& range : frameRanges) {
        QCborMap rangeMap;
        rangeMap.insert(QStringLiteral("start"), range.start);
        rangeMap.insert(QStringLiteral("end"), range.end);
        ranges.append(rangeMap);
    }

    QCborMap map;
    map.insert(QStringLiteral("visible"), visible);
    map.insert(QStringLiteral("opacity"), opacity);
    map.insert(QStringLiteral("layer"), layer);
    map.insert(QStringLiteral("frameRanges"), ranges);
    map.insert(QStringLiteral("transform"), CborSerializationUtils::serializeTransform(transform));
    map.insert(QStringLiteral("flipX"), flipX);
    map.insert(QStringLiteral("flipY"), flipY);
    return unknownFields.over(map);
}

void AnnotationComposition::fromCbor(const QCborMap& map)
{
    // Only a stored false hides the annotation; a missing key or a number 0 leaves it visible.
    visible = !map.value(QStringLiteral("visible")).isFalse();

    opacity = CborSerializationUtils::readDouble(map.value(QStringLiteral("opacity")), 1.0).value_or(1.0);

    layer = readInt(map.value(QStringLiteral("layer")), 0);

    // Without this, a second read would append to the old ranges.
    frameRanges.clear();
    const QCborArray ranges = map.value(QStringLiteral("frameRanges")).toArray();
    for (const QCborValue& element : ranges) {
        const QCborMap rangeMap = element.toMap();
        // An element that isn't a map becomes the range 0 to -1. It still counts as an entry, so
        // the rule for an empty list no longer applies.
        frameRanges.append({readInt(rangeMap.value(QStringLiteral("start")), 0),
                            readInt(rangeMap.value(QStringLiteral("end")), -1)});
    }

    transform = CborSerializationUtils::deserializeTransform(map.value(QStringLiteral("transform")).toArray());
    // The default is the reverse of visible: only a stored true flips.
    flipX = map.value(QStringLiteral("flipX")).isTrue();
    flipY = map.value(QStringLiteral("flipY")).isTrue();
    // Compared with what the composition writes of its own, nothing kept from an earlier read.
    unknownFields = StoredFields();
    unknownFields = StoredFields::unknownIn(map, toCbor());
}
