#include "riveframetexture.h"

#include <QtGui/private/qrhi_p.h>

#include <utility>

RiveFrameTexture *RiveFrameTexture::create(QRhi *rhi, const QSize &size)
{
    const int limit = rhi->resourceLimit(QRhi::TextureSizeMax);
    if (size.width() > limit || size.height() > limit)
        return nullptr;
    QRhiTexture *texture = rhi->newTexture(QRhiTexture::RGBA8, size);
    if (!texture->create()) {
        delete texture;
        return nullptr;
    }
    return new RiveFrameTexture(texture);
}

RiveFrameTexture::RiveFrameTexture(QRhiTexture *texture)
    : m_texture(texture)
    , m_frame(texture->pixelSize(), QImage::Format_RGBA8888_Premultiplied)
{
    m_frame.fill(Qt::transparent);
}

RiveFrameTexture::~RiveFrameTexture()
{
    m_texture->deleteLater();
}

QImage RiveFrameTexture::exchangeFrame(QImage frame)
{
    m_drawn = true;
    return std::exchange(m_frame, std::move(frame));
}

qint64 RiveFrameTexture::comparisonKey() const
{
    return qint64(quintptr(this));
}

QRhiTexture *RiveFrameTexture::rhiTexture() const
{
    return m_texture;
}

QSize RiveFrameTexture::textureSize() const
{
    return m_frame.size();
}

bool RiveFrameTexture::hasAlphaChannel() const
{
    return true;
}

bool RiveFrameTexture::hasMipmaps() const
{
    return false;
}

void RiveFrameTexture::commitTextureOperations(QRhi *, QRhiResourceUpdateBatch *resourceUpdates)
{
    if (!m_drawn)
        return;
    m_drawn = false;
    ++m_uploads;
    resourceUpdates->uploadTexture(m_texture, QRhiTextureUploadEntry(0, 0, QRhiTextureSubresourceUploadDescription(m_frame)));
}
