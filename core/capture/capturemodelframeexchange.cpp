/*
 * Moves frames between the model and encoded image bytes. importFrames() matches byte arrays to
 * frame metadata that is already loaded, uses the bytes just to fill in unknown sizes, and then
 * shows the current frame from its file on disk. exportFrames() goes the other way, loading each
 * frame and encoding it. Both carry on past a bad frame, count the failures and end with a summary
 * signal if there were some.
 */
#include "capturemodel.h"

#include "captureimageprovider.h"
#include "logger.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>

namespace {

const QString kCategory = QStringLiteral("CaptureModel");

// A default QSize is -1 x -1, so this tells a size that was never filled in from a recorded one; 0
// x 0 counts as known.
bool sizeKnown(const FrameData& frame)
{
    return frame.size.width() >= 0 && frame.size.height() >= 0;
}

}

// Entry i of the list describes frame i, so both lists must have the same length. The result is
// true as long as one frame is valid, and importError tells of the rest: with 3 frames, two valid
// and one of unknown size with empty data, the call returns true and reports 1 of 3.
bool CaptureModel::importFrames(const QList<QByteArray>& frameData)
{
    const auto fail = [this](const QString& message) {
        KLOG_ERROR(kCategory, message);
        emit importError(message);
    };
    if (m_frames.isEmpty()) {
        fail(QStringLiteral("No frame metadata loaded - call fromCbor first"));
        return false;
    }
    if (frameData.size() != m_frames.size()) {
        fail(QStringLiteral("Frame count mismatch: %1 images but %2 frame metadata entries")
                 .arg(frameData.size())
                 .arg(m_frames.size()));
        return false;
    }

    int failures = 0;
    for (int i = 0; i < m_frames.size(); ++i) {
        FrameData& frame = m_frames[i];
        if (sizeKnown(frame))
            continue;
        // Empty data counts as a failure only for a frame whose size is unknown; the others were
        // skipped above.
        if (frameData.at(i).isEmpty()) {
            KLOG_WARN(kCategory, QStringLiteral("Empty frame data at index %1").arg(i));
            ++failures;
            continue;
        }
        // Only the header is read: the pixels stay in the frame's file.
        QByteArray bytes = frameData.at(i);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        const QSize size = reader.size();
        // A header that yields no size counts as a failure for this frame, but the loop goes on so
        // that the remaining frames still get their sizes.
        if (!size.isValid()) {
            fail(QStringLiteral("Failed to read frame %1 dimensions from image data").arg(i + 1));
            ++failures;
            continue;
        }
        frame.size = size;
    }

    const bool anyUsable =
        std::any_of(m_frames.cbegin(), m_frames.cend(), [](const FrameData& frame) { return frame.isValid(); });
    if (!anyUsable) {
        fail(QStringLiteral("Failed to import any valid frames - all frame data was empty or corrupted"));
        return false;
    }

    if (m_imageProvider && m_currentFrameIndex >= 0 && m_currentFrameIndex < m_frames.size()
        && m_frames.at(m_currentFrameIndex).isValid()) {
        // Navigation asks the provider for frames by this same id, so the image has to be stored
        // under it.
        const QString id = frameId(m_currentFrameIndex);
        m_imageProvider->setScreenshot(loadFrameImage(m_currentFrameIndex), id);
        m_imageProviderId = id;
        KLOG_DEBUG(kCategory, QStringLiteral("Loaded current frame %1 into image provider (from disk)").arg(m_currentFrameIndex));
    }

    if (failures == 0) {
        KLOG_INFO(kCategory, QStringLiteral("Successfully imported metadata for %1 frames (disk-backed)").arg(m_frames.size()));
    } else {
        const QString message = QStringLiteral("Import completed with issues: %1 of %2 frames failed to validate")
                                    .arg(failures)
                                    .arg(m_frames.size());
        KLOG_WARN(kCategory, message);
        emit importError(message);
    }

    // Sent after the sizes and the provider are updated, so that listeners reading them back see
    // the new state.
    emit screenshotChanged();
    emit currentFrameChanged();
    emit imageProviderUrlChanged();
    emit frameCountChanged();
    return true;
}

// Frame i of the model is entry i of the result: a frame that fails leaves an empty array in its
// place, so later entries keep their positions. A wholly empty list means there was nothing to
// export. Frames pass through QPixmap, which ties the call to the GUI thread.
QList<QByteArray> CaptureModel::exportFrames(const QString& format, int quality) const
{
    if (m_frames.isEmpty()) {
        KLOG_WARN(kCategory, QStringLiteral("No screenshot to export"));
        emit const_cast<CaptureModel*>(this)->exportError(QStringLiteral("No screenshot available to export"));
        return {};
    }

    const auto fail = [this](const QString& message) {
        KLOG_ERROR(kCategory, message);
        // The cast lets a const method emit a signal that is not const.
        emit const_cast<CaptureModel*>(this)->exportError(message);
    };
    QList<QByteArray> exported;
    int failures = 0;
    for (int i = 0; i < m_frames.size(); ++i) {
        const QPixmap pixmap = loadFrame(i);
        if (pixmap.isNull()) {
            fail(QStringLiteral("Failed to load frame %1 from disk").arg(i + 1));
            exported.append(QByteArray());
            ++failures;
            continue;
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // An encoder name that Qt does not support makes save() return false, so each loaded frame
        // is then counted as failed.
        if (!pixmap.save(&buffer, format.toUtf8().constData(), quality)) {
            fail(QStringLiteral("Failed to export frame %1 as %2").arg(i + 1).arg(format));
            exported.append(QByteArray());
            ++failures;
            continue;
        }
        exported.append(bytes);
    }

    if (failures > 0) {
        const QString message = QStringLiteral("%1 of %2 frames failed to export").arg(failures).arg(m_frames.size());
        KLOG_WARN(kCategory, message);
        emit const_cast<CaptureModel*>(this)->exportError(message);
    }
    KLOG_INFO(kCategory, QStringLiteral("Exported %1 frames as %2 (quality %3)").arg(exported.size()).arg(format).arg(quality));
    return exported;
}
