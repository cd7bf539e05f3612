/*
 * Paints a synthetic screen whose shapes scale with the requested size, so equal arguments give
 * equal pictures.
 */
#include "screenlikeimage.h"

#include <QLinearGradient>
#include <QPainter>

QImage screenLikeImage(const QSize& size, const QColorSpace& colorSpace)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(236, 238, 241));
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), 0);
    gradient.setColorAt(0, QColor(30, 90, 200));
    gradient.setColorAt(1, QColor(200, 60, 90));
    // At heights below 8 the division gives 0, and qMax still leaves a band of one row.
    painter.fillRect(QRect(0, 0, size.width(), qMax(1, size.height() / 8)), gradient);
    painter.fillRect(QRect(size.width() / 10, size.height() / 4, size.width() / 3, size.height() / 2), Qt::white);
    painter.setPen(QColor(40, 40, 40));
    for (int y = size.height() / 4; y < size.height() * 3 / 4; y += 6)
        painter.drawLine(size.width() / 2, y, size.width() - 10, y);
    painter.end();
    // Setting the colour space only tags the image; the painted pixel values stay as they are.
    if (colorSpace.isValid())
        image.setColorSpace(colorSpace);
    return image;
}
