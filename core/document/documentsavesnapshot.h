#pragma once

#include <QCborMap>
#include <QImage>
#include <QList>
#include <QMap>
#include <QString>

// Everything one save writes, copied on the document's thread. Copies share data; no pixels or bytes
// are duplicated, and later edits of the document detach from it.
struct DocumentSaveSnapshot
{
    struct FrameFile
    {
        QString fileName;
        QString sourcePath;
    };

    QCborMap manifest;
    QCborMap captureData;
    QCborMap compositionData;
    QCborMap assetData;
    QList<FrameFile> frameFiles;
    // Keyed by each asset's stored file name, so the entries come out in that order.
    QMap<QString, QImage> assetImages;
    QImage thumbnail;
    // Frames the capture describes; a save that cannot write them all is refused.
    int frameCount = 0;
    bool hasCaptureData = false;
    bool hasAssetData = false;
    bool isValid = false;
    QString errorMessage;
};
