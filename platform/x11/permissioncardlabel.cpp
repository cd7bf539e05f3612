/*
 * Holds one line of text as spans, each with its own font and colour role, and paints them left to
 * right until the width runs out. The setters replace all spans and request a repaint.
 */
#include "x11/permissioncardlabel.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>

#include <algorithm>

PermissionCardLabel::PermissionCardLabel(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

QFont PermissionCardLabel::cardFont(QFont::Weight weight)
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(13);
    font.setWeight(weight);
    return font;
}

void PermissionCardLabel::setRuns(const QList<PermissionCardTextRun>& runs)
{
    m_spans.clear();
    for (const PermissionCardTextRun& run : runs) {
        // The font is fixed here, but the colour is stored as a role and resolved in paint(), so
        // it follows the palette.
        if (run.argument)
            m_spans.append({run.text, cardFont(QFont::Medium), PermissionCardPalette::Label});
        else
            m_spans.append({run.text, cardFont(), PermissionCardPalette::SecondaryLabel});
    }
    update();
}

void PermissionCardLabel::setPlainText(const QString& text)
{
    m_spans = {{text, cardFont(), PermissionCardPalette::Label}};
    update();
}

QString PermissionCardLabel::text() const
{
    QString result;
    for (const Span& span : m_spans)
        result += span.text;
    return result;
}

double PermissionCardLabel::naturalHeight() const
{
    // Starting from the regular font gives a label without spans the height of a line.
    double height = QFontMetricsF(cardFont()).height();
    for (const Span& span : m_spans)
        height = std::max(height, QFontMetricsF(span.font).height());
    return height;
}

void PermissionCardLabel::paint(QPainter* painter)
{
    // One baseline from the regular font serves all spans, so mixed weights line up. A height of
    // 20 with ascent 12 and descent 4 puts it at 14.
    const double baseline = (height() + QFontMetricsF(cardFont()).ascent() - QFontMetricsF(cardFont()).descent()) / 2.0;
    double x = 0.0;
    for (const Span& span : m_spans) {
        const QFontMetricsF metrics(span.font);
        const double room = width() - x;
        const double advance = metrics.horizontalAdvance(span.text);
        const bool fits = advance <= room;
        const QString shown = fits ? span.text : metrics.elidedText(span.text, Qt::ElideRight, room);
        painter->setFont(span.font);
        painter->setPen(PermissionCardPalette::color(span.color));
        painter->drawText(QPointF(x, baseline), shown);
        // The span that overflows is the last one drawn; later ones are dropped, which leaves a
        // single ellipsis.
        if (!fits)
            return;
        x += advance;
    }
}
