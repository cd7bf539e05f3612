#include "riveassetprefetch.h"

#include "rivefile.h"

#include <QThread>

RiveAssetPrefetch::RiveAssetPrefetch(const QUrl &document, const QByteArray &bytes, QObject *parent)
    : QObject(parent)
{
    m_worker.reset(QThread::create([this, document, bytes] {
        m_assets = RiveFile::fetchNetworkAssets(document, bytes, &m_cancelled);
    }));
    // Queued: the worker's end reaches this object on its own thread.
    connect(m_worker.get(), &QThread::finished, this, &RiveAssetPrefetch::finished);
    m_worker->start();
}

RiveAssetPrefetch::~RiveAssetPrefetch()
{
    m_cancelled = true;
    m_worker->wait();
}
