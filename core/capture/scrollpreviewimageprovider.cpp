/*
 * Holds one image under a mutex, replaced or cleared by the capture and read by the image-loading
 * threads, which get it scaled when they ask for another size.
 */
#include "scrollpreviewimageprovider.h"

#include <QMutexLocker>

ScrollPreviewImageProvider::ScrollPreviewImageProvider()
    : QQuickImageProvider(QQuickImageProvider::Image)
{
}

QImage ScrollPreviewImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    Q_UNUSED(id)
    QMutexLocker locker(&m_mutex);
    if (m_image.isNull())
        return QImage();
    if (size)
        *size = m_image.size();
    const bool otherSizeAsked = requestedSize.width() > 0 && requestedSize.height() > 0 && requestedSize != m_image.size();
    // size already holds the unscaled size. The ratio is kept: 800 x 4000 asked for at 400 x 400
    // comes back as 80 x 400.
    if (otherSizeAsked)
        return m_image.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return m_image;
}

void ScrollPreviewImageProvider::setImage(const QImage& image)
{
    QMutexLocker locker(&m_mutex);
    // QImage shares its pixels until one side writes to them, so pictures already handed out stay
    // as they were.
    m_image = image;
}

void ScrollPreviewImageProvider::clear()
{
    QMutexLocker locker(&m_mutex);
    m_image = QImage();
}
