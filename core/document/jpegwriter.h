#pragma once

#include <QByteArray>
#include <QImage>

// A baseline JPEG encoder on libjpeg for pictures the program stores (a document's thumbnail). The image
// is cut into bands of whole MCU rows, each band encoded on the save pool, and the bands joined into one
// stream with a restart marker between them: any JPEG reader decodes it as one image, and the bytes are
// those of a single encode with that restart interval. Alpha is ignored, as Qt's writer ignores it.
class JpegWriter
{
public:
    // Empty bytes for a null image or a failed encode. Any thread.
    static QByteArray encode(const QImage& image, int quality);
};
