/*
 * Sets the default format's sample count and keeps its other settings as they were.
 */
#include "uisurfaceformat.h"

#include <QSurfaceFormat>

namespace {
constexpr int kSamples = 4;
}

void applyUiSurfaceFormat()
{
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setSamples(kSamples);
    QSurfaceFormat::setDefaultFormat(format);
}
