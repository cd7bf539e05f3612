/*
 * Occupies a pool with one waiting task per thread, using one semaphore to count arrivals and
 * another as the gate.
 */
#include "storagepoolblocker.h"

#include "capturestorage.h"

#include <QThreadPool>

StoragePoolBlocker::StoragePoolBlocker()
    : StoragePoolBlocker(CaptureStorage::workerPool())
{
}

StoragePoolBlocker::StoragePoolBlocker(QThreadPool* pool)
    : m_pool(pool)
    , m_threads(pool->maxThreadCount())
{
    for (int i = 0; i < m_threads; ++i) {
        m_pool->start([this] {
            m_started.release();
            m_gate.acquire();
        });
    }
    // Returns only once each task is running, so work queued later finds no free thread.
    m_started.acquire(m_threads);
}

StoragePoolBlocker::~StoragePoolBlocker()
{
    // The gate must open first, or the wait below would never end.
    release();
    m_pool->waitForDone();
}

void StoragePoolBlocker::release()
{
    if (m_released)
        return;
    m_released = true;
    m_gate.release(m_threads);
}
