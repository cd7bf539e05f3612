#pragma once

#include <QQuickPaintedItem>

class PermissionCardSymbol;

// The card's round back button with a left chevron. It acts when released over itself, so a press
// dragged off the button does nothing.
class PermissionCardBackButton : public QQuickPaintedItem
{
    Q_OBJECT

public:
    explicit PermissionCardBackButton(QQuickItem* parent = nullptr);

    QString toolTip() const { return m_toolTip; }
    bool hovering() const { return m_hovering; }
    PermissionCardSymbol* chevron() const { return m_chevron; }
    QColor backgroundColor() const;

    void paint(QPainter* painter) override;

signals:
    void clicked();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void hoverEnterEvent(QHoverEvent* event) override;
    void hoverLeaveEvent(QHoverEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setHovering(bool hovering);

    QString m_toolTip;
    PermissionCardSymbol* m_chevron = nullptr;
    bool m_hovering = false;
};
