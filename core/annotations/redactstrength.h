#pragma once

#include <QSizeF>

// How strongly a redaction hides what it covers, in canvas pixels. Both effects grow with the
// region as well as with the intensity (0 to 100): a redaction drawn over one line of text is about as
// tall as the text, so its smaller side tells how coarse the effect must be for the line to be
// unreadable, whatever the text's size.
namespace RedactStrength {

// The standard deviation of the blur's Gaussian.
double blurSigma(double intensity, const QSizeF& region);
// The side of a pixelation block, in whole pixels.
double blockSize(double intensity, const QSizeF& region);

} // namespace RedactStrength
