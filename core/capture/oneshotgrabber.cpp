/*
 * Takes single images through the platform facade and puts the parts of a composite capture
 * together. The parts are the windows that reach into a screen, the desktop image and one image
 * per window, which the thumbnail then paints over each other. Nothing is kept between calls, and
 * a failed grab shows as a null image or a window left out.
 */
#include "oneshotgrabber.h"

#include "crossplatformmanager.h"
#include "logger.h"
#include "settingsmanager.h"

#include <QPainter>

#include <cmath>

namespace {

const QString kCategory = QStringLiteral("CaptureModel");
// The composite thumbnail's longer side.
constexpr int kCompositeThumbnailMaxSide = 2048;

}

OneShotGrabber::OneShotGrabber(CrossPlatformManager* facade, QObject* parent)
    : QObject(parent)
    , m_facade(facade)
{
}

QImage OneShotGrabber::fullScreen(int screenIndex, const QRect& screenGeometry, QWindow* overlay) const
{
    m_facade->prepareCaptureForScreen(screenIndex);
    QImage image;
    if (SettingsManager::instance()->includeWindowShadows()) {
        image = m_facade->captureArea(screenGeometry, true, overlay);
        if (!image.isNull())
            KLOG_DEBUG(kCategory, QStringLiteral("Full-screen capture rebuilt from the composited windows (shadow-inclusive)"));
    }
    if (image.isNull()) {
        // Reached with the setting off as well as after a failed rebuild. Only this path calls
        // stopCapture; an image from captureArea is returned without it.
        image = m_facade->captureScreen(screenIndex);
        m_facade->stopCapture();
    }
    return image;
}

QList<WindowInfo> OneShotGrabber::windowsOnScreen(int screenIndex, const QRect& screenGeometry) const
{
    const QList<WindowInfo> allWindows = m_facade->listWindows();
    QList<WindowInfo> windows;
    for (const WindowInfo& window : allWindows) {
        // Overlapping the screen is enough, so a window that straddles two screens is listed for
        // both. The facade's order is kept.
        if (window.bounds.intersects(screenGeometry))
            windows.append(window);
    }
    KLOG_INFO(kCategory, QStringLiteral("Composite screen: %1 windows on screen %2 (%3 total)")
                             .arg(windows.size())
                             .arg(screenIndex)
                             .arg(allWindows.size()));
    return windows;
}

QImage OneShotGrabber::desktop(int screenIndex) const
{
    QImage image = m_facade->captureDesktop(screenIndex);
    if (image.isNull()) {
        KLOG_WARN(kCategory, QStringLiteral("Desktop capture failed, falling back to full screen"));
        image = m_facade->captureScreen(screenIndex);
    }
    // Runs after either grab, also when both failed and the image is still null.
    m_facade->stopCapture();
    return image;
}

void OneShotGrabber::grabWindows(const QList<WindowInfo>& windows, QList<WindowInfo>* grabbed, QList<QImage>* images) const
{
    for (const WindowInfo& window : windows) {
        const QImage image = m_facade->captureWindow(window.windowId);
        if (image.isNull()) {
            KLOG_WARN(kCategory,
                      QStringLiteral("Failed to capture window '%1' (id=%2), skipping").arg(window.title).arg(window.windowId));
            continue;
        }
        // Both lists grow together, so one index names a window and its image; compositeThumbnail
        // relies on that pairing. They are appended to, not cleared first.
        images->append(image);
        grabbed->append(window);
        KLOG_DEBUG(kCategory,
                   QStringLiteral("Captured window '%1' (%2x%3)").arg(window.title).arg(image.width()).arg(image.height()));
    }
}

QImage OneShotGrabber::compositeThumbnail(const QImage& desktop, const QList<WindowInfo>& windows,
                                          const QList<QImage>& windowImages, const QRect& screenGeometry, double ratio)
{
    const int longerSide = qMax(desktop.width(), desktop.height());
    // Shrinks but never enlarges: 3840 x 2160 gives 2048 / 3840 = 0.533 and a thumbnail of 2048 x
    // 1152, while 1920 x 1080 keeps its size.
    const double scale = longerSide < kCompositeThumbnailMaxSide + 1 ? 1.0 : double(kCompositeThumbnailMaxSide) / longerSide;
    QImage thumbnail(int(std::round(desktop.width() * scale)), int(std::round(desktop.height() * scale)),
                     QImage::Format_ARGB32_Premultiplied);
    thumbnail.fill(Qt::transparent);
    QPainter painter(&thumbnail);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // From here on positions are given in the desktop image's own pixels, and the painter shrinks
    // them.
    if (scale < 1.0)
        painter.scale(scale, scale);
    painter.drawImage(QPoint(0, 0), desktop);
    // The windows are listed front to back, so the last one is painted first. windowImages needs
    // an entry for each window.
    for (qsizetype i = windows.size() - 1; i >= 0; --i) {
        const QRect& bounds = windows.at(i).bounds;
        // Bounds become desktop pixels relative to the screen: with a screen at x 1920 and a ratio
        // of 2, a window at x 2020 lands at 200. One that starts left of the screen gets a
        // negative position and is clipped.
        painter.drawImage(QPointF((bounds.x() - screenGeometry.x()) * ratio, (bounds.y() - screenGeometry.y()) * ratio),
                          windowImages.at(i));
    }
    return thumbnail;
}
