/*
 * Reduces a stored frame to a small RGB signature and compares two signatures pixel by pixel.
 * decodeFrameSignature tries a direct WebP decode first and falls back to a full QImage decode
 * when the caller wants the whole frame, the file is not named as WebP or the direct route gives
 * nothing. Both routes take the crop in captured pixels, even when the file is stored at another
 * size. framesAreNearDuplicate needs signatures of equal size and stops as soon as too many pixels
 * differ.
 */
#include "framededup.h"

#include <QFile>

#include <webp/decode.h>

#include <cmath>
#include <cstdlib>

namespace {

// Where an area in captured pixels falls in a file stored at another size.
QRect storedArea(const QRect& area, const QSize& captured, const QSize& stored)
{
    const double sx = double(stored.width()) / captured.width();
    const double sy = double(stored.height()) / captured.height();
    const QRectF mapped(area.x() * sx, area.y() * sy, area.width() * sx, area.height() * sy);
    // Rounding outward keeps partly covered pixels, and the clip holds the result inside the file.
    // Captured 1920 wide and stored 1280 wide, x 100 with width 301 maps to 66.67..267.33 and
    // becomes x 66 with width 202.
    return mapped.toAlignedRect().intersected(QRect(QPoint(0, 0), stored));
}

// The signature's size: the area in captured pixels, fitted into maxSide when larger.
QSize signatureSize(const QSize& area, int maxSide)
{
    // A maxSide of 0 or less means no limit. With 512, an area of 3840x2160 becomes 512x288.
    if (maxSide > 0 && std::max(area.width(), area.height()) > maxSide)
        return area.scaled(maxSide, maxSide, Qt::KeepAspectRatio);
    return area;
}

// libwebp crops and scales while it decodes, so a 512-pixel signature of a 4K frame never costs a
// full-size decode. Null when the file is not a WebP that libwebp reads this way.
QImage decodeWebPSignature(const QString& path, const QRect& cropRect, int maxSide, const QSize& frameSize)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = file.readAll();
    const auto* bytes = reinterpret_cast<const uint8_t*>(data.constData());
    int width = 0;
    int height = 0;
    if (!WebPGetInfo(bytes, size_t(data.size()), &width, &height))
        return {};
    const QSize stored(width, height);
    // Without a known frame size the stored size stands in for it, which makes both scale factors
    // 1.
    const QSize captured = frameSize.width() > 0 && frameSize.height() > 0 ? frameSize : stored;
    const QRect frame(QPoint(0, 0), captured);
    // A default QRect has its right edge one left of its left edge, so it fails this test and
    // selects the whole frame.
    const bool cropValid = cropRect.left() <= cropRect.right() && cropRect.top() <= cropRect.bottom();
    const QRect capturedArea = cropValid ? cropRect.intersected(frame) : frame;
    const QRect area = storedArea(capturedArea, captured, stored);
    if (capturedArea.isEmpty() || area.isEmpty())
        return {};
    // The target follows from the captured area, not the stored one, so the same crop gives
    // equally large signatures for files stored at different resolutions.
    const QSize target = signatureSize(capturedArea.size(), maxSide);

    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config))
        return {};
    // libwebp applies the crop before the scaling, so the crop is in stored pixels and the scaled
    // size is that of the finished signature.
    config.options.use_cropping = 1;
    config.options.crop_left = area.x();
    config.options.crop_top = area.y();
    config.options.crop_width = area.width();
    config.options.crop_height = area.height();
    config.options.use_scaling = 1;
    config.options.scaled_width = target.width();
    config.options.scaled_height = target.height();
    QImage image(target, QImage::Format_ARGB32);
    config.output.colorspace = MODE_BGRA;
    // The decoder writes straight into the image's own pixels, so it allocates no output buffer
    // that would have to be freed, and the image must stay alive until the decode returns.
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = image.bits();
    config.output.u.RGBA.stride = int(image.bytesPerLine());
    config.output.u.RGBA.size = size_t(image.sizeInBytes());
    if (WebPDecode(bytes, size_t(data.size()), &config) != VP8_STATUS_OK)
        return {};
    return image.convertToFormat(QImage::Format_RGB32);
}

}

FrameSignature FrameDedup::decodeFrameSignature(const QString& path, const QRect& cropRect, int maxSide,
                                                bool keepFullImage, const QSize& frameSize)
{
    // The direct route never holds the whole frame, so it is skipped when the caller asks for
    // that.
    if (!keepFullImage && path.endsWith(QLatin1String(".webp"), Qt::CaseInsensitive)) {
        const QImage signature = decodeWebPSignature(path, cropRect, maxSide, frameSize);
        if (!signature.isNull())
            return {signature, QImage()};
    }
    QImage image(path);
    if (image.isNull())
        return {};

    // Files stored at a reduced resolution come back to the captured size, which the crop refers to.
    if (frameSize.width() >= 0 && frameSize.height() >= 0 && frameSize != image.size())
        image = image.scaled(frameSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    const bool cropValid = cropRect.left() <= cropRect.right() && cropRect.top() <= cropRect.bottom();
    QImage area = cropValid ? image.copy(cropRect.intersected(image.rect())) : image;

    FrameSignature result;
    if (!area.isNull()) {
        if (maxSide > 0 && std::max(area.width(), area.height()) > maxSide)
            area = area.scaled(maxSide, maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        result.signature = area.convertToFormat(QImage::Format_RGB32);
    }
    if (keepFullImage)
        result.fullImage = image;
    return result;
}

bool FrameDedup::framesAreNearDuplicate(const QImage& a, const QImage& b, int tolerance, double maxDifferentFraction)
{
    if (a.isNull() || b.isNull() || a.size() != b.size())
        return false;

    // Both images must be 32 bits per pixel for the QRgb row casts below; alpha plays no part in
    // the comparison.
    const QImage first = a.convertToFormat(QImage::Format_RGB32);
    const QImage second = b.convertToFormat(QImage::Format_RGB32);
    // The fraction is rounded down to whole pixels: 0.0001 of 512x288 is 14.7, so 14 pixels may
    // differ.
    const qint64 allowed = qint64(std::trunc(maxDifferentFraction * double(first.width()) * double(first.height())));
    const auto differs = [tolerance](int x, int y) { return std::abs(x - y) > tolerance; };

    qint64 different = 0;
    for (int y = 0; y < first.height(); ++y) {
        const auto* rowA = reinterpret_cast<const QRgb*>(first.constScanLine(y));
        const auto* rowB = reinterpret_cast<const QRgb*>(second.constScanLine(y));
        for (int x = 0; x < first.width(); ++x) {
            if (!differs(qRed(rowA[x]), qRed(rowB[x])) && !differs(qGreen(rowA[x]), qGreen(rowB[x]))
                && !differs(qBlue(rowA[x]), qBlue(rowB[x])))
                continue;
            // Testing before counting lets exactly the allowed number pass: with 14 allowed, the
            // 15th differing pixel ends the comparison. With 0 allowed, the first one does.
            if (different >= allowed)
                return false;
            ++different;
        }
    }
    return true;
}
