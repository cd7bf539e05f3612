/*
 * Switches capture between the live screen and a still snapshot. freeze() pauses the capture
 * thread and starts a grab that reports to onFreezeGrabFinished(), while freezeOnOpen() grabs at
 * once, before capture runs. After a workspace switch, refreshForActiveSpace() drops the buffer,
 * restarts capture and remembers whether a new snapshot is due. A watchdog ends that refresh with
 * an error if it takes too long.
 */
#include "capturemodel.h"

#include "capturethread.h"
#include "crossplatformmanager.h"
#include "logger.h"
#include "runwhenfuturefinished.h"
#include "settingsmanager.h"

#include <QCursor>
#include <QDir>
#include <QTimer>

namespace {

const QString kCategory = QStringLiteral("CaptureModel");

}

bool CaptureModel::frozen() const
{
    return m_freeze->frozen();
}

bool CaptureModel::freezePending() const
{
    return m_freeze->grabbing();
}

QString CaptureModel::frozenFrameUrl() const
{
    return m_freeze->frozenFrameUrl();
}

QPoint CaptureModel::getMousePosition() const
{
    return QCursor::pos();
}

// A failed check returns before the thread is paused, so the live overlay carries on undisturbed.
void CaptureModel::freeze()
{
    if (!m_freeze->isLive() || !isCapturing())
        return;
    if (!m_framesReadyFlag) {
        KLOG_DEBUG(kCategory, QStringLiteral("freeze(): first frame not ready yet — staying live"));
        return;
    }
    if (ensureTempFramesDir().isEmpty()) {
        KLOG_WARN(kCategory, QStringLiteral("freeze(): no frames path available — staying live"));
        return;
    }
    if (!m_platformManager)
        return;

    // Stays paused while the snapshot is in use. onFreezeGrabFinished() resumes it when an
    // ordinary grab brings no image, and unfreeze() resumes it later.
    m_captureThread->pauseCapturing();
    QWindow* overlay = m_captureOverlayWindow.data();
    // winId() makes Qt create the native window if there is none yet, so it exists before the grab
    // receives the pointer.
    if (overlay)
        overlay->winId();
    m_freeze->startGrab(m_platformManager, m_captureScreenGeometry, SettingsManager::instance()->includeWindowShadows(),
                        overlay, m_backgroundTail);
}

// An image is applied only if capture is still running. Without a snapshot, a workspace refresh
// ends in an error, while an ordinary freeze falls back to live capture.
void CaptureModel::onFreezeGrabFinished(const QImage& image, const QPoint& cursorPosition, int diskIndex)
{
    if (!image.isNull() && isCapturing()) {
        // The snapshot is in place and the pending flag cleared before framesReadyChanged goes
        // out, so listeners see the finished state.
        applyFrozenSnapshot(image, cursorPosition, diskIndex);
        m_spaceRefreshPending = false;
        emit framesReadyChanged();
        KLOG_DEBUG(kCategory, QStringLiteral("Screen frozen for region selection"));
        queueDeferredFrameWrite(image, diskIndex);
        return;
    }
    if (m_spaceRefreshPending) {
        onCaptureError(QStringLiteral("Failed to refresh frozen capture after a workspace switch"));
        return;
    }
    if (image.isNull())
        KLOG_WARN(kCategory, QStringLiteral("freeze(): no frame available — staying live"));
    if (isCapturing())
        m_captureThread->resumeCapturing();
}

void CaptureModel::applyFrozenSnapshot(const QImage& image, const QPoint& cursorPosition, int diskIndex)
{
    m_freeze->apply(image, cursorPosition, diskIndex);
}

void CaptureModel::unfreeze()
{
    if (m_spaceRefreshPending || m_freeze->isLive())
        return;
    if (isCapturing())
        m_captureThread->resumeCapturing();
    clearFrozenSnapshot();
    KLOG_DEBUG(kCategory, QStringLiteral("Screen unfrozen — back to live overlay"));
}

void CaptureModel::clearFrozenSnapshot()
{
    m_freeze->clear();
}

// A false result tells the caller to open live. The grab is synchronous, and the screen is aimed
// first because captureArea() is given its geometry.
bool CaptureModel::freezeOnOpen(bool persistToDisk)
{
    if (isCapturing() || !m_freeze->isLive() || !m_platformManager)
        return false;
    if (ensureTempFramesDir().isEmpty()) {
        KLOG_WARN(kCategory, QStringLiteral("freezeOnOpen(): no frames path available — opening live"));
        return false;
    }
    aimAtScreenUnderMouse();
    const QImage image = m_platformManager->captureArea(m_captureScreenGeometry,
                                                        SettingsManager::instance()->includeWindowShadows(), nullptr);
    if (image.isNull()) {
        KLOG_WARN(kCategory, QStringLiteral("freezeOnOpen(): screen grab failed — opening live"));
        return false;
    }

    const int diskIndex = m_freeze->nextDiskIndex();
    if (persistToDisk)
        QDir().mkpath(ensureTempFramesDir());
    m_freeze->apply(image, QCursor::pos(), diskIndex, true);
    if (persistToDisk)
        queueDeferredFrameWrite(image, diskIndex);
    KLOG_DEBUG(kCategory, QStringLiteral("Screen frozen at capture open (hover-preserving pre-show grab)"));
    return true;
}

void CaptureModel::refreshForActiveSpace(bool needsLivePreview, bool needsRollingBuffer)
{
    if (m_cancelled || !m_platformManager)
        return;
    // Read before the buffer is discarded, and also true while an earlier refresh is pending. Two
    // quick switches therefore still lead to a refreeze: the first sees the snapshot, the second
    // sees the flag.
    const bool refreeze = !m_freeze->isLive() || m_spaceRefreshPending;
    discardCaptureBuffer();
    m_spaceRefreshPending = refreeze;
    emit framesReadyChanged();

    const quint64 generation = m_finishGeneration;
    runWhenFutureFinished(m_platformManager, this, [this, generation, needsLivePreview, needsRollingBuffer, refreeze] {
        // A cancel or a newer finish during the wait makes the restart pointless.
        if (m_cancelled || m_finishGeneration != generation)
            return;
        restartAfterSpaceChange(needsLivePreview, needsRollingBuffer, refreeze);
    });
}

void CaptureModel::restartAfterSpaceChange(bool needsLivePreview, bool needsRollingBuffer, bool refreeze)
{
    // Invalidated before capture starts, so that a picture cached on the previous workspace is not
    // taken for a new one.
    m_platformManager->invalidateCachedFrame();
    startAsyncCapture(needsLivePreview, needsRollingBuffer);
    m_spaceRefreshPending = refreeze;
    emit framesReadyChanged();
    startSpaceRefreshWatchdog();
}

void CaptureModel::startSpaceRefreshWatchdog()
{
    const quint64 generation = m_threadGeneration;
    QTimer::singleShot(kSpaceRefreshTimeoutMs, Qt::CoarseTimer, this, [this, generation] {
        // A live refresh is done once frames are ready; a refreeze also needs its snapshot, which
        // clears the pending flag. A changed generation means the timer belongs to an earlier run.
        if (m_threadGeneration != generation || m_cancelled || (m_framesReadyFlag && !m_spaceRefreshPending))
            return;
        onCaptureError(QStringLiteral("Timed out refreshing capture after a workspace switch"));
    });
}
