/*
 * Tracks a confirmed capture through independent pieces of state: a pending flag with its clock,
 * the gate, one job and the storage stage. prepareStorage starts the background work and hands its
 * result to storagePrepared; the stage stays at Preparing until finishStorage or resetStorage
 * changes it.
 */
#include "capturefinalization.h"

#include <QFutureWatcher>

CaptureFinalization::CaptureFinalization(QObject* parent)
    : QObject(parent)
{
}

void CaptureFinalization::markPending()
{
    if (m_pending)
        return;
    m_pending = true;
    m_timer.start();
    // Only an open gate is closed here; a held one stays held, so a hold placed earlier survives.
    if (m_gate == Gate::Open)
        m_gate = Gate::Closed;
    emit pendingChanged();
}

void CaptureFinalization::clearPending()
{
    if (!m_pending)
        return;
    m_pending = false;
    emit pendingChanged();
}

qint64 CaptureFinalization::elapsedMs(qint64 fallbackMs) const
{
    // Clearing pending does not stop the clock, so this keeps growing until the next markPending
    // restarts it.
    return m_timer.isValid() ? m_timer.elapsed() : fallbackMs;
}

bool CaptureFinalization::releaseGate()
{
    if (m_gate != Gate::Held)
        return false;
    m_gate = Gate::Closed;
    return true;
}

void CaptureFinalization::reset()
{
    m_confirming = false;
    m_gate = Gate::Closed;
    clearPending();
    m_work = nullptr;
}

void CaptureFinalization::prepareStorage(const QList<StoragePreparation::FrameJob>& jobs,
                                         const std::shared_ptr<QTemporaryDir>& folder, const QSize& targetSize,
                                         const CaptureStorage::Options& options, quint64 generation)
{
    m_storage = Storage::Preparing;
    QElapsedTimer timer;
    timer.start();
    auto* watcher = new QFutureWatcher<StoredFrames>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation, timer, options] {
        watcher->deleteLater();
        emit storagePrepared(watcher->result(), generation, timer.elapsed(), options);
    });
    m_preparation = StoragePreparation::run(jobs, folder, targetSize, options);
    // Set after the connection, so even a preparation that has already ended is reported.
    watcher->setFuture(m_preparation);
}

void CaptureFinalization::finishStorage(bool prepared)
{
    m_preparation = QFuture<StoredFrames>();
    if (prepared)
        m_storage = Storage::Prepared;
}
