/*
 * Checks which bytes of the uniform block the stroke shader writes, without a window or a graphics
 * device. StateRenderer supplies a render state with a chosen matrix, opacity and set of dirty
 * flags, and the shader updates a block filled with a marker byte. A second block is filled with
 * the same marker and given just the expected writes, so comparing the two finds missing writes as
 * well as stray ones.
 */
#include "strokematerial.h"
#include "strokematerialshader.h"

#include <QtQuick/private/qsgrenderer_p.h>

#include <QTest>

#include <cstring>
#include <memory>

using DirtyStates = QSGMaterialShader::RenderState::DirtyStates;

namespace {

// Matrix 64 bytes, opacity 4, a gap of 12 so that the colour starts at a multiple of 16, then 16
// for the colour: 64 + 4 + 12 + 16 = 96.
constexpr int kBlockSize = 96;
// A filler unlikely to be mistaken for a real value. Bytes 68 to 79, between opacity and colour,
// must still hold it after an update.
constexpr char kUntouched = char(0xab);

// A renderer that draws nothing: it holds the matrix, opacity and uniform buffer that a material
// shader reads through its render state.
class StateRenderer : public QSGRenderer
{
public:
    StateRenderer()
        : QSGRenderer(nullptr)
    {
    }

    // The returned state refers back to this renderer and to the caller's buffer, so both have to
    // outlive it. The model-view matrix stays at its identity default, which makes the combined
    // matrix the shader sees equal to the one passed in.
    QSGMaterialShader::RenderState renderState(DirtyStates dirty, const QMatrix4x4& matrix, float opacity,
                                               QByteArray* uniformData)
    {
        m_current_projection_matrix = matrix;
        m_current_opacity = opacity;
        m_current_uniform_data = uniformData;
        return state(dirty);
    }

protected:
    void render() override {}
};

// An invalid colour stands for having no material at all, which is how the first draw looks to the
// shader: there is no old material to compare with.
std::unique_ptr<StrokeMaterial> material(const QColor& color)
{
    if (!color.isValid())
        return nullptr;
    auto stroke = std::make_unique<StrokeMaterial>();
    stroke->setColor(color);
    return stroke;
}

// The caller has to keep offset + size within the block. The colour ends exactly at its limit, 80
// + 16 = 96.
void write(QByteArray& block, int offset, const void* data, int size)
{
    std::memcpy(block.data() + offset, data, size);
}

}

// The uniform block of a stroke: the matrix at 0, the opacity at 64 and the colour at 80, each
// written only when it changed.
class TestStrokeMaterialShader : public QObject
{
    Q_OBJECT

private slots:
    void updateUniformData_data()
    {
        QTest::addColumn<int>("dirty");
        QTest::addColumn<QColor>("oldColor");
        QTest::addColumn<bool>("matrixWritten");
        QTest::addColumn<bool>("opacityWritten");
        QTest::addColumn<bool>("colorWritten");

        using State = QSGMaterialShader::RenderState;
        const QColor same = m_color;
        const QColor other(Qt::red);
        QTest::newRow("new colour, matrix and opacity clean") << 0 << other << false << false << true;
        QTest::newRow("same colour, nothing dirty") << 0 << same << false << false << false;
        // Nothing is dirty here, yet the colour has to be written: no earlier material has put it
        // in the block. Dirty flags cover matrix and opacity, and the colour is decided by
        // comparing the two materials.
        QTest::newRow("first material") << 0 << QColor() << false << false << true;
        QTest::newRow("same colour, matrix dirty") << int(State::DirtyMatrix) << same << true << false << false;
        QTest::newRow("same colour, opacity dirty") << int(State::DirtyOpacity) << same << false << true << false;
        QTest::newRow("new colour, everything dirty") << int(State::DirtyAll) << other << true << true << true;
    }

    void updateUniformData()
    {
        QFETCH(int, dirty);
        QFETCH(QColor, oldColor);
        QFETCH(bool, matrixWritten);
        QFETCH(bool, opacityWritten);
        QFETCH(bool, colorWritten);

        QMatrix4x4 matrix;
        matrix.ortho(0, 800, 600, 0, 1, -1);
        const float opacity = 0.5f;
        QByteArray block(kBlockSize, kUntouched);
        StateRenderer renderer;
        QSGMaterialShader::RenderState state =
            renderer.renderState(DirtyStates::fromInt(dirty), matrix, opacity, &block);

        StrokeMaterialShader shader;
        const auto newMaterial = material(m_color);
        const auto oldMaterial = material(oldColor);
        const bool changed = shader.updateUniformData(state, newMaterial.get(), oldMaterial.get());

        QByteArray expected(kBlockSize, kUntouched);
        if (matrixWritten)
            write(expected, 0, matrix.constData(), 64);
        if (opacityWritten)
            write(expected, 64, &opacity, sizeof opacity);
        if (colorWritten) {
            // The colour is expected as plain channel values. Multiplied by the alpha of 0.8, red
            // would be 0.16 instead of 0.2.
            const float rgba[4] = {0.2f, 0.4f, 0.6f, 0.8f};
            write(expected, 80, rgba, sizeof rgba);
        }
        // Compared as hex text so that a failure prints the differing bytes.
        QCOMPARE(block.toHex(' '), expected.toHex(' '));
        // The return value tells the scene graph whether the block changed, so it has to be true
        // exactly when something was written.
        QCOMPARE(changed, matrixWritten || opacityWritten || colorWritten);
    }

private:
    // Channels of 51, 102, 153 and 204 out of 255 are exactly 0.2, 0.4, 0.6 and 0.8.
    const QColor m_color = QColor(51, 102, 153, 204);
};

QTEST_MAIN(TestStrokeMaterialShader)
#include "tst_strokematerialshader.moc"
