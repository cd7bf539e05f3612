/*
 * Grabs the screen at an adaptive rate into a rolling buffer of recent frames. runGrabLoop() calls
 * captureFrame(), which grabs an image, hands it to CaptureStorage::writeFrame(), appends the
 * frame to the buffer and trims old ones, whose files a later sweep removes. startCapturing()
 * resets the state before the thread runs; stop, pause and resume work through flags and a
 * condition variable. m_mutex guards the buffer, the newest images and the delete set, but not
 * m_pendingWrites, which other threads must leave alone while the loop runs. Live previews come
 * from the engine's callback or, without an engine, from the grabs.
 */
#include "capturethread.h"

#include "crossplatformmanager.h"
#include "logger.h"
#include "mackeycodes.h"
#include "platformcaptureengine.h"

#include <QCursor>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

#include <utility>

namespace {

const QString kCategory = QStringLiteral("CaptureThread");

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Modifier keys by their macOS virtual key codes, left and right.
int modifiersForKeys(const QList<int>& keys)
{
    static const struct
    {
        int left;
        int right;
        Qt::KeyboardModifier modifier;
    } modifierKeys[] = {
        {56, 60, Qt::ShiftModifier},
        {59, 62, Qt::ControlModifier},
        {58, 61, Qt::AltModifier},
        {55, 54, Qt::MetaModifier},
    };
    int modifiers = 0;
    for (const auto& entry : modifierKeys) {
        if (keys.contains(entry.left) || keys.contains(entry.right))
            modifiers |= entry.modifier;
    }
    return modifiers;
}

FrameInputEvent currentInputEvent(const CrossPlatformManager& platformManager)
{
    const InputState state = platformManager.currentInputState();
    FrameInputEvent event;
    event.mousePosition = state.pointerPosition;
    event.buttons = state.buttons;
    // Translated first, because modifiersForKeys() looks for macOS codes and would misread evdev
    // ones.
    event.keysDown = MacKeyCodes::fromEvdev(state.keysDown);
    event.modifiers = modifiersForKeys(event.keysDown);
    return event;
}

}

CaptureThread::CaptureThread(CrossPlatformManager* platformManager, QObject* parent)
    : QThread(parent)
    , m_platformManager(platformManager)
{
}

CaptureThread::~CaptureThread()
{
    // stopCapturing() may give up on a slow loop after its deadline, so a wait() without limit
    // follows: a QThread must not be destroyed while it runs. The writes come last, when the loop
    // can no longer add to m_pendingWrites.
    stopCapturing(true);
    wait();
    waitForPendingWrites();
}

void CaptureThread::startCapturing(int fps, int screenIndex, bool livePreview, bool rollingBuffer)
{
    if (m_capturing) {
        KLOG_WARN(kCategory, QStringLiteral("Already capturing"));
        return;
    }

    m_fps = qBound(kMinFps, fps, kMaxFps);
    m_screenIndex = screenIndex;
    m_activeScreenIndex = getCurrentMouseScreen();
    m_livePreview = livePreview;
    m_rollingBuffer = rollingBuffer;

    {
        QMutexLocker locker(&m_mutex);
        m_frameBuffer.clear();
        m_pendingDeletes.clear();
        m_newestFrame = FrameData();
        m_newestImage = QImage();
        m_grabbedImage = QImage();
    }
    m_pendingWrites.clear();
    // Copied here so that the capture thread can look up a size without touching QScreen objects,
    // which belong to the GUI thread.
    m_screenSizes.clear();
    for (const QScreen* screen : QGuiApplication::screens())
        m_screenSizes.append(screen->geometry().size());

    m_nextDiskIndex = 0;
    m_capturing = true;
    m_stopRequested = false;
    m_paused = false;
    m_firstFrameSignalled = false;
    m_droppedFrames = 0;
    m_lastPreviewMs = 0;
    m_previewCallbackRegistered = false;

    if (m_rollingBuffer && !m_framesPath.isEmpty())
        QDir().mkpath(m_framesPath);

    KLOG_INFO(kCategory, QStringLiteral("Starting capture (livePreview=%1, rollingBuffer=%2) framesPath=%3")
                             .arg(boolText(m_livePreview), boolText(m_rollingBuffer), m_framesPath));

    if (m_platformManager && m_livePreview) {
        if (PlatformCaptureEngine* engine = m_platformManager->getCaptureEngine()) {
            engine->switchToScreen(m_activeScreenIndex);
            registerPreviewCallback(engine);
            // From here on grabFrameImage() sends no previews of its own. Without an engine this
            // stays false and the grabs feed the preview.
            m_previewCallbackRegistered = true;
        }
    }

    if (!isRunning())
        start();
    KLOG_DEBUG(kCategory, QStringLiteral("Started capturing screen %1 at target %2 FPS").arg(m_screenIndex).arg(m_fps));
}

// Stops the loop and waits for it. With stopPlatformCapture the wait is limited to kGracefulStopMs
// and the platform capture is stopped too; without it the wait has no limit and the platform
// capture is left as it is. The buffer is kept for getFrameBuffer().
void CaptureThread::stopCapturing(bool stopPlatformCapture)
{
    ++m_generation;
    {
        QMutexLocker locker(&m_mutex);
        // Set under the mutex, so a thread between its check of the flag and its wait cannot miss
        // the wake-up.
        m_stopRequested = true;
        m_condition.wakeAll();
    }
    if (!m_capturing)
        return;

    if (!stopPlatformCapture && isRunning()) {
        wait();
    } else {
        // Never terminated by force: that can leave locks held and the heap broken. A loop stuck in the
        // engine is left to finish on its own; the destructor still waits for it.
        if (isRunning() && !wait(QDeadlineTimer(kGracefulStopMs)))
            KLOG_ERROR(kCategory, QStringLiteral("Capture thread exceeded graceful-stop deadline; abandoning it"));
        if (stopPlatformCapture && m_platformManager) {
            PlatformCaptureEngine* engine = m_platformManager->getCaptureEngine();
            if (m_livePreview && engine)
                engine->clearPreviewCallback();
            m_platformManager->stopCapture();
        }
    }

    m_capturing = false;
    qsizetype frames = 0;
    {
        QMutexLocker locker(&m_mutex);
        frames = m_frameBuffer.size();
    }
    KLOG_DEBUG(kCategory, QStringLiteral("Stopped capturing. Captured %1 frames, dropped %2").arg(frames).arg(m_droppedFrames));
}

// Asks the loop to end and returns without waiting for it. m_capturing stays true, so
// stopCapturing() is still needed to complete the stop.
void CaptureThread::requestStop()
{
    ++m_generation;
    QMutexLocker locker(&m_mutex);
    m_stopRequested = true;
    m_condition.wakeAll();
}

// Blocks until the futures held are finished, after which the sweep has no reason to put a delete
// off. It reads m_pendingWrites without the mutex, so the capture loop must have ended.
void CaptureThread::waitForPendingWrites()
{
    const QList<QFuture<CaptureStorage::Result>> writes = m_pendingWrites.values();
    for (QFuture<CaptureStorage::Result> write : writes)
        write.waitForFinished();
    sweepPendingDeletes();
}

void CaptureThread::pauseCapturing()
{
    ++m_generation;
    // A second pause stops here. The loop notices the flag at its next round, so a grab in
    // progress still runs to its end.
    if (m_paused.exchange(true))
        return;
    if (m_livePreview && m_platformManager) {
        if (PlatformCaptureEngine* engine = m_platformManager->getCaptureEngine())
            engine->clearPreviewCallback();
    }
    KLOG_DEBUG(kCategory, QStringLiteral("Rolling-buffer capture paused (screen frozen)"));
}

void CaptureThread::resumeCapturing()
{
    if (!m_capturing || m_stopRequested || !m_paused)
        return;
    if (m_livePreview && m_platformManager) {
        if (PlatformCaptureEngine* engine = m_platformManager->getCaptureEngine())
            registerPreviewCallback(engine);
    }
    {
        // Unlike in pauseCapturing(), the flag changes under the mutex, since the loop may be
        // about to wait for just this change.
        QMutexLocker locker(&m_mutex);
        m_paused = false;
        m_condition.wakeAll();
    }
    KLOG_DEBUG(kCategory, QStringLiteral("Rolling-buffer capture resumed (screen unfrozen)"));
}

// Moves the buffer out, so a second call gives only frames added since. Frames handed over are no
// longer trimmed, so this thread does not delete their files; their writes may still be running.
QList<FrameData> CaptureThread::getFrameBuffer()
{
    QMutexLocker locker(&m_mutex);
    QList<FrameData> frames = std::exchange(m_frameBuffer, {});
    KLOG_DEBUG(kCategory, QStringLiteral("Returned and cleared frame buffer with %1 frames").arg(frames.size()));
    return frames;
}

QImage CaptureThread::frameImageWhileWriting(int diskIndex)
{
    QMutexLocker locker(&m_mutex);
    // Only the newest frame can be answered for. Once its write has finished the result is null,
    // and likewise when there is no frames path and so no write at all.
    if (m_newestImage.isNull() || m_newestFrame.diskIndex != diskIndex || m_newestFrame.pendingWrite.isFinished())
        return QImage();
    return m_newestImage;
}

QImage CaptureThread::newestImage()
{
    QMutexLocker locker(&m_mutex);
    return m_grabbedImage;
}

void CaptureThread::setGrabsWhileStoreBusy(bool grab)
{
    m_grabsWhileStoreBusy = grab;
}

void CaptureThread::setFramesPath(const QString& path)
{
    m_framesPath = path;
    KLOG_DEBUG(kCategory, QStringLiteral("Frames path set to: %1").arg(Logger::quoted(path)));
}

void CaptureThread::setStorageOptions(const CaptureStorage::Options& options)
{
    m_storageOptions = options;
}

void CaptureThread::setWindowDuration(int ms)
{
    m_windowDurationMs = ms;
}

void CaptureThread::switchToScreen(int index)
{
    if (index == m_screenIndex)
        return;
    m_screenIndex = index;
    m_activeScreenIndex = index;
    if (m_platformManager) {
        PlatformCaptureEngine* engine = m_platformManager->getCaptureEngine();
        if (m_livePreview) {
            if (engine)
                engine->switchToScreen(index);
        } else {
            m_platformManager->prepareCaptureForScreen(index);
        }
    }
    KLOG_DEBUG(kCategory, QStringLiteral("Switched to screen %1").arg(index));
}

void CaptureThread::registerPreviewCallback(PlatformCaptureEngine* engine)
{
    // Raising the generation makes previews of an earlier registration stale. Stop and pause raise
    // it too: a preview sent under 4 is dropped once the count is 5.
    const quint64 generation = ++m_generation;
    QPointer<CaptureThread> self(this);
    engine->setPreviewCallback(
        [self, generation](const QImage& image) {
            if (!self)
                return;
            const QImage copy = image.copy();
            QMetaObject::invokeMethod(
                self.data(),
                [self, generation, copy] {
                    if (self && self->m_capturing && self->m_generation == generation)
                        emit self->previewFrameReady(copy);
                },
                Qt::QueuedConnection);
        },
        kPreviewIntervalMs, kPreviewScale);
}

int CaptureThread::getCurrentMouseScreen() const
{
    const QPoint cursor = QCursor::pos();
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (qsizetype i = 0; i < screens.size(); ++i) {
        if (screens.at(i)->geometry().contains(cursor))
            return int(i);
    }
    return 0;
}

bool CaptureThread::isCapturing() const
{
    return m_capturing;
}

int CaptureThread::adaptedFps(int fps, qint64 frameMs)
{
    // Whole milliseconds, and fps must be above 0. At 10 fps the interval is 100: a frame of 250
    // ms lowers the rate to 9, one of 60 ms raises it to 11 and one of 150 ms leaves it, limits
    // permitting. The gap between the two thresholds keeps the rate from swinging back and forth.
    const double interval = double(1000 / fps);
    if (double(frameMs) > 2 * interval)
        return qMax(kMinFps, fps - 1);
    if (0.7 * interval > double(frameMs) && fps <= kMaxFps - 1)
        return qMin(kMaxFps, fps + 1);
    return fps;
}

QImage CaptureThread::thumbnailOf(const QImage& frame)
{
    const QSize target = frame.size().scaled(kThumbnailSize, kThumbnailSize, Qt::KeepAspectRatio);
    constexpr int kPickedFactor = 4;
    // Smooth scaling of a full screen is slow, so pixels are first picked at four times the
    // target: a thumbnail of 160x90 goes through 640x360, and only that is scaled smoothly.
    const QSize picked = target * kPickedFactor;
    if (picked.width() >= frame.width() || picked.height() >= frame.height())
        return frame.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return frame.scaled(picked, Qt::IgnoreAspectRatio, Qt::FastTransformation)
        .scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QList<int> CaptureThread::trimFrameBuffer(QList<FrameData>& buffer, int windowMs, int fps)
{
    QList<int> evicted;
    if (buffer.isEmpty())
        return evicted;
    // Measured from the newest frame and not from the clock, so time spent paused removes nothing
    // until a new frame comes. The loop below keeps one frame whatever its age.
    const qint64 cutoff = buffer.last().timestamp - windowMs;
    while (buffer.size() >= 2 && buffer.first().timestamp < cutoff)
        evicted.append(buffer.takeFirst().diskIndex);

    // The count is bounded as well, since the timestamps follow the wall clock, which can be set
    // back. A window of 10000 ms at 10 fps allows 105 frames, and a falling rate lowers the bound.
    const qint64 maxFrames = qint64(windowMs) * fps / 1000 + 5;
    while (buffer.size() > maxFrames) {
        evicted.append(buffer.takeFirst().diskIndex);
        KLOG_DEBUG(kCategory, QStringLiteral("Buffer exceeded max frames (%1), removing oldest").arg(maxFrames));
    }
    return evicted;
}

void CaptureThread::run()
{
    KLOG_DEBUG(kCategory, QStringLiteral("Capture thread started"));
    if (m_platformManager && m_rollingBuffer && !m_livePreview)
        m_platformManager->prepareCaptureForScreen(m_activeScreenIndex);
    // exchange() keeps the signal to one per start. Without live preview it is sent before any
    // grab; with live preview and a rolling buffer, the first valid frame sends it from
    // captureFrame().
    if (!m_livePreview && !m_firstFrameSignalled.exchange(true))
        emit firstFrameReady();

    if (!m_rollingBuffer) {
        if (!m_firstFrameSignalled.exchange(true))
            emit firstFrameReady();
        QMutexLocker locker(&m_mutex);
        while (!m_stopRequested)
            m_condition.wait(&m_mutex);
        KLOG_DEBUG(kCategory, QStringLiteral("Capture thread finished (preview-only)"));
        return;
    }

    runGrabLoop();
    qsizetype frames = 0;
    {
        QMutexLocker locker(&m_mutex);
        frames = m_frameBuffer.size();
    }
    emit framesCaptured(int(frames));
    KLOG_DEBUG(kCategory, QStringLiteral("Capture thread finished"));
}

void CaptureThread::runGrabLoop()
{
    QElapsedTimer timer;
    timer.start();
    while (!m_stopRequested) {
        if (m_paused) {
            QMutexLocker locker(&m_mutex);
            while (m_paused && !m_stopRequested)
                m_condition.wait(&m_mutex);
            continue;
        }

        const qint64 tickStart = timer.elapsed();
        captureFrame();
        const qint64 frameMs = timer.elapsed() - tickStart;
        adjustAdaptiveFPS(frameMs);

        // Uses the rate just adapted: at 10 fps a frame of 30 ms raises it to 11, limits
        // permitting, so the interval becomes 90 and 60 ms are left to wait.
        const int interval = 1000 / m_fps;
        if (interval - frameMs > 0) {
            waitFor(interval - frameMs);
        } else {
            ++m_droppedFrames;
            KLOG_DEBUG(kCategory, QStringLiteral("Frame took %1ms, target was %2ms - dropping frame").arg(frameMs).arg(interval));
        }
    }
}

void CaptureThread::waitFor(qint64 ms)
{
    QMutexLocker locker(&m_mutex);
    // Checked under the mutex, so a stop or resume made just before the wait is not missed.
    if (!m_stopRequested)
        m_condition.wait(&m_mutex, QDeadlineTimer(ms));
}

void CaptureThread::adjustAdaptiveFPS(qint64 frameMs)
{
    const int fps = m_fps;
    const int adapted = adaptedFps(fps, frameMs);
    if (adapted < fps) {
        m_fps = adapted;
        emit performanceWarning(adapted);
        KLOG_DEBUG(kCategory, QStringLiteral("Performance issue detected, reducing FPS to %1").arg(adapted));
    } else if (adapted > fps) {
        m_fps = adapted;
        KLOG_DEBUG(kCategory, QStringLiteral("Performance improved, increasing FPS to %1").arg(adapted));
    }
}

void CaptureThread::captureFrame()
{
    QElapsedTimer timer;
    timer.start();
    sweepPendingDeletes();
    m_pendingWrites.removeIf([](const auto& entry) { return entry.value().isFinished(); });
    // Back-pressure: never more writes in flight than the store has workers; meanwhile a grab is only
    // shown, if at all.
    if (m_pendingWrites.size() >= CaptureStorage::workerCount()) {
        if (m_grabsWhileStoreBusy)
            showGrab(grabFrameImage());
        return;
    }

    QImage image;
    const FrameData frame = captureSingleFrame(&image);
    if (!frame.isValid()) {
        emit captureError(QStringLiteral("Failed to capture frame"));
        return;
    }

    // The buffer, the newest frame and its image change under one lock, so
    // frameImageWhileWriting() cannot match an index with another frame's image.
    QMutexLocker locker(&m_mutex);
    m_frameBuffer.append(frame);
    m_newestFrame = frame;
    m_newestImage = image;
    m_grabbedImage = image;
    if (!m_firstFrameSignalled.exchange(true)) {
        KLOG_DEBUG(kCategory, QStringLiteral("First valid frame captured, signaling ready"));
        emit firstFrameReady();
    }
    for (int diskIndex : trimFrameBuffer(m_frameBuffer, m_windowDurationMs, m_fps))
        m_pendingDeletes.insert(diskIndex);
    const qsizetype bufferSize = m_frameBuffer.size();
    // Released before the thumbnail is scaled and the signals go out, because a slot called
    // directly may use newestImage(), which takes the same mutex.
    locker.unlock();
    announceGrab(image);
    KLOG_DEBUG(kCategory, QStringLiteral("Frame captured in %1ms, buffer size: %2").arg(timer.elapsed()).arg(bufferSize));
}

FrameData CaptureThread::captureSingleFrame(QImage* grabbed)
{
    if (!m_platformManager) {
        KLOG_ERROR(kCategory, QStringLiteral("No platform manager available"));
        return FrameData();
    }

    const qint64 timestamp = QDateTime::currentMSecsSinceEpoch();
    const FrameInputEvent inputEvent = currentInputEvent(*m_platformManager);
    // The number is used up even when the grab fails, so the indices can have gaps.
    const int diskIndex = m_nextDiskIndex.fetch_add(1);

    const QImage image = grabFrameImage();
    if (image.isNull())
        return FrameData();
    *grabbed = image;

    FrameData frame;
    // The grabbed size. The stored picture may be smaller, as writeFrame() gets the logical screen
    // size as its target: a 2880x1800 grab of a 1440x900 screen is stored at 1440x900 unless
    // keepOriginalResolution is set.
    frame.size = image.size();
    frame.timestamp = timestamp;
    frame.inputEvent = inputEvent;
    frame.diskIndex = diskIndex;
    if (!m_framesPath.isEmpty()) {
        const QString basePath = m_framesPath + QStringLiteral("/%1").arg(diskIndex);
        frame.pendingWrite =
            CaptureStorage::writeFrame(image, basePath, logicalSizeOfCaptureScreen(), m_storageOptions, QFuture<void>());
        m_pendingWrites.insert(diskIndex, frame.pendingWrite);
    }
    return frame;
}

// The screen as it is now, with the preview every grab gives; null when it cannot be read.
QImage CaptureThread::grabFrameImage()
{
    if (!m_platformManager)
        return QImage();
    QImage image = m_platformManager->captureFrameImage();
    if (image.isNull())
        image = m_platformManager->captureScreen(m_screenIndex);
    if (image.isNull())
        return image;
    if (m_livePreview && !m_previewCallbackRegistered) {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        if (now - m_lastPreviewMs >= kPreviewIntervalMs) {
            m_lastPreviewMs = now;
            emit previewFrameReady(image);
        }
    }
    return image;
}

// Updates the shown image only. m_newestImage is left alone, as it must stay the picture of
// m_newestFrame.
void CaptureThread::showGrab(const QImage& image)
{
    if (image.isNull())
        return;
    {
        QMutexLocker locker(&m_mutex);
        m_grabbedImage = image;
    }
    announceGrab(image);
}

// The thumbnail and the grab are told one right after the other, so that a window showing both draws
// them in one frame.
void CaptureThread::announceGrab(const QImage& image)
{
    const QImage thumbnail = thumbnailOf(image);
    emit frameThumbnailReady(thumbnail);
    emit frameGrabbed();
}

QSize CaptureThread::logicalSizeOfCaptureScreen() const
{
    // A negative m_screenIndex falls back to the active screen. If that is not in the list either,
    // the invalid size tells the store not to scale.
    const int screen = m_screenIndex >= 0 ? int(m_screenIndex) : int(m_activeScreenIndex);
    return screen >= 0 && screen < m_screenSizes.size() ? m_screenSizes.at(screen) : QSize(-1, -1);
}

void CaptureThread::sweepPendingDeletes()
{
    QSet<int> deletes;
    {
        QMutexLocker locker(&m_mutex);
        deletes = std::exchange(m_pendingDeletes, {});
    }
    if (deletes.isEmpty() || m_framesPath.isEmpty())
        return;

    for (int diskIndex : std::as_const(deletes)) {
        const auto write = m_pendingWrites.constFind(diskIndex);
        if (write != m_pendingWrites.constEnd() && write->isStarted() && !write->isFinished()) {
            // Deleting now would let the running write put the file back afterwards.
            QMutexLocker locker(&m_mutex);
            m_pendingDeletes.insert(diskIndex);
            continue;
        }
        const QString base = m_framesPath + QLatin1Char('/') + QString::number(diskIndex);
        // Both names are tried, since a frame asked for as WebP can have been stored as PNG;
        // removing a file that is not there merely fails.
        QFile::remove(base + QStringLiteral(".png"));
        QFile::remove(base + QStringLiteral(".webp"));
        m_pendingWrites.remove(diskIndex);
    }
}
