#pragma once

#include "capturestorage.h"
#include "framedata.h"

#include <QFuture>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QVariantMap>

#include <memory>

class QTemporaryDir;

// Gives every confirmed frame its final stored file on the frame store's pool: frames written during the
// capture adopt that write, the others are re-encoded under "stored_<diskIndex>". Touches no model state.
class StoragePreparation
{
public:
    struct FrameJob
    {
        FrameData frame;
        QString sourcePath; // the frame's file when the job was made; may be empty
        bool isCurrent = false;
    };

    struct FrameResult
    {
        FrameData frame;
        QString note; // a warning for the log, usually empty
        QImage image; // the current frame read back as stored, or null
        CaptureStorage::Result result;
    };

    struct StoredFrames
    {
        QList<FrameData> frames; // job order
        QImage currentImage;
        QList<QString> warnings;
        QList<CaptureStorage::Result> results; // job order
    };

    static QFuture<StoredFrames> run(const QList<FrameJob>& jobs, const std::shared_ptr<QTemporaryDir>& folder,
                                     const QSize& targetSize, const CaptureStorage::Options& options);
    static FrameResult storeFrame(const FrameJob& job, const QString& folder, const QSize& targetSize,
                                  const CaptureStorage::Options& options);
    // Encodes a frame stored as a quick PNG (the job's source) as the options ask, into a file of its own
    // beside it ("<diskIndex>.webp"), on the frame store's pool. The PNG stays: a save may be reading it.
    // Without a new file the result names none and carries a note.
    static QFuture<FrameResult> encodeAsAsked(const FrameJob& job, const std::shared_ptr<QTemporaryDir>& folder,
                                              const CaptureStorage::Options& options);
    // The properties of the "capture_storage_completed" event.
    static QVariantMap statistics(const StoredFrames& stored, const CaptureStorage::Options& options,
                                  qint64 finalizationMs);
};
