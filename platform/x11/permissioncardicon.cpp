/*
 * Draws an image as large as the item allows without distorting it.
 */
#include "x11/permissioncardicon.h"

#include <QPainter>

PermissionCardIcon::PermissionCardIcon(const QImage& image, QQuickItem* parent)
    : QQuickPaintedItem(parent)
    , m_image(image)
{
    setAntialiasing(true);
}

QRectF PermissionCardIcon::imageRect() const
{
    // A null image has no proportions to fit.
    if (m_image.isNull())
        return {};
    // A 64 by 32 image in a 40 by 40 item becomes 40 by 20, placed at y 10.
    const QSizeF fitted = QSizeF(m_image.size()).scaled(size(), Qt::KeepAspectRatio);
    return QRectF(QPointF((width() - fitted.width()) / 2.0, (height() - fitted.height()) / 2.0), fitted);
}

void PermissionCardIcon::paint(QPainter* painter)
{
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(imageRect(), m_image);
}
