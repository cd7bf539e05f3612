#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QStringList>

// Draws the lines in black Inter on white, one under the other, large enough for the text detector's
// fast mode. Each line's ink rectangle goes to boxes when given.
QImage renderTextLines(const QStringList& lines, int pixelSize = 48, QList<QRect>* boxes = nullptr);

// Makes Inter available to renderTextLines; false when its font file cannot be loaded.
bool loadTextFont();

// How renderTextColumns draws: a font, its colours, the space between columns, and the desktop around the
// text's window (none when it is the same colour as the paper).
struct TextPictureStyle
{
    QString family;
    int pixelSize = 20;
    QColor ink = Qt::black;
    QColor paper = Qt::white;
    QColor desktop = Qt::white;
    int gutter = 0;
};

// Draws each column's lines one under the other, the columns side by side, at line steps of 1.3 times
// the pixel size; the lines of the columns read one column after the other go to drawn when given.
QImage renderTextColumns(const QList<QStringList>& columns, const TextPictureStyle& style, QStringList* drawn = nullptr);
