/*
 * Draws a translucent rounded background and lays a chevron child over it. Hover events go through
 * setHovering(), which changes the state that paint() reads through backgroundColor() and retints
 * the chevron. A left press is accepted so that the matching release arrives, and that release
 * decides whether clicked() is emitted.
 */
#include "x11/permissioncardbackbutton.h"

#include "x11/permissioncardpalette.h"
#include "x11/permissioncardsymbol.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>

PermissionCardBackButton::PermissionCardBackButton(QQuickItem* parent)
    : QQuickPaintedItem(parent)
    , m_toolTip(QCoreApplication::translate("PermissionCard", "Back"))
    , m_chevron(new PermissionCardSymbol(PermissionCardSymbol::ChevronLeft, 12.0, this))
{
    setAntialiasing(true);
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptHoverEvents(true);
    m_chevron->setTint(PermissionCardPalette::SecondaryLabel);
}

QColor PermissionCardBackButton::backgroundColor() const
{
    return PermissionCardPalette::color(PermissionCardPalette::Label, m_hovering ? 0.12 : 0.07);
}

void PermissionCardBackButton::paint(QPainter* painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(backgroundColor());
    // Half the height rounds the ends fully: at 28x28 the radius is 14 and the shape is a circle.
    const double radius = height() / 2.0;
    painter->drawRoundedRect(boundingRect(), radius, radius);
}

void PermissionCardBackButton::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    // The base class has to see the change too, since it keeps the painted surface in step with
    // the item's size.
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    m_chevron->setSize(newGeometry.size());
}

void PermissionCardBackButton::hoverEnterEvent(QHoverEvent*)
{
    setHovering(true);
}

void PermissionCardBackButton::hoverLeaveEvent(QHoverEvent*)
{
    setHovering(false);
}

void PermissionCardBackButton::mousePressEvent(QMouseEvent* event)
{
    // Taking the press is what brings the release here.
    event->accept();
}

void PermissionCardBackButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (contains(event->position()))
        emit clicked();
}

void PermissionCardBackButton::setHovering(bool hovering)
{
    m_hovering = hovering;
    m_chevron->setTint(hovering ? PermissionCardPalette::Label : PermissionCardPalette::SecondaryLabel);
    // The background is painted from m_hovering, so without this request the old shade would stay
    // on screen.
    update();
}
