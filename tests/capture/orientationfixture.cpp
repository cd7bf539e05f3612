/*
 * Makes a two-coloured image and a JPEG whose EXIF orientation block is put together by hand.
 */
#include "orientationfixture.h"

#include <QBuffer>
#include <QColor>
#include <QImageWriter>

QImage leftRedRightBlue(const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::red);
    for (int y = 0; y < size.height(); ++y) {
        // An odd width gives blue the extra column: at width 5 it starts at x = 2 and fills three
        // columns.
        for (int x = size.width() / 2; x < size.width(); ++x)
            image.setPixelColor(x, y, Qt::blue);
    }
    return image;
}

QByteArray jpegRotatedByExif(const QImage& image)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "jpeg").write(image);

    const QByteArray tiff = QByteArray::fromHex("4d4d002a00000008"         // big-endian TIFF header, IFD at 8
                                                "0001"                     // one entry
                                                "011200030000000100060000" // Orientation, SHORT, 1, value 6
                                                "00000000");               // no next IFD
    // The explicit length 6 keeps both zero bytes, at which a plain C string would end.
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    // The segment's length field counts its own two bytes: 6 + 26 bytes of payload give 34, stored
    // high byte first as 00 22.
    const int length = int(payload.size()) + 2;
    QByteArray segment = QByteArray::fromHex("ffe1");
    segment.append(char(length >> 8)).append(char(length & 0xff)).append(payload);
    // Right after the start-of-image marker.
    return jpeg.insert(2, segment);
}
