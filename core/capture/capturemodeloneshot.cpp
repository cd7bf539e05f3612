/*
 * Produces captures that consist of one still frame: a full screen, a single window, a desktop
 * with its windows, a finished image handed in, or an image file. Most paths settle the capture
 * screen and its geometry, obtain the image, set the global selection and end in
 * finishOneShotCapture, which stores the frame and opens the editor. The composite path does those
 * steps itself because its stored frame is only a transparent placeholder. Loading a file writes
 * the PNG at once and neither marks finalization pending nor emits showEditor. Capture failures go
 * through onCaptureError, while a failed file load is logged and returned as false.
 */
#include "capturemodel.h"

#include "crossplatformmanager.h"
#include "logger.h"
#include "oneshotgrabber.h"

#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QImageReader>
#include <QSaveFile>
#include <QScreen>


namespace {

const QString kCategory = QStringLiteral("CaptureModel");
// When the system reports no screen there is no ratio to read; a high-density screen is the common case.
constexpr double kCompositeFallbackRatio = 2.0;

FrameData oneShotFrame(const QSize& size, const QPoint& mousePosition)
{
    FrameData frame;
    frame.size = size;
    frame.timestamp = QDateTime::currentMSecsSinceEpoch();
    frame.inputEvent.mousePosition = mousePosition;
    // Index 0 has to match the index given to queueDeferredFrameWrite and the 0.png written by
    // setImageFile, since it ties the frame to its file.
    frame.diskIndex = 0;
    return frame;
}

QSize logicalSize(const QImage& image, double ratio)
{
    return QSize(qRound(image.width() / ratio), qRound(image.height() / ratio));
}

// An index outside the current screen list, negative ones included, yields null, so each caller
// picks its own fallback.
QScreen* screenAt(int index)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    return index >= 0 && index < screens.size() ? screens.at(index) : nullptr;
}

}

// Reports the error itself, so callers simply return when it answers false.
bool CaptureModel::hasCaptureFacade()
{
    if (m_platformManager)
        return true;
    onCaptureError(QStringLiteral("No capture engine available"));
    return false;
}

bool CaptureModel::prepareOneShotFolder(const QString& noPathMessage)
{
    const QString folder = ensureTempFramesDir();
    if (folder.isEmpty()) {
        onCaptureError(noPathMessage);
        return false;
    }
    QDir().mkpath(folder);
    return true;
}


// The folder check comes first, so a document without storage leaves the confirm image and the
// frame list untouched. showEditor is emitted last because directly connected slots may read the
// frame list and the pending state at once.
void CaptureModel::finishOneShotCapture(const QImage& image, const QString& noPathMessage,
                                        const QString& completionLine, const QRect& editorRect)
{
    if (!prepareOneShotFolder(noPathMessage))
        return;
    queueDeferredFrameWrite(image, 0);
    m_confirmImage = image;
    setMultiFrameCapture({oneShotFrame(image.size(), QCursor::pos())});
    KLOG_INFO(kCategory, completionLine);
    markFinalizationPending();
    emit showEditor(editorRect);
}

void CaptureModel::captureFullScreen()
{
    if (m_cancelled || !hasCaptureFacade())
        return;
    // The grab reads the capture screen index and geometry, so aiming has to happen before it.
    aimAtScreenUnderMouse();
    const QImage image = m_oneShotGrabber->fullScreen(m_captureScreenIndex, m_captureScreenGeometry,
                                                       m_captureOverlayWindow.data());
    if (image.isNull()) {
        onCaptureError(QStringLiteral("Full screen capture failed — null image"));
        return;
    }

    // The selection is global while the editor rectangle is relative to the screen. A 2560x1440
    // screen at 1920,0 gives a selection starting at 1920,0 and an editor rectangle starting at
    // 0,0.
    m_selectionGlobal = m_captureScreenGeometry;
    finishOneShotCapture(image, QStringLiteral("Cannot capture full screen: document has no file path"),
                         QStringLiteral("Full screen capture complete: %1x%2").arg(image.width()).arg(image.height()),
                         QRect(QPoint(0, 0), m_captureScreenGeometry.size()));
}

// The bounds are global and serve to choose the screen and place the editor; the pixels come from
// windowId alone.
void CaptureModel::captureWindowById(qlonglong windowId, int x, int y, int w, int h)
{
    if (m_cancelled || !hasCaptureFacade())
        return;
    // The centre decides for a window that straddles two screens. With x 1800 and width 400 the
    // centre is at 1999, which lies on the second screen when the first is 1920 wide.
    const QPoint centre = QRect(x, y, w, h).center();
    const QList<QScreen*> screens = QGuiApplication::screens();
    // Index 0 stands when no screen contains the centre, as with a window dragged mostly out of
    // view.
    m_captureScreenIndex = 0;
    for (qsizetype i = 0; i < screens.size(); ++i) {
        if (screens.at(i)->geometry().contains(centre)) {
            m_captureScreenIndex = int(i);
            break;
        }
    }
    m_captureScreenGeometry = getScreenGeometryForIndex(m_captureScreenIndex);

    const QImage image = m_platformManager->captureWindow(windowId);
    if (image.isNull()) {
        onCaptureError(QStringLiteral("Window capture failed for windowId %1").arg(windowId));
        return;
    }

    const QScreen* screen = screenAt(m_captureScreenIndex);
    const double ratio = screen ? screen->devicePixelRatio() : 1.0;
    const QSize logical = logicalSize(image, ratio);
    KLOG_DEBUG(kCategory, QStringLiteral("Window capture: bounds %1x%2, native %3x%4, logical %5x%6, screenDpr %7")
                              .arg(w)
                              .arg(h)
                              .arg(image.width())
                              .arg(image.height())
                              .arg(logical.width())
                              .arg(logical.height())
                              .arg(ratio));
    // The geometry shrinks from the whole screen to the logical size of the image, so that
    // selectionCropPx covers the full picture. A 1600x1200 image at ratio 2.0 becomes 800x600
    // here, and the crop scales it back by 2 to 1600x1200.
    m_captureScreenGeometry = QRect(m_captureScreenGeometry.topLeft(), logical);
    m_selectionGlobal = m_captureScreenGeometry;

    const QPoint origin = m_captureScreenGeometry.topLeft();
    finishOneShotCapture(image, QStringLiteral("Cannot capture window: document has no file path"),
                         QStringLiteral("Window capture complete: %1x%2 for windowId %3")
                             .arg(image.width())
                             .arg(image.height())
                             .arg(windowId),
                         QRect(x - origin.x(), y - origin.y(), w, h));
}

void CaptureModel::captureCompositeScreen()
{
    if (!hasCaptureFacade())
        return;
    aimAtScreenUnderMouse();
    m_platformManager->prepareCaptureForScreen(m_captureScreenIndex);

    const QScreen* screen = screenAt(m_captureScreenIndex);
    // The ratio comes from the aimed screen, then from the primary screen, and only then from the
    // constant.
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const double ratio = screen ? screen->devicePixelRatio() : kCompositeFallbackRatio;

    // The window list is read before the desktop grab, but the window images are taken only after
    // the desktop and folder checks, so a failed capture ends before that work.
    const QList<WindowInfo> windowsOnScreen = m_oneShotGrabber->windowsOnScreen(m_captureScreenIndex, m_captureScreenGeometry);
    const QImage desktop = m_oneShotGrabber->desktop(m_captureScreenIndex);
    if (desktop.isNull()) {
        onCaptureError(QStringLiteral("Composite screen capture failed — null desktop image"));
        return;
    }

    m_selectionGlobal = m_captureScreenGeometry;
    if (!prepareOneShotFolder(QStringLiteral("Cannot capture composite screen: document has no file path")))
        return;
    // The frame itself stays empty: the desktop and the windows reach the document as annotations.
    QImage frame(desktop.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage starts with undefined pixels, so this fill is what makes the frame transparent.
    frame.fill(Qt::transparent);
    queueDeferredFrameWrite(frame, 0);
    m_confirmImage = frame;

    QList<WindowInfo> capturedWindows;
    QList<QImage> windowImages;
    m_oneShotGrabber->grabWindows(windowsOnScreen, &capturedWindows, &windowImages);

    setMultiFrameCapture({oneShotFrame(desktop.size(), QCursor::pos())});

    // Without a document nobody is sent the pictures, yet the capture still completes with the
    // transparent frame.
    if (m_document) {
        emit compositeThumbnailReady(OneShotGrabber::compositeThumbnail(desktop, capturedWindows, windowImages,
                                                                        m_captureScreenGeometry, ratio));
        emit compositeCaptureReady(desktop, capturedWindows, windowImages, m_captureScreenGeometry, ratio);
    }
    KLOG_INFO(kCategory, QStringLiteral("Composite screen capture complete: desktop %1x%2 + %3 windows")
                             .arg(desktop.width())
                             .arg(desktop.height())
                             .arg(capturedWindows.size()));
    markFinalizationPending();
    emit showEditor(QRect(QPoint(0, 0), m_captureScreenGeometry.size()));
}

// Takes an image that is already complete. A negative screenIndex selects the screen under the
// cursor, and an invalid captureSourceGlobal makes the editor rectangle span the whole image.
void CaptureModel::setCompletedCapture(const QImage& image, int screenIndex, double devicePixelRatio,
                                       const QRect& captureSourceGlobal)
{
    if (m_cancelled)
        return;
    if (image.isNull()) {
        onCaptureError(QStringLiteral("setCompletedCapture: null image"));
        return;
    }
    m_captureScreenIndex = screenIndex < 0 ? getScreenIndexAtCursor() : screenIndex;
    const QScreen* screen = screenAt(m_captureScreenIndex);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QPoint origin = screen ? screen->geometry().topLeft() : QPoint(0, 0);

    // Also rejects NaN, for which every comparison is false.
    const double ratio = devicePixelRatio > 0.0 ? devicePixelRatio : 1.0;
    const QSize logical = logicalSize(image, ratio);
    // The size follows the image and not the screen, so a 1200x6000 image at ratio 2.0 gets a
    // 600x3000 geometry that may be taller than the display.
    m_captureScreenGeometry = QRect(origin, logical);
    m_selectionGlobal = m_captureScreenGeometry;

    const QRect editorRect =
        captureSourceGlobal.isValid() ? captureSourceGlobal.translated(-origin) : QRect(QPoint(0, 0), logical);
    finishOneShotCapture(image, QStringLiteral("setCompletedCapture: document has no file path"),
                         QStringLiteral("Stitched capture accepted: %1x%2").arg(image.width()).arg(image.height()),
                         editorRect);
}

// The model's frame fields are assigned only after the file is committed, so a failed load leaves
// the current frames in place.
bool CaptureModel::setImageFile(const QString& imagePath)
{
    QImageReader reader(imagePath);
    // A photo opened as a document shows the way its camera meant it (EXIF orientation).
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull()) {
        KLOG_ERROR(kCategory, QStringLiteral("Failed to load image: %1").arg(imagePath));
        return false;
    }
    const QString folder = ensureTempFramesDir();
    if (folder.isEmpty()) {
        KLOG_ERROR(kCategory, QStringLiteral("Cannot load image: document has no file path for frame storage"));
        return false;
    }
    QDir().mkpath(folder);
    const QString framePath = folder + QStringLiteral("/0.png");
    QSaveFile file(framePath);
    // QSaveFile replaces 0.png only on commit. When encoding fails the commit is skipped, and an
    // earlier 0.png survives.
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
        KLOG_ERROR(kCategory, QStringLiteral("Failed to save image to: %1").arg(framePath));
        return false;
    }

    m_selectionGlobal = QRect(QPoint(0, 0), image.size());
    m_captureScreenIndex = 0;
    // Screen geometry and selection both equal the image rectangle, so the crop has scale 1 and
    // covers every pixel.
    m_captureScreenGeometry = m_selectionGlobal;
    setMultiFrameCapture({oneShotFrame(image.size(), QPoint(0, 0))});
    KLOG_INFO(kCategory, QStringLiteral("Loaded image file as single frame: %1 (%2x%3)")
                             .arg(imagePath)
                             .arg(image.width())
                             .arg(image.height()));
    return true;
}
