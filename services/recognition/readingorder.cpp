/*
 * Orders text lines by cutting them again and again at the widest empty gap. appendRows looks for
 * a gap between columns first and for one between rows second, finishes the part before the cut
 * and goes on with the part after it. A group that no cut divides becomes one row of text.
 */
#include "readingorder.h"

#include <QRegularExpression>

#include <algorithm>
#include <optional>
#include <utility>

namespace ReadingOrder {

namespace {

using Lines = QList<TextLineRegion>;

// An empty stretch along one axis: start is the furthest end of the lines before it, and start +
// width is where the next line begins.
struct Gap
{
    double start = 0.0;
    double width = 0.0;
};

// The middle half of a line's height: rows whose ascenders and descenders touch still stand apart.
std::pair<double, double> core(const TextLineRegion& line)
{
    const double centre = line.rect.y() + line.rect.height() / 2.0;
    return {centre - line.rect.height() / 4.0, centre + line.rect.height() / 4.0};
}

std::pair<double, double> span(const TextLineRegion& line)
{
    return {line.rect.left(), line.rect.right()};
}

// The widest interval that no line's extent covers, between the first and the last line; the first
// of equally wide ones.
template<typename Extent>
std::optional<Gap> widestGap(const Lines& lines, Extent extent)
{
    QList<std::pair<double, double>> extents;
    extents.reserve(lines.size());
    for (const TextLineRegion& line : lines)
        extents.append(extent(line));
    std::sort(extents.begin(), extents.end());
    std::optional<Gap> widest;
    // Needs at least one line. Extents 0–40, 10–90 and 120–200 move reach to 40 and then 90, so
    // the gap starts at 90 and is 30 wide.
    double reach = extents.first().second;
    for (const auto& [start, end] : std::as_const(extents)) {
        if (start > reach && (!widest || start - reach > widest->width))
            widest = Gap{reach, start - reach};
        reach = std::max(reach, end);
    }
    return widest;
}

double wordsPerLine(const Lines& lines)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    qsizetype words = 0;
    for (const TextLineRegion& line : lines)
        words += line.text.split(space, Qt::SkipEmptyParts).size();
    return double(words) / double(lines.size());
}

std::pair<Lines, Lines> splitAt(const Lines& lines, const Gap& gap, auto extent)
{
    Lines before;
    Lines after;
    // The comparison is strict because the line that ends the gap starts right at its end: with a
    // gap from 90 to 120, a line starting at 120 goes after.
    for (const TextLineRegion& line : lines)
        (extent(line).first < gap.start + gap.width ? before : after).append(line);
    return {before, after};
}

QString oneRow(Lines lines)
{
    // Stable, so lines with the same left edge keep the order they came in.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const TextLineRegion& a, const TextLineRegion& b) { return a.rect.left() < b.rect.left(); });
    QStringList texts;
    for (const TextLineRegion& line : std::as_const(lines))
        texts.append(line.text);
    return texts.join(QLatin1Char(' '));
}

void appendRows(Lines lines, QStringList* rows)
{
    while (!lines.isEmpty()) {
        if (const std::optional<Gap> gutter = widestGap(lines, span)) {
            auto [left, right] = splitAt(lines, *gutter, span);
            // Both sides must qualify: averages of 5 and 2 words leave the gutter unused, and the
            // lines are cut into rows instead.
            if (wordsPerLine(left) >= RunningTextWordsPerLine && wordsPerLine(right) >= RunningTextWordsPerLine) {
                appendRows(left, rows);
                lines = right;
                continue;
            }
        }
        const std::optional<Gap> between = widestGap(lines, core);
        // The cores overlap without a break from top to bottom, so these lines share one row.
        if (!between) {
            rows->append(oneRow(lines));
            return;
        }
        auto [above, below] = splitAt(lines, *between, core);
        appendRows(above, rows);
        lines = below;
    }
}

}

QStringList rows(QList<TextLineRegion> lines)
{
    // Simplified before the test for empty text, so white space alone counts as empty; line breaks
    // inside a text become spaces, which keeps each row on a single line.
    for (TextLineRegion& line : lines)
        line.text = line.text.simplified();
    lines.removeIf([](const TextLineRegion& line) { return line.text.isEmpty(); });
    QStringList texts;
    appendRows(lines, &texts);
    return texts;
}

}
