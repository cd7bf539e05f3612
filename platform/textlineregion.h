#pragma once

#include <QRectF>
#include <QString>

// One detected line of text.
struct TextLineRegion
{
    QRectF rect; // pixels of the searched image, top-left origin
    double confidence = 0.0; // 0..1
    QString text;
};
