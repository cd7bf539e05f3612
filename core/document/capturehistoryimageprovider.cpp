/*
 * Serves thumbnails of saved documents to the UI by path. A request tries the pending image first,
 * then the memory cache, and last reads the thumbnail entry from the document's archive and caches
 * it. Paths go through one normalization on each way in, so the pending slot, the cache keys and
 * purge agree on them. Scaling and archive reads happen outside the mutex, which is held just for
 * the slot and cache accesses.
 */
#include "capturehistoryimageprovider.h"

#include "jpegthumbnaildecoder.h"
#include "kescaptureformat.h"
#include "logger.h"
#include "normalizedabsolutepath.h"
#include "ziparchive.h"

#include <QFileInfo>
#include <QMutexLocker>
#include <QUrl>

namespace {

const QString kCategory = QStringLiteral("CaptureHistoryProvider");

// Rounds up to a multiple of SizeBucket, so nearby sizes share a cache entry: 1 to 64 give 64, and
// 65 gives 128. An unset side gives 0, which keeps full-size requests under a key of their own.
int roundUpToBucket(int side)
{
    if (side <= 0)
        return 0;
    return (side + CaptureHistoryImageProvider::SizeBucket - 1) / CaptureHistoryImageProvider::SizeBucket
        * CaptureHistoryImageProvider::SizeBucket;
}

bool isUsable(const QSize& requestedSize)
{
    return requestedSize.width() > 0 && requestedSize.height() > 0;
}

// Keeps the proportions and at least one pixel a side, so a very long, thin image does not scale
// to an empty size.
QSize fitted(const QSize& size, const QSize& bounds)
{
    return size.scaled(bounds, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

void reportSize(QSize* size, const QSize& value)
{
    if (size)
        *size = value;
}

QString pathFromId(const QString& id)
{
    // Percent decoding comes first, then all from the first question mark is cut off, so a URL
    // that varies its query still names the same document.
    QString path = QString::fromUtf8(QByteArray::fromPercentEncoding(id.toUtf8()));
    const qsizetype query = path.indexOf(QLatin1Char('?'));
    if (query >= 0)
        path.truncate(query);
    return normalizedAbsolutePath(path);
}

}

CaptureHistoryImageProvider::CaptureHistoryImageProvider()
    : QQuickImageProvider(QQmlImageProviderBase::Image)
{
}

QString CaptureHistoryImageProvider::cacheKey(const QString& normalizedPath, const QSize& requestedSize)
{
    // A request for 100 by 60 gives "path|128x64". The bar after the path is what purge searches
    // for.
    return QStringLiteral("%1|%2x%3")
        .arg(normalizedPath)
        .arg(roundUpToBucket(requestedSize.width()))
        .arg(roundUpToBucket(requestedSize.height()));
}

void CaptureHistoryImageProvider::setPendingThumbnail(const QString& path, const QImage& image)
{
    // Large images are shrunk before the lock is taken, so image threads do not wait for the
    // scaling. An image of 4000 by 1000 is kept as 2048 by 512.
    QImage capped = image;
    if (qMax(capped.width(), capped.height()) > MaxPendingSide) {
        capped = capped.width() >= capped.height() ? capped.scaledToWidth(MaxPendingSide, Qt::SmoothTransformation)
                                                   : capped.scaledToHeight(MaxPendingSide, Qt::SmoothTransformation);
    }
    const QString normalized = normalizedAbsolutePath(path);
    QMutexLocker locker(&m_mutex);
    m_pendingPath = normalized;
    m_pendingImage = capped;
}

void CaptureHistoryImageProvider::clearPendingThumbnail(const QString& path)
{
    const QString normalized = normalizedAbsolutePath(path);
    QMutexLocker locker(&m_mutex);
    clearPendingLocked(normalized);
}

void CaptureHistoryImageProvider::clearPendingLocked(const QString& normalizedPath)
{
    // The slot holds one image. When a newer capture has taken it, clearing the older path must
    // leave the newer image alone. The caller holds the mutex.
    if (m_pendingPath != normalizedPath)
        return;
    m_pendingPath.clear();
    m_pendingImage = QImage();
}

void CaptureHistoryImageProvider::purge(const QString& path)
{
    const QString normalized = normalizedAbsolutePath(path);
    // With the bar in the prefix, purging one path leaves alone another whose name merely begins
    // the same. A path can have several keys, one for each size bucket.
    const QString prefix = normalized + QLatin1Char('|');
    QMutexLocker locker(&m_mutex);
    const QList<QString> keys = m_cache.keys();
    for (const QString& key : keys) {
        if (key.startsWith(prefix))
            m_cache.remove(key);
    }
    clearPendingLocked(normalized);
}

QImage CaptureHistoryImageProvider::pendingImageFor(const QString& path, QSize* size, const QSize& requestedSize)
{
    QImage pending;
    {
        QMutexLocker locker(&m_mutex);
        // The copy shares its pixels with the slot, so it costs little under the lock and stays
        // valid if the slot is cleared while scaling runs.
        if (!m_pendingImage.isNull() && m_pendingPath == path)
            pending = m_pendingImage;
    }
    if (pending.isNull())
        return {};
    // Reports the pending image's own size, even when a smaller one is returned.
    reportSize(size, pending.size());
    if (!isUsable(requestedSize))
        return pending;
    const QSize target = fitted(pending.size(), requestedSize);
    // Shrinks to fit the request but does not enlarge; a request with a side of zero or less gets
    // the image as it is.
    if (target.width() < pending.width() || target.height() < pending.height())
        return pending.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return pending;
}

QImage CaptureHistoryImageProvider::readThumbnail(const QString& path, const QSize& requestedSize)
{
    ZipArchive archive;
    archive.setReadLimits(KescaptureFormat::MaxSectionSize, KescaptureFormat::MaxSectionSize);
    if (!archive.openForReading(path))
        return {};
    QByteArray bytes = archive.readEntry(KescaptureFormat::ThumbnailEntry);
    archive.close();
    if (bytes.isEmpty())
        return {};

    // Read as the thumbnailer reads it: a JPEG within the decoder's bounds, or nothing.
    const QSize stored = JpegThumbnailDecoder::readSize(bytes);
    if (!stored.isValid())
        return {};
    const QSize target = isUsable(requestedSize) ? fitted(stored, requestedSize) : stored;
    const QImage image = JpegThumbnailDecoder::decode(bytes, target);
    // The decoder can return an image larger than the target, which is then brought down to it. A
    // null image has width 0 and passes through as null, which the caller treats as a failure.
    if (image.width() > target.width())
        return image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

QImage CaptureHistoryImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    const QString path = pathFromId(id);
    // The pending slot comes before the file check, because a capture whose first save is still
    // running may have no file yet and would be reported missing.
    const QImage pending = pendingImageFor(path, size, requestedSize);
    if (!pending.isNull())
        return pending;

    const QFileInfo document(path);
    if (!document.exists() || !document.isFile()) {
        emit sourceMissing(path);
        reportSize(size, QSize(-1, -1));
        return {};
    }

    // The time is taken before the archive is read. If the file is rewritten in between, the entry
    // carries the older time and the next request reads again.
    const QDateTime modified = document.lastModified();
    const QString key = cacheKey(path, requestedSize);
    {
        QMutexLocker locker(&m_mutex);
        const CachedThumbnail* cached = m_cache.object(key);
        // The cached object belongs to the cache and may be evicted by another thread, so its
        // image is copied out while the lock is held.
        if (cached && cached->modified == modified) {
            reportSize(size, cached->image.size());
            KLOG_DEBUG(kCategory, QStringLiteral("requestImage [mem cache]: %1 (req %2x%3)")
                                      .arg(Logger::quoted(document.fileName()))
                                      .arg(requestedSize.width())
                                      .arg(requestedSize.height()));
            return cached->image;
        }
    }

    const QImage image = readThumbnail(path, requestedSize);
    if (image.isNull()) {
        reportSize(size, QSize(-1, -1));
        return {};
    }
    {
        QMutexLocker locker(&m_mutex);
        // The cost is the image's size in KiB, at least 1, matching the unit of the cache's limit.
        // The cache takes ownership and replaces an older entry under the same key.
        m_cache.insert(key, new CachedThumbnail{image, modified}, qMax<qsizetype>(1, image.sizeInBytes() / 1024));
    }
    reportSize(size, image.size());
    KLOG_DEBUG(kCategory, QStringLiteral("requestImage [zip extract]: %1 (req %2x%3)")
                              .arg(Logger::quoted(document.fileName()))
                              .arg(requestedSize.width())
                              .arg(requestedSize.height()));
    return image;
}
