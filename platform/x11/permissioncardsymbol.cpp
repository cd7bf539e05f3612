/*
 * Draws one of three glyphs from strokes and shapes sized by the point size. paint() moves the
 * origin to the item's centre and hands over to the method for the shape, so the glyph coordinates
 * run around (0, 0) with negative y pointing up. The item's size does not scale the glyph.
 */
#include "x11/permissioncardsymbol.h"

#include <QPainter>
#include <QPainterPath>

PermissionCardSymbol::PermissionCardSymbol(Shape shape, double pointSize, QQuickItem* parent)
    : QQuickPaintedItem(parent)
    , m_shape(shape)
    , m_pointSize(pointSize)
{
    setAntialiasing(true);
}

void PermissionCardSymbol::setTint(PermissionCardPalette::Role tint)
{
    // An unchanged tint causes no repaint.
    if (m_tint == tint)
        return;
    m_tint = tint;
    update();
}

void PermissionCardSymbol::paint(QPainter* painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->translate(width() / 2.0, height() / 2.0);
    switch (m_shape) {
    case ArrowUp:
        paintArrowUp(painter);
        break;
    case CheckmarkCircle:
        paintCheckmarkCircle(painter);
        break;
    case ChevronLeft:
        paintChevronLeft(painter);
        break;
    }
}

// Glyph proportions follow a text face: about 0.9 of the point size tall, strokes by weight.
void PermissionCardSymbol::paintArrowUp(QPainter* painter) const
{
    // At 20 points half is 9, so the shaft runs from y = 9 to y = -9 with a stroke of 2.8; the
    // round caps add 1.4 at each end.
    const double half = 0.45 * m_pointSize;
    QPen pen(PermissionCardPalette::color(m_tint), 0.14 * m_pointSize, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter->setPen(pen);
    painter->drawLine(QPointF(0, half), QPointF(0, -half));
    QPainterPath head;
    head.moveTo(-0.8 * half, -0.2 * half);
    head.lineTo(0, -half);
    head.lineTo(0.8 * half, -0.2 * half);
    painter->drawPath(head);
}

void PermissionCardSymbol::paintCheckmarkCircle(QPainter* painter) const
{
    const double radius = 0.5 * m_pointSize;
    painter->setPen(Qt::NoPen);
    // The disc is green and the check white whatever the tint is.
    painter->setBrush(PermissionCardPalette::color(PermissionCardPalette::Green));
    painter->drawEllipse(QPointF(0, 0), radius, radius);
    painter->setPen(QPen(Qt::white, 0.11 * m_pointSize, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Without this the green brush would also fill the area that the open check line encloses.
    painter->setBrush(Qt::NoBrush);
    QPainterPath check;
    check.moveTo(-0.45 * radius, 0.02 * radius);
    check.lineTo(-0.12 * radius, 0.36 * radius);
    check.lineTo(0.48 * radius, -0.36 * radius);
    painter->drawPath(check);
}

void PermissionCardSymbol::paintChevronLeft(QPainter* painter) const
{
    const double half = 0.42 * m_pointSize;
    painter->setPen(QPen(PermissionCardPalette::color(m_tint), 0.13 * m_pointSize, Qt::SolidLine, Qt::RoundCap,
                         Qt::RoundJoin));
    QPainterPath chevron;
    // At 20 points half is 8.4: the arms start at x = 2.1 and meet at x = -4.2, so the tip lies
    // farther from the centre than the ends.
    chevron.moveTo(0.25 * half, -half);
    chevron.lineTo(-0.5 * half, 0);
    chevron.lineTo(0.25 * half, half);
    painter->drawPath(chevron);
}
