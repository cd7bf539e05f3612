#pragma once

#include <QQuickItem>

class PermissionCardContent;
class PermissionCardFill;
class PermissionCardFrost;
class PermissionCardShadow;

// The card as it floats: the content on a rounded, tinted material that casts two shadows, a tight
// contact shadow and a wide ambient one. Size, corner radius and lift change per frame while the
// card flies; a lifted card casts a larger, softer and lower shadow.
class PermissionCardSurface : public QQuickItem
{
    Q_OBJECT

public:
    static constexpr double kCornerRadius = 18.0;
    // Without a blur of what lies behind the window, the material is a translucent fill.
    static constexpr double kMaterialAlpha = 0.8;

    // Takes the content over.
    explicit PermissionCardSurface(PermissionCardContent* content, QQuickItem* parent = nullptr);

    PermissionCardContent* content() const { return m_content; }
    PermissionCardFill* material() const { return m_material; }
    QQuickItem* clip() const { return m_clip; }
    PermissionCardFrost* frost() const { return m_frost; }
    PermissionCardShadow* contactShadow() const { return m_contact; }
    PermissionCardShadow* ambientShadow() const { return m_ambient; }
    double cornerRadius() const { return m_cornerRadius; }
    double lift() const { return m_lift; }

    // Lays the surface out at a size, with a corner radius and a lift from 0 (resting) to 1.
    void applySize(const QSizeF& size, double radius, double lift);

private:
    PermissionCardShadow* m_ambient = nullptr;
    PermissionCardShadow* m_contact = nullptr;
    PermissionCardFill* m_material = nullptr;
    QQuickItem* m_clip = nullptr;
    PermissionCardFrost* m_frost = nullptr;
    PermissionCardContent* m_content = nullptr;
    QSizeF m_contentSize;
    double m_cornerRadius = kCornerRadius;
    double m_lift = 0.0;
};
