#include "colorsampler.h"

#include <QColor>
#include <QImage>

namespace ColorSampler {

namespace {

// A loupe never needs more; a larger square would only exhaust memory.
constexpr int kMaxRadius = 512;

}

QStringList sampleFromImage(const QImage& image, int x, int y, int radius)
{
    if (image.isNull() || radius < 0)
        return {};
    if (radius > kMaxRadius) {
        qWarning("ColorSampler: radius %d is larger than %d", radius, kMaxRadius);
        return {};
    }
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const QString outside = QStringLiteral("#000000");
    const qsizetype side = 2 * qsizetype(radius) + 1;
    QStringList names;
    names.reserve(side * side);
    // 64-bit positions, so a point near the integer limits cannot overflow.
    for (qint64 py = qint64(y) - radius; py <= qint64(y) + radius; ++py) {
        for (qint64 px = qint64(x) - radius; px <= qint64(x) + radius; ++px) {
            const bool inside = px >= 0 && py >= 0 && px < rgb.width() && py < rgb.height();
            names.append(inside ? QColor(rgb.pixel(int(px), int(py))).name() : outside);
        }
    }
    return names;
}

}
