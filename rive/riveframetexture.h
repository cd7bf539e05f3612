#pragma once

#include <QImage>
#include <QSGTexture>

#include <atomic>

class QRhi;
class QRhiTexture;

// A scene-graph texture with an alpha channel over one frame image of its size: each new frame image goes up to
// the texture on the render thread, once, and nothing goes up while no new frame comes.
class RiveFrameTexture : public QSGTexture
{
    Q_OBJECT

public:
    // Render thread. Null for a size above the QRhi's texture limit or a texture it cannot make.
    static RiveFrameTexture *create(QRhi *rhi, const QSize &size);
    ~RiveFrameTexture() override;

    // The next upload takes that frame, premultiplied RGBA of the texture's size; the frame shown so far is
    // returned.
    QImage exchangeFrame(QImage frame);
    // How many frames went up so far; any thread.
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
    bool m_drawn = false;
    std::atomic<int> m_uploads = 0;
};
