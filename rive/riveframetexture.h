#pragma once

#include <QImage>
#include <QSGTexture>

#include <atomic>

class QRhi;
class QRhiTexture;

// A scene-graph texture with an alpha channel over one frame image of its size: frames are drawn into the image
// and the image goes up to the texture on the render thread, once per drawn frame and not at all while nothing is
// drawn.
class RiveFrameTexture : public QSGTexture
{
    Q_OBJECT

public:
    // Render thread. Null for a size above the QRhi's texture limit or a texture it cannot make.
    static RiveFrameTexture *create(QRhi *rhi, const QSize &size);
    ~RiveFrameTexture() override;

    // Premultiplied RGBA of the texture's size.
    QImage *frame() { return &m_frame; }
    // The frame image holds a new frame for the next upload.
    void markDrawn() { m_drawn = true; }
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
