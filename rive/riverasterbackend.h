#pragma once

#include "riverenderbackend.h"

#include <QPointer>
#include <QQuickWindow>

#include <atomic>
#include <memory>

class QRhi;
class RiveDeferredRenderer;
class RiveFrameTexture;

namespace riv {
class RasterRenderContext;
}

// Draws with the runtime's QPainter render context into the frame image of one scene-graph texture, which goes up
// to the GPU once per drawn frame. Works on every QRhi backend of the scene graph.
class RiveRasterBackend final : public RiveRenderBackend
{
public:
    RiveRasterBackend();
    ~RiveRasterBackend() override;

    bool initialize(QQuickWindow *window, QString *error) override;
    bool isInitialized() const override;
    riv::Factory *factory() const override;
    QSGTexture *ensureTexture(const QSize &pixelSize) override;
    void renderFrame(riv::ArtboardInstance *artboard, riv::Fit fit, riv::Alignment alignment) override;
    void abandonGraphicsResources() override;

    // (-1, -1) without a texture.
    QSize textureSize() const { return m_textureSize; }
    // Frames drawn so far; any thread.
    int drawnFrames() const { return m_drawnFrames; }
    // Frames the current texture took up to the GPU; any thread.
    int uploadedFrames() const;
    // Time spent drawing frames into the frame image so far, in nanoseconds; any thread.
    qint64 paintNanoseconds() const { return m_paintNs; }

private:
    void releaseRenderResources();

    QPointer<QQuickWindow> m_window;
    QRhi *m_rhi = nullptr;
    std::unique_ptr<riv::RasterRenderContext> m_renderContext;
    std::unique_ptr<RiveDeferredRenderer> m_deferredRenderer;
    std::unique_ptr<RiveFrameTexture> m_texture;
    QSize m_textureSize{ -1, -1 };
    std::atomic<int> m_drawnFrames = 0;
    std::atomic<qint64> m_paintNs = 0;
};
