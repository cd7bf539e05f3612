/*
 * Takes the stored picture out of a document's ZIP archive and fits it to the requested box.
 * provide reads the entry and passes its bytes to fromJpeg, which works out the target size from
 * the header alone, decodes at or above that size and scales the rest of the way. Failures on this
 * path go through failure, which logs the message and returns it with its code.
 */
#include "thumbnailprovider.h"

#include "jpegthumbnaildecoder.h"
#include "kescaptureentries.h"
#include "logger.h"
#include "ziparchive.h"

#include <QBuffer>
#include <QIODevice>
#include <QImageWriter>

#include <cmath>

namespace {
const QString kCategory = QStringLiteral("thumbnail");
}

ThumbnailProvider::Reply ThumbnailProvider::failure(ErrorCode error)
{
    const QString message = error == NoThumbnail ? QStringLiteral("No thumbnail found in archive")
                                                 : QStringLiteral("Failed to decode thumbnail");
    KLOG_ERROR(kCategory, message);
    return {QImage(), error, message};
}

ThumbnailProvider::Reply ThumbnailProvider::provide(QIODevice* document, const QString& path, const QSize& box) const
{
    KLOG_INFO(kCategory, QStringLiteral("Thumbnail requested for: %1").arg(Logger::quoted(path)));
    ZipArchive archive;
    // The limits are set before the archive is opened, so they hold for everything read from it.
    archive.setReadLimits(MaxEntrySize, MaxEntrySize);
    archive.setDuplicateNames(ZipArchive::DuplicateNames::UseFirst);
    if (!archive.openForReading(document))
        return failure(NoThumbnail);
    const QByteArray jpeg = archive.readEntry(KescaptureEntries::Thumbnail);
    // Only a null result means no thumbnail. An entry that is present but empty goes on to
    // fromJpeg and ends as DecodeFailed.
    if (jpeg.isNull())
        return failure(NoThumbnail);
    KLOG_INFO(kCategory, QStringLiteral("Read thumbnail: %1 bytes").arg(jpeg.size()));
    return fromJpeg(jpeg, box);
}

ThumbnailProvider::Reply ThumbnailProvider::fromJpeg(const QByteArray& jpeg, const QSize& box)
{
    const QSize imageSize = JpegThumbnailDecoder::readSize(jpeg);
    // Also keeps a zero height out of the division in contextSize.
    if (!imageSize.isValid() || imageSize.isEmpty())
        return failure(DecodeFailed);
    const QSize target = pixelSize(contextSize(QSizeF(imageSize), QSizeF(box)));
    const QImage decoded = JpegThumbnailDecoder::decode(jpeg, target);
    if (decoded.isNull())
        return failure(DecodeFailed);

    KLOG_INFO(kCategory, QStringLiteral("Drawing at %1x%2").arg(target.width()).arg(target.height()));
    // The target already has the picture's proportions up to rounding, so the aspect ratio is
    // ignored to hit the exact size.
    QImage scaled = decoded.size() == target
        ? decoded
        : decoded.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return {scaled.convertToFormat(QImage::Format_RGB32), NoError, QString()};
}

QByteArray ThumbnailProvider::toPng(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    return writer.write(image) ? png : QByteArray();
}

QSizeF ThumbnailProvider::contextSize(const QSizeF& image, const QSizeF& box)
{
    const double aspect = image.width() / image.height();
    const double boxAspect = box.width() / box.height();
    // A 1600x900 picture in a 256x256 box is wider than the box, so it becomes 256x144. A 900x1600
    // one takes the other branch and becomes 144x256.
    if (aspect > boxAspect)
        return QSizeF(box.width(), box.width() / aspect);
    return QSizeF(aspect * box.height(), box.height());
}

QSize ThumbnailProvider::pixelSize(const QSizeF& context)
{
    // A 4000x10 picture in a 128x128 box has a height of 0.32, which rounds to 0 and is raised to
    // 1.
    const auto side = [](double length) { return std::max(1, int(std::lround(length))); };
    return QSize(side(context.width()), side(context.height()));
}
