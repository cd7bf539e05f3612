#pragma once

#include <QStringList>

class QImage;

namespace ColorSampler {

// The colour names ("#rrggbb") of the (2 * radius + 1)² pixels centred on (x, y), row by row
// from the top-left; pixels outside the image read as "#000000". Empty for a null image or a
// negative radius, and for a radius above 512.
QStringList sampleFromImage(const QImage& image, int x, int y, int radius);

}
