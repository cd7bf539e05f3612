#pragma once

#include <QImage>

namespace XcbImage {

// A blank Format_ARGB32_Premultiplied image whose pixel buffer is recycled once the last copy of the
// image is gone. Full-screen frames are larger than what malloc keeps for reuse, so without this every
// grab would fault in tens of megabytes of fresh pages.
QImage allocateFrame(int width, int height);

// Copies 32-bit ZPixmap data into a Format_ARGB32_Premultiplied image. Depth-24 data has an undefined
// top byte, so unless the data carries alpha every pixel is made opaque.
QImage fromZPixmap(const uchar* data, int width, int height, int bytesPerLine, bool hasAlpha);
// The same copy into rows of an image of that width, from firstRow on.
void copyZPixmapRows(const uchar* data, int bytesPerLine, int rows, bool hasAlpha, QImage* image, int firstRow);
// Copies 32-bit pixels with their top byte set, several at a time; source and target may be the same.
void copyOpaque(const quint32* source, quint32* target, size_t pixels);

}
