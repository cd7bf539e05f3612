#pragma once

#include <QSGMaterial>

// Blends by multiplying the destination's four channels by a level: what is drawn beneath is dimmed,
// nothing is added to it.
class MultiplyDimmingMaterial : public QSGMaterial
{
public:
    MultiplyDimmingMaterial();

    QSGMaterialType* type() const override;
    QSGMaterialShader* createShader(QSGRendererInterface::RenderMode renderMode) const override;
    int compare(const QSGMaterial* other) const override;

    float level() const { return m_level; }
    void setLevel(float level) { m_level = level; }

private:
    float m_level = 1;
};
