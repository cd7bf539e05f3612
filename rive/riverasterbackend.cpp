/*
 * Draws artboards into images on the CPU and shows them through a scene-graph texture. initialize
 * has to succeed first, then ensureTexture sets the size, and renderFrame draws either at once or
 * on a drawing thread, in which case the frame is shown by a later call. Images go round between
 * the texture, the frame in flight and a spare canvas, so that steady drawing at one size needs no
 * new ones. The m_frameDrawn semaphore hands the frame in flight back from the drawing thread.
 */
#include "riverasterbackend.h"

#include "rivedeferredrenderer.h"
#include "riveframetexture.h"
#include "rivrastercontext.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QRunnable>
#include <QSGRendererInterface>
#include <QtGui/private/qrhi_p.h>

#include <utility>

Q_LOGGING_CATEGORY(lcRiveRasterBackend, "rive.raster.backend")

namespace {

bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    qCWarning(lcRiveRasterBackend).noquote() << message;
    return false;
}

// Deletes a texture that the frame being presented may still show.
class TextureRelease final : public QRunnable
{
public:
    explicit TextureRelease(std::unique_ptr<RiveFrameTexture> texture)
        : m_texture(std::move(texture))
    {
    }
    // Should the job be deleted without running, the owning pointer still frees the texture.
    void run() override { m_texture.reset(); }

private:
    std::unique_ptr<RiveFrameTexture> m_texture;
};

} // namespace

std::unique_ptr<RiveRenderBackend> RiveRenderBackend::create(QQuickWindow *window, QString *error)
{
    const auto refuse = [error](const char *message) {
        if (error)
            *error = QString::fromLatin1(message);
        return nullptr;
    };
    if (!window)
        return refuse("RiveRenderBackend::create: null window");
    const QSGRendererInterface *renderer = window->rendererInterface();
    if (!renderer)
        return refuse("RiveRenderBackend::create: window has no renderer interface");
    if (!QSGRendererInterface::isApiRhiBased(renderer->graphicsApi()))
        return refuse("RiveRenderBackend::create: no backend for this RHI graphics API");
    // Creating the backend takes nothing from the window yet; initialize does that.
    return std::make_unique<RiveRasterBackend>();
}

RiveRasterBackend::RiveRasterBackend()
{
    // A single thread replays one frame at a time, and without an expiry it stays alive between
    // frames.
    m_drawingThread.setMaxThreadCount(1);
    m_drawingThread.setExpiryTimeout(-1);
    m_drawingThread.setObjectName(QStringLiteral("RiveDrawing"));
}

RiveRasterBackend::~RiveRasterBackend()
{
    releaseRenderResources();
}

bool RiveRasterBackend::initialize(QQuickWindow *window, QString *error)
{
    // A repeated call for the same window changes nothing and keeps the texture and its frames.
    if (m_renderContext && window == m_window)
        return true;
    if (!window)
        return fail(error, QStringLiteral("RiveRasterBackend: null window"));
    QSGRendererInterface *renderer = window->rendererInterface();
    QRhi *rhi = renderer ? static_cast<QRhi *>(renderer->getResource(window, QSGRendererInterface::RhiResource)) : nullptr;
    if (!rhi)
        return fail(error, QStringLiteral("RiveRasterBackend: QRhi resource unavailable"));
    m_window = window;
    m_rhi = rhi;
    m_renderContext = std::make_unique<riv::RasterRenderContext>();
    m_deferredRenderer = RiveDeferredRenderer::create(m_renderContext.get(), error);
    if (!m_deferredRenderer) {
        // Also drops the render context just made, so the next initialize does not take the early
        // return above and tries again.
        releaseRenderResources();
        return false;
    }
    qCInfo(lcRiveRasterBackend) << "Initialized on" << rhi->backendName() << rhi->driverInfo().deviceName;
    return true;
}

bool RiveRasterBackend::isInitialized() const
{
    return m_deferredRenderer != nullptr;
}

riv::Factory *RiveRasterBackend::factory() const
{
    return m_deferredRenderer ? m_deferredRenderer->recordingFactory() : nullptr;
}

QSGTexture *RiveRasterBackend::ensureTexture(const QSize &pixelSize)
{
    if (!m_renderContext || !m_window || !m_rhi || pixelSize.width() < 1 || pixelSize.height() < 1)
        return nullptr;
    if (m_texture && pixelSize == m_textureSize)
        return m_texture.get();
    // The frames belong to the old size. Forgetting them also waits for the drawing thread and
    // makes the next renderFrame draw at once, as the new texture has nothing to show.
    forgetFrames();
    if (m_texture)
        m_window->scheduleRenderJob(new TextureRelease(std::move(m_texture)), QQuickWindow::AfterSwapStage);
    // Stays invalid if the creation below fails; the next call then tries again.
    m_textureSize = QSize(-1, -1);
    m_texture.reset(RiveFrameTexture::create(m_rhi, pixelSize));
    if (!m_texture) {
        qCWarning(lcRiveRasterBackend) << "Failed to allocate frame texture at" << pixelSize;
        return nullptr;
    }
    m_textureSize = pixelSize;
    return m_texture.get();
}

void RiveRasterBackend::renderFrame(riv::ArtboardInstance *artboard, riv::Fit fit, riv::Alignment alignment,
                                    FrameDelivery delivery)
{
    if (!artboard || !m_deferredRenderer || !m_texture)
        return;
    // Drawing beside needs a frame to show in the meantime, so the first frame of a texture is
    // drawn at once whatever delivery asks for.
    const bool drawBeside = delivery == FrameDelivery::WithNextFrame && m_textureHasFrame;
    // A frame drawn now supersedes the one in flight, which is then never shown.
    if (drawBeside)
        presentFrameInFlight();
    else
        dropFrameInFlight();
    // Taken only after the frame in flight was presented or dropped, since both put the image they
    // free into the spare canvas.
    QImage canvas = takeCanvas();
    QElapsedTimer painting;
    painting.start();
    if (!drawBeside) {
        m_deferredRenderer->render(artboard, m_textureSize, fit, alignment, &canvas, [this, &canvas] {
            // Compared before present, which replaces the texture's frame with this canvas.
            const QRect changed = RiveFrameTexture::changedArea(m_texture->frame(), canvas);
            present(std::move(canvas), changed);
        });
        m_paintNs += painting.nsecsElapsed();
        return;
    }
    // The artboard is read here, on the calling thread; the drawing thread is given the recording
    // and not the artboard.
    riv::RecordedFrame frame = m_deferredRenderer->record(artboard, m_textureSize, fit, alignment);
    m_paintNs += painting.nsecsElapsed();
    m_canvasInFlight = std::move(canvas);
    m_frameInFlight = true;
    // Until the semaphore is released, the canvas and the changed area in flight belong to this
    // job. The shown frame is let go before that, because a QImage that is still shared would be
    // copied in full on the next write to it.
    m_drawingThread.start([this, frame = std::move(frame), shown = m_texture->frame()]() mutable {
        replayTimed(frame, &m_canvasInFlight);
        m_changedInFlight = RiveFrameTexture::changedArea(shown, m_canvasInFlight);
        shown = QImage(); // the texture draws into it again
        m_frameDrawn.release();
    });
}

void RiveRasterBackend::dropFrameInFlight()
{
    if (!m_frameInFlight)
        return;
    // Waits for the drawing to finish, as the canvas cannot be reused while the thread writes to
    // it.
    m_frameDrawn.acquire();
    m_frameInFlight = false;
    m_spareCanvas = std::exchange(m_canvasInFlight, QImage());
}

void RiveRasterBackend::forgetFrames()
{
    dropFrameInFlight();
    m_spareCanvas = QImage();
    m_textureHasFrame = false;
}

void RiveRasterBackend::presentFrameInFlight()
{
    if (!m_frameInFlight)
        return;
    m_frameDrawn.acquire();
    m_frameInFlight = false;
    // The acquire above makes the canvas and its changed area, both written by the drawing thread,
    // ready to read here.
    present(std::exchange(m_canvasInFlight, QImage()), m_changedInFlight);
}

void RiveRasterBackend::present(QImage canvas, const QRect &changed)
{
    // The image that was shown until now becomes the canvas of a later frame.
    m_spareCanvas = m_texture->exchangeFrame(std::move(canvas), changed);
    m_textureHasFrame = true;
    ++m_drawnFrames;
}

QImage RiveRasterBackend::takeCanvas()
{
    QImage canvas = std::exchange(m_spareCanvas, QImage());
    // Also true for the null image left when there is no spare. The canvas is not cleared here: it
    // holds an older frame or undefined pixels.
    if (canvas.size() != m_textureSize)
        canvas = QImage(m_textureSize, QImage::Format_RGBA8888_Premultiplied);
    return canvas;
}

void RiveRasterBackend::replayTimed(const riv::RecordedFrame &frame, QImage *canvas)
{
    QElapsedTimer paint;
    paint.start();
    m_deferredRenderer->replay(frame, canvas);
    m_paintNs += paint.nsecsElapsed();
}

void RiveRasterBackend::abandonGraphicsResources()
{
    // Runs while the QRhi and window are still set; afterwards ensureTexture gives null until
    // initialize is called again.
    releaseRenderResources();
    m_rhi = nullptr;
    m_window = nullptr;
}

int RiveRasterBackend::uploadedFrames() const
{
    // Counts for the current texture only, so it starts again at zero after a change of size.
    return m_texture ? m_texture->uploadCount() : 0;
}

void RiveRasterBackend::releaseRenderResources()
{
    // The order matters: this waits for the drawing thread, which uses the deferred renderer, and
    // that renderer was created on the render context, so the context goes last.
    forgetFrames();
    m_texture.reset();
    m_textureSize = QSize(-1, -1);
    m_deferredRenderer.reset();
    m_renderContext.reset();
}
