/*
 * Turns captured frames into stored files on the CaptureStorage worker pool and gathers what
 * became of them. run() sends each job through storeFrame(), which takes over the source PNG,
 * waits for a write already under way or encodes the frame itself, and then folds the outcomes
 * into one StoredFrames in job order. encodeAsAsked() is a separate pass over one quickly written
 * frame, encoding it again with the requested options. A failure travels as a note beside a frame
 * whose storage fields are unchanged, so callers still get a frame for every job. statistics()
 * sums up the gathered results.
 */
#include "storagepreparation.h"

#include "analyticsevents.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtConcurrent>

#include <algorithm>

namespace {

const QString kKeepingOriginal = QStringLiteral("; keeping original PNG");
const QString kKeepingQuick = QStringLiteral("; keeping the quick PNG");

bool isPng(const CaptureStorage::Options& options)
{
    return options.format == QLatin1String("png");
}

// Waits on a copy because waitForFinished() is not const; both handles share one state. A write
// that was canceled or ended empty has no result to read, so it becomes a Result with an error and
// no path, which storeFrame() handles like any other failure.
CaptureStorage::Result writeResult(const QFuture<CaptureStorage::Result>& write)
{
    QFuture<CaptureStorage::Result>(write).waitForFinished();
    if (write.resultCount() > 0)
        return write.result();
    CaptureStorage::Result failed;
    failed.error = QStringLiteral("Capture frame write ended without a result");
    return failed;
}

// The frame names the file just stored as its own.
void takeStoredFile(StoragePreparation::FrameResult& out)
{
    // Only the bare name is kept, without its folder. A name set here also makes storeFrame() skip
    // the frame from then on.
    out.frame.storageFileName = QFileInfo(out.result.path).fileName();
    out.frame.storedSize = out.result.storedSize;
    out.frame.storageFormat = out.result.format;
    out.frame.storageQuality = out.result.mode;
}

}

// Runs on a pool thread and works on its own copy of the job's frame. Without a folder, or for a
// frame that already names a stored file, that copy comes back as it was, with no note.
StoragePreparation::FrameResult StoragePreparation::storeFrame(const FrameJob& job, const QString& folder,
                                                               const QSize& targetSize,
                                                               const CaptureStorage::Options& options)
{
    FrameResult out;
    out.frame = job.frame;
    if (folder.isEmpty() || !job.frame.storageFileName.isEmpty())
        return out;

    // A default-constructed QFuture reports itself canceled, so this holds only for a frame whose
    // write was really started and not canceled.
    const bool written = !job.frame.pendingWrite.isCanceled();
    bool keepSource = false;
    // An adopted source or a re-encode leaves the frame on its capture-time PNG when it fails.
    bool fallsBackToOriginal = false;
    if (isPng(options) && !written && options.keepOriginalResolution) {
        out.result.path = job.sourcePath;
        out.result.storedSize = job.frame.size;
        out.result.fileBytes = job.sourcePath.isEmpty() ? 0 : QFileInfo(job.sourcePath).size();
        keepSource = true;
        fallsBackToOriginal = true;
    } else if (written) {
        // Blocks this worker until the write ends. Neither targetSize nor the folder plays a part
        // here: the file is taken as that write left it.
        out.result = writeResult(job.frame.pendingWrite);
        keepSource = isPng(options) && options.keepOriginalResolution;
    } else {
        // The disk index keeps names apart, so jobs running side by side need distinct indices.
        out.result = CaptureStorage::storeFrame(job.sourcePath,
                                                folder + QStringLiteral("/stored_%1").arg(job.frame.diskIndex),
                                                targetSize, options);
        fallsBackToOriginal = true;
    }

    // An empty path is the sign of failure. The frame still holds its pendingWrite and earlier
    // storage fields here, since both change only below.
    if (out.result.path.isEmpty()) {
        out.note = fallsBackToOriginal ? out.result.error + kKeepingOriginal : out.result.error;
        return out;
    }

    // Back to the default, canceled state: the write has been consumed, and nobody should wait for
    // it again.
    out.frame.pendingWrite = QFuture<CaptureStorage::Result>();
    if (!keepSource)
        takeStoredFile(out);
    // A lossy or downscaled current frame is shown exactly as stored, at its captured size.
    if (job.isCurrent && (out.result.mode == QLatin1String("lossy") || !options.keepOriginalResolution))
        out.image = CaptureStorage::readFrame(out.result.path, job.frame.size);
    return out;
}

// The task captures the shared folder handle by value, so the directory outlives the caller's own
// handle until the encode is done.
QFuture<StoragePreparation::FrameResult> StoragePreparation::encodeAsAsked(const FrameJob& job,
                                                                            const std::shared_ptr<QTemporaryDir>& folder,
                                                                            const CaptureStorage::Options& options)
{
    CaptureStorage::Options asked = options;
    asked.quickFirstWrite = false;
    return QtConcurrent::run(CaptureStorage::workerPool(), [job, folder, asked] {
        FrameResult out;
        out.frame = job.frame;
        const QImage image = folder && folder->isValid() ? CaptureStorage::readFrame(job.sourcePath, job.frame.storedSize)
                                                         : QImage();
        // A missing or invalid folder ends here too, as it leaves the image null. The frame
        // returned still names its quick file.
        if (image.isNull()) {
            out.note = QStringLiteral("Cannot read the quickly written frame %1").arg(job.sourcePath) + kKeepingQuick;
            return out;
        }
        // Already at its stored size.
        out.result = CaptureStorage::storeFrame(image, folder->path() + QLatin1Char('/') + QString::number(job.frame.diskIndex),
                                                QSize(-1, -1), asked);
        if (out.result.path.isEmpty()) {
            out.note = out.result.error + kKeepingQuick;
            return out;
        }
        takeStoredFile(out);
        if (job.isCurrent && out.result.mode == QLatin1String("lossy"))
            out.image = CaptureStorage::readFrame(out.result.path, job.frame.size);
        return out;
    });
}

QFuture<StoragePreparation::StoredFrames> StoragePreparation::run(const QList<FrameJob>& jobs,
                                                                  const std::shared_ptr<QTemporaryDir>& folder,
                                                                  const QSize& targetSize,
                                                                  const CaptureStorage::Options& options)
{
    // The handle keeps the folder alive until the last job has run.
    const auto map = [folder, targetSize, options](const FrameJob& job) {
        // An invalid folder becomes an empty string, which makes storeFrame() hand every frame
        // back unchanged.
        return storeFrame(job, folder && folder->isValid() ? folder->path() : QString(), targetSize, options);
    };
    // Frames and results are appended together, so equal indices belong to the same job. Warnings
    // have no such match, being added only for jobs with a note.
    const auto reduce = [](StoredFrames& stored, const FrameResult& result) {
        stored.frames.append(result.frame);
        stored.results.append(result.result);
        if (!result.note.isEmpty())
            stored.warnings.append(result.note);
        if (!result.image.isNull())
            stored.currentImage = result.image;
    };
    // SequentialReduce lets one thread at a time into the reducer, so its appends need no lock;
    // OrderedReduce keeps job order even when a later frame finishes first.
    return QtConcurrent::mappedReduced<StoredFrames>(CaptureStorage::workerPool(), jobs, map, reduce,
                                                     QtConcurrent::OrderedReduce | QtConcurrent::SequentialReduce);
}

QVariantMap StoragePreparation::statistics(const StoredFrames& stored, const CaptureStorage::Options& options,
                                           qint64 finalizationMs)
{
    qint64 bytes = 0;
    qint64 encodeMs = 0;
    qint64 maxEncodeMs = 0;
    qint64 maxQueueMs = 0;
    int failures = 0;
    int fallbacks = 0;
    int width = 0;
    int height = 0;
    for (const CaptureStorage::Result& result : stored.results) {
        // Times add up across parallel workers: encodes of 30 and 50 ms give a sum of 80 and a
        // maximum of 50, whatever time really passed.
        bytes += result.fileBytes;
        encodeMs += result.encodeMs;
        maxEncodeMs = std::max(maxEncodeMs, result.encodeMs);
        maxQueueMs = std::max(maxQueueMs, result.queueMs);
        failures += result.error.isEmpty() ? 0 : 1;
        fallbacks += result.fellBackToPng ? 1 : 0;
        // Width and height peak separately, so frames of 800x600 and 400x900 report 800x900, a
        // size no frame has.
        width = std::max(width, result.storedSize.width());
        height = std::max(height, result.storedSize.height());
    }

    const bool png = isPng(options);
    using Events = AnalyticsEvents;
    // PNG ignores the quality option and reports lossless at 100. For other formats, 60 gives
    // lossy at 60, 0 is raised to 1, and 120 counts as lossless at 100.
    return {
        {Events::KeyFormat, options.format},
        {Events::KeyQuality, !png && options.quality < 100 ? QStringLiteral("lossy") : QStringLiteral("lossless")},
        {Events::KeyQualityValue, png ? 100 : std::clamp(options.quality, 1, 100)},
        {Events::KeyResolution, options.keepOriginalResolution ? QStringLiteral("original") : QStringLiteral("1x")},
        {Events::KeyFrameCount, qint64(stored.frames.size())},
        {Events::KeyWidth, width},
        {Events::KeyHeight, height},
        {Events::KeyStorageBytes, bytes},
        {Events::KeyEncodeMs, encodeMs},
        {Events::KeyMaxFrameEncodeMs, maxEncodeMs},
        {Events::KeyMaxFrameQueueMs, maxQueueMs},
        {Events::KeyFinalizationMs, finalizationMs},
        {Events::KeyFallbackCount, fallbacks},
        {Events::KeyFailureCount, failures},
        {Events::KeyWorkerCount, CaptureStorage::workerCount()},
    };
}
