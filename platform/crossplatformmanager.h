#pragma once

#include <QImage>
#include <QObject>

class PlatformCaptureEngine;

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
    QImage captureFrameImage();
    void prepareCaptureForScreen(int screenIndex);
    void stopCapture();

signals:
    void captureCompleted(const QImage& screenshot);
    void captureError(const QString& error);

private:
    bool hasEngine() const;

    PlatformCaptureEngine* m_captureEngine = nullptr;
};
