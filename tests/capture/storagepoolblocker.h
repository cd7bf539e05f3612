#pragma once

#include <QSemaphore>

class QThreadPool;

// Holds every thread of a pool (the frame store's unless told) until released, so a test can look at work
// that is queued but cannot run yet.
class StoragePoolBlocker
{
public:
    StoragePoolBlocker();
    explicit StoragePoolBlocker(QThreadPool* pool);
    ~StoragePoolBlocker();

    void release();

private:
    QThreadPool* m_pool = nullptr;
    int m_threads = 0;
    bool m_released = false;
    QSemaphore m_started;
    QSemaphore m_gate;
};
