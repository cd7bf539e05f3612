/*
 * Takes pictures of screens, areas and windows over X11 and keeps a polled stream of one screen.
 * Screen grabs go through grab(), while window and desktop pictures are put together by
 * m_windowCapture. switchToScreen() stores a first frame and starts a thread in runStream(), which
 * refreshes m_latestImage and feeds the preview callback until stopStream() raises the generation.
 * Time limits run through a deadline handed down the calls, and a lost server connection is
 * treated as a revoked permission.
 */
#include "x11/x11captureengine.h"

#include "x11/nativescreenlayout.h"
#include "x11/xcbconnection.h"
#include "x11/xcbscreendamage.h"
#include "x11/xcbscreengrabber.h"
#include "x11/xcbwindowcapture.h"
#include "x11/xcbwindowlist.h"
#include "x11/xcbwindowstack.h"
#include "logger.h"
#include "settingsmanager.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QThread>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

const QString kCategory = QStringLiteral("X11CaptureEngine");
const QString kPermissionRequired = QStringLiteral("Screen recording permission required");
const QString kNoXServer = QStringLiteral("Screen capture is not available: cannot connect to the X server.");
const QString kScreenCaptureFailed = QStringLiteral("Screen capture failed: no image of the screen could be taken");
const QString kWindowTimedOut = QStringLiteral("Window capture timed out");
const QString kAreaTimedOut = QStringLiteral("Area capture timed out");

// Scales the longer side to maxDimension, up as well as down: 1920x1080 with 320 becomes 320x180.
// The shorter side stays at least 1 pixel, and an empty image gives a null one.
QImage scaledToFit(const QImage& image, int maxDimension)
{
    const int longest = qMax(image.width(), image.height());
    if (longest <= 0)
        return {};
    const double scale = double(maxDimension) / longest;
    const QSize target(qMax(1, int(std::lround(image.width() * scale))), qMax(1, int(std::lround(image.height() * scale))));
    return image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}

// The grabber, the window capture and the window list borrow m_connection, so it has to be
// initialised before them.
X11CaptureEngine::X11CaptureEngine(QObject* parent)
    : PlatformCaptureEngine(parent)
    , m_connection(std::make_unique<XcbConnection>())
    , m_grabber(std::make_unique<XcbScreenGrabber>(m_connection.get()))
    , m_windowCapture(std::make_unique<XcbWindowCapture>(m_connection.get(), m_grabber.get()))
    , m_windowList(std::make_unique<XcbWindowList>(m_connection.get()))
    , m_windowStack(std::make_unique<XcbWindowStack>())
    , m_damage(std::make_unique<XcbScreenDamage>())
    , m_screens(new NativeScreenLayout(this))
{
    // X11 asks no permission to read the screen.
    m_permissionGranted = connectionAlive();
    if (!m_permissionGranted)
        KLOG_WARN(kCategory, unavailableReason());
}

// The stream thread works on this object and must have ended before the members go.
X11CaptureEngine::~X11CaptureEngine()
{
    stopStream();
}

bool X11CaptureEngine::connectionAlive() const
{
    // xcb keeps an error once a connection has broken, so a server lost after the start shows up
    // here too.
    return m_connection->isValid() && xcb_connection_has_error(m_connection->get()) == 0;
}

// ---- permission

bool X11CaptureEngine::screenPermissionCurrentlyGranted()
{
    // Only the loss of the connection while permission was held is noted as a revocation; an
    // engine that started without a server has nothing to lose.
    if (m_permissionGranted && !connectionAlive())
        m_permissionRevoked->store(true);
    // Both exchanges hand the old value to one caller only, so one loss gives one signal even when
    // several threads ask at once.
    if (m_permissionRevoked->exchange(false)) {
        KLOG_WARN(kCategory, QStringLiteral("Screen recording permission was revoked"));
        if (m_permissionGranted.exchange(false))
            emit screenRecordingPermissionRevoked();
    }
    return m_permissionGranted;
}

QString X11CaptureEngine::unavailableReason() const
{
    if (!connectionAlive())
        return kNoXServer;
    return kPermissionRequired;
}

// Reports the reason and returns a null image, so that a capture can return the result directly.
QImage X11CaptureEngine::refusedForPermission()
{
    emit captureError(unavailableReason());
    return {};
}

void X11CaptureEngine::probeScreenRecordingPermission()
{
    // A probe that is still waiting for its queued half absorbs further calls.
    if (m_probeInFlight.exchange(true))
        return;
    const bool granted = connectionAlive();
    if (granted)
        m_permissionRevoked->store(false);
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return;
    QPointer<X11CaptureEngine> engine(this);
    // The second half runs on the application's thread, and the signal is emitted there. By then
    // the engine may be gone, hence the guarded pointer.
    QMetaObject::invokeMethod(application, [engine, granted] {
        if (!engine)
            return;
        engine->m_probeInFlight = false;
        // The signal marks the change from refused to granted; a probe that finds permission
        // already held stays silent. A failed probe changes nothing here, as losses are reported
        // by screenPermissionCurrentlyGranted().
        if (granted && !engine->m_permissionGranted.exchange(true)) {
            KLOG_INFO(kCategory, QStringLiteral("Screen recording permission restored"));
            emit engine->screenRecordingPermissionRestored();
        }
    }, Qt::QueuedConnection);
}

// ---- configuration, grabs and the stream

X11CaptureEngine::CaptureConfiguration X11CaptureEngine::configurationFor(int screenIndex) const
{
    // Settings are read once into a value. A running stream keeps its copy, so a changed cursor or
    // overlay setting reaches it only when the stream is started again.
    CaptureConfiguration configuration;
    configuration.screenIndex = screenIndex;
    configuration.nativeRect = m_screens->screen(screenIndex).native;
    configuration.includeCursor = showCursor;
    configuration.excludeOwnUi = !SettingsManager::instance()->includeCaptureUi();
    return configuration;
}

// A root grab, with the program's tagged overlays painted over by what lies below them: X11 cannot
// leave a window out of a grab, so those parts are rebuilt from the other windows' Composite pixmaps.
QImage X11CaptureEngine::grab(const QRect& nativeRect, bool includeCursor, bool excludeOwnUi, QDeadlineTimer deadline,
                              GrabInto into)
{
    QList<XcbStackedFrame> frames;
    QRegion hidden;
    if (excludeOwnUi && XcbWindowList::hasExcludedWindows()) {
        frames = stackedFrames(deadline);
        for (const XcbStackedFrame& frame : std::as_const(frames)) {
            // Collects the parts of the requested area where the program's tagged windows show;
            // parts outside the area do not matter.
            if (frame.excludedFromCapture)
                hidden += m_windowCapture->shownRegion(frame, deadline).intersected(nativeRect);
        }
        // The overlays leave the list only after their regions are known. From here on compose()
        // gets nothing but the other windows.
        frames.removeIf([](const XcbStackedFrame& frame) { return frame.excludedFromCapture; });
    }
    // Under a full-screen overlay of ours the screen is rebuilt alone; the root would only show the overlay.
    QImage image;
    if (hidden == QRegion(nativeRect)) {
        image = m_windowCapture->compose(nativeRect, frames, deadline);
    } else if (into == GrabInto::Still) {
        image = m_grabber->grabStill(nativeRect, deadline);
        rememberDesktop(image, nativeRect, deadline);
    } else {
        image = m_grabber->grab(nativeRect, false, deadline);
    }
    if (image.isNull())
        return image;
    QRegion overdrawn;
    // When the hidden part is the whole area, the image was rebuilt above and needs no patches.
    if (!hidden.isEmpty() && hidden != QRegion(nativeRect)) {
        QPainter painter(&image);
        // Source mode replaces the overlay's pixels; blending would let them show through wherever
        // a patch is translucent.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        for (const QRect& rect : hidden)
            painter.drawImage(rect.topLeft() - nativeRect.topLeft(), m_windowCapture->compose(rect, frames, deadline));
        overdrawn = hidden;
    }
    // The cursor is drawn last, otherwise a patch could cover it.
    if (includeCursor)
        overdrawn += m_grabber->drawCursor(image, nativeRect, deadline);
    // A still keeps its memory for the next one, which must read those pixels from the screen again.
    if (into == GrabInto::Still && !overdrawn.isEmpty())
        m_grabber->stillOverdrawn(overdrawn);
    // A picture finished too late is dropped as well, so callers see a timeout as a null image.
    return deadline.hasExpired() ? QImage() : image;
}

// Without a wallpaper pixmap named on the root, the desktop that a still of the screen shows where no
// window covers it stands in for the root's background wherever a later grab rebuilds the screen from
// the windows (under the full-screen overlay). Copied only then: the still's memory is reused.
void X11CaptureEngine::rememberDesktop(const QImage& still, const QRect& nativeRect, QDeadlineTimer deadline)
{
    // With no still to copy, or with a real background at hand, an older remembered desktop is
    // cleared so that it cannot be used.
    if (still.isNull() || m_windowCapture->hasBackground(deadline)) {
        m_windowCapture->rememberDesktop(QImage(), QRect(), QRegion());
        return;
    }
    QRegion uncovered(nativeRect);
    const QList<XcbStackedFrame> frames = stackedFrames(deadline);
    // The program's own overlays are subtracted too, because the still has not been patched at
    // this point and shows them.
    for (const XcbStackedFrame& frame : frames)
        uncovered -= frame.bounds;
    m_windowCapture->rememberDesktop(still.copy(), nativeRect, uncovered);
}

// The event-kept stack; a walk of the tree only where it could not be set up.
QList<XcbStackedFrame> X11CaptureEngine::stackedFrames(QDeadlineTimer deadline)
{
    return m_windowStack->isValid() ? m_windowStack->framesBottomToTop(deadline) : m_windowList->framesBottomToTop(deadline);
}

void X11CaptureEngine::prepareForScreen(int screenIndex)
{
    const CaptureConfiguration configuration = configurationFor(screenIndex);
    // An empty rectangle leaves the cached configuration as it was. switchToScreen() clears it
    // first through stopStream(), so there a missing cache means failure.
    if (configuration.nativeRect.isEmpty()) {
        KLOG_ERROR(kCategory, QStringLiteral("prepareForScreen failed"));
        return;
    }
    QMutexLocker locker(&m_streamMutex);
    m_cachedConfiguration = std::make_unique<CaptureConfiguration>(configuration);
    m_currentScreenIndex = screenIndex;
    KLOG_INFO(kCategory, QStringLiteral("Prepared filter for screen %1 (%2x%3)")
                             .arg(screenIndex)
                             .arg(configuration.nativeRect.width())
                             .arg(configuration.nativeRect.height()));
}

bool X11CaptureEngine::switchToScreen(int screenIndex)
{
    if (screenIndex == m_currentScreenIndex && m_streaming)
        return true;
    KLOG_DEBUG(kCategory, QStringLiteral("Switching to screen %1").arg(screenIndex));
    // stopStream() and prepareForScreen() each lock m_streamMutex themselves, so both run before
    // it is taken here.
    stopStream();
    prepareForScreen(screenIndex);
    QMutexLocker locker(&m_streamMutex);
    if (!m_cachedConfiguration) {
        KLOG_ERROR(kCategory, QStringLiteral("prepareForScreen failed to cache filter/config"));
        return false;
    }
    const CaptureConfiguration configuration = *m_cachedConfiguration;
    // Damage is watched from before the first frame, so the stream sees every change after it.
    const QDeadlineTimer deadline(kCaptureTimeoutMs);
    m_damage->start(deadline);
    // Throws away changes from before the first frame, which that frame already contains.
    m_damage->takeChanges(deadline);
    // The first frame is taken before the call returns, so a stream that started always has one.
    const QImage first = grab(configuration.nativeRect, configuration.includeCursor, configuration.excludeOwnUi, deadline);
    if (first.isNull()) {
        KLOG_ERROR(kCategory, QStringLiteral("Failed to start capture: no frame from screen %1").arg(screenIndex));
        // The configuration stays cached after this failure, so captureFrameImage() can still grab
        // the screen.
        m_damage->stop();
        return false;
    }
    recordFrame(first);
    // The thread receives its own generation number and runs as long as the member holds the same
    // one.
    const quint32 generation = ++m_streamGeneration;
    m_streaming = true;
    m_streamThread = std::thread(&X11CaptureEngine::runStream, this, generation, configuration, first);
    KLOG_INFO(kCategory, QStringLiteral("Capture stream started for screen %1 (%2x%3)")
                             .arg(screenIndex)
                             .arg(configuration.nativeRect.width())
                             .arg(configuration.nativeRect.height()));
    return true;
}

void X11CaptureEngine::runStream(quint32 generation, CaptureConfiguration configuration, QImage frame)
{
    QList<quint32> tagged = XcbWindowList::taggedHere();
    // Sorted here and at each tick, so that the same windows in another order do not count as a
    // change.
    std::sort(tagged.begin(), tagged.end());
    while (generation == m_streamGeneration) {
        {
            // stopStream() raises the generation under this same mutex. Checking without it could
            // miss the wake-up between check and wait, and stopping would then take up to a whole
            // interval.
            QMutexLocker wakeLocker(&m_streamWakeMutex);
            if (generation != m_streamGeneration)
                break;
            m_streamWake.wait(&m_streamWakeMutex, kStreamIntervalMs);
        }
        if (generation != m_streamGeneration)
            break;
        const QImage next = nextStreamFrame(configuration, frame, &tagged);
        // The generation is checked again after the grab, which may take a while, so that a
        // stopped stream does not store a late frame.
        if (next.isNull() || generation != m_streamGeneration) {
            // Damage already taken is not seen again: the next tick reads whatever happens.
            frame = QImage();
            continue;
        }
        // An equal key means that nextStreamFrame() handed back the previous frame, so nothing
        // needs storing.
        if (next.cacheKey() != frame.cacheKey()) {
            frame = next;
            QMutexLocker locker(&m_frameMutex);
            m_latestImage = frame;
        }
        // Unchanged frames are offered as well, so a preview callback set while the screen stands
        // still gets a picture.
        deliverPreview(frame);
    }
}

// The previous frame when nothing on the screen changed since it was read, a new grab otherwise. The
// cursor moves without damage, and a change in which windows are left out changes the picture too.
QImage X11CaptureEngine::nextStreamFrame(const CaptureConfiguration& configuration, const QImage& previous,
                                         QList<quint32>* tagged)
{
    const QDeadlineTimer deadline(kStreamFrameTimeoutMs);
    QList<quint32> taggedNow = XcbWindowList::taggedHere();
    std::sort(taggedNow.begin(), taggedNow.end());
    const bool leftOutChanged = configuration.excludeOwnUi && taggedNow != *tagged;
    *tagged = taggedNow;
    // Changes are taken at each tick, before the decision, so those covered by a grab made for
    // another reason do not cause one more.
    const bool damaged = m_damage->takeChanges(deadline);
    // A null previous frame, left by a failed tick, forces a grab even without damage.
    if (!damaged && !leftOutChanged && !configuration.includeCursor && !previous.isNull())
        return previous;
    return grab(configuration.nativeRect, configuration.includeCursor, configuration.excludeOwnUi, deadline);
}

void X11CaptureEngine::deliverPreview(const QImage& frame)
{
    // The callback is copied under the lock and called without it, so it may set or clear the
    // callback itself. A call already under way can therefore still arrive after
    // clearPreviewCallback() has returned.
    PreviewCallback callback;
    float scale = 1.0f;
    {
        QMutexLocker locker(&m_previewMutex);
        if (!m_previewCallback)
            return;
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // Frames that come too early are skipped, not queued: with an interval of 100 ms, a frame
        // 60 ms after the last delivery is dropped.
        if (now - m_lastPreviewMs < m_previewIntervalMs)
            return;
        m_lastPreviewMs = now;
        callback = m_previewCallback;
        scale = m_previewScale;
    }
    if (scale < 1.0f) {
        // A scale of 0.5 turns 1920x1080 into 960x540; scales of 1 and above deliver the full
        // size.
        const QSize size(int(std::lround(frame.width() * scale)), int(std::lround(frame.height() * scale)));
        callback(frame.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    } else {
        // A deep copy gives the receiver pixels of its own, apart from the frame that the stream
        // keeps.
        callback(frame.copy());
    }
}

void X11CaptureEngine::recordFrame(const QImage& frame)
{
    QMutexLocker locker(&m_frameMutex);
    m_latestImage = frame;
}

void X11CaptureEngine::stopStream()
{
    // Held through the join, which works because runStream() itself does not take this mutex.
    QMutexLocker locker(&m_streamMutex);
    m_streaming = false;
    {
        QMutexLocker wakeLocker(&m_streamWakeMutex);
        ++m_streamGeneration;
        m_streamWake.wakeAll();
    }
    if (m_streamThread.joinable()) {
        // A preview callback runs on the stream thread and may stop the stream from there. A
        // thread cannot join itself, so it is detached and leaves its loop at the next generation
        // check.
        if (m_streamThread.get_id() == std::this_thread::get_id())
            m_streamThread.detach();
        else
            m_streamThread.join();
        KLOG_DEBUG(kCategory, QStringLiteral("Capture stream stopped"));
    }
    // Comes after the join, since the stream thread reads the damage at each tick.
    m_damage->stop();
    m_cachedConfiguration.reset();
    QMutexLocker frameLocker(&m_frameMutex);
    // Both images go, so that getLatestFrame() cannot return a picture of the screen shown before.
    m_latestImage = QImage();
    m_latestScreenshot = QImage();
    KLOG_DEBUG(kCategory, QStringLiteral("Cleared cached frames"));
}

int X11CaptureEngine::currentScreen() const
{
    return m_currentScreenIndex;
}

void X11CaptureEngine::stopCapture()
{
    KLOG_DEBUG(kCategory, QStringLiteral("Stopping capture"));
    stopStream();
    // After the show, so that the next one's still lies over memory already faulted in.
    m_grabber->prepareStill(QDeadlineTimer(kCaptureTimeoutMs));
}

void X11CaptureEngine::refreshStill()
{
    m_grabber->refreshStill(QDeadlineTimer(kCaptureTimeoutMs));
}

// Runs a complete start and stop on screen 0. stopCapture() also prepares the memory for the first
// still.
void X11CaptureEngine::warmupStream()
{
    if (!screenPermissionCurrentlyGranted()) {
        KLOG_WARN(kCategory, QStringLiteral("Cannot warmup stream without screen recording permission"));
        return;
    }
    KLOG_INFO(kCategory, QStringLiteral("Priming capture stream"));
    switchToScreen(0);
    stopCapture();
    KLOG_INFO(kCategory, QStringLiteral("Capture stream primed and released"));
}

void X11CaptureEngine::invalidateCachedFrame()
{
    // The next stream tick grabs the screen anew; a cached frame is never older than one tick.
}

// Returns null until the stream or captureFrameImage() has stored a picture, and again after
// stopStream().
QImage X11CaptureEngine::getLatestFrame()
{
    QMutexLocker locker(&m_frameMutex);
    if (m_latestImage.isNull())
        m_latestImage = m_latestScreenshot;
    return m_latestImage;
}

QImage X11CaptureEngine::captureFrameImage()
{
    std::unique_ptr<CaptureConfiguration> configuration;
    {
        // The configuration is copied under the lock and the grab runs without it, so a slow grab
        // does not hold up stopStream().
        QMutexLocker locker(&m_streamMutex);
        if (m_cachedConfiguration)
            configuration = std::make_unique<CaptureConfiguration>(*m_cachedConfiguration);
    }
    // Without a prepared screen there is nothing to grab, and the last stored frame is the answer.
    if (!configuration)
        return getLatestFrame();
    const QImage image = grab(configuration->nativeRect, configuration->includeCursor, configuration->excludeOwnUi,
                              QDeadlineTimer(kCaptureTimeoutMs));
    if (image.isNull())
        return image;
    QMutexLocker locker(&m_frameMutex);
    // Only this method fills m_latestScreenshot, and thumbnails are made from it; stream frames do
    // not replace it.
    m_latestScreenshot = image;
    m_latestImage = image;
    return image;
}

QImage X11CaptureEngine::latestFrameThumbnail(int maxDimension)
{
    if (maxDimension <= 0)
        return {};
    QImage screenshot;
    {
        QMutexLocker locker(&m_frameMutex);
        // Copying a QImage shares its pixels, so the lock is held briefly and the scaling happens
        // outside it.
        screenshot = m_latestScreenshot;
    }
    return screenshot.isNull() ? QImage() : scaledToFit(screenshot, maxDimension);
}

void X11CaptureEngine::setPreviewCallback(PreviewCallback callback, int intervalMs, float scale)
{
    QMutexLocker locker(&m_previewMutex);
    m_previewCallback = std::move(callback);
    m_previewIntervalMs = intervalMs;
    m_previewScale = scale;
    // Resetting the time lets the next frame through without waiting for the interval.
    m_lastPreviewMs = 0;
}

void X11CaptureEngine::clearPreviewCallback()
{
    QMutexLocker locker(&m_previewMutex);
    m_previewCallback = nullptr;
}

// ---- one-shot captures

QImage X11CaptureEngine::captureScreen(int screenIndex)
{
    if (!screenPermissionCurrentlyGranted())
        return refusedForPermission();
    if (!m_streaming || m_currentScreenIndex != screenIndex) {
        switchToScreen(screenIndex);
        QThread::msleep(50);
    }
    // The connection may have been lost while the stream started, so the permission is checked a
    // second time.
    if (!screenPermissionCurrentlyGranted())
        return refusedForPermission();
    const QImage frame = getLatestFrame();
    if (!frame.isNull())
        return frame;
    // Reached when switchToScreen() failed or its frame was cleared meanwhile; the direct grab
    // needs no stream.
    KLOG_WARN(kCategory, QStringLiteral("Capture stream not providing frames, falling back to a direct grab"));
    const CaptureConfiguration configuration = configurationFor(screenIndex);
    const QImage image =
        grab(configuration.nativeRect, configuration.includeCursor, configuration.excludeOwnUi, QDeadlineTimer(kCaptureTimeoutMs));
    if (image.isNull())
        emit captureError(kScreenCaptureFailed);
    return image;
}

QImage X11CaptureEngine::captureDesktop(int screenIndex)
{
    if (!screenPermissionCurrentlyGranted())
        return refusedForPermission();
    const QDeadlineTimer deadline(kCaptureTimeoutMs);
    const QRect nativeRect = m_screens->screen(screenIndex).native;
    QList<XcbStackedFrame> frames = stackedFrames(deadline);
    // Keeps desktop windows and docks and drops ordinary windows and the program's overlays.
    frames.removeIf([](const XcbStackedFrame& frame) { return !frame.desktopOrDock || frame.excludedFromCapture; });
    const bool hasDesktopWindow =
        std::any_of(frames.cbegin(), frames.cend(), [](const XcbStackedFrame& frame) { return frame.desktopOrDock; });
    QImage image;
    // With neither a desktop window nor a background there is nothing to show behind the docks.
    // The image then stays null, and the full screen, windows included, is captured below.
    if (hasDesktopWindow || m_windowCapture->hasBackground(deadline)) {
        image = m_windowCapture->compose(nativeRect, frames, deadline);
        if (!image.isNull() && showCursor)
            m_grabber->drawCursor(image, nativeRect, deadline);
    }
    // A connection lost meanwhile counts as a revocation now, not at the next capture.
    screenPermissionCurrentlyGranted();
    // Checked before the fallback, so that a capture out of time does not begin a second one.
    if (deadline.hasExpired()) {
        KLOG_WARN(kCategory, QStringLiteral("Desktop capture timed out"));
        return {};
    }
    if (image.isNull()) {
        KLOG_WARN(kCategory, QStringLiteral("Desktop-only capture not available, falling back to full screen capture"));
        return captureScreen(screenIndex);
    }
    KLOG_INFO(kCategory, QStringLiteral("Desktop capture complete: %1x%2").arg(image.width()).arg(image.height()));
    return image;
}

// Three sources are possible: the root image without the window list, the root image with the
// program's overlays left in when no native window is given, and otherwise a picture composed of
// the windows below the given one.
QImage X11CaptureEngine::captureArea(const QRect& rect, bool useWindowList, QWindow* belowWindow)
{
    if (!useWindowList)
        return captureRootArea(rect, GrabInto::OwnImage);
    if (!screenPermissionCurrentlyGranted())
        return refusedForPermission();
    // QRect's right edge is left + width - 1, so an area of width 0 at x = 10 ends at 9 and is
    // refused here.
    if (rect.left() > rect.right() || rect.top() > rect.bottom())
        return {};
    const QDeadlineTimer deadline(kCaptureTimeoutMs);
    const QRect nativeRect = m_screens->toNative(rect);
    // handle() is tested first because winId() would create a native window where none exists yet.
    const xcb_window_t below = belowWindow && belowWindow->handle() ? xcb_window_t(belowWindow->winId()) : 0;
    if (below == 0)
        return grab(nativeRect, showCursor, false, deadline);
    // Only what lies below that window: the frames stacked under the one that holds it.
    QList<XcbStackedFrame> frames = stackedFrames(deadline);
    // A window manager may wrap a window in a frame of its own, and the stack lists those outer
    // windows.
    const xcb_window_t belowFrame = m_windowList->frameOf(below, deadline);
    const auto cut = std::find_if(frames.begin(), frames.end(), [belowFrame](const XcbStackedFrame& frame) { return frame.frame == belowFrame; });
    // The list runs from bottom to top. With desktop, A, ours, B the cut leaves desktop and A;
    // when no frame matches, the whole list stays.
    frames.erase(cut, frames.end());
    QImage image = m_windowCapture->compose(nativeRect, frames, deadline);
    if (!image.isNull() && showCursor)
        m_grabber->drawCursor(image, nativeRect, deadline);
    if (deadline.hasExpired())
        image = QImage();
    if (image.isNull())
        KLOG_WARN(kCategory, QStringLiteral("Composite rebuild of the area returned null"));
    return image;
}

// The picture lies in memory that the grabber uses again for the next still, unlike the separate
// image of captureArea().
QImage X11CaptureEngine::captureStill(const QRect& rect)
{
    return captureRootArea(rect, GrabInto::Still);
}

QImage X11CaptureEngine::captureRootArea(const QRect& rect, GrabInto into)
{
    if (!screenPermissionCurrentlyGranted())
        return refusedForPermission();
    if (rect.left() > rect.right() || rect.top() > rect.bottom())
        return {};
    const QDeadlineTimer deadline(kCaptureTimeoutMs);
    const QImage image =
        grab(m_screens->toNative(rect), showCursor, !SettingsManager::instance()->includeCaptureUi(), deadline, into);
    // A connection lost meanwhile counts as a revocation now, not at the next capture.
    screenPermissionCurrentlyGranted();
    // Only a timeout emits captureError here; another failed grab returns the null image without a
    // signal.
    if (deadline.hasExpired()) {
        KLOG_ERROR(kCategory, kAreaTimedOut);
        emit captureError(kAreaTimedOut);
    }
    return image;
}

QImage X11CaptureEngine::captureWindow(qint64 windowId)
{
    if (!screenPermissionCurrentlyGranted())
        return refusedForPermission();
    const QDeadlineTimer deadline(kCaptureTimeoutMs);
    xcb_window_t frame = XCB_WINDOW_NONE;
    // The caller passes the id of the window, but the capture needs its frame. Returning false
    // ends the walk at the first match.
    m_windowList->walkFrontToBack([&](const XcbWindow& window) {
        if (window.window != windowId || !window.ordinary)
            return true;
        frame = window.frame;
        return false;
    }, deadline);
    const QImage image = frame == XCB_WINDOW_NONE ? QImage() : m_windowCapture->capture(frame, deadline);
    // A connection lost meanwhile counts as a revocation now, not at the next capture.
    screenPermissionCurrentlyGranted();
    // Comes before the "not found" message, because a walk cut short by the deadline says nothing
    // about whether the window exists.
    if (deadline.hasExpired()) {
        KLOG_ERROR(kCategory, kWindowTimedOut);
        emit captureError(kWindowTimedOut);
        return {};
    }
    if (frame == XCB_WINDOW_NONE)
        KLOG_ERROR(kCategory, QStringLiteral("Window with ID %1 not found").arg(windowId));
    return image;
}

// ---- window queries

// The window filter: ordinary windows at least a point wide and high.
bool X11CaptureEngine::isListed(const XcbWindow& window) const
{
    const QRect bounds = m_screens->toLogical(window.bounds);
    return window.ordinary && bounds.width() >= 1 && bounds.height() >= 1;
}

WindowInfo X11CaptureEngine::toWindowInfo(const XcbWindow& window) const
{
    WindowInfo info;
    // The same id is what captureWindow() and getVisibleRegion() look for.
    info.windowId = qint64(window.window);
    info.title = window.title;
    info.appName = window.appName;
    info.bounds = m_screens->toLogical(window.bounds);
    return info;
}

// The result keeps the stacking order, front window first.
QList<WindowInfo> X11CaptureEngine::listWindows()
{
    QList<WindowInfo> result;
    const QList<XcbWindow> windows = m_windowList->windowsFrontToBack(QDeadlineTimer(kCaptureTimeoutMs));
    for (const XcbWindow& window : windows) {
        if (isListed(window))
            result.append(toWindowInfo(window));
    }
    return result;
}

WindowInfo X11CaptureEngine::getWindowAtPoint(const QPoint& point)
{
    const QDeadlineTimer deadline(kCaptureTimeoutMs);
    XcbWindow hit;
    // The walk starts at the front, so the first listed window that contains the point is the one
    // on top.
    m_windowList->walkFrontToBack([&](const XcbWindow& window) {
        if (!isListed(window) || !m_screens->toLogical(window.bounds).contains(point))
            return true;
        hit = window;
        return false;
    }, deadline);
    if (hit.window == XCB_WINDOW_NONE)
        return {};
    // The names are read for the hit alone instead of for each window passed on the way.
    m_windowList->readNames(&hit, deadline);
    return deadline.hasExpired() ? WindowInfo() : toWindowInfo(hit);
}

QList<QRect> X11CaptureEngine::getVisibleRegion(qint64 windowId)
{
    const QDeadlineTimer deadline(kCaptureTimeoutMs);
    QList<QRect> occluders;
    std::optional<QRect> target;
    m_windowList->walkFrontToBack([&](const XcbWindow& window) {
        // Windows met before the target lie above it, so the walk can stop here. The target itself
        // need not pass isListed().
        if (window.window == windowId) {
            target = m_screens->toLogical(window.bounds);
            return false;
        }
        if (isListed(window))
            occluders.append(m_screens->toLogical(window.bounds));
        return true;
    }, deadline);
    // An unfinished walk may have missed windows on top and would report too much as visible.
    if (!target || deadline.hasExpired())
        return {};
    QRegion region(*target);
    for (const QRect& occluder : std::as_const(occluders)) {
        // A 100x100 target at the origin with its right half covered leaves one 50x100 rectangle.
        // A fully covered window gives an empty list, the same answer as for one not found.
        region -= occluder;
        if (region.isEmpty())
            break;
    }
    const QList<QRect> rects(region.begin(), region.end());
    KLOG_DEBUG(kCategory, QStringLiteral("getVisibleRegion: windowId=%1, %2 visible rects").arg(windowId).arg(rects.size()));
    return rects;
}

CaptureCapabilities X11CaptureEngine::getCapabilities() const
{
    CaptureCapabilities capabilities;
    // Reading the screen needs no permission on X11.
    capabilities.requiresPermission = false;
    // Whole-number division: an interval of 33 ms would give 30 frames per second.
    capabilities.maxFrameRate = 1000 / kStreamIntervalMs;
    for (const NativeScreen& screen : m_screens->screens())
        capabilities.screenSizes.append(screen.logical.size());
    return capabilities;
}
