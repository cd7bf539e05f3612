#pragma once

#include <QImage>
#include <QMutex>
#include <QQuickImageProvider>
#include <QSize>
#include <QString>

class AssetManager;

// Serves "image://media/<asset id>" from the asset manager of the document the editor shows.
// Requests arrive on the UI engine's image-loading thread; the mutex is held across each whole
// request, so switching the manager waits for a request in progress and a request never sees a
// manager that is being switched away. Lock order: this mutex, then the asset manager's lock.
class MediaImageProvider : public QQuickImageProvider
{
public:
    explicit MediaImageProvider(AssetManager* assetManager = nullptr);
    ~MediaImageProvider() override;

    void setAssetManager(AssetManager* assetManager);
    AssetManager* assetManager() const;

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

private:
    AssetManager* m_assetManager;
    mutable QMutex m_mutex;
};
