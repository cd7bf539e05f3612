/*
 * Paints the card's background as one borderless rounded rectangle in the palette's window
 * background colour at kAlpha opacity. The colour is looked up at each paint, while a new radius
 * schedules a repaint itself.
 */
#include "macos/permissioncardmaterial.h"

#include "macos/permissioncardpalette.h"

#include <QPainter>

PermissionCardMaterial::PermissionCardMaterial(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void PermissionCardMaterial::setCornerRadius(double radius)
{
    m_cornerRadius = radius;
    update();
}

QColor PermissionCardMaterial::fill() const
{
    return PermissionCardPalette::color(PermissionCardPalette::WindowBackground, kAlpha);
}

void PermissionCardMaterial::paint(QPainter* painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(fill());
    painter->drawRoundedRect(boundingRect(), m_cornerRadius, m_cornerRadius);
}
