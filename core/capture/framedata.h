#pragma once

#include "capturestorage.h"
#include "frameinputevent.h"
#include "storedfields.h"

#include <QFuture>
#include <QSize>
#include <QString>

// One captured frame. The pixels live in a file of the capture's frames folder, never in the record.
struct FrameData
{
    QSize size{-1, -1}; // native pixels as grabbed; (-1, -1) when unknown
    qint64 timestamp = 0; // ms since the Unix epoch
    FrameInputEvent inputEvent;
    int diskIndex = -1; // number of the frame's file in the frames folder; -1 without an image
    QString storageFileName;
    QSize storedSize{-1, -1};
    QString storageFormat; // "webp" or "png" once stored
    QString storageQuality; // "lossy" or "lossless" once stored
    // A default future (finished and cancelled) means no write is known.
    QFuture<CaptureStorage::Result> pendingWrite;
    // The fields of the frame's stored record that this version does not know, written back with it.
    StoredFields unknownFields;

    // A failed grab has a negative size and disk index.
    bool isValid() const { return size.width() >= 0 && size.height() >= 0 && diskIndex >= 0; }
};
