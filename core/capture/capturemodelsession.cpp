/*
 * Runs the life of a live capture session, from construction through start and frame arrival to
 * cancel and teardown. Starting connects the capture thread's signals, gives it a frames folder
 * and arms a watchdog for the first frame. Those callbacks remember m_threadGeneration and ignore
 * deliveries from an earlier session, while m_finishGeneration does the same for storage results.
 * Ending a session passes the thread, the engine stop and the folder cleanup to a pool as tasks
 * linked by futures, so the GUI thread does not wait for them.
 */
#include "capturemodel.h"

#include "captureimageprovider.h"
#include "capturethread.h"
#include "crossplatformmanager.h"
#include "logger.h"
#include "oneshotgrabber.h"
#include "platformcaptureengine.h"
#include "settingsmanager.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent>

#include <cmath>

namespace {

const QString kCategory = QStringLiteral("CaptureModel");
const QString kLiveThumbKey = QStringLiteral("live_thumb");
const QString kLivePreviewKey = QStringLiteral("live_preview");
const QString kNoFrameError = QStringLiteral("Screen capture failed: no frame could be grabbed from the screen");

// Stops sessions without blocking the GUI thread; lives until the program ends.
class CaptureFinalizePool : public QThreadPool
{
public:
    CaptureFinalizePool()
    {
        // Retiring one session queues up to four tasks, and later ones hold a thread while they
        // wait for earlier ones, so the pool needs room for several sessions ending close
        // together.
        setMaxThreadCount(8);
        setExpiryTimeout(30000);
    }
};

QThreadPool* captureFinalizePool()
{
    // Built on the first call. Its destructor at program end waits for tasks that are still
    // running.
    static CaptureFinalizePool pool;
    return &pool;
}

// Deletes the numbered frame files of the folder whose disk index is not kept; other files stay.
void deleteUnkeptFrameFiles(const QString& folder, const QSet<int>& keep)
{
    const QFileInfoList files =
        QDir(folder).entryInfoList(QStringList{QStringLiteral("*.png"), QStringLiteral("*.webp")}, QDir::Files, QDir::Unsorted);
    for (const QFileInfo& file : files) {
        bool numbered = false;
        // The whole name before the last dot must be a number: 12.png is index 12, while thumb.png
        // and 12.old.png do not parse and are left alone.
        const int diskIndex = file.completeBaseName().toInt(&numbered);
        if (numbered && !keep.contains(diskIndex))
            QFile::remove(file.absoluteFilePath());
    }
}

}

CaptureModel::CaptureModel(QObject* parent)
    : CaptureModel(nullptr, parent)
{
}

// A null platform manager is accepted: hasCaptureFacade reports it when a one-shot grab is asked
// for, and retireCaptureThread then skips the engine stop.
CaptureModel::CaptureModel(CrossPlatformManager* platformManager, QObject* parent)
    : QObject(parent)
    , m_platformManager(platformManager)
    , m_captureThread(new CaptureThread(platformManager, this))
    , m_backgroundTail(QtFuture::makeReadyFuture())
{
    m_freeze = new CaptureFreeze(this);
    connect(m_freeze, &CaptureFreeze::frozenChanged, this, &CaptureModel::frozenChanged);
    connect(m_freeze, &CaptureFreeze::grabbingChanged, this, &CaptureModel::freezePendingChanged);
    connect(m_freeze, &CaptureFreeze::grabFinished, this, &CaptureModel::onFreezeGrabFinished);
    m_finalization = new CaptureFinalization(this);
    connect(m_finalization, &CaptureFinalization::pendingChanged, this, [this] {
        emit captureFinalizationPendingChanged();
        emit frameCountChanged();
    });
    connect(m_finalization, &CaptureFinalization::storagePrepared, this, &CaptureModel::onStoragePrepared);
    m_oneShotGrabber = new OneShotGrabber(platformManager, this);
    const SettingsManager* settings = SettingsManager::instance();
    // This copy is what startAsyncCapture and prepareCaptureStorage pass on, whereas the rolling
    // window duration is read afresh at each start.
    m_storageOptions = {settings->captureStorageFormat(), settings->captureStorageQuality(),
                        settings->captureOriginalResolution()};
    setUpFrameServices();
}

CaptureModel::~CaptureModel()
{
    KLOG_DEBUG(kCategory, QStringLiteral("Destroying CaptureModel"));
    // A frame load still queued gives up before it reads anything.
    ++*m_frameLoadGeneration;
    m_freeze->abandonGrab();
    // Teardown is needed if a thread, a grab or background work remains. Its tasks capture values
    // and shared handles, never this, so they can outlive the model.
    if (m_captureThread || m_freeze->grabRunning() || !m_backgroundTail.isFinished())
        retireCaptureThread({}, true);
}

void CaptureModel::setDocument(QObject* document)
{
    m_document = document;
    KLOG_DEBUG(kCategory, QStringLiteral("Document back-reference set: %1")
                              .arg(document ? QStringLiteral("valid") : QStringLiteral("null")));
}

bool CaptureModel::isCapturing() const
{
    return m_captureThread && m_captureThread->isCapturing();
}

bool CaptureModel::captureFinalizationPending() const
{
    return m_finalization->pending();
}

bool CaptureModel::framesReady() const
{
    // During a Space refresh the flag can already be true, but frames are not reported as ready
    // until the refresh is over.
    return m_framesReadyFlag && !m_spaceRefreshPending;
}

bool CaptureModel::spaceRefreshPending() const
{
    return m_spaceRefreshPending;
}

int CaptureModel::liveThumbnailVersion() const
{
    return m_liveThumbnailVersion;
}

int CaptureModel::livePreviewVersion() const
{
    return m_livePreviewVersion;
}

void CaptureModel::startCapture()
{
    startAsyncCapture(false, true);
}

// Does nothing when the model is cancelled or a session is already running. The rolling buffer
// needs a frames folder; a session with only a live preview does not.
void CaptureModel::startAsyncCapture(bool needsLivePreview, bool needsRollingBuffer)
{
    if (m_cancelled || isCapturing())
        return;
    if (!m_captureThread)
        m_captureThread = new CaptureThread(m_platformManager, this);

    // Both counters must advance before the signals are connected, because the callbacks copy
    // m_threadGeneration. Advancing it afterwards would make every delivery of the new session
    // look stale.
    ++m_threadGeneration;
    ++m_finishGeneration;
    connectCaptureThreadSignals();

    m_framesReadyFlag = false;
    m_frameGrabbed = false;
    emit framesReadyChanged();
    if (m_imageProvider)
        m_imageProvider->removeScreenshot(kLiveThumbKey);
    if (m_liveThumbnailVersion != 0) {
        m_liveThumbnailVersion = 0;
        emit liveThumbnailVersionChanged();
    }
    m_livePreviewVersion = 0;
    emit livePreviewVersionChanged();

    if (!m_freeze->keepForSession())
        clearFrozenSnapshot();

    resetPostCaptureState();
    aimAtScreenUnderMouse();

    if (needsRollingBuffer) {
        const QString folder = ensureTempFramesDir();
        if (folder.isEmpty()) {
            onCaptureError(QStringLiteral("Cannot start capture: document has no file path for frame storage"));
            return;
        }
        m_captureThread->setFramesPath(folder);
    } else {
        // The thread object may have served an earlier session, so a folder left from that one is
        // cleared.
        m_captureThread->setFramesPath(QString());
    }

    m_captureThread->setStorageOptions(m_storageOptions);
    // The setting is in seconds and the thread takes milliseconds, so 2.5 becomes 2500.
    m_captureThread->setWindowDuration(int(std::lround(SettingsManager::instance()->rollingWindowDuration() * 1000)));
    m_captureThread->startCapturing(30, m_captureScreenIndex, needsLivePreview, needsRollingBuffer);
    emit isCapturingChanged();
    KLOG_DEBUG(kCategory, QStringLiteral("Started async capture on screen %1 with geometry %2,%3 %4x%5")
                              .arg(m_captureScreenIndex)
                              .arg(m_captureScreenGeometry.x())
                              .arg(m_captureScreenGeometry.y())
                              .arg(m_captureScreenGeometry.width())
                              .arg(m_captureScreenGeometry.height()));
    startFirstFrameWatchdog(needsRollingBuffer);
}

void CaptureModel::startFirstFrameWatchdog(bool needsRollingBuffer)
{
    // Only a rolling buffer grabs; a preview-only session has nothing to wait for.
    if (!needsRollingBuffer)
        return;
    // Restarting or discarding changes the generation, which turns a timer left from that session
    // into a no-op. Using this as the timer's context also drops it when the model is destroyed.
    const quint64 generation = m_threadGeneration;
    QTimer::singleShot(kFirstFrameTimeoutMs, Qt::CoarseTimer, this, [this, generation] {
        // A frozen snapshot stands in for the grabs, and a Space refresh has its own watchdog.
        if (m_threadGeneration != generation || m_cancelled || m_frameGrabbed || !m_freeze->isLive()
            || m_spaceRefreshPending)
            return;
        onCaptureError(kNoFrameError);
        // Unlike cancelCapture this leaves m_cancelled alone, so a later start is still possible
        // and creates a new thread.
        discardCaptureBuffer();
    });
}

void CaptureModel::resetPostCaptureState()
{
    m_finalization->reset();
    m_confirmFrameCache = QImage();
}

void CaptureModel::connectCaptureThreadSignals()
{
    // A reused thread still carries the connections of its last session; removing them keeps a
    // single set.
    disconnect(m_captureThread, nullptr, this, nullptr);
    const quint64 generation = m_threadGeneration;
    // Calls already queued in the event loop can arrive after a disconnect. A thumbnail posted
    // under generation 3 is therefore ignored once a restart has moved the counter to 4.
    const auto current = [this, generation] { return m_threadGeneration == generation; };

    connect(m_captureThread, &CaptureThread::captureError, this, [this, current](const QString& error) {
        if (current() && !m_cancelled)
            KLOG_WARN(kCategory, error);
    }, Qt::QueuedConnection);

    connect(m_captureThread, &CaptureThread::frameThumbnailReady, this, [this, current](const QImage& thumbnail) {
        if (!current() || !isCapturing() || thumbnail.isNull())
            return;
        // Set before the provider check, so the watchdog is satisfied even when there is no image
        // provider to show the thumbnail.
        m_frameGrabbed = true;
        if (!m_imageProvider)
            return;
        m_imageProvider->setScreenshot(thumbnail, kLiveThumbKey);
        // The image key stays the same for each thumbnail, so the version is what tells listeners
        // that the picture changed.
        ++m_liveThumbnailVersion;
        emit liveThumbnailVersionChanged();
    }, Qt::QueuedConnection);

    connect(m_captureThread, &CaptureThread::firstFrameReady, this, [this, current] {
        if (!current() || !isCapturing() || m_cancelled)
            return;
        m_framesReadyFlag = true;
        // In a Space refresh the first frame leads to a freeze instead of the ready signal, as
        // framesReady still answers false at this point.
        if (m_spaceRefreshPending) {
            freeze();
            return;
        }
        emit framesReadyChanged();
        if (m_freeze->frozen())
            m_captureThread->pauseCapturing();
        KLOG_DEBUG(kCategory, QStringLiteral("Frames ready for capture"));
    }, Qt::QueuedConnection);

    connect(m_captureThread, &CaptureThread::previewFrameReady, this, [this, current](const QImage& image) {
        if (!current() || !m_imageProvider || !isCapturing())
            return;
        m_imageProvider->setScreenshot(image, kLivePreviewKey);
        ++m_livePreviewVersion;
        emit livePreviewVersionChanged();
    }, Qt::QueuedConnection);
}

void CaptureModel::cancelCapture()
{
    // Set before the teardown so that slots reached by its signals already see the model as
    // cancelled.
    m_cancelled = true;
    discardCaptureBuffer();
}

void CaptureModel::discardCaptureBuffer()
{
    // Advancing both counters first makes storage results and thread signals of the dropped
    // session stale from here on.
    ++m_finishGeneration;
    ++m_threadGeneration;
    clearFrozenSnapshot();
    m_spaceRefreshPending = false;
    m_framesReadyFlag = false;

    resetPostCaptureState();
    m_confirmImage = QImage();

    retireCaptureThread({}, true);
    releaseLivePreview();
    if (m_imageProvider)
        m_imageProvider->removeScreenshot(kLiveThumbKey);

    m_liveThumbnailVersion = 0;
    emit liveThumbnailVersionChanged();
    emit framesReadyChanged();
    emit isCapturingChanged();
}

void CaptureModel::releaseLivePreview()
{
    if (m_imageProvider)
        m_imageProvider->removeMatching(kLivePreviewKey);
    if (m_livePreviewVersion != 0) {
        m_livePreviewVersion = 0;
        emit livePreviewVersionChanged();
    }
}

void CaptureModel::onCaptureError(const QString& error)
{
    KLOG_ERROR(kCategory, QStringLiteral("Capture error: %1").arg(error));
    emit errorOccurred(error);
    // Cleared last, so a failed capture does not stay pending, while direct listeners of
    // errorOccurred still see the state as it was.
    m_finalization->clearPending();
}

// Moves what the session still owns into pool tasks and returns without waiting. With discard the
// whole folder goes; otherwise the files of the given frames stay, or those of the thread's own
// buffer when the list is empty.
void CaptureModel::retireCaptureThread(const QList<FrameData>& frames, bool discard)
{
    CaptureThread* retiring = std::exchange(m_captureThread, nullptr);
    // Read before requestStop, which may change the answer and so make the engine stop below be
    // skipped.
    const bool sessionActive = (retiring && retiring->isCapturing()) || m_freeze->grabRunning();

    std::shared_ptr<CaptureThread> thread;
    if (retiring) {
        retiring->requestStop();
        // Without a parent the thread is not deleted together with the model; the shared pointer
        // owns it from here.
        retiring->setParent(nullptr);
        disconnect(retiring, nullptr, this, nullptr);
        // The last task to let go deletes it on the GUI thread, where the object lives.
        thread = std::shared_ptr<CaptureThread>(retiring, [](CaptureThread* object) { object->deleteLater(); });
    }

    const QFuture<QImage> freezeGrab = m_freeze->takeGrabFuture();
    const QFuture<void> backgroundTail = std::exchange(m_backgroundTail, QtFuture::makeReadyFuture());
    const QFuture<void> previousTeardown = m_teardownFuture;
    const QFuture<StoredFrames> storagePreparation = m_finalization->preparationFuture();
    // This handle keeps the temporary directory alive until the last task is done. Otherwise
    // resetting the member could remove the folder while frames are still being written.
    const std::shared_ptr<QTemporaryDir> folder = m_tempFramesDir;
    if (discard) {
        m_tempFramesDir.reset();
        m_deferredWrites.clear();
    }

    QThreadPool* pool = captureFinalizePool();
    m_bufferFuture = QtConcurrent::run(pool, [thread] {
        if (!thread)
            return QList<FrameData>();
        thread->stopCapturing(false);
        return thread->getFrameBuffer();
    });
    const QFuture<QList<FrameData>> buffer = m_bufferFuture;

    m_pendingWritesFuture = QtConcurrent::run(pool, [thread, buffer] {
        // The captured future is const inside the lambda, and waiting needs a mutable one; the
        // copy shares the same result.
        QFuture<QList<FrameData>>(buffer).waitForFinished();
        if (thread)
            thread->waitForPendingWrites();
    });

    if (m_platformManager) {
        // The task keeps this raw pointer, so the platform manager must outlive the queued stop.
        // waitForBackgroundWork lets a caller wait for it.
        CrossPlatformManager* facade = m_platformManager;
        const QFuture<void> previousStop = facade->engineStopFuture();
        // Each stop waits for the previous one, for the thread to finish and for a running freeze
        // grab, so the engine is not stopped in the middle of a grab.
        facade->setEngineStopFuture(QtConcurrent::run(pool, [facade, previousStop, buffer, freezeGrab, sessionActive] {
            QFuture<void>(previousStop).waitForFinished();
            QFuture<QList<FrameData>>(buffer).waitForFinished();
            QFuture<QImage>(freezeGrab).waitForFinished();
            if (!sessionActive)
                return;
            if (PlatformCaptureEngine* engine = facade->getCaptureEngine())
                engine->clearPreviewCallback();
            facade->stopCapture();
        }));
    }

    const QFuture<void> pendingWrites = m_pendingWritesFuture;
    m_teardownFuture = QtConcurrent::run(pool, [previousTeardown, pendingWrites, freezeGrab, backgroundTail,
                                               storagePreparation, folder, discard, frames, buffer] {
        // Waiting for the previous teardown keeps cleanups in order, and the other waits make sure
        // that no write or storage job is still using the folder.
        QFuture<void>(previousTeardown).waitForFinished();
        QFuture<void>(pendingWrites).waitForFinished();
        QFuture<QImage>(freezeGrab).waitForFinished();
        QFuture<void>(backgroundTail).waitForFinished();
        QFuture<StoredFrames>(storagePreparation).waitForFinished();
        if (!folder)
            return;
        if (discard) {
            folder->remove();
            return;
        }
        QSet<int> keep;
        // If frames 3 and 4 are kept, 1.png is deleted and 3.png stays. When both lists are empty,
        // all numbered frame files are deleted.
        for (const FrameData& frame : frames.isEmpty() ? buffer.result() : frames)
            keep.insert(frame.diskIndex);
        deleteUnkeptFrameFiles(folder->path(), keep);
    });
}

// Blocks the calling thread. Teardown tasks may themselves wait for storage preparation, so their
// pool is drained first and the storage workers after it.
bool CaptureModel::waitForBackgroundWork()
{
    captureFinalizePool()->waitForDone();
    return CaptureStorage::workerPool()->waitForDone();
}
