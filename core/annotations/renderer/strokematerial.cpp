/*
 * Identifies stroke materials to the scene graph by one shared type and orders them by colour, so
 * that strokes of equal colour can be batched.
 */
#include "strokematerial.h"

#include "strokematerialshader.h"

StrokeMaterial::StrokeMaterial()
{
    // Lets translucent colours mix with what lies beneath.
    setFlag(Blending);
}

QSGMaterialType* StrokeMaterial::type() const
{
    static QSGMaterialType sharedType;
    return &sharedType;
}

QSGMaterialShader* StrokeMaterial::createShader(QSGRendererInterface::RenderMode) const
{
    return new StrokeMaterialShader;
}

int StrokeMaterial::compare(const QSGMaterial* other) const
{
    const QRgb mine = m_color.rgba();
    const QRgb theirs = static_cast<const StrokeMaterial*>(other)->m_color.rgba();
    if (mine == theirs)
        return 0;
    return mine < theirs ? -1 : 1;
}

void StrokeMaterial::setColor(const QColor& color)
{
    m_color = color;
}
