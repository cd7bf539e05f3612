/*
 * Serves images by id from two stores under one mutex: m_cache holds pixels, m_frameFiles holds
 * the path and size of frames decoded on demand. Setting an id in one store removes it from the
 * other along with its blur. Frames decoded at a reduced size are kept in the shared
 * DecodedImageCache, under keys made of the id and that size, and are dropped when the frame's
 * file entry goes. A request copies what it needs under the lock and then decodes, scales or blurs
 * without it, so slow work does not block the setters.
 */
#include "captureimageprovider.h"

#include "decodedimagecache.h"
#include "logger.h"
#include "reduceddecode.h"

#include <QImageReader>
#include <QMutexLocker>
#include <QPainter>

#include <optional>

namespace {

const QString kCategory = QStringLiteral("CaptureImageProvider");
const QString kBlurSuffix = QStringLiteral("_blur");

qint64 estimatedBytes(const QImage& image)
{
    // An estimate at four bytes a pixel whatever the format; 1920x1080 gives 8294400. Widening
    // first keeps large images from overflowing int.
    return qint64(image.width()) * image.height() * 4;
}

QString cachePrefix(const QString& id)
{
    // The '@' closes the id: capture/1@ is not the start of capture/10@960x540, so dropping frame
    // 1 by prefix spares frame 10.
    return QStringLiteral("capture/") + id + u'@';
}

QString cacheKey(const QString& id, const QSize& level)
{
    return cachePrefix(id) + QString::number(level.width()) + u'x' + QString::number(level.height());
}

// The frame's halvings from the whole frame down to `level`, the largest first.
QList<QSize> levelsDownTo(const QSize& whole, const QSize& level)
{
    QList<QSize> levels{whole};
    // Halves round up, so 1921x1080 gives 961x540, then 481x270. The width test ends the loop when
    // the level is not among the halvings.
    while (levels.constLast() != level && levels.constLast().width() > level.width())
        levels.append(QSize((levels.constLast().width() + 1) / 2, (levels.constLast().height() + 1) / 2));
    return levels;
}

QImage decodeAt(const QString& path, const QSize& level)
{
    QImageReader reader(path);
    // The scaled size is set before reading, which lets a format handler decode straight to the
    // smaller size.
    if (reader.size() != level)
        reader.setScaledSize(level);
    return reader.read();
}

}

CaptureImageProvider::CaptureImageProvider()
    : QQuickImageProvider(QQuickImageProvider::Image)
{
}

QImage CaptureImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    // What follows '?' only makes the address new, so frozen?3 is looked up as frozen.
    const QString key = id.section(QLatin1Char('?'), 0, 0);
    const QString baseKey = key.endsWith(kBlurSuffix) ? key.chopped(kBlurSuffix.size()) : QString();
    QImage image;
    std::optional<FrameFile> frame;
    std::optional<FrameFile> baseFrame;
    {
        // QImage shares its pixels, so the copies taken under the lock are cheap and stay valid if
        // another thread replaces the entry.
        QMutexLocker locker(&m_mutex);
        image = m_cache.value(key);
        if (m_frameFiles.contains(key))
            frame = m_frameFiles.value(key);
        if (m_frameFiles.contains(baseKey))
            baseFrame = m_frameFiles.value(baseKey);
    }

    if (image.isNull() && frame) {
        image = frameAt(key, *frame, requestedSize);
        // Reports the whole frame's size even when a smaller level is returned, as the provider
        // interface asks for the original size.
        if (size)
            *size = image.isNull() ? QSize(0, 0) : frame->size;
        return image;
    }

    if (image.isNull() && !baseKey.isEmpty()) {
        QImage base;
        {
            QMutexLocker locker(&m_mutex);
            base = m_cache.value(baseKey);
        }
        // The blur keeps few pixels, so the file is decoded at a reduced level instead of whole.
        if (base.isNull() && baseFrame)
            base = frameAt(baseKey, *baseFrame, QSize(kBlurSize, kBlurSize));
        if (!base.isNull()) {
            // Built outside the lock; two first requests may both build it, and the later store wins.
            image = generateBlur(base, kBlurSize);
            {
                QMutexLocker locker(&m_mutex);
                m_cache.insert(key, image);
            }
            KLOG_DEBUG(kCategory, QStringLiteral("Lazily generated blur for %1").arg(Logger::quoted(key)));
        }
    }

    if (image.isNull()) {
        KLOG_DEBUG(kCategory, QStringLiteral("Cache miss for %1, no screenshot available").arg(Logger::quoted(key)));
        if (size)
            *size = QSize(0, 0);
        return QImage();
    }

    // Set before scaling, so it is the original size: a 1920x1080 image requested at 400x400
    // reports 1920x1080 and comes back as 400x225.
    if (size)
        *size = image.size();
    if (requestedSize.width() >= 0 && requestedSize.height() >= 0 && requestedSize != image.size())
        return image.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

void CaptureImageProvider::setScreenshot(const QImage& image, const QString& id)
{
    qsizetype entries = 0;
    bool replaced = false;
    {
        QMutexLocker locker(&m_mutex);
        replaced = m_cache.contains(id);
        // Drops the file entry and its decoded levels, so the id has one source. The old blur goes
        // too, and the next request for it builds one from the new pixels.
        forgetFrameFile(id);
        m_cache.insert(id, image);
        m_cache.remove(id + kBlurSuffix);
        entries = m_cache.size();
    }
    // Live images are replaced every frame: only their first arrival is told.
    if (replaced)
        return;
    KLOG_DEBUG(kCategory, QStringLiteral("Cached image '%1': %2x%3 (~%4 bytes), cache now has %5 entries")
                              .arg(id)
                              .arg(image.width())
                              .arg(image.height())
                              .arg(estimatedBytes(image))
                              .arg(entries));
}

void CaptureImageProvider::setFrameFile(const QString& id, const QString& path, const QSize& size, const QImage& level)
{
    {
        QMutexLocker locker(&m_mutex);
        // requestImage looks in m_cache first, so pixels left here would hide the file.
        m_cache.remove(id);
        m_cache.remove(id + kBlurSuffix);
        forgetFrameFile(id);
        m_frameFiles.insert(id, {path, size});
    }
    // Comes after forgetFrameFile, which clears the decoded levels under this id. It saves the
    // first decode only for requests that resolve to exactly this size.
    if (!level.isNull())
        DecodedImageCache::shared().insert(cacheKey(id, level.size()), level);
    KLOG_DEBUG(kCategory, QStringLiteral("Frame %1 (%2x%3) served from its file").arg(Logger::quoted(id)).arg(size.width()).arg(size.height()));
}

QImage CaptureImageProvider::frameAt(const QString& id, const FrameFile& frame, const QSize& requestedSize) const
{
    const bool sized = requestedSize.width() > 0 || requestedSize.height() > 0;
    // A request without a size gets the whole frame and bypasses the cache, so each one reads the
    // file again.
    if (!sized)
        return decodeAt(frame.path, frame.size);
    const QSize level = ReducedDecode::levelSize(frame.size, requestedSize);
    DecodedImageCache& cache = DecodedImageCache::shared();
    QImage image = cache.find(cacheKey(id, level));
    if (!image.isNull())
        return image;
    // A larger halving already decoded is scaled down rather than the file decoded again.
    const QList<QSize> levels = levelsDownTo(frame.size, level);
    // The last entry is the level that was just missed, so the search starts one above it and goes
    // up: for 480x270 it tries 960x540, then 1920x1080. The nearest one found costs least to
    // scale.
    for (auto it = levels.crbegin() + 1; it < levels.crend() && image.isNull(); ++it) {
        const QImage larger = cache.find(cacheKey(id, *it));
        // The level's size already follows the frame's shape apart from rounding; ignoring the
        // ratio makes the result match the size in its key exactly.
        if (!larger.isNull())
            image = larger.scaled(level, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    if (image.isNull())
        image = decodeAt(frame.path, level);
    if (image.isNull())
        KLOG_WARN(kCategory, QStringLiteral("Cannot decode frame %1 from its file").arg(Logger::quoted(id)));
    cache.insert(cacheKey(id, level), image);
    return image;
}

// The caller holds m_mutex. The decoded levels must go with the entry, or a new file under the
// same id would be served with the old frame's pixels.
void CaptureImageProvider::forgetFrameFile(const QString& id)
{
    if (m_frameFiles.remove(id))
        DecodedImageCache::shared().removeMatching(cachePrefix(id));
}

bool CaptureImageProvider::hasScreenshot(const QString& id) const
{
    QMutexLocker locker(&m_mutex);
    return m_cache.contains(id) || m_frameFiles.contains(id);
}

void CaptureImageProvider::removeScreenshot(const QString& id)
{
    bool removed = false;
    qsizetype remaining = 0;
    {
        QMutexLocker locker(&m_mutex);
        // Both stores are checked before forgetFrameFile removes the entry, since afterwards a
        // frame served from its file would not count as removed.
        removed = m_cache.remove(id) || m_frameFiles.contains(id);
        m_cache.remove(id + kBlurSuffix);
        forgetFrameFile(id);
        remaining = m_cache.size();
    }
    if (removed)
        KLOG_DEBUG(kCategory, QStringLiteral("Removed '%1' from cache, %2 entries remain").arg(id).arg(remaining));
}

void CaptureImageProvider::renameScreenshot(const QString& oldId, const QString& newId)
{
    if (oldId == newId)
        return;
    QMutexLocker locker(&m_mutex);
    if (m_cache.contains(oldId))
        m_cache.insert(newId, m_cache.take(oldId));
    if (m_cache.contains(oldId + kBlurSuffix))
        m_cache.insert(newId + kBlurSuffix, m_cache.take(oldId + kBlurSuffix));
    if (m_frameFiles.contains(oldId)) {
        const FrameFile frame = m_frameFiles.value(oldId);
        // Decoded levels carry the old id in their keys, so they are dropped and decoded again
        // under the new id when asked for. The entry is copied first because this call removes it.
        forgetFrameFile(oldId);
        m_frameFiles.insert(newId, frame);
    }
}

// The caller holds m_mutex. Returns how many entries went and their estimated bytes in memory;
// frames served from files add to the count but not to the bytes. A blur is an entry of its own,
// and as its key begins with the base id, a prefix that matches the base matches the blur as well.
template<typename Predicate>
QPair<int, qint64> CaptureImageProvider::eraseIf(Predicate matches)
{
    int count = 0;
    qint64 bytes = 0;
    for (auto it = m_cache.begin(); it != m_cache.end();) {
        if (matches(it.key())) {
            ++count;
            bytes += estimatedBytes(it.value());
            it = m_cache.erase(it);
        } else {
            ++it;
        }
    }
    // A copy of the keys, because forgetFrameFile changes the hash during the loop.
    const QList<QString> frames = m_frameFiles.keys();
    for (const QString& id : frames) {
        if (matches(id)) {
            ++count;
            forgetFrameFile(id);
        }
    }
    return {count, bytes};
}

void CaptureImageProvider::clearExcept(const QString& prefix)
{
    QMutexLocker locker(&m_mutex);
    const auto [count, bytes] = eraseIf([&prefix](const QString& id) { return !id.startsWith(prefix); });
    // Counts the images in memory only, not the frames served from files.
    const qsizetype remaining = m_cache.size();
    // Released before logging, so that image requests do not wait for the log.
    locker.unlock();
    if (count > 0) {
        KLOG_INFO(kCategory, QStringLiteral("Cleared %1 stale entries (~%2 MB), kept %3 entries for '%4'")
                                 .arg(count)
                                 .arg(bytes / 1048576)
                                 .arg(remaining)
                                 .arg(prefix));
    }
}

void CaptureImageProvider::removeMatching(const QString& prefix)
{
    QMutexLocker locker(&m_mutex);
    const auto [count, bytes] = eraseIf([&prefix](const QString& id) { return id.startsWith(prefix); });
    const qsizetype remaining = m_cache.size();
    locker.unlock();
    if (count > 0) {
        KLOG_INFO(kCategory, QStringLiteral("Removed %1 entries matching '%2' (~%3 MB), %4 entries remain")
                                 .arg(count)
                                 .arg(prefix)
                                 .arg(bytes / 1048576)
                                 .arg(remaining));
    }
}

QImage CaptureImageProvider::generateBlur(const QImage& image, int size)
{
    if (image.isNull())
        return QImage();
    // No blur filter runs here; detail is lost by shrinking. With size 64, a 1920x1080 image
    // becomes 64x36 and is drawn 14 pixels down on a transparent 64x64 square, so the result is
    // square whatever the shape of the source.
    const QImage scaled = image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const int side = qMax(scaled.width(), scaled.height());
    QImage canvas(side, side, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        painter.drawImage((side - scaled.width()) / 2, (side - scaled.height()) / 2, scaled);
    }
    QImage result = canvas.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&result);
    // Darkens opaque pixels by a quarter and leaves the transparent margins transparent.
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    painter.fillRect(result.rect(), QColor(0, 0, 0, 64));
    return result;
}
