/*
 * Paints a rounded rectangle in the window background colour at a fixed alpha.
 */
#include "x11/permissioncardfill.h"

#include "x11/permissioncardpalette.h"

#include <QPainter>

PermissionCardFill::PermissionCardFill(double alpha, QQuickItem* parent)
    : QQuickPaintedItem(parent)
    , m_alpha(alpha)
{
    setAntialiasing(true);
}

void PermissionCardFill::setCornerRadius(double radius)
{
    m_cornerRadius = radius;
    // A painted item keeps its last picture until an update is requested.
    update();
}

QColor PermissionCardFill::color() const
{
    // Looked up on each call rather than stored, so a repaint picks up the current palette.
    return PermissionCardPalette::color(PermissionCardPalette::WindowBackground, m_alpha);
}

void PermissionCardFill::paint(QPainter* painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(color());
    painter->drawRoundedRect(boundingRect(), m_cornerRadius, m_cornerRadius);
}
