#pragma once

#include <QImage>
#include <QStringList>

// Text that a redaction must hide, and how much of a picture's structure survives in another.
namespace TextProbe {

// "Secret: password=hunter2" alone, or a paragraph of such lines.
QStringList lines(bool paragraph);
// The runs of three or more letters or digits in the lines.
QStringList words(bool paragraph);
// The lines in a terminal's monospace face at the pixel size, black on white, in a picture just large
// enough for them and a margin of a quarter of the size.
QImage render(int pixelSize, bool paragraph);
// The correlation (-1..1) of the gradient magnitudes of two pictures of one size: 1 when their edges lie
// in the same places with the same strength; 0 for pictures of other sizes or without edges.
double edgeCorrelation(const QImage& first, const QImage& second);
// The picture under a box blur of the radius: softened, still readable.
QImage softened(const QImage& image, int radius);

} // namespace TextProbe
