#pragma once

#include <QImage>

namespace XcbImage {

// Copies 32-bit ZPixmap data into a Format_ARGB32_Premultiplied image. Depth-24 data has an undefined
// top byte, so unless the data carries alpha every pixel is made opaque.
QImage fromZPixmap(const uchar* data, int width, int height, int bytesPerLine, bool hasAlpha);

}
