#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVariantList>

// Four colours from the quadrants of the selected part of a frame, more saturated and of moderate brightness,
// for the artboard's harmonised gradient. Pure functions; any thread may call them.
class HarmonizedPalette
{
public:
    // Reads the frame file at its recorded size; empty when it cannot be read.
    static QVariantList extractFromFile(const QString& path, const QRect& mask, const QSize& size);
    // Top-left, top-right, bottom-left, bottom-right; empty for an image under 4 pixels on a side.
    static QVariantList extract(const QImage& image, const QRect& mask);
    static QColor harmonize(const QColor& colour);
};
