/*
 * Pairs a CPU image with the texture it is uploaded to, and uploads only the rectangle that
 * changed. changedArea() finds that rectangle, exchangeFrame() takes the new image together with
 * it, and commitTextureOperations() queues the upload. Rectangles of several exchanges are united
 * until a commit, so none is lost when frames arrive faster than commits.
 */
#include "riveframetexture.h"

#include <QtGui/private/qrhi_p.h>

#include <algorithm>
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
    // A new texture has no defined content, so the first upload must cover all of it.
    m_changed = m_frame.rect();
}

RiveFrameTexture::~RiveFrameTexture()
{
    // A frame still in flight may use the texture, so QRhi is left to release it later.
    m_texture->deleteLater();
}

// Both images must have the same size and 32-bit pixels. If row 2 differs at x 3 and 5 and row 4
// at x 1, the result runs from (1, 2) to (5, 4), both corners included: 5 wide and 3 high. Equal
// images give a null rectangle.
QRect RiveFrameTexture::changedArea(const QImage &before, const QImage &after)
{
    const int width = after.width();
    int top = -1, bottom = -1, left = width, right = -1;
    for (int y = 0; y < after.height(); ++y) {
        const auto *was = reinterpret_cast<const quint32 *>(before.constScanLine(y));
        const auto *is = reinterpret_cast<const quint32 *>(after.constScanLine(y));
        if (std::equal(is, is + width, was))
            continue;
        int first = 0, last = width - 1;
        // The rows are known to differ, so both scans stop inside the row.
        while (is[first] == was[first])
            ++first;
        while (is[last] == was[last])
            --last;
        if (top < 0)
            top = y;
        bottom = y;
        left = std::min(left, first);
        right = std::max(right, last);
    }
    return top < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

QImage RiveFrameTexture::exchangeFrame(QImage frame, const QRect &changed)
{
    m_drawn = true;
    m_changed |= changed;
    // The caller gets the previous image back.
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
    // Counts a newly exchanged frame even when none of its pixels changed and nothing is uploaded.
    ++m_uploads;
    if (m_changed.isEmpty())
        return;
    QRhiTextureSubresourceUploadDescription changed(m_frame);
    // Image and texture share coordinates, so the rectangle is read from and written to the same
    // place.
    changed.setSourceTopLeft(m_changed.topLeft());
    changed.setSourceSize(m_changed.size());
    changed.setDestinationTopLeft(m_changed.topLeft());
    resourceUpdates->uploadTexture(m_texture, QRhiTextureUploadEntry(0, 0, changed));
    m_changed = QRect();
}
