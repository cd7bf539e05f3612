#pragma once

#include <QSemaphore>

// Holds every thread of the frame store's pool until released, so a test can look at writes that are queued
// but cannot run yet.
class StoragePoolBlocker
{
public:
    StoragePoolBlocker();
    ~StoragePoolBlocker();

    void release();

private:
    int m_threads = 0;
    bool m_released = false;
    QSemaphore m_started;
    QSemaphore m_gate;
};
