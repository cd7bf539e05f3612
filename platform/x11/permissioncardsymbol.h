#pragma once

#include "x11/permissioncardpalette.h"

#include <QQuickPaintedItem>

// One of the card's glyphs, drawn centred in the item at a point size, in a colour of the palette.
class PermissionCardSymbol : public QQuickPaintedItem
{
    Q_OBJECT

public:
    enum Shape { ArrowUp, CheckmarkCircle, ChevronLeft };

    PermissionCardSymbol(Shape shape, double pointSize, QQuickItem* parent = nullptr);

    Shape shape() const { return m_shape; }
    double pointSize() const { return m_pointSize; }
    PermissionCardPalette::Role tint() const { return m_tint; }
    void setTint(PermissionCardPalette::Role tint);

    void paint(QPainter* painter) override;

private:
    void paintArrowUp(QPainter* painter) const;
    void paintCheckmarkCircle(QPainter* painter) const;
    void paintChevronLeft(QPainter* painter) const;

    Shape m_shape;
    double m_pointSize;
    PermissionCardPalette::Role m_tint = PermissionCardPalette::Label;
};
