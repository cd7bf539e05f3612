/*
 * Turns a format name into a writer and an image into bytes in memory, with PNG going to PngWriter
 * and the rest to QImageWriter.
 */
#include "imageencoder.h"

#include "pngwriter.h"
#include "settingsmanager.h"

#include <QBuffer>
#include <QImageWriter>

QString ImageEncoder::canonicalFormat(const QString& format)
{
    const QString upper = format.toUpper();
    if (upper == QLatin1String("JPG") || upper == QLatin1String("JPEG"))
        return QStringLiteral("JPEG");
    if (upper == QLatin1String("TIF") || upper == QLatin1String("TIFF"))
        return QStringLiteral("TIFF");
    if (upper == QLatin1String("WEBP") || upper == QLatin1String("BMP"))
        return upper;
    return QStringLiteral("PNG");
}

int ImageEncoder::effectiveQuality(int quality)
{
    // Zero is a real quality and is kept; only negative values read the setting.
    return quality < 0 ? SettingsManager::instance()->imageQuality() : quality;
}

QByteArray ImageEncoder::encode(const QImage& image, const QString& format, int quality)
{
    if (image.isNull())
        return {};
    const QString name = canonicalFormat(format);
    if (name == QLatin1String("PNG"))
        return PngWriter::encode(image);

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format is passed explicitly, as a buffer has no file name to infer it from.
    QImageWriter writer(&buffer, name.toLatin1());
    // Quality reaches only these two formats; for the others the argument has no effect.
    if (name == QLatin1String("JPEG") || name == QLatin1String("WEBP"))
        writer.setQuality(effectiveQuality(quality));
    // JPEG has no alpha: transparent areas become black rather than the encoder's choice.
    const bool written = writer.write(name == QLatin1String("JPEG") ? image.convertToFormat(QImage::Format_RGB32) : image);
    // A failed write may leave partial data in the buffer, so it is discarded.
    return written ? bytes : QByteArray();
}
