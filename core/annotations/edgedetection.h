#pragma once

#include <QImage>

#include <array>
#include <vector>

// The small image-processing toolkit behind snap guides. Edge images are 8-bit grayscale images
// of the frame's size whose pixel values are edge strengths.
namespace EdgeDetection {

// Rows top to bottom; applied as written, without flipping.
using Kernel = std::array<std::array<int, 3>, 3>;

// The signed response of every pixel to a kernel, row by row.
struct Response
{
    int width = 0;
    int height = 0;
    std::vector<int> values;
};

// The image in 8-bit grayscale (shared, not copied, when it already is).
QImage toGrayscale(const QImage& image);

// Positions outside the image count as 0.
Response convolution(const Kernel& kernel, const QImage& gray);

// Per pixel min(255, floor(sqrt(a² + b²))); a null image when the sizes differ.
QImage magnitude(const Response& a, const Response& b);

// Sobel edge strength of a grayscale image.
QImage sobel(const QImage& gray);

}
