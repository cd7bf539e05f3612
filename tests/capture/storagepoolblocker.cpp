#include "storagepoolblocker.h"

#include "capturestorage.h"

#include <QThreadPool>

StoragePoolBlocker::StoragePoolBlocker()
    : m_threads(CaptureStorage::workerCount())
{
    for (int i = 0; i < m_threads; ++i) {
        CaptureStorage::workerPool()->start([this] {
            m_started.release();
            m_gate.acquire();
        });
    }
    m_started.acquire(m_threads);
}

StoragePoolBlocker::~StoragePoolBlocker()
{
    release();
    CaptureStorage::workerPool()->waitForDone();
}

void StoragePoolBlocker::release()
{
    if (m_released)
        return;
    m_released = true;
    m_gate.release(m_threads);
}
