/*
 * Answers colour and channel queries by testing the position with isValidPosition and only then
 * reading through straightPixel, so the getters agree on what lies outside and on unmultiplied
 * values.
 */
#include "imageanalyzer.h"

namespace {

// Non-premultiplied ARGB whatever the storage format: QImage::pixel() hands premultiplied
// formats back as stored, which would darken every translucent pixel.
QRgb straightPixel(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y).rgba();
}

}

ImageAnalyzer::ImageAnalyzer(QObject* parent)
    : QObject(parent)
{
}

bool ImageAnalyzer::isValidPosition(const QImage& image, int x, int y) const
{
    // Both upper bounds are exclusive: in an image 10 pixels wide, x runs from 0 to 9.
    return !image.isNull() && x >= 0 && y >= 0 && x < image.width() && y < image.height();
}

QColor ImageAnalyzer::getPixelColor(const QImage& image, int x, int y) const
{
    if (!isValidPosition(image, x, y))
        return QColor(0, 0, 0, 0);
    const QRgb pixel = straightPixel(image, x, y);
    // The three-argument QColor is opaque, so the pixel's alpha is lost here and has to be read
    // with getAlpha.
    return QColor(qRed(pixel), qGreen(pixel), qBlue(pixel));
}

int ImageAnalyzer::getRed(const QImage& image, int x, int y) const
{
    return isValidPosition(image, x, y) ? qRed(straightPixel(image, x, y)) : 0;
}

int ImageAnalyzer::getGreen(const QImage& image, int x, int y) const
{
    return isValidPosition(image, x, y) ? qGreen(straightPixel(image, x, y)) : 0;
}

int ImageAnalyzer::getBlue(const QImage& image, int x, int y) const
{
    return isValidPosition(image, x, y) ? qBlue(straightPixel(image, x, y)) : 0;
}

// A result of 0 means either a fully transparent pixel or a position outside; isValidPosition
// tells them apart.
int ImageAnalyzer::getAlpha(const QImage& image, int x, int y) const
{
    return isValidPosition(image, x, y) ? qAlpha(straightPixel(image, x, y)) : 0;
}

int ImageAnalyzer::getImageWidth(const QImage& image) const
{
    return image.width();
}

int ImageAnalyzer::getImageHeight(const QImage& image) const
{
    return image.height();
}
