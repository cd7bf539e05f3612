#pragma once

#include "null/nullcaptureengine.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QSemaphore>

#include <atomic>

// A capture engine for tests, scripted from the test: what its grabs return, how long they take, whether
// they wait for the test's go-ahead; it records the calls the capture code makes and can deliver previews
// through any callback it was given.
class FakeCaptureEngine : public NullCaptureEngine
{
    Q_OBJECT

public:
    explicit FakeCaptureEngine(QObject* parent = nullptr);

    // Script.
    void setFrameImage(const QImage& image);
    void setScreenImage(const QImage& image);
    // What area grabs return (null by default); held grabs hold these too.
    void setAreaImage(const QImage& image);
    void setDesktopImage(const QImage& image);
    // The window list, front to back, and what grabbing each window returns (null for any other id).
    void setWindows(const QList<WindowInfo>& windows);
    void setWindowImage(qint64 windowId, const QImage& image);
    void setFailingGrabs(int count);
    // After this many more frame grabs have succeeded, every frame grab fails; -1 lifts the limit.
    void setSucceedingGrabs(int count);
    void setGrabDelayMs(int ms);
    // While held, every grab waits until allowGrabs() lets it through.
    void holdGrabs();
    void allowGrabs();

    // Record.
    int frameGrabs() const { return m_frameGrabs; }
    int screenGrabs() const { return m_screenGrabs; }
    int areaGrabs() const { return m_areaGrabs; }
    int desktopGrabs() const { return m_desktopGrabs; }
    QList<qint64> windowGrabs() const;
    int cacheInvalidations() const { return m_invalidations; }
    QList<int> preparedScreens() const;
    QList<int> switchedScreens() const;
    int stopCount() const { return m_stops; }
    int clearedPreviewCallbacks() const { return m_clearedCallbacks; }
    QList<PreviewCallback> previewCallbacks() const;
    void deliverPreview(const QImage& image) const;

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
    void waitWhileHeld();

    mutable QMutex m_mutex;
    QImage m_frameImage;
    QImage m_screenImage;
    QImage m_areaImage;
    QImage m_desktopImage;
    QList<WindowInfo> m_windows;
    QHash<qint64, QImage> m_windowImages;
    QList<qint64> m_windowGrabs;
    QImage m_latestFrame;
    int m_failingGrabs = 0;
    int m_succeedingGrabs = -1;
    int m_grabDelayMs = 0;
    bool m_holdGrabs = false;
    QSemaphore m_grabGate;
    std::atomic<int> m_frameGrabs{0};
    std::atomic<int> m_screenGrabs{0};
    std::atomic<int> m_areaGrabs{0};
    std::atomic<int> m_desktopGrabs{0};
    std::atomic<int> m_invalidations{0};
    std::atomic<int> m_stops{0};
    std::atomic<int> m_clearedCallbacks{0};
    QList<int> m_preparedScreens;
    QList<int> m_switchedScreens;
    int m_currentScreen = -1;
    QList<PreviewCallback> m_previewCallbacks;
    bool m_previewCallbackSet = false;
};
