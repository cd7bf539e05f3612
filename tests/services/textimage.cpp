/*
 * Renders lines of text into images in two layouts, a single list and side-by-side columns. Both
 * measure the text with font metrics first, because the image size must be known before a painter
 * can open on it, then walk the lines again and draw them at fixed baseline steps. The font file
 * has to be loaded before drawing in Inter, otherwise Qt substitutes another family and the
 * measurements change with it.
 */
#include "textimage.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>

#include <numeric>

QImage renderTextLines(const QStringList& lines, int pixelSize, QList<QRect>* boxes)
{
    QFont font(QStringLiteral("Inter"));
    font.setPixelSize(pixelSize);
    const QFontMetrics metrics(font);
    const int margin = pixelSize;
    const int lineStep = pixelSize * 2;
    int width = 0;
    for (const QString& line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    QImage image(width + 2 * margin, int(lines.size()) * lineStep + 2 * margin, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // drawText takes the baseline, not the top, so the first line is lowered by the ascent to stay
    // inside the margin.
    int baseline = margin + metrics.ascent();
    for (const QString& line : lines) {
        painter.drawText(margin, baseline, line);
        // The metrics give a rectangle relative to the text origin; moving it by the drawing
        // position yields image coordinates.
        if (boxes)
            boxes->append(metrics.tightBoundingRect(line).translated(margin, baseline));
        baseline += lineStep;
    }
    return image;
}

bool loadTextFont()
{
    return QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/opentype/inter/Inter-Regular.otf")) >= 0;
}

QImage renderTextColumns(const QList<QStringList>& columns, const TextPictureStyle& style, QStringList* drawn)
{
    QFont font(style.family);
    font.setPixelSize(style.pixelSize);
    const QFontMetrics metrics(font);
    // Multiplying before dividing keeps the 1.3 factor in integers: 20 * 13 / 10 is 26.
    const int lineStep = style.pixelSize * 13 / 10;
    const int padding = style.pixelSize;
    const int around = style.desktop == style.paper ? 0 : 8 * style.pixelSize;
    QList<int> widths;
    qsizetype rows = 0;
    for (const QStringList& column : columns) {
        int width = 0;
        for (const QString& line : column)
            width = std::max(width, metrics.horizontalAdvance(line));
        widths.append(width);
        rows = std::max(rows, column.size());
        if (drawn)
            drawn->append(column);
    }
    const int textWidth = std::accumulate(widths.begin(), widths.end(), 0) + style.gutter * int(columns.size() - 1);
    const QRect window(around, around, textWidth + 2 * padding, int(rows) * lineStep + 2 * padding);
    QImage image(window.width() + 2 * around, window.height() + 2 * around, QImage::Format_RGB32);
    image.fill(style.desktop);
    QPainter painter(&image);
    painter.fillRect(window, style.paper);
    painter.setFont(font);
    painter.setPen(style.ink);
    int left = window.left() + padding;
    for (qsizetype c = 0; c < columns.size(); ++c) {
        int baseline = window.top() + padding + metrics.ascent();
        for (const QString& line : columns.at(c)) {
            painter.drawText(left, baseline, line);
            baseline += lineStep;
        }
        left += widths.at(c) + style.gutter;
    }
    return image;
}
