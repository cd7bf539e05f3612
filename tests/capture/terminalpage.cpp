#include "terminalpage.h"

#include <QFont>
#include <QPainter>

QImage terminalPage(int width, int height)
{
    QImage page(width, height, QImage::Format_ARGB32_Premultiplied);
    page.fill(QColor(18, 18, 18));
    QPainter painter(&page);
    QFont font(QStringLiteral("monospace"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(13);
    painter.setFont(font);
    painter.setPen(QColor(224, 224, 224));
    for (int line = 0; line * kTerminalLineHeight < height; ++line)
        painter.drawText(2, line * kTerminalLineHeight + 13, QString::number(line + 1));
    return page;
}
