#pragma once

#include "riveurlfetch.h"

#include <QByteArray>
#include <QObject>
#include <QUrl>

#include <atomic>
#include <memory>

class QThread;

// Fetches, on a worker thread, what the import of a document's bytes would take from the network (its hosted
// assets and, for a document from the web, the files beside it), so that the import itself waits on nothing.
// Deleting it cancels the fetches still running.
class RiveAssetPrefetch : public QObject
{
    Q_OBJECT

public:
    RiveAssetPrefetch(const QUrl &document, const QByteArray &bytes, QObject *parent = nullptr);
    ~RiveAssetPrefetch() override;

    // Once finished.
    const RiveFetchedAssets &assets() const { return m_assets; }

signals:
    void finished();

private:
    RiveFetchedAssets m_assets;
    std::atomic_bool m_cancelled = false;
    std::unique_ptr<QThread> m_worker;
};
