#pragma once

#include "textlineregion.h"

#include <QList>
#include <QStringList>

// The reading order of the lines found in a picture. A gutter that no line crosses, with lines of running
// text on both sides, splits the lines into columns read left to right; otherwise the widest gap between
// rows splits them into parts read top to bottom, and so on within each part. Lines that share a row
// read as one, left to right.
namespace ReadingOrder {

// A column holds running text when its lines have at least this many words on average; narrower columns
// (a table's cells, a listing's fields) are read row by row.
inline constexpr double RunningTextWordsPerLine = 3.0;

// The texts of the rows in reading order, each row's lines joined by single spaces; lines without text
// are left out.
QStringList rows(QList<TextLineRegion> lines);

}
