#pragma once

#include <QQuickPaintedItem>

// The card's material. Without a blur of what lies behind the window, it is a translucent fill of
// the window background; the frost tints it further.
class PermissionCardMaterial : public QQuickPaintedItem
{
    Q_OBJECT

public:
    static constexpr double kAlpha = 0.8;

    explicit PermissionCardMaterial(QQuickItem* parent = nullptr);

    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);
    QColor fill() const;

    void paint(QPainter* painter) override;

private:
    double m_cornerRadius = 0.0;
};
