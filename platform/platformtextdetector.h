#pragma once

#include "textlineregion.h"

#include <QImage>
#include <QList>

// Finds lines of text in an image. Synchronous; every failure gives an empty list.
class PlatformTextDetector
{
public:
    virtual ~PlatformTextDetector() = default;

    virtual bool isAvailable() const = 0;
    virtual QList<TextLineRegion> detectTextLines(const QImage& image, bool accurate) = 0;
};
