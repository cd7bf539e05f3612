#pragma once

#include "capturestorage.h"
#include "framedata.h"

#include <QFuture>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QSize>
#include <QString>
#include <QThread>
#include <QWaitCondition>

#include <atomic>

class CrossPlatformManager;
class PlatformCaptureEngine;

// The frame grabber of one live capture session: grabs the capture screen at an adaptive rate, keeps the
// frames of the rolling window, writes each kept frame through the frame store and deletes the files of
// frames that fall out of the window once their writes are done.
class CaptureThread : public QThread
{
    Q_OBJECT

public:
    static constexpr int kMinFps = 1;
    static constexpr int kMaxFps = 60;
    static constexpr int kThumbnailSize = 256;
    static constexpr int kPreviewIntervalMs = 33;
    static constexpr float kPreviewScale = 0.25f;
    static constexpr int kGracefulStopMs = 3000;

    explicit CaptureThread(CrossPlatformManager* platformManager, QObject* parent = nullptr);
    ~CaptureThread() override;

    void startCapturing(int fps, int screenIndex, bool livePreview, bool rollingBuffer);
    void stopCapturing(bool stopPlatformCapture);
    void requestStop();
    void waitForPendingWrites();
    void pauseCapturing();
    void resumeCapturing();
    QList<FrameData> getFrameBuffer();
    // The pixels of the newest frame while its file is still being written, when it has that disk index;
    // null otherwise (then its file can be read).
    QImage frameImageWhileWriting(int diskIndex);
    // The pixels of the newest grab, a kept frame's or one only shown; null before the first.
    QImage newestImage();
    // While on, the screen is still grabbed for newestImage() when every storage worker is busy: such
    // grabs are shown, not kept. Off, the grabs wait for the store.
    void setGrabsWhileStoreBusy(bool grab);
    void setFramesPath(const QString& path);
    void setStorageOptions(const CaptureStorage::Options& options);
    void setWindowDuration(int ms);
    void switchToScreen(int index);
    void registerPreviewCallback(PlatformCaptureEngine* engine);
    int getCurrentMouseScreen() const;
    bool isCapturing() const;

    // The rate after a tick that took frameMs at the given rate.
    static int adaptedFps(int fps, qint64 frameMs);
    // The frame fitted into a kThumbnailSize square: picked down to four times that size first, then
    // averaged, so a large frame costs little more than a small one.
    static QImage thumbnailOf(const QImage& frame);
    // Drops the frames older than the window before the newest one, then the oldest beyond the count cap;
    // returns the disk indices of the dropped frames.
    static QList<int> trimFrameBuffer(QList<FrameData>& buffer, int windowMs, int fps);

signals:
    void framesCaptured(int count);
    void firstFrameReady();
    void frameThumbnailReady(const QImage& thumbnail);
    // The screen was grabbed; newestImage() has its pixels.
    void frameGrabbed();
    void previewFrameReady(const QImage& image);
    void captureError(const QString& error);
    void performanceWarning(int actualFPS);

protected:
    void run() override;

private:
    void runGrabLoop();
    void waitFor(qint64 ms);
    void captureFrame();
    FrameData captureSingleFrame(QImage* image);
    QImage grabFrameImage();
    void showGrab(const QImage& image);
    void announceGrab(const QImage& image);
    void adjustAdaptiveFPS(qint64 frameMs);
    void sweepPendingDeletes();
    QSize logicalSizeOfCaptureScreen() const;

    CrossPlatformManager* m_platformManager = nullptr;
    // The frames' pointer positions come in root pixels; this turns them into logical coordinates.
    QMutex m_mutex;
    QWaitCondition m_condition;
    QHash<int, QFuture<CaptureStorage::Result>> m_pendingWrites;
    CaptureStorage::Options m_storageOptions;
    QList<QSize> m_screenSizes;
    QList<FrameData> m_frameBuffer;
    // The newest frame and its pixels, kept until the next frame; the pixels are shared with its write.
    FrameData m_newestFrame;
    QImage m_newestImage;
    // The newest grab, kept or not.
    QImage m_grabbedImage;
    std::atomic<bool> m_grabsWhileStoreBusy{false};
    std::atomic<bool> m_capturing{false};
    std::atomic<bool> m_stopRequested{false};
    std::atomic<bool> m_paused{false};
    std::atomic<bool> m_firstFrameSignalled{false};
    std::atomic<int> m_fps{10};
    std::atomic<int> m_screenIndex{0};
    std::atomic<int> m_activeScreenIndex{0};
    bool m_livePreview = false;
    bool m_rollingBuffer = true;
    bool m_previewCallbackRegistered = false;
    std::atomic<quint64> m_generation{0};
    qint64 m_lastPreviewMs = 0;
    std::atomic<int> m_windowDurationMs{1000};
    int m_droppedFrames = 0;
    QString m_framesPath;
    std::atomic<int> m_nextDiskIndex{0};
    QSet<int> m_pendingDeletes;
};
