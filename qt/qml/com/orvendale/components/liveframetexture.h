#pragma once

#include <QImage>
#include <QSGTexture>

// An opaque texture of one full-resolution frame that takes each new frame into the same texture on the
// render thread, as it is: no copy, no conversion of the usual 32-bit screen formats, no mipmaps. Only
// the newest frame given before the next upload is uploaded.
class LiveFrameTexture : public QSGTexture
{
    Q_OBJECT

public:
    ~LiveFrameTexture() override;

    // Render thread. The frame is kept until it is uploaded.
    void setFrame(const QImage& frame);

    qint64 comparisonKey() const override;
    QRhiTexture* rhiTexture() const override;
    QSize textureSize() const override;
    bool hasAlphaChannel() const override;
    bool hasMipmaps() const override;
    void commitTextureOperations(QRhi* rhi, QRhiResourceUpdateBatch* resourceUpdates) override;

private:
    QImage m_pending;
    QSize m_size;
    QRhiTexture* m_texture = nullptr;
};
