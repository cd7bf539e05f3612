/*
 * Turns one screen capture into a layered document: the desktop image becomes the bottom media
 * annotation, and each window image lands above it with rounded corners and a drop shadow.
 * setupCompositeAnnotations starts bakeShadow for the windows on the global thread pool, then
 * imports the results and adds the annotations itself, one at a time. bakeShadow works on its
 * argument alone and gets the soft edge from boxBlurAlpha, which runs blurLine over the rows and
 * then the columns. Annotation sizes and positions are in image pixels, with the top left corner
 * of the captured screen at 0,0.
 */
#include "document.h"

#include "assetmanager.h"
#include "logger.h"

#include <QFuture>
#include <QPainter>
#include <QPixmap>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

const QString kCategory = QStringLiteral("Document");
constexpr double kCornerRadius = 10.0;
// The margin must hold the blur's whole reach and the drop: three passes of radius 15 spread 45
// pixels, and 6 more downwards makes 51, which fits in 90. If radius, passes or drop grow past it,
// the shadow is cut off at the image's edge.
constexpr int kShadowMargin = 90;
constexpr int kShadowDrop = 6;
constexpr int kBlurPasses = 3;
constexpr int kBlurRadius = 15;
constexpr int kBlurTaps = 2 * kBlurRadius + 1;
constexpr float kShadowStrength = 0.85f;

QImage transparentImage(const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// One pass of the box blur along a line of `count` samples `stride` bytes apart; `buffer` holds the
// results until the whole line is done. Samples beyond the ends repeat the end samples.
void blurLine(uchar* first, int count, qsizetype stride, std::vector<uchar>& buffer)
{
    const auto at = [first, stride](int index) { return int(first[index * stride]); };
    // The window around sample 0 spans -15 to 15. Places -15 to 0 all read sample 0, hence 16
    // times its value, and the loop adds samples 1 to 15, which makes 31 taps.
    int sum = (kBlurRadius + 1) * at(0);
    for (int i = 1; i <= kBlurRadius; ++i)
        sum += at(std::min(i, count - 1));
    for (int i = 0; i < count; ++i) {
        buffer[size_t(i)] = uchar(sum / kBlurTaps);
        // Moving from i to i + 1 adds sample i + 16 and drops sample i - 15, so the cost does not
        // grow with the radius. Both must be unblurred values, which is why nothing is written
        // back inside this loop.
        sum += at(std::min(i + kBlurRadius + 1, count - 1)) - at(std::max(i - kBlurRadius, 0));
    }
    for (int i = 0; i < count; ++i)
        first[i * stride] = buffer[size_t(i)];
}

QVariantMap mediaProperties(const QString& assetId, const QSize& size, const QPointF& position)
{
    return {
        {QStringLiteral("assetId"), assetId},
        {QStringLiteral("originalWidth"), size.width()},
        {QStringLiteral("originalHeight"), size.height()},
        {QStringLiteral("startPoint"), QPointF(0, 0)},
        {QStringLiteral("endPoint"), QPointF(size.width(), size.height())},
        {QStringLiteral("position"), position},
    };
}

}

void Document::setupCompositeAnnotations(QImage desktop, QList<WindowInfo> windows, QList<QImage> windowImages,
                                         const QRect& screenGeometry, double devicePixelRatio)
{
    // Windows and images are matched by index, so with unequal counts nothing is added, not even
    // the desktop.
    if (windows.size() != windowImages.size()) {
        KLOG_ERROR(kCategory, QStringLiteral("Window/image count mismatch: %1 windows, %2 images")
                                  .arg(windows.size())
                                  .arg(windowImages.size()));
        return;
    }
    KLOG_INFO(kCategory, QStringLiteral("Setting up %1 composite annotations + desktop (screen %2,%3 %4x%5, dpr=%6)")
                             .arg(windows.size())
                             .arg(screenGeometry.x())
                             .arg(screenGeometry.y())
                             .arg(screenGeometry.width())
                             .arg(screenGeometry.height())
                             .arg(devicePixelRatio));

    const QString desktopAsset = m_assetManager->importPixmap(QPixmap::fromImage(desktop), QStringLiteral("PNG"));
    if (desktopAsset.isEmpty()) {
        KLOG_WARN(kCategory, QStringLiteral("Failed to import desktop background as asset"));
    } else {
        const QString id = addAnnotation(QStringLiteral("media"), mediaProperties(desktopAsset, desktop.size(), QPointF(0, 0)));
        if (!id.isEmpty()) {
            KLOG_DEBUG(kCategory, QStringLiteral("Created desktop background annotation %1 (%2x%3)")
                                      .arg(id)
                                      .arg(desktop.width())
                                      .arg(desktop.height()));
        }
    }
    // Drops this function's hold on the desktop pixels before the bakes ask for memory of their
    // own.
    desktop = QImage();

    // All bakes run at once; each is awaited in turn below while the others go on.
    QList<QFuture<QImage>> bakes;
    QList<int> widths;
    for (const QImage& image : std::as_const(windowImages)) {
        // A null image gets an empty future and width 0, so the lists keep the same indexes. Each
        // task holds its own reference to its image, which is why the list can be cleared below.
        bakes.append(image.isNull() ? QFuture<QImage>()
                                    : QtConcurrent::run(QThreadPool::globalInstance(), &Document::bakeShadow, image));
        widths.append(image.isNull() ? 0 : image.width());
    }
    windowImages.clear();

    // Back to front: each window lands above the ones behind it, as on the screen.
    for (qsizetype i = windows.size() - 1; i >= 0; --i) {
        const WindowInfo& window = windows.at(i);
        if (widths.at(i) == 0) {
            KLOG_WARN(kCategory,
                      QStringLiteral("Skipping window %1 — null image").arg(Logger::quoted(window.title)));
            continue;
        }
        // Taking the future out of the list lets go of its stored result, so windows already
        // imported do not stay in memory until the loop ends.
        const QImage baked = std::exchange(bakes[i], QFuture<QImage>()).result();
        // Works out to kShadowMargin: a window 800 pixels wide comes back 980 wide, and (980 -
        // 800) / 2 is 90.
        const int padding = (baked.width() - widths.at(i)) / 2;
        const QString assetId = m_assetManager->importPixmap(QPixmap::fromImage(baked), QStringLiteral("PNG"));
        if (assetId.isEmpty()) {
            KLOG_WARN(kCategory, QStringLiteral("Failed to import asset for window %1")
                                     .arg(Logger::quoted(window.title)));
            continue;
        }
        // The bounds are scaled by the ratio, the padding is in pixels already. With ratio 2, a
        // window at x 110 on a screen that starts at 10 gives (110 - 10) * 2 - 90 = 110; its own
        // pixels, 90 further in, start at 200.
        const QPointF position((window.bounds.x() - screenGeometry.x()) * devicePixelRatio - padding,
                               (window.bounds.y() - screenGeometry.y()) * devicePixelRatio - padding);
        const QString id = addAnnotation(QStringLiteral("media"), mediaProperties(assetId, baked.size(), position));
        if (!id.isEmpty()) {
            KLOG_DEBUG(kCategory, QStringLiteral("Created composite annotation %1 for window '%2' at (%3, %4), shadow padding=%5")
                                      .arg(id, window.title)
                                      .arg(position.x())
                                      .arg(position.y())
                                      .arg(padding));
        }
    }

    // What the capture made is the document's starting state, not an edit.
    m_commandStack->setClean();
    KLOG_INFO(kCategory, QStringLiteral("Composite annotations setup complete: %1 annotations created")
                             .arg(m_compositionModel->annotationCount()));
}

QImage Document::bakeShadow(const QImage& source)
{
    const double ratio = source.devicePixelRatio();
    // Painted in pixels throughout; the ratio is given back to the results at the end.
    QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // With another ratio QPainter would scale coordinates and drawn images, and the pixel sizes
    // used below would not line up.
    image.setDevicePixelRatio(1.0);

    QImage mask = transparentImage(image.size());
    {
        // Each painter lives in a block of its own, so that it has finished before the next step
        // reads its image.
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(QRectF(mask.rect()), kCornerRadius * ratio, kCornerRadius * ratio, Qt::AbsoluteSize);
    }
    {
        QPainter painter(&image);
        // Multiplies the window by the mask's alpha, which clears the corners outside the rounded
        // rectangle.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter.drawImage(QPoint(0, 0), mask);
    }

    const QSize size = image.size() + QSize(2 * kShadowMargin, 2 * kShadowMargin);
    QImage shadowSource = transparentImage(size);
    {
        QPainter painter(&shadowSource);
        painter.drawImage(QPoint(kShadowMargin, kShadowMargin + kShadowDrop), image);
    }
    // The shadow needs only the alpha, and boxBlurAlpha counts on one byte per pixel.
    QImage alpha = shadowSource.convertToFormat(QImage::Format_Alpha8);
    shadowSource = QImage();
    for (int pass = 0; pass < kBlurPasses; ++pass)
        boxBlurAlpha(alpha);

    QColor shadowColor = QColor::fromRgba64(0, 0, 0, 0x8080);
    // 0x8080 of 0xffff is about 0.50; times 0.85 that gives an opacity of about 0.43 where the
    // blurred alpha is full.
    shadowColor.setAlphaF(shadowColor.alphaF() * kShadowStrength);
    QImage tint(size, QImage::Format_ARGB32_Premultiplied);
    tint.fill(shadowColor);
    {
        QPainter painter(&tint);
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter.drawImage(QPoint(0, 0), alpha);
    }

    QImage result = transparentImage(size);
    {
        QPainter painter(&result);
        painter.drawImage(QPoint(0, 0), tint);
        // The window goes over the shadow and without the drop: its top is at 90, while the shape
        // that was blurred began at 96.
        painter.drawImage(QPoint(kShadowMargin, kShadowMargin), image);
    }
    result.setDevicePixelRatio(ratio);
    return result;
}

void Document::boxBlurAlpha(QImage& image)
{
    const int width = image.width();
    const int height = image.height();
    // blurLine reads sample 0 whatever the count, so an empty image must not reach it.
    if (width <= 0 || height <= 0)
        return;
    std::vector<uchar> rowBuffer(static_cast<size_t>(width));
    for (int y = 0; y < height; ++y)
        blurLine(image.scanLine(y), width, 1, rowBuffer);
    std::vector<uchar> columnBuffer(static_cast<size_t>(height));
    uchar* const top = image.bits();
    // Neighbours in a column are bytesPerLine apart, not width: QImage pads rows to 4 bytes, so
    // 981 pixels take 984.
    for (int x = 0; x < width; ++x)
        blurLine(top + x, height, image.bytesPerLine(), columnBuffer);
}
