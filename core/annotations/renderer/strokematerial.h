#pragma once

#include <QColor>
#include <QSGMaterial>

// Fills stroke segments as tapered capsules in one flat, premultiplied colour.
class StrokeMaterial : public QSGMaterial
{
public:
    StrokeMaterial();

    QSGMaterialType* type() const override;
    QSGMaterialShader* createShader(QSGRendererInterface::RenderMode renderMode) const override;
    int compare(const QSGMaterial* other) const override;

    QColor color() const { return m_color; }
    void setColor(const QColor& color);

private:
    QColor m_color = Qt::black;
};
