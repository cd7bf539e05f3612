/*
 * Keeps decoded images in a QCache whose cost unit is the byte, with one mutex held around each
 * access to it.
 */
#include "decodedimagecache.h"

#include <QMutexLocker>

DecodedImageCache::DecodedImageCache(qint64 budgetBytes)
    : m_images(qsizetype(budgetBytes))
{
}

DecodedImageCache& DecodedImageCache::shared()
{
    static DecodedImageCache cache;
    return cache;
}

qint64 DecodedImageCache::budgetBytes() const
{
    QMutexLocker locker(&m_mutex);
    return m_images.maxCost();
}

qint64 DecodedImageCache::usedBytes() const
{
    QMutexLocker locker(&m_mutex);
    return m_images.totalCost();
}

QImage DecodedImageCache::find(const QString& key) const
{
    QMutexLocker locker(&m_mutex);
    // A lookup reorders the cache's usage list, so even this const method needs the lock. The
    // returned copy shares the pixels and outlives an eviction.
    const QImage* image = m_images.object(key);
    return image ? *image : QImage();
}

bool DecodedImageCache::insert(const QString& key, const QImage& image)
{
    QMutexLocker locker(&m_mutex);
    // A refused image also drops what the key held before, so find cannot return the outdated
    // picture.
    if (image.isNull() || image.sizeInBytes() > m_images.maxCost()) {
        m_images.remove(key);
        return false;
    }
    return m_images.insert(key, new QImage(image), image.sizeInBytes());
}

void DecodedImageCache::removeMatching(const QString& prefix)
{
    QMutexLocker locker(&m_mutex);
    // The keys are a separate list, so removing entries does not disturb the loop.
    const QList<QString> keys = m_images.keys();
    for (const QString& key : keys) {
        if (key.startsWith(prefix))
            m_images.remove(key);
    }
}
