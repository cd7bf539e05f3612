#pragma once

#include "platformcaptureengine.h"

#include <QString>

// The capture engine of a session this build cannot read (Wayland, no display): every grab is refused
// with the reason, and the engine asks for a permission that cannot be given.
class NullCaptureEngine : public PlatformCaptureEngine
{
    Q_OBJECT

public:
    explicit NullCaptureEngine(const QString& reason, QObject* parent = nullptr);

    QString reason() const;

    QImage captureScreen(int screenIndex) override;
    QImage captureWindow(qint64 windowId) override;
    QImage captureArea(const QRect& rect, bool useWindowList, QWindow* belowWindow) override;
    CaptureCapabilities getCapabilities() const override;
    QImage captureDesktop(int screenIndex) override;
    QList<WindowInfo> listWindows() override;
    WindowInfo getWindowAtPoint(const QPoint& point) override;
    QList<QRect> getVisibleRegion(qint64 windowId) override;
    bool switchToScreen(int screenIndex) override;
    int currentScreen() const override;
    void prepareForScreen(int screenIndex) override;
    void stopCapture() override;
    void warmupStream() override;
    void invalidateCachedFrame() override;
    QImage getLatestFrame() override;
    QImage captureFrameImage() override;
    QImage latestFrameThumbnail(int maxDimension) override;
    void setPreviewCallback(PreviewCallback callback, int intervalMs, float scale) override;
    void clearPreviewCallback() override;
    void probeScreenRecordingPermission() override;

private:
    QImage refuse();

    QString m_reason;
};
