#include "capturemodel.h"

#include "captureimageprovider.h"
#include "capturethread.h"
#include "crossplatformmanager.h"
#include "logger.h"
#include "runwhenfuturefinished.h"
#include "settingsmanager.h"

#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QFutureWatcher>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent>

namespace {

const QString kCategory = QStringLiteral("CaptureModel");
const QString kFrozenKey = QStringLiteral("frozen");

// Runs on a worker thread with copies only: the shadow-inclusive composite first, then the engine's
// fresh screenshot, then a plain area grab; the overlay window is always left out.
QImage grabFrozenScreen(CrossPlatformManager* facade, const QRect& rect, bool withShadows, QWindow* overlay,
                        const QFuture<QImage>& previousGrab, const QFuture<void>& backgroundTail,
                        const std::shared_ptr<std::atomic<bool>>& cancel)
{
    QFuture<QImage>(previousGrab).waitForFinished();
    if (!backgroundTail.isFinished())
        QFuture<void>(backgroundTail).waitForFinished();
    if (*cancel)
        return QImage();
    if (withShadows) {
        const QImage shadowed = facade->captureArea(rect, true, overlay);
        if (!shadowed.isNull())
            return shadowed;
        KLOG_WARN(kCategory, QStringLiteral("freeze(): the composited grab with window shadows failed — falling back to the stream frame (no shadows)"));
    }
    const QImage frame = facade->captureFrameImage();
    if (!frame.isNull())
        return frame;
    return *cancel ? QImage() : facade->captureArea(rect, false, overlay);
}

}

bool CaptureModel::frozen() const
{
    return m_frozen;
}

bool CaptureModel::freezePending() const
{
    return m_freezePending;
}

QString CaptureModel::frozenFrameUrl() const
{
    return m_frozen ? QStringLiteral("image://capture/frozen?%1").arg(m_frozenVersion) : QString();
}

QPoint CaptureModel::getMousePosition() const
{
    return QCursor::pos();
}

void CaptureModel::freeze()
{
    if (m_frozen || m_freezePending || !isCapturing())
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

    m_captureThread->pauseCapturing();
    const int diskIndex = kFrozenDiskIndexBase + m_freezeSequence++;
    const bool withShadows = SettingsManager::instance()->includeWindowShadows();
    QWindow* overlay = m_captureOverlayWindow.data();
    if (overlay)
        overlay->winId();
    const QPoint cursor = QCursor::pos();
    const QFuture<void> backgroundTail = m_backgroundTail;
    const QFuture<QImage> previousGrab = m_freezeGrabFuture;

    m_freezePending = true;
    emit freezePendingChanged();
    const quint64 generation = ++m_freezeGeneration;
    m_freezeCancel = std::make_shared<std::atomic<bool>>(false);

    auto* watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, generation, cursor, diskIndex] {
        watcher->deleteLater();
        onFreezeGrabFinished(watcher->future().result(), generation, cursor, diskIndex);
    });
    m_freezeGrabFuture = QtConcurrent::run(QThreadPool::globalInstance(), grabFrozenScreen, m_platformManager,
                                           m_captureScreenGeometry, withShadows, overlay, previousGrab,
                                           backgroundTail, m_freezeCancel);
    watcher->setFuture(m_freezeGrabFuture);
}

void CaptureModel::onFreezeGrabFinished(QImage image, quint64 generation, const QPoint& cursorPosition, int diskIndex)
{
    if (m_freezeGeneration != generation)
        return;
    m_freezePending = false;
    emit freezePendingChanged();

    if (!image.isNull() && isCapturing()) {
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
    m_frozenImage = image;
    m_frozenFrame = FrameData();
    m_frozenFrame.size = image.size();
    m_frozenFrame.timestamp = QDateTime::currentMSecsSinceEpoch();
    m_frozenFrame.inputEvent.mousePosition = cursorPosition;
    m_frozenFrame.diskIndex = diskIndex;
    if (m_imageProvider)
        m_imageProvider->setScreenshot(image, kFrozenKey);
    ++m_frozenVersion;
    m_frozen = true;
    emit frozenChanged();
}

void CaptureModel::unfreeze()
{
    if (m_spaceRefreshPending || (!m_frozen && !m_freezePending))
        return;
    if (isCapturing())
        m_captureThread->resumeCapturing();
    clearFrozenSnapshot();
    KLOG_DEBUG(kCategory, QStringLiteral("Screen unfrozen — back to live overlay"));
}

void CaptureModel::clearFrozenSnapshot()
{
    ++m_freezeGeneration;
    if (m_freezeCancel)
        *m_freezeCancel = true;
    m_keepFrozenOnStart = false;
    m_frozenFrame = FrameData();
    m_frozenImage = QImage();
    if (m_imageProvider)
        m_imageProvider->removeScreenshot(kFrozenKey);
    if (m_freezePending) {
        m_freezePending = false;
        emit freezePendingChanged();
    }
    if (m_frozen) {
        m_frozen = false;
        emit frozenChanged();
    }
}

bool CaptureModel::freezeOnOpen(bool persistToDisk)
{
    if (isCapturing() || m_frozen || m_freezePending || !m_platformManager)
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

    const int diskIndex = kFrozenDiskIndexBase + m_freezeSequence++;
    if (persistToDisk)
        QDir().mkpath(ensureTempFramesDir());
    applyFrozenSnapshot(image, QCursor::pos(), diskIndex);
    if (persistToDisk)
        queueDeferredFrameWrite(image, diskIndex);
    m_keepFrozenOnStart = true;
    KLOG_DEBUG(kCategory, QStringLiteral("Screen frozen at capture open (hover-preserving pre-show grab)"));
    return true;
}

void CaptureModel::refreshForActiveSpace(bool needsLivePreview, bool needsRollingBuffer)
{
    if (m_cancelled || !m_platformManager)
        return;
    const bool refreeze = m_frozen || m_freezePending || m_spaceRefreshPending;
    discardCaptureBuffer();
    m_spaceRefreshPending = refreeze;
    emit framesReadyChanged();

    const quint64 generation = m_finishGeneration;
    runWhenFutureFinished(m_platformManager, this, [this, generation, needsLivePreview, needsRollingBuffer, refreeze] {
        if (m_cancelled || m_finishGeneration != generation)
            return;
        restartAfterSpaceChange(needsLivePreview, needsRollingBuffer, refreeze);
    });
}

void CaptureModel::restartAfterSpaceChange(bool needsLivePreview, bool needsRollingBuffer, bool refreeze)
{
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
        if (m_threadGeneration != generation || m_cancelled || (m_framesReadyFlag && !m_spaceRefreshPending))
            return;
        onCaptureError(QStringLiteral("Timed out refreshing capture after a workspace switch"));
    });
}
