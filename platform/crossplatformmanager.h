#pragma once

#include <QFuture>
#include <QImage>
#include <QObject>
#include <QRect>

class PlatformCaptureEngine;
class QWindow;

// The platform facade: owns the process's capture engine and is the way the rest of the program reaches it.
class CrossPlatformManager : public QObject
{
    Q_OBJECT

public:
    // Takes ownership of the engine, which may be null (then every capture fails with a logged error).
    explicit CrossPlatformManager(PlatformCaptureEngine* captureEngine, QObject* parent = nullptr);
    ~CrossPlatformManager() override;

    PlatformCaptureEngine* getCaptureEngine() const;

    QImage captureScreen(int screenIndex);
    QImage captureArea(const QRect& rect, bool useWindowList, QWindow* belowWindow);
    QImage captureFrameImage();
    // The engine's cached stream frame, null when it has none.
    QImage latestFrameImage();
    void prepareCaptureForScreen(int screenIndex);
    void stopCapture();
    void invalidateCachedFrame();

    // The newest engine stop of a retired capture session; finished when none is running. Each retirement
    // waits for the previous one before it stops the stream, and a restarted session waits for it too.
    QFuture<void> engineStopFuture() const;
    void setEngineStopFuture(const QFuture<void>& future);

signals:
    void captureCompleted(const QImage& screenshot);
    void captureError(const QString& error);

private:
    bool hasEngine() const;

    PlatformCaptureEngine* m_captureEngine = nullptr;
    QFuture<void> m_engineStopFuture = QtFuture::makeReadyFuture();
};
