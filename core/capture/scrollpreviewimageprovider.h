#pragma once

#include <QImage>
#include <QMutex>
#include <QQuickImageProvider>

// The "scrollPreview" image provider: the growing stitched image of a scrolling capture, served under
// any id ("image://scrollPreview/frame?v=<version>"); the version only makes the UI ask again.
class ScrollPreviewImageProvider : public QQuickImageProvider
{
public:
    ScrollPreviewImageProvider();

    // Called from the UI engine's image-loading threads.
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    void setImage(const QImage& image);
    void clear();

private:
    QMutex m_mutex;
    QImage m_image;
};
