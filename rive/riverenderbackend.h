#pragma once

#include "rivlayout.h"

#include <QSize>
#include <QString>

#include <memory>

class QQuickWindow;
class QSGTexture;

namespace riv {
class ArtboardInstance;
class Factory;
}

// The per-window renderer behind a Rive view: it draws an artboard into a texture the scene graph shows, and
// supplies the factory with which that view's files are imported.
class RiveRenderBackend
{
public:
    // When a drawn frame reaches the texture: within the call, or beside the rest of the window's frame and in
    // the texture from the next call on, so that a playing view's drawing does not hold up the window's frames.
    enum class FrameDelivery { Now, WithNextFrame };

    virtual ~RiveRenderBackend();

    // The backend for the window's scene graph (one drawing into a texture for every QRhi backend), or null with
    // the reason in error (when given).
    static std::unique_ptr<RiveRenderBackend> create(QQuickWindow *window, QString *error = nullptr);

    // Called on the render thread with the item's window before anything else; on failure the reason goes to
    // error (when given).
    virtual bool initialize(QQuickWindow *window, QString *error) = 0;
    virtual bool isInitialized() const = 0;
    // Null before initialisation.
    virtual riv::Factory *factory() const = 0;
    // A texture of that pixel size, owned by the backend and valid until the next call with another size.
    virtual QSGTexture *ensureTexture(const QSize &pixelSize) = 0;
    virtual void renderFrame(riv::ArtboardInstance *artboard, riv::Fit fit, riv::Alignment alignment,
                             FrameDelivery delivery) = 0;
    // Releases every graphics object; a later initialize starts from scratch.
    virtual void abandonGraphicsResources() = 0;
    // Whether the texture's rows are stored bottom-up, so the view mirrors it.
    virtual bool textureIsFlipped() const;
};
