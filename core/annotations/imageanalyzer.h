#pragma once

#include <QColor>
#include <QImage>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// Pixel and channel queries on an image for the user interface. Positions outside the image
// never read it: they give transparent, 0 or false.
class ImageAnalyzer : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit ImageAnalyzer(QObject* parent = nullptr);

    Q_INVOKABLE bool isValidPosition(const QImage& image, int x, int y) const;
    // The pixel made opaque.
    Q_INVOKABLE QColor getPixelColor(const QImage& image, int x, int y) const;
    Q_INVOKABLE int getRed(const QImage& image, int x, int y) const;
    Q_INVOKABLE int getGreen(const QImage& image, int x, int y) const;
    Q_INVOKABLE int getBlue(const QImage& image, int x, int y) const;
    Q_INVOKABLE int getAlpha(const QImage& image, int x, int y) const;
    Q_INVOKABLE int getImageWidth(const QImage& image) const;
    Q_INVOKABLE int getImageHeight(const QImage& image) const;
};
