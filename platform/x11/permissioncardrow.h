#pragma once

#include <QQuickPaintedItem>

// The rounded row behind the application's icon and name: brighter while the pointer is over it,
// unless the icon is being dragged out of it.
class PermissionCardRow : public QQuickPaintedItem
{
    Q_OBJECT

public:
    static constexpr double kCornerRadius = 9.0;

    explicit PermissionCardRow(QQuickItem* parent = nullptr);

    bool hovering() const { return m_hovering; }
    void setHovering(bool hovering);
    bool lifted() const { return m_lifted; }
    void setLifted(bool lifted);

    QColor backgroundColor() const;
    QColor borderColor() const;

    void paint(QPainter* painter) override;

private:
    bool m_hovering = false;
    bool m_lifted = false;
};
