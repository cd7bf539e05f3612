/*
 * Joins recognised words into text lines purely by their rectangles. Words are taken from left to
 * right; each joins the open line whose last word it follows best, or opens a new line. Finished
 * lines carry the united rectangle, the space-joined text and the mean confidence, ordered from
 * top to bottom.
 */
#include "textlineassembly.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace TextLineAssembly {

namespace {

struct OpenLine
{
    QRectF rect;
    QRectF lastWord;
    QStringList texts;
    double confidenceSum = 0.0;
};

double verticalOverlap(const QRectF& a, const QRectF& b)
{
    return std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
}

double centreY(const QRectF& rect)
{
    return rect.y() + rect.height() / 2.0;
}

// Whether the word continues the line: it overlaps the line's last word over at least half the
// smaller height and starts no further to its right than the widest gap between words.
bool continues(const OpenLine& line, const QRectF& word)
{
    const double smaller = std::min(line.lastWord.height(), word.height());
    if (verticalOverlap(line.lastWord, word) < smaller / 2.0)
        return false;
    const double height = std::max(line.rect.height(), word.height());
    const double gap = word.left() - line.lastWord.right();
    // The lower bound tolerates overlapping boxes: at a height of 20, a word may start up to 10
    // before the last word's right edge.
    return gap >= -height / 2.0 && gap <= MaximumWordGapInHeights * height;
}

TextLineRegion finished(const OpenLine& line)
{
    TextLineRegion region;
    region.rect = line.rect;
    region.text = line.texts.join(QLatin1Char(' '));
    region.confidence = line.confidenceSum / double(line.texts.size());
    return region;
}

}

QList<TextLineRegion> linesOfWords(QList<TextLineRegion> words)
{
    words.removeIf([](const TextLineRegion& word) { return word.text.trimmed().isEmpty(); });
    // Matching looks only at each line's last word, so words must arrive in order of their left
    // edges.
    std::stable_sort(words.begin(), words.end(),
                     [](const TextLineRegion& a, const TextLineRegion& b) { return a.rect.left() < b.rect.left(); });
    QList<OpenLine> open;
    for (const TextLineRegion& word : std::as_const(words)) {
        OpenLine* best = nullptr;
        for (OpenLine& line : open) {
            if (continues(line, word.rect)
                && (!best
                    || std::abs(centreY(line.lastWord) - centreY(word.rect))
                           < std::abs(centreY(best->lastWord) - centreY(word.rect))))
                best = &line;
        }
        if (!best) {
            // The text list starts empty because the shared steps below add the first word too, so
            // finished() never divides by zero.
            open.append({word.rect, word.rect, {}, 0.0});
            best = &open.last();
        }
        best->rect |= word.rect;
        // Comparing against the newest word instead of the whole line lets a slightly slanted line
        // be followed.
        best->lastWord = word.rect;
        best->texts.append(word.text.trimmed());
        best->confidenceSum += word.confidence;
    }
    QList<TextLineRegion> lines;
    lines.reserve(open.size());
    for (const OpenLine& line : std::as_const(open))
        lines.append(finished(line));
    std::stable_sort(lines.begin(), lines.end(), [](const TextLineRegion& a, const TextLineRegion& b) {
        return std::pair(centreY(a.rect), a.rect.left()) < std::pair(centreY(b.rect), b.rect.left());
    });
    return lines;
}

}
