#include "imageanalyzer.h"

ImageAnalyzer::ImageAnalyzer(QObject* parent)
    : QObject(parent)
{
}

bool ImageAnalyzer::isValidPosition(const QImage& image, int x, int y) const
{
    return !image.isNull() && x >= 0 && y >= 0 && x < image.width() && y < image.height();
}

QColor ImageAnalyzer::getPixelColor(const QImage& image, int x, int y) const
{
    if (!isValidPosition(image, x, y))
        return QColor(0, 0, 0, 0);
    const QRgb pixel = image.pixel(x, y);
    return QColor(qRed(pixel), qGreen(pixel), qBlue(pixel));
}

int ImageAnalyzer::getRed(const QImage& image, int x, int y) const
{
    return isValidPosition(image, x, y) ? qRed(image.pixel(x, y)) : 0;
}

int ImageAnalyzer::getGreen(const QImage& image, int x, int y) const
{
    return isValidPosition(image, x, y) ? qGreen(image.pixel(x, y)) : 0;
}

int ImageAnalyzer::getBlue(const QImage& image, int x, int y) const
{
    return isValidPosition(image, x, y) ? qBlue(image.pixel(x, y)) : 0;
}

int ImageAnalyzer::getAlpha(const QImage& image, int x, int y) const
{
    return isValidPosition(image, x, y) ? qAlpha(image.pixel(x, y)) : 0;
}

int ImageAnalyzer::getImageWidth(const QImage& image) const
{
    return image.width();
}

int ImageAnalyzer::getImageHeight(const QImage& image) const
{
    return image.height();
}
