#pragma once

#include <QQuickPaintedItem>

// The tint over the card's material: the window background, partly see-through. It rounds its own
// corners, since a Qt Quick clip is rectangular.
class PermissionCardFrost : public QQuickPaintedItem
{
    Q_OBJECT

public:
    static constexpr double kAlpha = 0.62;

    explicit PermissionCardFrost(QQuickItem* parent = nullptr);

    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);
    QColor tint() const;

    void paint(QPainter* painter) override;

private:
    double m_cornerRadius = 0.0;
};
