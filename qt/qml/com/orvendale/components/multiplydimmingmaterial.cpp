/*
 * Multiplies the colours already in the render target by one level, using a shader that outputs
 * the level and a blend state that does the multiplication. The material carries the level; when
 * it is drawn, the shader copies the level and the matrix into the uniform buffer. The material's
 * type and compare let the renderer tell which nodes can share a shader and its state.
 */
#include "multiplydimmingmaterial.h"

#include <QSGMaterialShader>

#include <cstring>

namespace {

// The fragment is the level in every channel; the blend takes none of the source and the destination
// times the source colour.
class MultiplyDimmingShader : public QSGMaterialShader
{
public:
    MultiplyDimmingShader()
    {
        setShaderFileName(VertexStage, QStringLiteral(":/shaders/ui/shaders/multiplydimming.vert.qsb"));
        setShaderFileName(FragmentStage, QStringLiteral(":/shaders/ui/shaders/multiplydimming.frag.qsb"));
        // Without this flag the scene graph does not call updateGraphicsPipelineState, and the
        // multiplying blend would not be set.
        setFlag(UpdatesGraphicsPipelineState);
    }

    bool updateUniformData(RenderState& state, QSGMaterial* newMaterial, QSGMaterial* oldMaterial) override
    {
        QByteArray* buffer = state.uniformData();
        bool changed = false;
        if (state.isMatrixDirty()) {
            const QMatrix4x4 matrix = state.combinedMatrix();
            // The buffer holds the matrix as 16 floats in bytes 0 to 63 and the level right after
            // it at byte 64; the shaders' uniform block must keep this layout.
            std::memcpy(buffer->data(), matrix.constData(), 64);
            changed = true;
        }
        const float level = static_cast<MultiplyDimmingMaterial*>(newMaterial)->level();
        // With no old material the buffer holds no level yet, so it is written whatever its value.
        if (oldMaterial == nullptr || static_cast<MultiplyDimmingMaterial*>(oldMaterial)->level() != level) {
            std::memcpy(buffer->data() + 64, &level, sizeof(level));
            changed = true;
        }
        return changed;
    }

    bool updateGraphicsPipelineState(RenderState&, GraphicsPipelineState* state, QSGMaterial*,
                                     QSGMaterial*) override
    {
        state->blendEnable = true;
        state->srcColor = GraphicsPipelineState::Zero;
        // A destination channel of 0.8 under level 0.5 becomes 0 + 0.8 * 0.5 = 0.4.
        state->dstColor = GraphicsPipelineState::SrcColor;
        return true;
    }
};

}

MultiplyDimmingMaterial::MultiplyDimmingMaterial()
{
    // One quad a window: its shaders have no variant for merged batches.
    setFlag(Blending);
    setFlag(NoBatching);
}

QSGMaterialType* MultiplyDimmingMaterial::type() const
{
    // One address for all instances: the renderer tells material types apart by this pointer.
    static QSGMaterialType sharedType;
    return &sharedType;
}

QSGMaterialShader* MultiplyDimmingMaterial::createShader(QSGRendererInterface::RenderMode) const
{
    return new MultiplyDimmingShader;
}

int MultiplyDimmingMaterial::compare(const QSGMaterial* other) const
{
    const float theirs = static_cast<const MultiplyDimmingMaterial*>(other)->m_level;
    if (m_level == theirs)
        return 0;
    return m_level < theirs ? -1 : 1;
}
