/*
 * Paints a gradient, then four overlapping windows of text, with positions and line endings drawn
 * from a generator seeded by the argument.
 */
#include "screenlikeframe.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>

QImage screenLikeFrame(const QSize& size, int seed)
{
    QRandomGenerator random(quint32(seed + 1));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient wallpaper(0, 0, size.width(), size.height());
    wallpaper.setColorAt(0, QColor(40, 70, 120));
    wallpaper.setColorAt(1, QColor(150, 80, 60));
    painter.fillRect(image.rect(), wallpaper);
    QFont font(QStringLiteral("Inter"));
    // A 1080-pixel-high frame gets 13-pixel text; below 800 the minimum of 10 applies.
    font.setPixelSize(qMax(10, size.height() / 80));
    painter.setFont(font);
    for (int w = 0; w < 4; ++w) {
        // The corner lies in the top left quarter and the size is half the frame, so the window
        // stays inside the image.
        const QRect window(random.bounded(size.width() / 2), random.bounded(size.height() / 2),
                           size.width() / 2, size.height() / 2);
        painter.fillRect(window, QColor(246, 246, 248));
        painter.fillRect(QRect(window.topLeft(), QSize(window.width(), font.pixelSize() * 2)), QColor(225, 226, 230));
        painter.setPen(QColor(30, 30, 35));
        // Starting at 3 keeps text below the title bar: at 13 pixels the bar is 26 high and the
        // first baseline 58 down.
        for (int line = 3; line * font.pixelSize() * 1.5 < window.height(); ++line) {
            const int y = window.top() + int(line * font.pixelSize() * 1.5);
            painter.drawText(window.left() + 12, y,
                             QStringLiteral("Frame %1, line %2: the quick brown fox jumps over the lazy dog %3")
                                 .arg(seed).arg(line).arg(random.bounded(100000)));
        }
    }
    painter.end();
    return image;
}
