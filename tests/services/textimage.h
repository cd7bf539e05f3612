#pragma once

#include <QImage>
#include <QRect>
#include <QStringList>

// Draws the lines in black Inter on white, one under the other, large enough for the text detector's
// fast mode. Each line's ink rectangle goes to boxes when given.
QImage renderTextLines(const QStringList& lines, int pixelSize = 48, QList<QRect>* boxes = nullptr);

// Makes Inter available to renderTextLines; false when its font file cannot be loaded.
bool loadTextFont();
