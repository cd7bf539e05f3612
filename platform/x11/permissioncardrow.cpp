/*
 * Paints the row's background and border as faint tints of the label colour, from two flags whose
 * setters request a repaint.
 */
#include "x11/permissioncardrow.h"

#include "x11/permissioncardpalette.h"

#include <QPainter>

PermissionCardRow::PermissionCardRow(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void PermissionCardRow::setHovering(bool hovering)
{
    m_hovering = hovering;
    update();
}

void PermissionCardRow::setLifted(bool lifted)
{
    m_lifted = lifted;
    update();
}

QColor PermissionCardRow::backgroundColor() const
{
    // Lifted wins over hovering: the stronger tint needs the pointer over the row and no drag
    // under way.
    return PermissionCardPalette::color(PermissionCardPalette::Label, m_hovering && !m_lifted ? 0.1 : 0.065);
}

QColor PermissionCardRow::borderColor() const
{
    return PermissionCardPalette::color(PermissionCardPalette::Label, 0.08);
}

void PermissionCardRow::paint(QPainter* painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(borderColor(), 1.0));
    // Moving the path in by half the pen's width takes the same half off the corner radius.
    painter->setBrush(backgroundColor());
    // The border lies inside the bounds, as a layer's border does.
    painter->drawRoundedRect(QRectF(0.5, 0.5, width() - 1.0, height() - 1.0), kCornerRadius - 0.5, kCornerRadius - 0.5);
}
