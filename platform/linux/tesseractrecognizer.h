#pragma once

#include "textlineregion.h"

#include <QImage>
#include <QList>

// Text line recognition through Tesseract with the English model. Each thread gets its own engines,
// created on first use: a fast one without dictionaries (no language correction) and an accurate one
// with them.
class TesseractRecognizer
{
public:
    enum class Mode { Fast, Accurate };

    // Whether the English model loads on this thread.
    bool isAvailable() const;

    // Lines with text in reading order, rectangles in pixels of the image; empty for a null image or a
    // failure.
    QList<TextLineRegion> recognizeLines(const QImage& image, Mode mode) const;
};
