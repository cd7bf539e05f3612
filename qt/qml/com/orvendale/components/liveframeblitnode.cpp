#include "liveframeblitnode.h"

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QQuickGraphicsConfiguration>
#include <QQuickWindow>
#include <QSGRendererInterface>

namespace {

// Formats stored as 32-bit 0xAARRGGBB words, which BGRA with reversed 8-bit components reads as they are.
bool isArgbWords(QImage::Format format)
{
    return format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_RGB32
        || format == QImage::Format_ARGB32;
}

}

bool LiveFrameBlitNode::canDrawIn(QQuickWindow* window)
{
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
    if (context == nullptr || m_texture == 0)
        return;
    QOpenGLExtraFunctions* gl = context->extraFunctions();
    gl->glDeleteFramebuffers(1, &m_framebuffer);
    gl->glDeleteTextures(1, &m_texture);
}

void LiveFrameBlitNode::setFrame(const QImage& frame)
{
    m_pending = frame;
}

void LiveFrameBlitNode::setRect(const QRectF& rect)
{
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
    if (target.left == target.right || target.top == target.bottom)
        return;
    QOpenGLExtraFunctions* gl = context->extraFunctions();
    upload(gl);
    if (m_texture == 0)
        return;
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
    // The texture's first row is the frame's top.
    gl->glBlitFramebuffer(0, 0, m_textureSize.width(), m_textureSize.height(), target.left, target.top, target.right,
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
    QImage frame = std::exchange(m_pending, QImage());
    if (!isArgbWords(frame.format()))
        frame.convertTo(QImage::Format_ARGB32_Premultiplied);
    if (m_texture == 0) {
        gl->glGenTextures(1, &m_texture);
        gl->glBindTexture(GL_TEXTURE_2D, m_texture);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gl->glGenFramebuffers(1, &m_framebuffer);
    }
    gl->glBindTexture(GL_TEXTURE_2D, m_texture);
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, int(frame.bytesPerLine() / 4));
    if (frame.size() != m_textureSize) {
        // Unsized, so that the driver keeps the frame's own byte order and uploads by plain copies.
        gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, frame.width(), frame.height(), 0, GL_BGRA,
                         GL_UNSIGNED_INT_8_8_8_8_REV, frame.constBits());
        m_textureSize = frame.size();
        GLint drawFramebuffer = 0;
        gl->glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);
        gl->glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        gl->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_texture, 0);
        gl->glBindFramebuffer(GL_FRAMEBUFFER, GLuint(drawFramebuffer));
    } else {
        gl->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, frame.width(), frame.height(), GL_BGRA,
                            GL_UNSIGNED_INT_8_8_8_8_REV, frame.constBits());
    }
    gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
}

LiveFrameBlitNode::Edges LiveFrameBlitNode::framebufferEdges(const QMatrix4x4& projection) const
{
    if (m_rect.isEmpty())
        return {};
    const QMatrix4x4 toClip = projection * m_modelViewMatrix;
    const auto toPixels = [&](QPointF point) {
        const QPointF clip = toClip.map(point);
        return QPoint(qRound((clip.x() + 1) * m_framebufferSize.width() / 2),
                      qRound((clip.y() + 1) * m_framebufferSize.height() / 2));
    };
    const QPoint topLeft = toPixels(m_rect.topLeft());
    const QPoint bottomRight = toPixels(m_rect.bottomRight());
    return {topLeft.x(), topLeft.y(), bottomRight.x(), bottomRight.y()};
}
