/*
 * Chooses between blit and textured quad once, at construction, and forwards later calls to the
 * chosen child. Either m_blit is set, or m_quad and m_texture are, so the setters need to test
 * m_blit alone.
 */
#include "liveframenode.h"

#include "liveframeblitnode.h"
#include "liveframetexture.h"

#include <QSGSimpleTextureNode>

LiveFrameNode::LiveFrameNode(QQuickWindow* window)
{
    if (LiveFrameBlitNode::canDrawIn(window)) {
        m_blit = new LiveFrameBlitNode(window);
        appendChildNode(m_blit);
        return;
    }
    m_quad = new QSGSimpleTextureNode;
    m_quad->setOwnsTexture(true);
    m_quad->setFiltering(QSGTexture::Nearest);
    m_texture = new LiveFrameTexture;
    m_quad->setTexture(m_texture);
    appendChildNode(m_quad);
}

void LiveFrameNode::setFrame(const QImage& frame)
{
    if (m_blit) {
        m_blit->setFrame(frame);
        return;
    }
    m_texture->setFrame(frame);
    // The quad keeps the same texture object, so the scene graph has to be told that its content
    // changed.
    m_quad->markDirty(DirtyMaterial);
}

void LiveFrameNode::setRect(const QRectF& rect)
{
    if (m_blit)
        m_blit->setRect(rect);
    else
        m_quad->setRect(rect);
}

void LiveFrameNode::setUploader(const std::shared_ptr<LiveFrameUploader>& uploader)
{
    if (m_blit)
        m_blit->setUploader(uploader);
}
