/*
 * Renders numbered text lines onto a dark page, with one shared routine for the layout and a
 * callback for each line's text.
 */
#include "terminalpage.h"

#include <QFont>
#include <QPainter>

namespace {

// Draws `text(line)` on every line of a dark page, in the terminal's font and colours.
template <typename LineText>
QImage linesPage(int width, int height, LineText text)
{
    QImage page(width, height, QImage::Format_ARGB32_Premultiplied);
    page.fill(QColor(18, 18, 18));
    QPainter painter(&page);
    QFont font(QStringLiteral("monospace"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(13);
    painter.setFont(font);
    painter.setPen(QColor(224, 224, 224));
    // A last line that fits only in part is drawn too: height 40 gives lines at rows 0, 17 and 34.
    for (int line = 0; line * kTerminalLineHeight < height; ++line)
        painter.drawText(2, line * kTerminalLineHeight + 13, text(line + 1));
    return page;
}

}

QImage terminalPage(int width, int height)
{
    return linesPage(width, height, [](int number) { return QString::number(number); });
}

QImage numberedLinesPage(int width, int height)
{
    return linesPage(width, height, [](int number) {
        // Pads to five digits, so 7 becomes 00007 and the text after the number stays aligned.
        return QStringLiteral("line %1 the quick brown fox jumps over the lazy dog").arg(number, 5, 10, QLatin1Char('0'));
    });
}
