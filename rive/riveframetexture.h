#pragma once

#include <QImage>
#include <QSGTexture>

#include <atomic>

class QRhi;
class QRhiTexture;

// A scene-graph texture with an alpha channel over one frame image of its size: of each new frame image, the part
// that differs from the frame before goes up to the texture on the render thread, once, and nothing goes up
// while no new frame comes.
class RiveFrameTexture : public QSGTexture
{
    Q_OBJECT

public:
    // Render thread. Null for a size above the QRhi's texture limit or a texture it cannot make.
    static RiveFrameTexture *create(QRhi *rhi, const QSize &size);
    ~RiveFrameTexture() override;

    // The bounding box of the pixels in which two frames of one size differ; empty where none do.
    static QRect changedArea(const QImage &before, const QImage &after);

    // The frame shown so far (drawn by the last exchange).
    const QImage &frame() const { return m_frame; }
    // The next upload takes that frame, premultiplied RGBA of the texture's size, which differs from the frame
    // shown so far only within changed; the frame shown so far is returned. A new texture takes all of its first
    // frame.
    QImage exchangeFrame(QImage frame, const QRect &changed);
    // How many frames went up so far, those without a change among them; any thread.
    int uploadCount() const { return m_uploads; }

    qint64 comparisonKey() const override;
    QRhiTexture *rhiTexture() const override;
    QSize textureSize() const override;
    bool hasAlphaChannel() const override;
    bool hasMipmaps() const override;
    void commitTextureOperations(QRhi *rhi, QRhiResourceUpdateBatch *resourceUpdates) override;

private:
    explicit RiveFrameTexture(QRhiTexture *texture);

    QRhiTexture *m_texture;
    QImage m_frame;
    QRect m_changed;
    bool m_drawn = false;
    std::atomic<int> m_uploads = 0;
};
