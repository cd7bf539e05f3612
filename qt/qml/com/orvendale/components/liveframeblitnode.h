#pragma once

#include <QImage>
#include <QMatrix4x4>
#include <QSGRenderNode>

#include <memory>

class LiveFrameUploader;
class QOpenGLExtraFunctions;
class QQuickWindow;

// A full-resolution frame copied opaque into the window's framebuffer over the node's rectangle, as
// nearest-neighbour scaling would draw it: one OpenGL framebuffer blit from a texture that takes each new
// frame as it is. A software rasterizer copies the rows where it would rasterize a textured quad. The
// scene draws over it in its stacking order; the window must render through OpenGL into a single-sample
// framebuffer and order its layers without a depth buffer. With an uploader the frames go into its
// texture; without one, into the node's own, which lives as long as the node.
class LiveFrameBlitNode : public QSGRenderNode
{
public:
    // Whether the node can draw in the window.
    static bool canDrawIn(QQuickWindow* window);

    // Render thread, while the window synchronizes.
    explicit LiveFrameBlitNode(QQuickWindow* window);
    ~LiveFrameBlitNode() override;

    // Render thread, while the window synchronizes. The frame is kept until it is uploaded.
    void setFrame(const QImage& frame);
    void setRect(const QRectF& rect);
    // Where frames uploaded ahead come from.
    void setUploader(std::shared_ptr<LiveFrameUploader> uploader);

    StateFlags changedStates() const override;
    void prepare() override;
    void render(const RenderState* state) override;
    RenderingFlags flags() const override;
    QRectF rect() const override;

private:
    // Where the frame's edges go in the framebuffer's pixels; its top may lie above or below its bottom.
    struct Edges
    {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
    };

    void upload(QOpenGLExtraFunctions* gl);
    Edges framebufferEdges(const QMatrix4x4& projection) const;

    QQuickWindow* m_window;
    QImage m_pending;
    QRectF m_rect;
    QSize m_framebufferSize;
    QMatrix4x4 m_modelViewMatrix;
    std::shared_ptr<LiveFrameUploader> m_uploader;
    QSize m_textureSize;
    unsigned int m_texture = 0;
    unsigned int m_framebuffer = 0;
    // The texture the frame is copied from, the uploader's or the node's own, and the one attached to the
    // framebuffer.
    unsigned int m_source = 0;
    QSize m_sourceSize;
    unsigned int m_attached = 0;
};
