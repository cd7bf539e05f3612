#pragma once

#include <QImage>
#include <QQuickPaintedItem>

// A soft black shadow cast by a rounded rectangle: the rectangle's shape, blurred by the shadow
// radius, moved by the offset (y pointing down) and drawn at the shadow opacity. The item itself is
// larger than the shape by the blur's reach.
class PermissionCardShadow : public QQuickPaintedItem
{
    Q_OBJECT

public:
    explicit PermissionCardShadow(QQuickItem* parent = nullptr);

    // The shape: a rectangle in the parent's coordinates with its corner radii.
    QRectF shadowFrame() const { return m_frame; }
    QSizeF cornerRadii() const { return m_cornerRadii; }
    void setShadowPath(const QRectF& frame, const QSizeF& cornerRadii);
    double shadowOpacity() const { return m_opacity; }
    void setShadowOpacity(double opacity);
    double shadowRadius() const { return m_radius; }
    void setShadowRadius(double radius);
    QPointF shadowOffset() const { return m_offset; }
    void setShadowOffset(const QPointF& offset);

    void paint(QPainter* painter) override;

private:
    double reach() const;
    void place();
    QImage renderShadow(double ratio) const;

    QRectF m_frame;
    QSizeF m_cornerRadii;
    double m_opacity = 0.0;
    double m_radius = 3.0;
    QPointF m_offset;
    QImage m_cache;
};
