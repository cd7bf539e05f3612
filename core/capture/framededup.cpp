#include "framededup.h"

#include <cmath>
#include <cstdlib>

FrameSignature FrameDedup::decodeFrameSignature(const QString& path, const QRect& cropRect, int maxSide,
                                                bool keepFullImage, const QSize& frameSize)
{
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

    const QImage first = a.convertToFormat(QImage::Format_RGB32);
    const QImage second = b.convertToFormat(QImage::Format_RGB32);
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
            if (different >= allowed)
                return false;
            ++different;
        }
    }
    return true;
}
