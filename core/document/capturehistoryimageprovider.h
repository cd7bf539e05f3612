#pragma once

#include <QCache>
#include <QDateTime>
#include <QImage>
#include <QMutex>
#include <QQuickImageProvider>

// The "capturehistory" image provider: a saved document's stored thumbnail, decoded at the requested
// size and kept in a size-bucketed memory cache checked against the file's modification time. While a
// new capture's first save runs, its thumbnail is served from a pending slot. requestImage runs on the
// engine's image-loading threads; the one mutex guards the slot and the cache.
class CaptureHistoryImageProvider : public QQuickImageProvider
{
    Q_OBJECT

public:
    static constexpr int MaxCacheCostKiB = 32768;
    static constexpr int MaxPendingSide = 2048;
    static constexpr int SizeBucket = 64;

    CaptureHistoryImageProvider();

    void setPendingThumbnail(const QString& path, const QImage& image);
    void clearPendingThumbnail(const QString& path);
    void purge(const QString& path);

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    static QString cacheKey(const QString& normalizedPath, const QSize& requestedSize);

signals:
    // The requested document does not exist or is not a regular file.
    void sourceMissing(const QString& path);

private:
    struct CachedThumbnail
    {
        QImage image;
        QDateTime modified;
    };

    QImage pendingImageFor(const QString& path, QSize* size, const QSize& requestedSize);
    void clearPendingLocked(const QString& normalizedPath);
    static QImage readThumbnail(const QString& path, const QSize& requestedSize);

    QMutex m_mutex;
    QCache<QString, CachedThumbnail> m_cache{MaxCacheCostKiB};
    QString m_pendingPath;
    QImage m_pendingImage;
};
