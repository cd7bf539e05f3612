#pragma once

#include "platformcaptureengine.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QWaitCondition>

#include <atomic>
#include <memory>
#include <thread>

class NativeScreenLayout;
class XcbConnection;
class XcbScreenDamage;
class XcbScreenGrabber;
class XcbWindowCapture;
class XcbWindowList;
class XcbWindowStack;

// The capture engine of the platform layer, on X11: root grabs over shared memory for screens, areas
// and the stream, XComposite for single windows and for leaving the program's own overlays out, EWMH for
// the window list. The "stream" is a thread that grabs the prepared screen at a steady rate; it keeps
// the latest frame and hands rate-limited previews on. A tick that finds no damage on the screen since
// the last read keeps the frame it has instead of reading the screen again.
class X11CaptureEngine : public PlatformCaptureEngine
{
    Q_OBJECT

public:
    // Constructed on the GUI thread, which keeps the screen layout current.
    explicit X11CaptureEngine(QObject* parent = nullptr);
    ~X11CaptureEngine() override;

    QImage captureScreen(int screenIndex) override;
    QImage captureWindow(qint64 windowId) override;
    QImage captureArea(const QRect& rect, bool useWindowList, QWindow* belowWindow) override;
    QImage captureStill(const QRect& rect) override;
    void refreshStill() override;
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

    // The check every capture runs first: takes a pending revocation into account.
    bool screenPermissionCurrentlyGranted();

    static constexpr int kStreamIntervalMs = 33;
    // How long a lookup, a grab or a stream start may wait for the X server.
    static constexpr int kCaptureTimeoutMs = 2000;
    // How long one stream frame may wait: well below the second a stop may take, so that a stop never
    // waits long for the grab under way.
    static constexpr int kStreamFrameTimeoutMs = 500;

private:
    struct CaptureConfiguration
    {
        int screenIndex = -1;
        QRect nativeRect;
        bool includeCursor = false;
        bool excludeOwnUi = true;
    };

    // Where a plain grab of the root puts its pixels: an image of its own, or a still over shared memory.
    enum class GrabInto { OwnImage, Still };

    CaptureConfiguration configurationFor(int screenIndex) const;
    // Null when the server does not answer before the deadline.
    QImage grab(const QRect& nativeRect, bool includeCursor, bool excludeOwnUi, QDeadlineTimer deadline,
                GrabInto into = GrabInto::OwnImage);
    QImage captureRootArea(const QRect& rect, GrabInto into);
    void rememberDesktop(const QImage& still, const QRect& nativeRect, QDeadlineTimer deadline);
    QList<struct XcbStackedFrame> stackedFrames(QDeadlineTimer deadline);
    // The complete message of a refused capture: no X server, or a revoked permission.
    QString unavailableReason() const;
    QImage refusedForPermission();
    bool connectionAlive() const;
    void recordFrame(const QImage& frame);
    void deliverPreview(const QImage& frame);
    void runStream(quint32 generation, CaptureConfiguration configuration, QImage frame);
    QImage nextStreamFrame(const CaptureConfiguration& configuration, const QImage& previous, QList<quint32>* tagged);
    void stopStream();
    bool isListed(const struct XcbWindow& window) const;
    WindowInfo toWindowInfo(const struct XcbWindow& window) const;

    std::unique_ptr<XcbConnection> m_connection;
    std::unique_ptr<XcbScreenGrabber> m_grabber;
    std::unique_ptr<XcbWindowCapture> m_windowCapture;
    std::unique_ptr<XcbWindowList> m_windowList;
    std::unique_ptr<XcbWindowStack> m_windowStack;
    std::unique_ptr<XcbScreenDamage> m_damage;
    NativeScreenLayout* m_screens;

    std::atomic<quint32> m_streamGeneration{0};
    std::atomic<bool> m_permissionGranted{false};
    std::shared_ptr<std::atomic<bool>> m_permissionRevoked = std::make_shared<std::atomic<bool>>(false);
    std::atomic<bool> m_probeInFlight{false};

    QMutex m_frameMutex;
    QImage m_latestImage;
    QImage m_latestScreenshot;

    QMutex m_streamMutex;
    std::unique_ptr<CaptureConfiguration> m_cachedConfiguration;
    std::thread m_streamThread;
    QMutex m_streamWakeMutex;
    QWaitCondition m_streamWake;
    std::atomic<bool> m_streaming{false};
    std::atomic<int> m_currentScreenIndex{-1};

    QMutex m_previewMutex;
    PreviewCallback m_previewCallback;
    std::atomic<qint64> m_lastPreviewMs{0};
    int m_previewIntervalMs = 33;
    float m_previewScale = 0.25f;
};
