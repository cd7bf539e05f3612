#pragma once

#include "capturestorage.h"
#include "encodedbundleentry.h"
#include "storedfields.h"
#include "ziparchive.h"

#include <QByteArray>
#include <QCborMap>
#include <QFuture>
#include <QImage>
#include <QSize>
#include <QList>
#include <QMap>
#include <QString>

#include <memory>

class BundlePieceCache;
class DocumentSaveCache;

// Everything one save writes, copied on the document's thread. Copies share data; no pixels or bytes
// are duplicated, and later edits of the document detach from it.
struct DocumentSaveSnapshot
{
    // A frame whose file is still being written (an image opened as a document is stored by a worker)
    // has no name or path yet: the writer waits for its write, off the document's thread, and takes the
    // file it wrote.
    struct FrameFile
    {
        QString fileName;
        QString sourcePath;
        QFuture<CaptureStorage::Result> pendingWrite;
    };

    QCborMap manifest;
    QCborMap captureData;
    // The annotation bundle; while it is empty, the writer makes it from annotationEntries.
    QCborMap compositionData;
    // The entries of the bundle's "annotations", in its order, each shared with the document.
    QList<std::shared_ptr<const EncodedBundleEntry>> annotationEntries;
    // The fields of the bundle the document read that this version does not know, written with the entries.
    StoredFields annotationBundleFields;
    // The deflated runs of the entries that the document's last save kept, and this save keeps in turn.
    std::shared_ptr<BundlePieceCache> annotationPieces;
    QCborMap assetData;
    QList<FrameFile> frameFiles;
    // Each asset's file bytes keyed by its stored file name, so the entries come out in that order.
    // Futures of assets still being encoded are waited for by the writer, off the document's thread.
    QMap<QString, QFuture<QByteArray>> assetFiles;
    QImage thumbnail;
    // The thumbnail's entry, made on the pool from the image from the moment the snapshot is taken;
    // canceled (as a future made empty is) where the writer makes it itself.
    QFuture<ZipArchive::PreparedEntry> thumbnailEntry;
    // Without a thumbnail image, the frame file the writer makes it from, off the document's thread.
    QString thumbnailFramePath;
    // The write of that frame's file while it is under way; the path is then known once it ends.
    QFuture<CaptureStorage::Result> thumbnailFrameWrite;
    QSize thumbnailFrameSize{-1, -1};
    // What the document's saves keep for the next one; without it, nothing is kept.
    std::shared_ptr<DocumentSaveCache> saveCache;
    // Frames the capture describes; a save that cannot write them all is refused.
    int frameCount = 0;
    bool hasCaptureData = false;
    bool hasAssetData = false;
    bool isValid = false;
    QString errorMessage;
};
