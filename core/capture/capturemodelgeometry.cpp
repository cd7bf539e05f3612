/*
 * Keeps track of which screen is captured and which part of it is selected, and converts between
 * logical and native pixels. setSelection() stores a rectangle in desktop coordinates and starts
 * the confirm, which comes back through finalizeCaptureAndShowEditor(). That calls
 * setMultiFrameCapture() to record the frames, make the selection relative to the screen and
 * derive the pixel ratio used by the conversions. Until then the capture screen can follow the
 * mouse; afterwards a copy of its index and geometry stays with the recorded frames.
 */
#include "capturemodel.h"

#include "captureimageprovider.h"
#include "capturethread.h"
#include "logger.h"

#include <QCursor>
#include <QDateTime>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace {

const QString kCategory = QStringLiteral("CaptureModel");
// A negative width and height make this rectangle invalid, so callers can tell it from a real
// screen.
const QRect kNoScreen(0, 0, -1, -1);

// Scaled coordinates are kept well inside int so that QRect's own edge arithmetic cannot overflow.
int scaledCoordinate(int value, double ratio)
{
    constexpr double kLimit = 1 << 30;
    // Truncation goes toward zero on both sides of the origin: 101 at ratio 1.25 gives 126.25 and
    // becomes 126, while -3 at ratio 1.5 gives -4.5 and becomes -4.
    return int(std::trunc(std::clamp(value * ratio, -kLimit, kLimit)));
}

QString rectText(const QRect& rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

}

QRect CaptureModel::selectionMask() const
{
    return m_selectionMask;
}

QRect CaptureModel::currentSelection() const
{
    return m_currentSelection;
}

QRect CaptureModel::getNativeSelectionMask() const
{
    // Without a valid selection or a finite, non-zero ratio there is nothing to scale by, so the
    // selection is returned unchanged.
    if (!m_currentSelection.isValid() || m_devicePixelRatio == 0.0 || !std::isfinite(m_devicePixelRatio))
        return m_currentSelection;
    if (!m_frames.isEmpty() && m_currentSelection == m_capturedScreenGeometry)
        return QRect(QPoint(0, 0), m_frames.first().size);
    const double ratio = m_devicePixelRatio;
    // Position and size are scaled separately. At ratio 1.5, a selection at 101,51 of 201x101
    // becomes 151,76 of 301x151.
    return QRect(scaledCoordinate(m_currentSelection.x(), ratio), scaledCoordinate(m_currentSelection.y(), ratio),
                 scaledCoordinate(m_currentSelection.width(), ratio),
                 scaledCoordinate(m_currentSelection.height(), ratio));
}

// Takes desktop coordinates, not screen-relative ones. They are stored before the capture is
// stopped, because the confirm may run to its end inside stopAsyncCapture() and reads them there.
void CaptureModel::setSelection(int x, int y, int width, int height)
{
    if (m_cancelled)
        return;
    m_selectionGlobal = QRect(x, y, width, height);
    KLOG_DEBUG(kCategory, QStringLiteral("Qt selection set to %1 on screen %2")
                              .arg(rectText(m_selectionGlobal))
                              .arg(m_captureScreenIndex));
    if (isCapturing())
        stopAsyncCapture();
    else
        onCaptureError(QStringLiteral("Cannot confirm selection: capture is not running"));
}

// Changes the selection of a recorded capture; with no frames, or with the same rectangle, no
// signal is sent. m_selectionMask keeps the rectangle that was confirmed.
void CaptureModel::updateCurrentSelection(int x, int y, int width, int height)
{
    const QRect selection(x, y, width, height);
    if (m_frames.isEmpty() || selection == m_currentSelection)
        return;
    m_currentSelection = selection;
    emit currentSelectionChanged();
    KLOG_DEBUG(kCategory, QStringLiteral("Current selection updated to %1").arg(rectText(selection)));
}

// With screens of different sizes the cursor position may lie in none of the rectangles, in which
// case the primary screen is used. The result is null when there is no screen at all.
QScreen* CaptureModel::getScreenAtMouse() const
{
    const QPoint cursor = QCursor::pos();
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (QScreen* screen : screens) {
        if (screen->geometry().contains(cursor))
            return screen;
    }
    return QGuiApplication::primaryScreen();
}

int CaptureModel::getScreenIndexAtCursor() const
{
    // indexOf() gives -1 for a screen that is not in the list; the clamp turns that into 0.
    return int(qMax(qsizetype(0), QGuiApplication::screens().indexOf(getScreenAtMouse())));
}

QRect CaptureModel::getScreenGeometryForIndex(int screenIndex) const
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    return screenIndex >= 0 && screenIndex < screens.size() ? screens.at(screenIndex)->geometry() : kNoScreen;
}

// The union can start at negative coordinates. A 1920x1080 screen at 0,0 with a 1280x1024 screen
// to its left at -1280,0 gives -1280,0 of 3200x1080.
QRect CaptureModel::getVirtualDesktopGeometry() const
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return kNoScreen;
    QRect desktop = screens.first()->geometry();
    for (const QScreen* screen : screens)
        desktop = desktop.united(screen->geometry());
    return desktop;
}

// The order is that of QGuiApplication::screens(), so a position in this list is also an index for
// getScreenGeometryForIndex().
QVariantList CaptureModel::getAllScreenGeometries() const
{
    QVariantList geometries;
    for (const QScreen* screen : QGuiApplication::screens())
        geometries.append(screen->geometry());
    return geometries;
}

QSize CaptureModel::getScreenSize() const
{
    const QScreen* screen = getScreenAtMouse();
    return screen ? screen->geometry().size() : QSize(-1, -1);
}

QRect CaptureModel::getScreenGeometry() const
{
    const QScreen* screen = getScreenAtMouse();
    return screen ? screen->geometry() : kNoScreen;
}

// Index and geometry are set together because later steps use both: the index names the screen,
// and the top-left corner turns desktop coordinates into screen-relative ones.
void CaptureModel::aimAtScreenUnderMouse()
{
    const QScreen* screen = getScreenAtMouse();
    m_captureScreenIndex = getScreenIndexAtCursor();
    m_captureScreenGeometry = screen ? screen->geometry() : QRect();
}

void CaptureModel::switchCaptureToScreen(int screenIndex)
{
    if (screenIndex == m_captureScreenIndex)
        return;
    // A snapshot belongs to the screen it was taken from, so moving the geometry underneath it
    // would shift the selection against the picture. The same holds while a new snapshot is due.
    if (!m_freeze->isLive() || m_spaceRefreshPending) {
        KLOG_DEBUG(kCategory, QStringLiteral("switchCaptureToScreen ignored while frozen"));
        return;
    }
    m_captureScreenIndex = screenIndex;
    m_captureScreenGeometry = getScreenGeometryForIndex(screenIndex);
    if (isCapturing())
        m_captureThread->switchToScreen(screenIndex);
    emit screenGeometryChanged();
    KLOG_DEBUG(kCategory, QStringLiteral("Switched capture to screen %1 at %2")
                              .arg(screenIndex)
                              .arg(rectText(m_captureScreenGeometry)));
}

void CaptureModel::setCaptureOverlayWindow(QWindow* window)
{
    m_captureOverlayWindow = window;
}

// The result is above zero in every case, so toLogicalPixels() can divide by it.
double CaptureModel::captureScaleFactor() const
{
    // Also rejects NaN, for which every comparison is false.
    return m_devicePixelRatio > 0.0 ? m_devicePixelRatio : 1.0;
}

// Prefers the ratio measured from the frames and asks the screen under the cursor only when there
// is none.
double CaptureModel::cursorScreenScaleFactor() const
{
    if (m_devicePixelRatio > 0.0)
        return m_devicePixelRatio;
    const QScreen* screen = getScreenAtMouse();
    return screen && screen->devicePixelRatio() > 0.0 ? screen->devicePixelRatio() : 1.0;
}

// At scale 2, a native rectangle at 200,100 of 400x300 becomes 100,50 of 200x150.
QRectF CaptureModel::toLogicalPixels(const QRectF& nativeRect) const
{
    const double scale = captureScaleFactor();
    return QRectF(nativeRect.x() / scale, nativeRect.y() / scale, nativeRect.width() / scale,
                  nativeRect.height() / scale);
}

QPointF CaptureModel::toLogicalPixels(const QPointF& nativePoint) const
{
    return nativePoint / captureScaleFactor();
}

double CaptureModel::toLogicalPixels(double nativeValue) const
{
    return nativeValue / captureScaleFactor();
}

// Fractions are kept, unlike in getNativeSelectionMask(), which cuts them off to whole pixels.
QRectF CaptureModel::toNativePixels(const QRectF& logicalRect) const
{
    const double scale = captureScaleFactor();
    return QRectF(logicalRect.x() * scale, logicalRect.y() * scale, logicalRect.width() * scale,
                  logicalRect.height() * scale);
}

QPointF CaptureModel::toNativePixels(const QPointF& logicalPoint) const
{
    return logicalPoint * captureScaleFactor();
}

double CaptureModel::toNativePixels(double logicalValue) const
{
    return logicalValue * captureScaleFactor();
}

void CaptureModel::captureDevicePixelRatio()
{
    const QSize screen = m_capturedScreenGeometry.size();
    // Without a known screen there is nothing to relate the pixels to; an infinite ratio would poison
    // every conversion.
    if (m_frames.isEmpty() || screen.isEmpty()) {
        m_devicePixelRatio = 1.0;
        return;
    }
    const QSize frame = m_frames.first().size;
    // The mean of the horizontal and vertical ratios evens out rounding in either one. A 2880x1800
    // frame of a 1440x900 screen gives (2 + 2) / 2 = 2.
    m_devicePixelRatio = (double(frame.width()) / screen.width() + double(frame.height()) / screen.height()) / 2;
    KLOG_DEBUG(kCategory, QStringLiteral("Captured screen: %1x%2").arg(screen.width()).arg(screen.height()));
    KLOG_DEBUG(kCategory, QStringLiteral("Capture resolution: %1x%2").arg(frame.width()).arg(frame.height()));
    KLOG_DEBUG(kCategory, QStringLiteral("Device pixel ratio: %1").arg(m_devicePixelRatio, 0, 'g', 6));
}

// The list is taken by value so that pending writes can be attached to the frames before they are
// stored. An empty list leaves the previous capture untouched.
void CaptureModel::setMultiFrameCapture(QList<FrameData> frames)
{
    if (frames.isEmpty()) {
        KLOG_WARN(kCategory, QStringLiteral("No frames to set"));
        return;
    }

    resetCaptureRecord();
    m_finalization->resetStorage();
    m_imageVersion = 0;
    // A new id gives this capture its own provider keys, so frame 0 here does not collide with
    // frame 0 of the capture before it.
    m_captureId = QUuid::createUuid();
    // The newest frame is shown first; it is also the one the confirm decodes.
    m_currentFrameIndex = int(frames.size()) - 1;
    m_timestamp = QDateTime::currentMSecsSinceEpoch();
    for (FrameData& frame : frames) {
        const auto write = m_deferredWrites.constFind(frame.diskIndex);
        // A frame whose file is still being written carries the future of that write, found by its
        // disk index.
        if (write != m_deferredWrites.constEnd())
            frame.pendingWrite = *write;
    }
    m_frames = frames;

    // Desktop coordinates become screen-relative here. A selection at 2020,150 on a screen whose
    // corner is at 1920,0 ends up at 100,150.
    m_selectionMask = m_selectionGlobal.translated(-m_captureScreenGeometry.topLeft());
    emit selectionMaskChanged();
    m_capturedScreenIndex = m_captureScreenIndex;
    m_capturedScreenGeometry = m_captureScreenGeometry;
    // Needs the frames and the captured geometry, so both are assigned above.
    captureDevicePixelRatio();
    m_currentSelection = m_selectionMask;
    KLOG_DEBUG(kCategory, QStringLiteral("setMultiFrameCapture: Set currentSelection to %1").arg(rectText(m_currentSelection)));
    emit currentSelectionChanged();

    if (m_imageProvider) {
        // Has the same form as frameId(); otherwise the provider URL would ask for a key that was
        // not stored.
        const QString key =
            QStringLiteral("%1_%2").arg(m_captureId.toString(QUuid::WithoutBraces)).arg(m_currentFrameIndex);
        // An image left by the confirm saves a read from disk, which matters when the file has not
        // been written yet.
        const QImage image = m_confirmImage.isNull() ? loadFrameImage(m_currentFrameIndex) : m_confirmImage;
        m_imageProvider->setScreenshot(image, key);
        m_imageProviderId = key;
        // Moves the image to the cache and leaves m_confirmImage null, so the next capture cannot
        // show it by mistake.
        m_confirmFrameCache = std::exchange(m_confirmImage, QImage());
    }

    emit fullCaptureChanged();
    emit screenshotChanged();
    emit frameCountChanged();
    emit currentFrameChanged();
    emit imageProviderUrlChanged();
    KLOG_INFO(kCategory, QStringLiteral("Set screenshot with %1 frame(s), frames stored on disk at: %2")
                             .arg(m_frames.size())
                             .arg(m_tempFramesDir ? ensureTempFramesDir() : QString()));
}

void CaptureModel::finalizeCaptureAndShowEditor(const QList<FrameData>& frames)
{
    if (m_cancelled)
        return;
    setMultiFrameCapture(frames);
    // Marked before showEditor is emitted, so that a slot asking hasMultipleFrames() finds
    // finalization still pending.
    markFinalizationPending();
    emit showEditor(m_selectionGlobal.translated(-m_captureScreenGeometry.topLeft()));
    KLOG_DEBUG(kCategory, QStringLiteral("Stopped async capture with %1 frames on disk").arg(frames.size()));
}
