#pragma once

#include "capturecapabilities.h"
#include "windowinfo.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>

#include <atomic>
#include <functional>

class QWindow;

// The one way the program reads the screen. Rectangles and points are global logical points; images are
// device pixels in QImage::Format_ARGB32_Premultiplied. A failure is a null image or an empty list.
// Every operation may be called from any thread.
class PlatformCaptureEngine : public QObject
{
    Q_OBJECT

public:
    using PreviewCallback = std::function<void(const QImage&)>;

    explicit PlatformCaptureEngine(QObject* parent = nullptr) : QObject(parent) {}
    ~PlatformCaptureEngine() override = default;

    virtual QImage captureScreen(int screenIndex) = 0;
    virtual QImage captureWindow(qint64 windowId) = 0;
    virtual QImage captureArea(const QRect& rect, bool useWindowList, QWindow* belowWindow) = 0;
    // captureArea(rect, false, nullptr) for an image held only briefly: it may lie over memory the engine
    // takes again for the next still once the image is gone, which spares a copy.
    virtual QImage captureStill(const QRect& rect) { return captureArea(rect, false, nullptr); }
    // Brings what the engine keeps of the last still up to the screen as it is now, while nothing of the
    // program's lies over the screen, so that the next still reads less.
    virtual void refreshStill() {}
    virtual CaptureCapabilities getCapabilities() const = 0;
    virtual QImage captureDesktop(int screenIndex) = 0;
    virtual QList<WindowInfo> listWindows() = 0;
    virtual WindowInfo getWindowAtPoint(const QPoint& point) = 0;
    virtual QList<QRect> getVisibleRegion(qint64 windowId) = 0;
    virtual bool switchToScreen(int screenIndex) = 0;
    virtual int currentScreen() const = 0;
    virtual void prepareForScreen(int screenIndex) = 0;
    virtual void stopCapture() = 0;
    virtual void warmupStream() = 0;
    virtual void invalidateCachedFrame() = 0;
    virtual QImage getLatestFrame() = 0;
    virtual QImage captureFrameImage() = 0;
    virtual QImage latestFrameThumbnail(int maxDimension) = 0;
    // Called on the engine's own frame thread, at most once per intervalMs, with frames scaled by scale (< 1).
    virtual void setPreviewCallback(PreviewCallback callback, int intervalMs, float scale) = 0;
    // No new delivery begins after this returns; one already under way may still reach the old callback.
    virtual void clearPreviewCallback() = 0;
    virtual void probeScreenRecordingPermission() = 0;

    // Whether captures include the mouse pointer; read when a capture configuration is built.
    std::atomic<bool> showCursor{false};

signals:
    void captureCompleted(const QImage& screenshot);
    void captureError(const QString& error);
    void screenRecordingPermissionRevoked();
    void screenRecordingPermissionRestored();
};
