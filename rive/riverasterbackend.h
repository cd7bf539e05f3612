#pragma once

#include "riverenderbackend.h"

#include <QImage>
#include <QPointer>
#include <QQuickWindow>
#include <QSemaphore>
#include <QThreadPool>

#include <atomic>
#include <memory>

class QRhi;
class RiveDeferredRenderer;
class RiveFrameTexture;

namespace riv {
class RasterRenderContext;
class RecordedFrame;
}

// Draws with the runtime's QPainter render context into frame images of one scene-graph texture, whose changed
// parts go up to the GPU once. A frame delivered with the next frame is recorded at once and drawn on a thread
// of the backend's own while the window's frame goes on; the next call hands it to the texture. A texture's
// first frame is always drawn at once. Works on every QRhi backend of the scene graph.
class RiveRasterBackend final : public RiveRenderBackend
{
public:
    RiveRasterBackend();
    ~RiveRasterBackend() override;

    bool initialize(QQuickWindow *window, QString *error) override;
    bool isInitialized() const override;
    riv::Factory *factory() const override;
    QSGTexture *ensureTexture(const QSize &pixelSize) override;
    void renderFrame(riv::ArtboardInstance *artboard, riv::Fit fit, riv::Alignment alignment,
                     FrameDelivery delivery) override;
    void abandonGraphicsResources() override;

    // (-1, -1) without a texture.
    QSize textureSize() const { return m_textureSize; }
    // Frames drawn and handed to a texture so far; any thread.
    int drawnFrames() const { return m_drawnFrames; }
    // Frames the current texture took up to the GPU; any thread.
    int uploadedFrames() const;
    // Time spent drawing frames into the frame image so far, in nanoseconds; any thread.
    qint64 paintNanoseconds() const { return m_paintNs; }

private:
    void releaseRenderResources();
    // Waits for the frame being drawn on the drawing thread, and forgets it; its image is drawn into again.
    void dropFrameInFlight();
    // Waits for the frame in flight and forgets every frame image: the next frame is drawn at once.
    void forgetFrames();
    // Waits for the frame being drawn on the drawing thread and hands it to the texture.
    void presentFrameInFlight();
    // Hands the canvas to the texture; it differs from the frame shown so far within changed.
    void present(QImage canvas, const QRect &changed);
    // An image of the texture's size to draw the next frame into.
    QImage takeCanvas();
    void replayTimed(const riv::RecordedFrame &frame, QImage *canvas);

    QPointer<QQuickWindow> m_window;
    QRhi *m_rhi = nullptr;
    std::unique_ptr<riv::RasterRenderContext> m_renderContext;
    std::unique_ptr<RiveDeferredRenderer> m_deferredRenderer;
    std::unique_ptr<RiveFrameTexture> m_texture;
    QSize m_textureSize{ -1, -1 };
    bool m_textureHasFrame = false;
    // Released by the drawing thread once the frame in flight is drawn.
    QSemaphore m_frameDrawn;
    QThreadPool m_drawingThread;
    QImage m_canvasInFlight;
    QRect m_changedInFlight;
    bool m_frameInFlight = false;
    QImage m_spareCanvas;
    std::atomic<int> m_drawnFrames = 0;
    std::atomic<qint64> m_paintNs = 0;
};
