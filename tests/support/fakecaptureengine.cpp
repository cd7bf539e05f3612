/*
 * Answers capture calls with scripted images, windows and failures, and logs what was asked of it.
 * The script and the call lists share one mutex, so a test can set and read them while grabs run
 * on another thread; the plain call counts are atomics outside it. Frame and area grabs can also
 * be parked at a semaphore until allowGrabs(). A successful frame grab becomes the cached frame,
 * which getLatestFrame() and latestFrameThumbnail() serve until invalidateCachedFrame() drops it.
 */
#include "fakecaptureengine.h"

#include <QThread>

FakeCaptureEngine::FakeCaptureEngine(QObject* parent)
    : NullCaptureEngine(QStringLiteral("fake"), parent)
{
}

void FakeCaptureEngine::setFrameImage(const QImage& image)
{
    QMutexLocker locker(&m_mutex);
    m_frameImage = image;
}

void FakeCaptureEngine::setScreenImage(const QImage& image)
{
    QMutexLocker locker(&m_mutex);
    m_screenImage = image;
}

void FakeCaptureEngine::setAreaImage(const QImage& image)
{
    QMutexLocker locker(&m_mutex);
    m_areaImage = image;
}

void FakeCaptureEngine::setDesktopImage(const QImage& image)
{
    QMutexLocker locker(&m_mutex);
    m_desktopImage = image;
}

void FakeCaptureEngine::setWindows(const QList<WindowInfo>& windows)
{
    QMutexLocker locker(&m_mutex);
    m_windows = windows;
}

void FakeCaptureEngine::setWindowImage(qint64 windowId, const QImage& image)
{
    QMutexLocker locker(&m_mutex);
    m_windowImages.insert(windowId, image);
}

// The next count frame grabs return a null image; captureFrameImage() uses these up before it
// looks at the limit on successes.
void FakeCaptureEngine::setFailingGrabs(int count)
{
    QMutexLocker locker(&m_mutex);
    m_failingGrabs = count;
}

void FakeCaptureEngine::setSucceedingGrabs(int count)
{
    QMutexLocker locker(&m_mutex);
    m_succeedingGrabs = count;
}

void FakeCaptureEngine::setGrabDelayMs(int ms)
{
    QMutexLocker locker(&m_mutex);
    m_grabDelayMs = ms;
}

void FakeCaptureEngine::holdGrabs()
{
    QMutexLocker locker(&m_mutex);
    m_holdGrabs = true;
}

void FakeCaptureEngine::allowGrabs()
{
    {
        QMutexLocker locker(&m_mutex);
        m_holdGrabs = false;
    }
    // Wakes the grabs already parked. One that read the flag as held but has not yet reached the
    // semaphore finds a permit there too, so it cannot miss the release.
    m_grabGate.release(1000000);
}

// The flag is copied and the mutex given up before blocking: allowGrabs() needs the same mutex, so
// waiting with it locked would deadlock.
void FakeCaptureEngine::waitWhileHeld()
{
    bool hold = false;
    {
        QMutexLocker locker(&m_mutex);
        hold = m_holdGrabs;
    }
    if (hold)
        m_grabGate.acquire();
}

QList<qint64> FakeCaptureEngine::windowGrabs() const
{
    QMutexLocker locker(&m_mutex);
    return m_windowGrabs;
}

QList<int> FakeCaptureEngine::preparedScreens() const
{
    QMutexLocker locker(&m_mutex);
    return m_preparedScreens;
}

QList<int> FakeCaptureEngine::switchedScreens() const
{
    QMutexLocker locker(&m_mutex);
    return m_switchedScreens;
}

QList<PlatformCaptureEngine::PreviewCallback> FakeCaptureEngine::previewCallbacks() const
{
    QMutexLocker locker(&m_mutex);
    return m_previewCallbacks;
}

// Calls the callback set last, and nothing once clearPreviewCallback() has run. The call is made
// on a copy with the mutex released, because the mutex is not recursive and the callback may call
// back into this engine.
void FakeCaptureEngine::deliverPreview(const QImage& image) const
{
    PreviewCallback callback;
    {
        QMutexLocker locker(&m_mutex);
        if (!m_previewCallbackSet || m_previewCallbacks.isEmpty())
            return;
        callback = m_previewCallbacks.last();
    }
    callback(image);
}

QImage FakeCaptureEngine::captureScreen(int)
{
    ++m_screenGrabs;
    QMutexLocker locker(&m_mutex);
    return m_screenImage;
}

QImage FakeCaptureEngine::captureWindow(qint64 windowId)
{
    QMutexLocker locker(&m_mutex);
    // The id is logged even when no image was set for it, in which case the lookup gives a null
    // image.
    m_windowGrabs.append(windowId);
    return m_windowImages.value(windowId);
}

QImage FakeCaptureEngine::captureArea(const QRect&, bool, QWindow*)
{
    // Counted before the wait, so a test can see that a held grab has begun.
    ++m_areaGrabs;
    waitWhileHeld();
    QMutexLocker locker(&m_mutex);
    return m_areaImage;
}

CaptureCapabilities FakeCaptureEngine::getCapabilities() const
{
    return CaptureCapabilities{false, 60, {}};
}

QImage FakeCaptureEngine::captureDesktop(int)
{
    ++m_desktopGrabs;
    QMutexLocker locker(&m_mutex);
    return m_desktopImage;
}

QList<WindowInfo> FakeCaptureEngine::listWindows()
{
    QMutexLocker locker(&m_mutex);
    return m_windows;
}

WindowInfo FakeCaptureEngine::getWindowAtPoint(const QPoint&)
{
    return WindowInfo();
}

QList<QRect> FakeCaptureEngine::getVisibleRegion(qint64)
{
    return {};
}

bool FakeCaptureEngine::switchToScreen(int screenIndex)
{
    QMutexLocker locker(&m_mutex);
    m_switchedScreens.append(screenIndex);
    m_currentScreen = screenIndex;
    return true;
}

int FakeCaptureEngine::currentScreen() const
{
    QMutexLocker locker(&m_mutex);
    return m_currentScreen;
}

void FakeCaptureEngine::prepareForScreen(int screenIndex)
{
    QMutexLocker locker(&m_mutex);
    m_preparedScreens.append(screenIndex);
    m_currentScreen = screenIndex;
}

void FakeCaptureEngine::stopCapture()
{
    ++m_stops;
}

void FakeCaptureEngine::warmupStream()
{
}

void FakeCaptureEngine::invalidateCachedFrame()
{
    ++m_invalidations;
    QMutexLocker locker(&m_mutex);
    m_latestFrame = QImage();
}

QImage FakeCaptureEngine::getLatestFrame()
{
    QMutexLocker locker(&m_mutex);
    return m_latestFrame;
}

// Failures come first, then the limit on successes, where a negative value means no limit. With
// setFailingGrabs(2) and setSucceedingGrabs(1), grabs one and two are null, the third returns the
// image and takes the limit to 0, and the fourth is null. A failed grab leaves the cached frame as
// it was.
QImage FakeCaptureEngine::captureFrameImage()
{
    ++m_frameGrabs;
    waitWhileHeld();
    int delayMs = 0;
    {
        QMutexLocker locker(&m_mutex);
        delayMs = m_grabDelayMs;
    }
    // Sleeps without the mutex, so the test can still change the script or read the record
    // meanwhile.
    if (delayMs > 0)
        QThread::msleep(delayMs);

    QMutexLocker locker(&m_mutex);
    if (m_failingGrabs > 0) {
        --m_failingGrabs;
        return QImage();
    }
    if (m_succeedingGrabs == 0)
        return QImage();
    if (m_succeedingGrabs > 0)
        --m_succeedingGrabs;
    m_latestFrame = m_frameImage;
    return m_frameImage;
}

QImage FakeCaptureEngine::latestFrameThumbnail(int maxDimension)
{
    QMutexLocker locker(&m_mutex);
    if (maxDimension <= 0 || m_latestFrame.isNull())
        return QImage();
    // Fits the frame into a square and keeps its proportions: 1920x1080 with a limit of 480 gives
    // 480x270. A smaller frame is scaled up.
    return m_latestFrame.scaled(maxDimension, maxDimension, Qt::KeepAspectRatio);
}

void FakeCaptureEngine::setPreviewCallback(PreviewCallback callback, int, float)
{
    QMutexLocker locker(&m_mutex);
    m_previewCallbacks.append(std::move(callback));
    m_previewCallbackSet = true;
}

// Only delivery stops; the callbacks stay listed, so a test can still call an old one through
// previewCallbacks().
void FakeCaptureEngine::clearPreviewCallback()
{
    ++m_clearedCallbacks;
    QMutexLocker locker(&m_mutex);
    m_previewCallbackSet = false;
}

void FakeCaptureEngine::probeScreenRecordingPermission()
{
}
