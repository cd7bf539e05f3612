/*
 * Brings the frames of a finished capture into their stored form and maps the selection to image
 * pixels. applyFrameCollapse drops near duplicates and then enters continueFinalization, which
 * starts storage preparation if it is still due, returns while it runs, and otherwise announces
 * the end. onStoragePrepared adopts the stored frames and calls continueFinalization a second time
 * to reach that last step. The finish generation passed along with a preparation lets a late
 * result of an abandoned capture be ignored.
 */
#include "capturemodel.h"

#include "captureimageprovider.h"
#include "framededup.h"
#include "logger.h"
#include "storagepreparation.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QThreadPool>

#include <cmath>

namespace {

const QString kCategory = QStringLiteral("CaptureModel");
const QString kStorageCategory = QStringLiteral("CaptureStorage");

}

// Shifts the global selection to the screen's origin and scales it to the image. On a 1440x900
// screen at 1920,0 with a 2880x1800 image, a 300x200 selection at 2020,50 becomes 100,50 and then
// a 600x400 crop at 200,100.
QRect CaptureModel::selectionCropPx(const QSize& imageSize) const
{
    const QPoint origin = m_captureScreenGeometry.topLeft();
    const int left = m_selectionGlobal.left() - origin.x();
    const int top = m_selectionGlobal.top() - origin.y();
    const int right = m_selectionGlobal.right() - origin.x();
    const int bottom = m_selectionGlobal.bottom() - origin.y();
    // QRect::right is left plus width minus 1, so a selection of zero width has right below left
    // and gives an empty crop.
    if (right < left || bottom < top)
        return QRect();
    // Sizes below 1 are refused because the screen size is the divisor below.
    if (m_captureScreenGeometry.width() < 1 || m_captureScreenGeometry.height() < 1 || imageSize.width() < 1
        || imageSize.height() < 1)
        return QRect();

    const double sx = double(imageSize.width()) / m_captureScreenGeometry.width();
    const double sy = double(imageSize.height()) / m_captureScreenGeometry.height();
    return QRect(int(std::trunc(left * sx)), int(std::trunc(top * sy)), int(std::trunc(m_selectionGlobal.width() * sx)),
                 int(std::trunc(m_selectionGlobal.height() * sy)));
}

// The two lists run in parallel, one signature per frame. If their sizes differ the pairing is
// unknown, so nothing is dropped.
QList<FrameData> CaptureModel::dropDuplicateFrames(const QList<FrameData>& frames, const QList<QImage>& signatures) const
{
    if (frames.size() != signatures.size()) {
        KLOG_WARN(kCategory, QStringLiteral("dropDuplicateFrames: signature count mismatch, keeping all frames"));
        return frames;
    }

    QList<FrameData> kept;
    QImage reference;
    for (int i = 0; i < frames.size(); ++i) {
        const QImage& signature = signatures.at(i);
        // An undecodable frame is kept, and it cannot vouch for the frame after it either.
        const bool duplicate = i > 0 && !signature.isNull() && !reference.isNull()
            && FrameDedup::framesAreNearDuplicate(signature, reference, FrameDedup::kTolerance,
                                                  FrameDedup::kMaxDifferentFraction);
        if (duplicate)
            continue;
        kept.append(frames.at(i));
        // The reference moves only when a frame is kept. Slow change therefore adds up: a third
        // frame close to the dropped second one is still kept if it differs enough from the first.
        reference = signature;
    }

    if (kept.size() == frames.size())
        KLOG_INFO(kCategory, QStringLiteral("Frame collapse: no duplicates among %1 frames").arg(frames.size()));
    else
        KLOG_INFO(kCategory, QStringLiteral("Collapsed %1 captured frames to %2 distinct").arg(frames.size()).arg(kept.size()));
    return kept;
}

void CaptureModel::deleteDroppedFrameFiles(const QList<FrameData>& frames, const QList<FrameData>& kept) const
{
    if (!m_tempFramesDir || !m_tempFramesDir->isValid() || frames.isEmpty())
        return;
    // Files are matched by disk index, not list position. If frames 1 and 2 of 0 to 3 are dropped,
    // the kept list has positions 0 and 1 but still names disk files 0 and 3.
    QSet<int> keptIndices;
    for (const FrameData& frame : kept)
        keptIndices.insert(frame.diskIndex);

    const QString folder = m_tempFramesDir->path();
    const int lastDiskIndex = frames.last().diskIndex;
    for (const FrameData& frame : frames) {
        if (keptIndices.contains(frame.diskIndex))
            continue;
        if (frame.diskIndex == lastDiskIndex && !m_backgroundTail.isFinished()) {
            // The confirm may still be writing the last frame: remove it once that write is done.
            QThreadPool::globalInstance()->start([tail = m_backgroundTail, frame, folder, handle = m_tempFramesDir] {
                // The captured handle keeps the temporary directory from being removed before this
                // task has run.
                QFuture<void>(tail).waitForFinished();
                QFile::remove(expectedFramePath(frame, folder));
            });
            continue;
        }
        QFile::remove(expectedFramePath(frame, folder));
    }
}

void CaptureModel::applyFrameCollapse(const QList<FrameData>& frames, const QList<QImage>& signatures)
{
    const QList<FrameData> kept = dropDuplicateFrames(frames, signatures);
    // The result is adopted only if something was dropped and the model still holds as many frames
    // as were compared; a different count means the list changed in the meantime.
    const bool adopt = !kept.isEmpty() && kept.size() < m_frames.size() && m_frames.size() == frames.size();
    if (adopt) {
        m_frames = kept;
        // The last kept frame becomes the current one, so five frames collapsed to three give
        // index 2. The provider's image is renamed to the key of that index instead of being
        // loaded again.
        m_currentFrameIndex = int(kept.size()) - 1;
        const QString key = frameId(m_currentFrameIndex);
        if (m_imageProvider && !m_imageProviderId.isEmpty() && m_imageProviderId != key) {
            m_imageProvider->renameScreenshot(m_imageProviderId, key);
            m_imageProviderId = key;
        }
        // Files go only once the model no longer names the dropped frames.
        deleteDroppedFrameFiles(frames, kept);
        emit screenshotChanged();
        emit frameCountChanged();
        emit currentFrameChanged();
        emit imageProviderUrlChanged();
    }
    // Runs whether or not the collapse was adopted, since finalization would otherwise stop here.
    continueFinalization();
}

void CaptureModel::continueFinalization()
{
    using Storage = CaptureFinalization::Storage;
    // onStoragePrepared calls this method again once the preparation is done, so there is nothing
    // to do until then.
    if (m_finalization->storage() == Storage::Preparing)
        return;
    if (m_finalization->storage() == Storage::NotPrepared && m_finalization->pending()) {
        prepareCaptureStorage();
        return;
    }
    // captureFramesFinalized is sent in either case, but the change of the pending state is
    // announced only if it was pending.
    const bool wasPending = m_finalization->finishPending();
    emit captureFramesFinalized();
    if (wasPending) {
        emit captureFinalizationPendingChanged();
        emit frameCountChanged();
    }
}

void CaptureModel::prepareCaptureStorage()
{
    // The folder as it is now: resolving the paths below may create one, which this capture never wrote.
    const std::shared_ptr<QTemporaryDir> folder = m_tempFramesDir;
    QList<StoragePreparation::FrameJob> jobs;
    for (int i = 0; i < m_frames.size(); ++i)
        jobs.append({m_frames.at(i), resolveFramePath(i), i == m_currentFrameIndex});
    // The generation comes back unchanged with the result, which is how onStoragePrepared
    // recognises its own capture.
    m_finalization->prepareStorage(jobs, folder, m_capturedScreenGeometry.size(), m_storageOptions, m_finishGeneration);
}

void CaptureModel::onStoragePrepared(const StoredFrames& stored, quint64 generation, qint64 elapsedMs,
                                     const CaptureStorage::Options& options)
{
    if (generation != m_finishGeneration)
        return;
    // The storage state is settled before the cancel check, so that a cancelled capture is not
    // left marked as preparing.
    m_finalization->finishStorage(!m_cancelled);
    if (m_cancelled)
        return;

    KLOG_INFO(kStorageCategory, QStringLiteral("Prepared %1 frames in %2 ms including queue time (%3, %4, %5)")
                                    .arg(stored.frames.size())
                                    .arg(elapsedMs)
                                    .arg(options.format)
                                    .arg(options.quality)
                                    .arg(options.keepOriginalResolution ? QStringLiteral("original") : QStringLiteral("1x")));
    for (const QString& warning : stored.warnings)
        KLOG_WARN(kStorageCategory, warning);

    const qint64 finalizationMs = m_finalization->elapsedMs(elapsedMs);
    emit captureStorageCompleted(StoragePreparation::statistics(stored, options, finalizationMs));

    // The list now describes the stored files. The deferred writes and the confirm cache belong to
    // the earlier frames, so they are dropped along with them.
    m_frames = stored.frames;
    m_deferredWrites.clear();
    m_confirmFrameCache = QImage();
    if (m_imageProvider && !stored.currentImage.isNull()) {
        m_imageProvider->setScreenshot(stored.currentImage, m_imageProviderId);
        ++m_imageVersion;
        emit imageProviderUrlChanged();
    }
    continueFinalization();
}
