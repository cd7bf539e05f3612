#pragma once

// A capture of one frame as the program's capture path leaves it: the frame written by the frame store
// into the capture's temporary folder, and the metadata that describes it.
#include "capturemodel.h"
#include "capturestorage.h"

#include <QCborArray>
#include <QCborMap>
#include <QFileInfo>
#include <QImage>
#include <QUuid>

// A capture of one frame, stored by the frame store as the editor's capture would be.
inline CaptureModel* storedFrameCapture(const QImage& image)
{
    auto* capture = new CaptureModel;
    const CaptureStorage::Result stored = CaptureStorage::storeFrame(
        image, capture->ensureTempFramesDir() + QStringLiteral("/0"), QSize(-1, -1), CaptureStorage::Options());
    if (stored.path.isEmpty())
        qFatal("The frame store wrote nothing: %s", qPrintable(stored.error));
    QCborMap frame;
    frame.insert(QStringLiteral("diskIndex"), 0);
    frame.insert(QStringLiteral("width"), image.width());
    frame.insert(QStringLiteral("height"), image.height());
    frame.insert(QStringLiteral("storageFileName"), QFileInfo(stored.path).fileName());
    frame.insert(QStringLiteral("storedWidth"), stored.storedSize.width());
    frame.insert(QStringLiteral("storedHeight"), stored.storedSize.height());
    frame.insert(QStringLiteral("storageFormat"), stored.format);
    QCborMap rect;
    rect.insert(QStringLiteral("x"), 0);
    rect.insert(QStringLiteral("y"), 0);
    rect.insert(QStringLiteral("width"), image.width());
    rect.insert(QStringLiteral("height"), image.height());
    QCborMap metadata;
    metadata.insert(QStringLiteral("version"), 2);
    metadata.insert(QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces));
    metadata.insert(QStringLiteral("frameData"), QCborArray{frame});
    metadata.insert(QStringLiteral("selectionMask"), rect);
    metadata.insert(QStringLiteral("currentSelection"), rect);
    capture->fromCbor(metadata);
    return capture;
}
