#include "textimage.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>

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
    int baseline = margin + metrics.ascent();
    for (const QString& line : lines) {
        painter.drawText(margin, baseline, line);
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
