/*
 * Picks the smallest halving of an image that still covers the drawn size and asks the reader to
 * decode at it. Sizes are worked out upright and turned back to the file's own orientation only
 * for the reader.
 */
#include "reduceddecode.h"

#include <QBuffer>
#include <QImageIOHandler>
#include <QImageReader>

namespace ReducedDecode {

QSize levelSize(const QSize& stored, const QSize& drawn)
{
    if (stored.isEmpty() || (drawn.width() <= 0 && drawn.height() <= 0))
        return stored;
    QSize level = stored;
    for (;;) {
        // Halves round up, so no side reaches 0 and 1 x 1 halves to itself, which ends the loop.
        // For 4000 x 3000 drawn at 900 x 600 the steps are 2000 x 1500 and 1000 x 750; a width of
        // 500 would no longer cover 900.
        const QSize half((level.width() + 1) / 2, (level.height() + 1) / 2);
        if (half == level || half.width() < drawn.width() || half.height() < drawn.height())
            return level;
        level = half;
    }
}

QImage decode(const QByteArray& bytes, const QSize& drawn, QSize* fullSize, QString* error)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    const QSize upright = turned ? stored.transposed() : stored;
    if (fullSize)
        *fullSize = upright;
    const QSize level = levelSize(upright, drawn);
    // The reader scales before it turns, so a quarter-turned image needs its sides swapped back.
    // When the reader cannot tell the size, level is invalid and the image is decoded whole.
    if (level.isValid() && level != upright)
        reader.setScaledSize(turned ? level.transposed() : level);
    QImage image = reader.read();
    if (image.isNull() && error)
        *error = reader.errorString();
    return image;
}

}
