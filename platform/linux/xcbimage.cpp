/*
 * Converts raw 32-bit pixels row by row, because the source stride may exceed the image's own.
 */
#include "linux/xcbimage.h"

namespace XcbImage {

QImage fromZPixmap(const uchar* data, int width, int height, int bytesPerLine, bool hasAlpha)
{
    // A row 10 pixels wide needs 40 bytes; with a smaller stride the loop would read past its row.
    if (bytesPerLine < width * 4)
        return {};
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    const quint32 alpha = hasAlpha ? 0u : 0xff000000u;
    for (int y = 0; y < height; ++y) {
        const auto* source = reinterpret_cast<const quint32*>(data + qsizetype(y) * bytesPerLine);
        auto* target = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            target[x] = source[x] | alpha;
    }
    return image;
}

}
