#pragma once

#include "textlineregion.h"

#include <QList>

// Puts the words a recognizer found into lines: words side by side on one baseline join into a line,
// split where the gap between two words is wider than a column gutter. Every word is kept.
namespace TextLineAssembly {

// A gap between neighbouring words wider than this many times their line's height ends a line.
inline constexpr double MaximumWordGapInHeights = 2.0;

// Lines ordered by their vertical centres, then from the left; a line's text is its words' texts joined by single
// spaces, its rectangle their union, its confidence their mean. Words without text are left out.
QList<TextLineRegion> linesOfWords(QList<TextLineRegion> words);

}
