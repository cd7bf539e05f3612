#include "captureimageprovider.h"

#include "logger.h"

#include <QMutexLocker>
#include <QPainter>

namespace {

const QString kCategory = QStringLiteral("CaptureImageProvider");
const QString kBlurSuffix = QStringLiteral("_blur");

qint64 estimatedBytes(const QImage& image)
{
    return qint64(image.width()) * image.height() * 4;
}

}

CaptureImageProvider::CaptureImageProvider()
    : QQuickImageProvider(QQuickImageProvider::Image)
{
}

QImage CaptureImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    const QString key = id.section(QLatin1Char('?'), 0, 0);
    QImage image;
    {
        QMutexLocker locker(&m_mutex);
        image = m_cache.value(key);
    }

    if (image.isNull() && key.endsWith(kBlurSuffix)) {
        QImage base;
        {
            QMutexLocker locker(&m_mutex);
            base = m_cache.value(key.chopped(kBlurSuffix.size()));
        }
        if (!base.isNull()) {
            // Built outside the lock; two first requests may both build it, and the later store wins.
            image = generateBlur(base, kBlurSize);
            {
                QMutexLocker locker(&m_mutex);
                m_cache.insert(key, image);
            }
            KLOG_DEBUG(kCategory, QStringLiteral("Lazily generated blur for '%1'").arg(key));
        }
    }

    if (image.isNull()) {
        KLOG_DEBUG(kCategory, QStringLiteral("Cache miss for '%1', no screenshot available").arg(key));
        if (size)
            *size = QSize(0, 0);
        return QImage();
    }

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

bool CaptureImageProvider::hasScreenshot(const QString& id) const
{
    QMutexLocker locker(&m_mutex);
    return m_cache.contains(id);
}

void CaptureImageProvider::removeScreenshot(const QString& id)
{
    bool removed = false;
    qsizetype remaining = 0;
    {
        QMutexLocker locker(&m_mutex);
        removed = m_cache.remove(id);
        m_cache.remove(id + kBlurSuffix);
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
}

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
    return {count, bytes};
}

void CaptureImageProvider::clearExcept(const QString& prefix)
{
    QMutexLocker locker(&m_mutex);
    const auto [count, bytes] = eraseIf([&prefix](const QString& id) { return !id.startsWith(prefix); });
    const qsizetype remaining = m_cache.size();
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
