/*
 * Does the blocking read and the asset fetch on one worker thread, started by the constructor. The
 * worker writes the results without a lock, so they may be read only once finished() has arrived.
 */
#include "riveassetprefetch.h"

#include "rivefile.h"

#include <QThread>

RiveAssetPrefetch::RiveAssetPrefetch(const QUrl &document, const QByteArray &bytes, QObject *parent)
    : QObject(parent)
    , m_bytes(bytes)
{
    m_worker.reset(QThread::create([this, document] { fetch(document); }));
    // Queued: the worker's end reaches this object on its own thread.
    connect(m_worker.get(), &QThread::finished, this, &RiveAssetPrefetch::finished);
    m_worker->start();
}

RiveAssetPrefetch::~RiveAssetPrefetch()
{
    // Raised before the wait, so that running fetches can end early; the worker uses this object's
    // members and must stop before they go.
    m_cancelled = true;
    m_worker->wait();
}

void RiveAssetPrefetch::fetch(const QUrl &document)
{
    if (m_bytes.isEmpty()) {
        m_bytes = RiveFile::readBytes(document, &m_error);
        if (m_bytes.isEmpty() && m_error.isEmpty())
            m_error = QStringLiteral("Empty .riv: %1").arg(document.toString());
        if (!m_error.isEmpty())
            return;
    }
    m_assets = RiveFile::fetchNetworkAssets(document, m_bytes, &m_cancelled);
}
