/*
 * Draws the newest frame with a framebuffer blit in the middle of the scene graph's rendering.
 * Synchronisation stores the image and the rectangle; prepare then saves the matrix, and render
 * turns the rectangle into framebuffer pixels, uploads a pending image and blits. The source
 * texture stays between renders, so a render without a new image repeats the last one.
 */
#include "liveframeblitnode.h"

#include "liveframeuploader.h"

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QQuickGraphicsConfiguration>
#include <QQuickWindow>
#include <QSGRendererInterface>

namespace {
// How long a frame may hold the window's frame while it is uploaded ahead.
constexpr int kUploadWaitMs = 250;
}

bool LiveFrameBlitNode::canDrawIn(QQuickWindow* window)
{
    // A blit takes no part in depth testing, and OpenGL rejects a scaled blit into a multisampled
    // framebuffer.
    return window->rendererInterface()->graphicsApi() == QSGRendererInterface::OpenGL
        && window->format().samples() <= 1 && !window->graphicsConfiguration().isDepthBufferEnabledFor2D();
}

LiveFrameBlitNode::LiveFrameBlitNode(QQuickWindow* window)
    : m_window(window)
{
}

LiveFrameBlitNode::~LiveFrameBlitNode()
{
    // The scene graph's context is current when its nodes are destroyed.
    QOpenGLContext* context = QOpenGLContext::currentContext();
    // The first upload makes the framebuffer before any texture, so 0 means the node has nothing
    // to delete.
    if (context == nullptr || m_framebuffer == 0)
        return;
    QOpenGLExtraFunctions* gl = context->extraFunctions();
    gl->glDeleteFramebuffers(1, &m_framebuffer);
    // Just the node's own texture is deleted; one from the uploader stays the uploader's.
    if (m_texture != 0)
        gl->glDeleteTextures(1, &m_texture);
}

void LiveFrameBlitNode::setUploader(std::shared_ptr<LiveFrameUploader> uploader)
{
    m_uploader = std::move(uploader);
}

void LiveFrameBlitNode::setFrame(const QImage& frame)
{
    m_pending = frame;
}

void LiveFrameBlitNode::setRect(const QRectF& rect)
{
    // Refreshed before the early return, because the window's size or pixel ratio can change while
    // the rectangle stays the same.
    m_framebufferSize = (QSizeF(m_window->size()) * m_window->effectiveDevicePixelRatio()).toSize();
    if (m_rect == rect)
        return;
    m_rect = rect;
    markDirty(DirtyGeometry);
}

QSGRenderNode::StateFlags LiveFrameBlitNode::changedStates() const
{
    return ScissorState | RenderTargetState;
}

void LiveFrameBlitNode::prepare()
{
    // Qt 6.4 gives the node its matrix only while it prepares.
    m_modelViewMatrix = *matrix();
}

void LiveFrameBlitNode::render(const RenderState* state)
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (context == nullptr)
        return;
    const Edges target = framebufferEdges(*state->projectionMatrix());
    // An empty rectangle gives edges that are all 0. Returning before the upload keeps the pending
    // image for a later render that has somewhere to draw it.
    if (target.left == target.right || target.top == target.bottom)
        return;
    QOpenGLExtraFunctions* gl = context->extraFunctions();
    upload(gl);
    if (m_source == 0)
        return;
    // The scissor test also applies to blits, so this is what clips the frame; the rectangle
    // already counts from the bottom left, as glScissor expects.
    if (state->scissorEnabled()) {
        const QRect scissor = state->scissorRect();
        gl->glEnable(GL_SCISSOR_TEST);
        gl->glScissor(scissor.x(), scissor.y(), scissor.width(), scissor.height());
    } else {
        gl->glDisable(GL_SCISSOR_TEST);
    }
    GLint readFramebuffer = 0;
    gl->glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
    gl->glBindFramebuffer(GL_READ_FRAMEBUFFER, m_framebuffer);
    if (m_attached != m_source) {
        gl->glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_source, 0);
        m_attached = m_source;
    }
    // The texture's first row is the frame's top.
    gl->glBlitFramebuffer(0, 0, m_sourceSize.width(), m_sourceSize.height(), target.left, target.top, target.right,
                          target.bottom, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    gl->glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(readFramebuffer));
}

QSGRenderNode::RenderingFlags LiveFrameBlitNode::flags() const
{
    return BoundedRectRendering | OpaqueRendering;
}

QRectF LiveFrameBlitNode::rect() const
{
    return m_rect;
}

void LiveFrameBlitNode::upload(QOpenGLExtraFunctions* gl)
{
    if (m_pending.isNull())
        return;
    // Taking the image out leaves m_pending null, so the next render skips the upload unless
    // setFrame has run again.
    const QImage frame = std::exchange(m_pending, QImage());
    if (m_framebuffer == 0)
        gl->glGenFramebuffers(1, &m_framebuffer);
    // Attached anew after every upload: another context's writes show once the texture is bound again.
    m_attached = 0;
    m_sourceSize = frame.size();
    if (m_uploader) {
        // A frame uploaded ahead, before the window's first frame since it was shown, is copied from where
        // it already is.
        m_source = m_uploader->textureFor(frame, kUploadWaitMs);
        // 0 means this is not the frame last handed in, the wait ran out or the upload failed; the
        // frame is then uploaded in the window's context.
        if (m_source == 0)
            m_source = m_uploader->uploadHere(gl, frame);
        return;
    }
    LiveFrameUploader::uploadInto(gl, frame, &m_texture, &m_textureSize);
    m_source = m_texture;
}

LiveFrameBlitNode::Edges LiveFrameBlitNode::framebufferEdges(const QMatrix4x4& projection) const
{
    if (m_rect.isEmpty())
        return {};
    const QMatrix4x4 toClip = projection * m_modelViewMatrix;
    const auto toPixels = [&](QPointF point) {
        const QPointF clip = toClip.map(point);
        // In a framebuffer of 800 by 600, clip position (-0.5, 0.5) becomes pixel (200, 450). y
        // counts from the bottom, so a top edge greater than the bottom edge makes the blit flip
        // the rows.
        return QPoint(qRound((clip.x() + 1) * m_framebufferSize.width() / 2),
                      qRound((clip.y() + 1) * m_framebufferSize.height() / 2));
    };
    const QPoint topLeft = toPixels(m_rect.topLeft());
    const QPoint bottomRight = toPixels(m_rect.bottomRight());
    return {topLeft.x(), topLeft.y(), bottomRight.x(), bottomRight.y()};
}
