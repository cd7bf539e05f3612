/*
 * Loads the two compiled stroke shaders and writes the matrix, opacity and colour into their
 * uniform buffer, touching only the values that changed.
 */
#include "strokematerialshader.h"

#include "strokematerial.h"

#include <cstring>

namespace {

// Offsets in the std140 uniform block shared by both stages.
constexpr int matrixOffset = 0;
constexpr int opacityOffset = 64;
// The opacity ends at byte 68, but std140 aligns a vec4 to 16 bytes, so the colour starts at 80
// and the block ends at 96.
constexpr int colorOffset = 80;
constexpr int blockSize = 96;

}

StrokeMaterialShader::StrokeMaterialShader()
{
    setShaderFileName(VertexStage, QStringLiteral(":/shaders/ui/shaders/stroke.vert.qsb"));
    setShaderFileName(FragmentStage, QStringLiteral(":/shaders/ui/shaders/stroke.frag.qsb"));
}

bool StrokeMaterialShader::updateUniformData(RenderState& state, QSGMaterial* newMaterial,
                                             QSGMaterial* oldMaterial)
{
    QByteArray* buffer = state.uniformData();
    Q_ASSERT(buffer->size() >= blockSize);
    char* data = buffer->data();
    bool changed = false;

    if (state.isMatrixDirty()) {
        const QMatrix4x4 matrix = state.combinedMatrix();
        std::memcpy(data + matrixOffset, matrix.constData(), 64);
        changed = true;
    }
    if (state.isOpacityDirty()) {
        const float opacity = state.opacity();
        std::memcpy(data + opacityOffset, &opacity, sizeof(float));
        changed = true;
    }

    const QColor color = static_cast<StrokeMaterial*>(newMaterial)->color();
    // Without an old material the buffer holds no colour yet, so it must be written; an equal
    // colour is already there.
    if (oldMaterial && static_cast<StrokeMaterial*>(oldMaterial)->color() == color)
        return changed;

    const float rgba[4] = {float(color.redF()), float(color.greenF()), float(color.blueF()), float(color.alphaF())};
    std::memcpy(data + colorOffset, rgba, sizeof(rgba));
    return true;
}
