#include "framepacer.h"

#include <QDeadlineTimer>
#include <QMutexLocker>

#include <algorithm>
#include <chrono>

namespace {

qint64 steadyNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

void FramePacer::setIntervalNs(qint64 intervalNs)
{
    m_intervalNs = intervalNs;
}

// A release lets a frame through early, but never twice in one slot: each frame first waits for the
// slot before its own, so a run of releases cannot carry the frames ahead of the grid.
void FramePacer::holdUntilSlot()
{
    const qint64 interval = m_intervalNs;
    waitUntil(m_nextSlotNs - interval, false);
    waitUntil(m_nextSlotNs, true);
    m_nextSlotNs = std::max(m_nextSlotNs, steadyNowNs()) + interval;
}

void FramePacer::release()
{
    const QMutexLocker locker(&m_mutex);
    m_releaseRequested = true;
    m_released.wakeAll();
}

void FramePacer::waitUntil(qint64 deadlineNs, bool releasable)
{
    QMutexLocker locker(&m_mutex);
    for (qint64 now = steadyNowNs(); now < deadlineNs; now = steadyNowNs()) {
        if (releasable && m_releaseRequested)
            break;
        m_released.wait(&m_mutex, QDeadlineTimer(std::chrono::nanoseconds(deadlineNs - now), Qt::PreciseTimer));
    }
    if (releasable)
        m_releaseRequested = false;
}
