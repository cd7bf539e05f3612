/*
 * Measures edge strength by running two 3x3 kernels over a grayscale image and combining their
 * signed responses into one 8-bit image. The functions keep no state; sobel chains the others, and
 * a null input passes through as an empty response and a null result.
 */
#include "edgedetection.h"

#include <cmath>

namespace EdgeDetection {

QImage toGrayscale(const QImage& image)
{
    if (image.format() == QImage::Format_Grayscale8)
        return image;
    return image.convertToFormat(QImage::Format_Grayscale8);
}

Response convolution(const Kernel& kernel, const QImage& gray)
{
    const QImage source = toGrayscale(gray);
    Response response{source.width(), source.height(), {}};
    response.values.assign(size_t(response.width) * size_t(response.height), 0);
    for (int y = 0; y < response.height; ++y) {
        int* out = response.values.data() + size_t(y) * size_t(response.width);
        for (int ky = 0; ky < 3; ++ky) {
            const int sourceY = y - 1 + ky;
            if (sourceY < 0 || sourceY >= response.height)
                continue;
            const uchar* row = source.constScanLine(sourceY);
            for (int kx = 0; kx < 3; ++kx) {
                const int weight = kernel[ky][kx];
                if (weight == 0)
                    continue;
                // Clips x so that x - 1 + kx stays inside the row. For width 5, kx 0 covers x 1 to
                // 4 and reads pixels 0 to 3; kx 2 covers x 0 to 3 and reads 1 to 4.
                const int first = qMax(0, 1 - kx);
                const int last = qMin(response.width, response.width + 1 - kx);
                for (int x = first; x < last; ++x)
                    out[x] += weight * row[x - 1 + kx];
            }
        }
    }
    return response;
}

QImage magnitude(const Response& a, const Response& b)
{
    if (a.width != b.width || a.height != b.height)
        return {};
    QImage result(a.width, a.height, QImage::Format_Grayscale8);
    for (int y = 0; y < a.height; ++y) {
        uchar* out = result.scanLine(y);
        const size_t offset = size_t(y) * size_t(a.width);
        for (int x = 0; x < a.width; ++x) {
            const double ax = a.values[offset + x];
            const double bx = b.values[offset + x];
            // Responses 3 and 4 give 5, while 300 and 400 give 500, capped at 255. The cap must
            // come before the cast, since uchar cannot hold more.
            out[x] = uchar(qMin(255.0, std::floor(std::sqrt(ax * ax + bx * bx))));
        }
    }
    return result;
}

// A vertical step from 0 to 10 gives a horizontal response of 10 + 20 + 10 = 40 and a vertical one
// of 0, so the strength is 40.
QImage sobel(const QImage& gray)
{
    static constexpr Kernel horizontalGradient{{{-1, 0, 1}, {-2, 0, 2}, {-1, 0, 1}}};
    static constexpr Kernel verticalGradient{{{1, 2, 1}, {0, 0, 0}, {-1, -2, -1}}};
    return magnitude(convolution(horizontalGradient, gray), convolution(verticalGradient, gray));
}

}
