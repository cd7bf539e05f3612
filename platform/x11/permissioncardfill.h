#pragma once

#include <QQuickPaintedItem>

// A rounded fill of the window background, partly see-through: the card's material and its frost.
// It rounds its own corners, since a Qt Quick clip is rectangular.
class PermissionCardFill : public QQuickPaintedItem
{
    Q_OBJECT

public:
    PermissionCardFill(double alpha, QQuickItem* parent = nullptr);

    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);
    QColor color() const;

    void paint(QPainter* painter) override;

private:
    double m_alpha = 1.0;
    double m_cornerRadius = 0.0;
};
