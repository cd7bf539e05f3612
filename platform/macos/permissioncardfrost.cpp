#include "macos/permissioncardfrost.h"

#include "macos/permissioncardpalette.h"

#include <QPainter>

PermissionCardFrost::PermissionCardFrost(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void PermissionCardFrost::setCornerRadius(double radius)
{
    m_cornerRadius = radius;
    update();
}

QColor PermissionCardFrost::tint() const
{
    return PermissionCardPalette::color(PermissionCardPalette::WindowBackground, kAlpha);
}

void PermissionCardFrost::paint(QPainter* painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(tint());
    painter->drawRoundedRect(boundingRect(), m_cornerRadius, m_cornerRadius);
}
