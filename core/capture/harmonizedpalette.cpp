/*
 * Reduces the selected part of an image to four colours, one per quadrant, each an average of
 * sampled pixels that is then pushed to a stronger saturation and a middling brightness. The route
 * from a file only reads the frame and hands it to the route from an image. No state is kept
 * between calls.
 */
#include "harmonizedpalette.h"

#include "capturestorage.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMinimumSide = 4;
constexpr int kGrid = 8;

// Averages an 8 x 8 grid over [x0, x1) x [y0, y1), each sample clamped into the region.
QColor averageColour(const QImage& image, const QRect& region, int x0, int y0, int x1, int y1)
{
    // Samples start at the near edge and stop about an eighth short of the far one: a span of 50
    // gives a step of 6.25 and the offsets 0, 6, 12, 18, 25, 31, 37 and 43. A span of 2 reads each
    // of its pixels four times.
    const double stepX = (x1 - x0) * 0.125;
    const double stepY = (y1 - y0) * 0.125;
    int red = 0;
    int green = 0;
    int blue = 0;
    for (int i = 0; i < kGrid; ++i) {
        for (int j = 0; j < kGrid; ++j) {
            const int x = std::clamp(x0 + int(std::trunc(i * stepX)), region.left(), region.right());
            const int y = std::clamp(y0 + int(std::trunc(j * stepY)), region.top(), region.bottom());
            const QColor sample = image.pixelColor(x, y);
            red += sample.red();
            green += sample.green();
            blue += sample.blue();
        }
    }
    constexpr int samples = kGrid * kGrid;
    return QColor(red / samples, green / samples, blue / samples);
}

}

QVariantList HarmonizedPalette::extractFromFile(const QString& path, const QRect& mask, const QSize& size)
{
    if (path.isEmpty())
        return {};
    return extract(CaptureStorage::readFrame(path, size), mask);
}

QVariantList HarmonizedPalette::extract(const QImage& image, const QRect& mask)
{
    if (image.isNull() || image.width() < kMinimumSide || image.height() < kMinimumSide)
        return {};
    QRect region = mask.intersected(image.rect());
    // A mask that misses the image, or leaves under 4 pixels on a side, gives way to the whole
    // image, so each quadrant is at least 2 x 2.
    if (region.width() < kMinimumSide || region.height() < kMinimumSide)
        region = image.rect();

    const int midX = region.left() + region.width() / 2;
    const int midY = region.top() + region.height() / 2;
    // QRect::right() and bottom() name the last pixel inside, while averageColour takes exclusive
    // ends.
    const int endX = region.right() + 1;
    const int endY = region.bottom() + 1;
    const QColor quadrants[] = {
        averageColour(image, region, region.left(), region.top(), midX, midY),
        averageColour(image, region, midX, region.top(), endX, midY),
        averageColour(image, region, region.left(), midY, midX, endY),
        averageColour(image, region, midX, midY, endX, endY),
    };
    QVariantList palette;
    for (const QColor& colour : quadrants)
        palette.append(harmonize(colour));
    return palette;
}

QColor HarmonizedPalette::harmonize(const QColor& colour)
{
    float hue = 0;
    float saturation = 0;
    float value = 0;
    float alpha = 0;
    colour.getHsvF(&hue, &saturation, &value, &alpha);
    QColor harmonized;
    // Saturation 0.5 becomes 0.95 and 0.6 is capped at 1; black is lifted to a value of 0.25. A
    // grey has hue -1 in Qt and so stays grey.
    harmonized.setHsvF(hue, std::min(1.0f, saturation * 1.6f + 0.15f), std::clamp(value, 0.25f, 0.85f), alpha);
    return harmonized;
}
