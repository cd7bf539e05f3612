#pragma once

#include "storedfields.h"

#include <QCborMap>
#include <QList>
#include <QTransform>

// One run of frames on which an annotation shows; an end of -1 means the run never ends.
struct FrameRange
{
    int start = 0;
    int end = -1;

    bool contains(int frameIndex) const { return frameIndex >= start && (end == -1 || frameIndex <= end); }

    friend bool operator==(const FrameRange& a, const FrameRange& b) { return a.start == b.start && a.end == b.end; }
};

// How one annotation is composed onto the capture: stacking, placement, mirroring and visibility.
struct AnnotationComposition
{
    bool visible = true;
    double opacity = 1.0;
    int layer = 0;
    QList<FrameRange> frameRanges; // empty: every frame
    QTransform transform; // local to canvas coordinates
    bool flipX = false;
    bool flipY = false;
    // The fields of the stored map that this version does not know, written back with it; no part of the
    // composition's value.
    StoredFields unknownFields;

    bool isVisibleOnFrame(int frameIndex) const;

    QCborMap toCbor() const;
    // Overwrites every field; a missing key or one of another kind takes its fixed fallback.
    void fromCbor(const QCborMap& map);

    friend bool operator==(const AnnotationComposition& a, const AnnotationComposition& b)
    {
        return a.visible == b.visible && a.opacity == b.opacity && a.layer == b.layer
            && a.frameRanges == b.frameRanges && a.transform == b.transform && a.flipX == b.flipX
            && a.flipY == b.flipY;
    }
};
