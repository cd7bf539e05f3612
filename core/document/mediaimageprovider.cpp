#include "mediaimageprovider.h"

#include "assetmanager.h"
#include "logger.h"

#include <QMutexLocker>

namespace {

const QString kCategory = QStringLiteral("MediaImageProvider");

void reportSize(QSize* size, const QSize& value)
{
    if (size)
        *size = value;
}

// A side of 0 is how the UI asks for "whatever keeps the aspect ratio" (a source size with only
// its width set); scaling to it literally would give an empty image.
QImage scaledToRequest(const QImage& image, const QSize& requestedSize)
{
    if (!requestedSize.isValid() || requestedSize == image.size() || requestedSize.isNull())
        return image;
    if (requestedSize.height() == 0)
        return image.scaledToWidth(requestedSize.width(), Qt::SmoothTransformation);
    if (requestedSize.width() == 0)
        return image.scaledToHeight(requestedSize.height(), Qt::SmoothTransformation);
    return image.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

}

MediaImageProvider::MediaImageProvider(AssetManager* assetManager)
    : QQuickImageProvider(QQmlImageProviderBase::Image)
    , m_assetManager(assetManager)
{
}

MediaImageProvider::~MediaImageProvider() = default;

void MediaImageProvider::setAssetManager(AssetManager* assetManager)
{
    QMutexLocker locker(&m_mutex);
    m_assetManager = assetManager;
}

AssetManager* MediaImageProvider::assetManager() const
{
    QMutexLocker locker(&m_mutex);
    return m_assetManager;
}

QImage MediaImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    QMutexLocker locker(&m_mutex);
    if (!m_assetManager) {
        KLOG_WARN(kCategory, QStringLiteral("No AssetManager set when requesting image for: %1").arg(Logger::quoted(id)));
        reportSize(size, QSize(0, 0));
        return {};
    }
    // Decoded at the level that covers the request, never whole for a view that draws it smaller.
    QSize fullSize;
    const QImage image = m_assetManager->loadImageData(id, requestedSize, &fullSize);
    if (image.isNull()) {
        KLOG_WARN(kCategory, QStringLiteral("Failed to load image for asset: %1").arg(Logger::quoted(id)));
        reportSize(size, QSize(0, 0));
        return {};
    }
    reportSize(size, fullSize);
    return scaledToRequest(image, requestedSize);
}
