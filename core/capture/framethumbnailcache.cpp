/*
 * Keeps small pictures of recently added frames in memory, each tied to the state its file had
 * when it was added. add queues the scaling on the global thread pool and stores the future at
 * once, while keepDecoded stores a picture that is already finished. find compares the file's
 * present stamp with the kept one, waits for the picture and scales it to the wanted size. One
 * mutex guards the shared list and is not held while a picture is scaled or waited for.
 */
#include "framethumbnailcache.h"

#include <QFile>
#include <QList>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <mutex>
#include <sys/stat.h>

namespace {

struct Entry
{
    QString path;
    FrameThumbnailCache::FileStamp identity;
    QSize frameSize;
    QFuture<QImage> picture;
};

std::mutex& entriesMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Most recent last.
QList<Entry>& entries()
{
    // Callers hold entriesMutex() for as long as they use the returned reference.
    static QList<Entry> list;
    return list;
}

bool isOpaque(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(row[x]) != 255)
                return false;
        }
    }
    return true;
}

// In the form a decode of the stored file gives: 32-bit with straight alpha, the alpha channel left out
// where the file format leaves it out of an opaque picture.
QImage asDecoded(const QImage& picture, bool dropsOpaqueAlpha)
{
    if (!picture.hasAlphaChannel())
        return picture.convertToFormat(QImage::Format_RGB32);
    QImage straight = picture.convertToFormat(QImage::Format_ARGB32);
    // Relabelling the format converts no pixels; it is valid here because every alpha is already
    // 255.
    if (dropsOpaqueAlpha && isOpaque(straight))
        straight.reinterpretAsFormat(QImage::Format_RGB32);
    return straight;
}

void removePath(QList<Entry>& list, const QString& path)
{
    list.removeIf([&path](const Entry& entry) { return entry.path == path; });
}

}

FrameThumbnailCache::FileStamp FrameThumbnailCache::stampOf(const QString& path)
{
    struct stat info {};
    const QByteArray encoded = QFile::encodeName(path);
    if (::stat(encoded.constData(), &info) != 0)
        return {};
    // Size, modification time in nanoseconds and inode together also tell apart a file replaced by
    // another of the same size.
    return {qint64(info.st_size), qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
            quint64(info.st_ino)};
}

void FrameThumbnailCache::keepDecoded(const QString& path, const FileStamp& stamp, const QSize& frameSize,
                                      const QImage& picture)
{
    // The stamp comes from the caller and must still match the file; otherwise a picture of older
    // contents would be filed under the newer ones.
    if (picture.isNull() || stamp.size < 0 || picture.size() != fittedSize(frameSize, MaxSide) || stampOf(path) != stamp)
        return;
    const std::lock_guard lock(entriesMutex());
    QList<Entry>& list = entries();
    // Removing before appending keeps one entry per path and moves it to the end, so trimming from
    // the front drops the entry added longest ago.
    removePath(list, path);
    list.append({path, stamp, frameSize, QtFuture::makeReadyFuture(picture)});
    while (list.size() > Capacity)
        list.removeFirst();
}

void FrameThumbnailCache::add(const QString& path, const QImage& frame, bool dropsOpaqueAlpha)
{
    // The file has to be completely written by now: a later change alters its stamp and makes find
    // miss.
    const FileStamp identity = stampOf(path);
    if (frame.isNull() || identity.size < 0)
        return;
    QFuture<QImage> picture = QtConcurrent::run(QThreadPool::globalInstance(), [frame, dropsOpaqueAlpha] {
        const QSize fitted = fittedSize(frame.size(), MaxSide);
        return asDecoded(fitted == frame.size() ? frame
                                                : frame.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                         dropsOpaqueAlpha);
    });
    const std::lock_guard lock(entriesMutex());
    QList<Entry>& list = entries();
    removePath(list, path);
    list.append({path, identity, frame.size(), picture});
    while (list.size() > Capacity)
        list.removeFirst();
}

QImage FrameThumbnailCache::find(const QString& path, const QSize& size, int maxSide)
{
    // The future is copied out under the lock, so it stays usable if the entry is evicted
    // meanwhile.
    QFuture<QImage> picture;
    FileStamp identity;
    QSize frameSize;
    {
        const std::lock_guard lock(entriesMutex());
        for (const Entry& entry : entries()) {
            if (entry.path == path) {
                picture = entry.picture;
                identity = entry.identity;
                frameSize = entry.frameSize;
            }
        }
    }
    const QSize target = fittedSize(size.isValid() && !size.isEmpty() ? size : frameSize, maxSide);
    // A target beyond MaxSide is refused because the kept picture has no more detail than that.
    if (identity.size < 0 || target.isEmpty() || qMax(target.width(), target.height()) > MaxSide
        || stampOf(path) != identity)
        return {};
    // This blocks until the scaling queued by add has finished.
    const QImage image = picture.result();
    if (image.isNull() || image.size() == target)
        return image;
    return image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void FrameThumbnailCache::clear()
{
    const std::lock_guard lock(entriesMutex());
    entries().clear();
}

QSize FrameThumbnailCache::fittedSize(const QSize& size, int maxSide)
{
    if (qMax(size.width(), size.height()) <= maxSide)
        return size;
    // The longer side becomes maxSide: 1920x1080 with 256 gives 256x144.
    const QSize fitted = size.width() >= size.height()
        ? QSize(maxSide, qRound(qreal(size.height()) * maxSide / size.width()))
        : QSize(qRound(qreal(size.width()) * maxSide / size.height()), maxSide);
    // Very thin frames would round to nothing: 4000x3 with 256 gives a height of 0, raised here to
    // 1.
    return fitted.expandedTo(QSize(1, 1));
}
