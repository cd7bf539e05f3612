/*
 * Holds the newest frame until the scene graph commits texture operations on the render thread,
 * then queues its upload into a QRhi texture. That texture is replaced when the frame's size or
 * the chosen format changes.
 */
#include "liveframetexture.h"

#include <QtGui/private/qrhi_p.h>

namespace {

// Formats whose bytes are blue, green, red, alpha on a little-endian machine, as a BGRA8 texture takes them.
bool isBgraInMemory(QImage::Format format)
{
    return Q_BYTE_ORDER == Q_LITTLE_ENDIAN
        && (format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_RGB32
            || format == QImage::Format_ARGB32);
}

}

LiveFrameTexture::~LiveFrameTexture()
{
    // deleteLater lets QRhi hold the release back until no frame in flight can still use the
    // texture.
    if (m_texture)
        m_texture->deleteLater();
}

void LiveFrameTexture::setFrame(const QImage& frame)
{
    m_pending = frame;
    // A null frame drops a pending one but leaves the last size and texture in place.
    if (!frame.isNull())
        m_size = frame.size();
}

qint64 LiveFrameTexture::comparisonKey() const
{
    // The object's address stays the same while m_texture is null or replaced, and differs between
    // living textures.
    return qint64(quintptr(this));
}

QRhiTexture* LiveFrameTexture::rhiTexture() const
{
    return m_texture;
}

QSize LiveFrameTexture::textureSize() const
{
    return m_size;
}

bool LiveFrameTexture::hasAlphaChannel() const
{
    return false;
}

bool LiveFrameTexture::hasMipmaps() const
{
    return false;
}

void LiveFrameTexture::commitTextureOperations(QRhi* rhi, QRhiResourceUpdateBatch* resourceUpdates)
{
    if (m_pending.isNull())
        return;
    const QImage frame = std::exchange(m_pending, QImage());
    const bool bgra = isBgraInMemory(frame.format()) && rhi->isTextureFormatSupported(QRhiTexture::BGRA8);
    const QRhiTexture::Format format = bgra ? QRhiTexture::BGRA8 : QRhiTexture::RGBA8;
    if (m_texture == nullptr || m_texture->pixelSize() != frame.size() || m_texture->format() != format) {
        if (m_texture)
            m_texture->deleteLater();
        m_texture = rhi->newTexture(format, frame.size());
        if (!m_texture->create()) {
            // The frame has already left m_pending, so it is dropped; with m_texture null, the
            // next frame tries to create the texture again.
            delete m_texture;
            m_texture = nullptr;
            return;
        }
    }
    const QImage upload = bgra ? frame : frame.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    resourceUpdates->uploadTexture(m_texture, QRhiTextureUploadEntry(0, 0, QRhiTextureSubresourceUploadDescription(upload)));
}
