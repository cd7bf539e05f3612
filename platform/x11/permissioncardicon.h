#pragma once

#include <QImage>
#include <QQuickPaintedItem>

// The application's icon, scaled up or down to fit the item and centred, keeping its proportions.
class PermissionCardIcon : public QQuickPaintedItem
{
    Q_OBJECT

public:
    explicit PermissionCardIcon(const QImage& image, QQuickItem* parent = nullptr);

    QImage image() const { return m_image; }
    // Where the image lands inside the item.
    QRectF imageRect() const;

    void paint(QPainter* painter) override;

private:
    QImage m_image;
};
