#pragma once

#include "textlineregion.h"

#include <QImage>
#include <QList>

#include <optional>

// Text line recognition through Tesseract with the English model. Each thread gets its own engines,
// created on first use: a fast one without dictionaries (no language correction) and an accurate one
// with them.
class TesseractRecognizer
{
public:
    enum class Mode { Fast, Accurate };

    // Starts learning whether the English model loads, off the calling thread.
    TesseractRecognizer();

    // Whether the English model loads; waits for the first answer.
    bool isAvailable() const;

    // The lines of the words found (see TextLineAssembly), rectangles in pixels of the image; empty for a
    // null image, none when the engine cannot load or fails on the image.
    std::optional<QList<TextLineRegion>> recognizeLines(const QImage& image, Mode mode) const;
};
