/*
 * Declares the shader that feeds a StrokeMaterial's colour to the GPU.
 */
#pragma once

#include <QSGMaterialShader>

class StrokeMaterialShader : public QSGMaterialShader
{
public:
    StrokeMaterialShader();

    bool updateUniformData(RenderState& state, QSGMaterial* newMaterial, QSGMaterial* oldMaterial) override;
};
