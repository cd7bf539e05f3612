#pragma once

#include <QSGNode>

#include <memory>

class LiveFrameBlitNode;
class LiveFrameTexture;
class LiveFrameUploader;
class QImage;
class QQuickWindow;
class QSGSimpleTextureNode;

// A full-resolution frame drawn opaque and pixel for pixel over a rectangle, the fastest way the window
// allows: copied into its framebuffer where it can be (see LiveFrameBlitNode), else drawn as a textured
// quad. Each new frame goes into the same texture, which stays while the node lives.
class LiveFrameNode : public QSGNode
{
public:
    // Render thread, while the window synchronizes.
    explicit LiveFrameNode(QQuickWindow* window);

    // The frame is kept until it is uploaded.
    void setFrame(const QImage& frame);
    // An empty rectangle draws nothing.
    void setRect(const QRectF& rect);
    // Frames uploaded ahead are copied from its textures where the node copies frames.
    void setUploader(const std::shared_ptr<LiveFrameUploader>& uploader);

private:
    LiveFrameBlitNode* m_blit = nullptr;
    QSGSimpleTextureNode* m_quad = nullptr;
    LiveFrameTexture* m_texture = nullptr;
};
