#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Encodes an image into the bytes of an export format: PNG through our own fast writer, JPEG, BMP,
// TIFF and WebP through Qt's writers. Format names are compared in upper case; an unknown name is PNG.
class ImageEncoder
{
public:
    // The writer's name for a format: "PNG", "JPEG", "WEBP", "BMP" or "TIFF".
    static QString canonicalFormat(const QString& format);
    // A negative quality means the image-quality setting. Empty bytes for a null image or a failed encode.
    static QByteArray encode(const QImage& image, const QString& format, int quality);
    static int effectiveQuality(int quality);
};
