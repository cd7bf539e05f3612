/*
 * Makes grey images of encoded text and plain pages to paste them on, so that a test knows exactly
 * where a code lies.
 */
#include "codeimages.h"

#include <QPainter>

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

namespace CodeImages {

QImage code(ZXing::BarcodeFormat format, const QString& text, const QSize& size, int quietZone)
{
    ZXing::MultiFormatWriter writer(format);
    writer.setMargin(quietZone);
    const ZXing::BitMatrix matrix = writer.encode(text.toStdString(), size.width(), size.height());
    QImage image(matrix.width(), matrix.height(), QImage::Format_Grayscale8);
    for (int y = 0; y < matrix.height(); ++y) {
        // Each row is fetched on its own because QImage pads its rows to 4 bytes, so the pixels
        // are not one unbroken block.
        uchar* row = image.scanLine(y);
        for (int x = 0; x < matrix.width(); ++x)
            row[x] = matrix.get(x, y) ? 0 : 255;
    }
    return image;
}

QRect drawOn(QImage& page, const QImage& code, const QPoint& at)
{
    QPainter painter(&page);
    painter.drawImage(at, code);
    return QRect(at, code.size());
}

QImage page(const QSize& size, int grey)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(qRgb(grey, grey, grey));
    return image;
}

}
