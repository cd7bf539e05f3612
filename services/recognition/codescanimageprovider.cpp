/*
 * Holds one image per screen number behind a mutex, because image-loading threads may read while
 * another thread stores or clears.
 */
#include "codescanimageprovider.h"

#include <QMutexLocker>

CodeScanImageProvider::CodeScanImageProvider()
    : QQuickImageProvider(QQuickImageProvider::Image)
{
}

QImage CodeScanImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    Q_UNUSED(requestedSize)
    bool isNumber = false;
    // "1?7" gives screen 1; the rest only makes the address new for each session, so a cached
    // older grab is not shown.
    const int screenIndex = id.section(QLatin1Char('?'), 0, 0).toInt(&isNumber, 10);
    QImage image;
    if (isNumber) {
        const QMutexLocker locker(&m_mutex);
        image = m_images.value(screenIndex);
    }
    if (size)
        *size = image.size();
    return image;
}

void CodeScanImageProvider::setImage(int screenIndex, const QImage& grab)
{
    const QMutexLocker locker(&m_mutex);
    m_images.insert(screenIndex, grab);
}

void CodeScanImageProvider::clear()
{
    const QMutexLocker locker(&m_mutex);
    m_images.clear();
}
