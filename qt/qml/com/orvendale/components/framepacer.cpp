#include "framepacer.h"

#include <QDeadlineTimer>
#include <QMutexLocker>

#include <algorithm>

namespace {

qint64 nowNs()
{
    return QDeadlineTimer::current(Qt::PreciseTimer).deadlineNSecs();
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
    const QMutexLocker locker(&m_mutex);
    const qint64 interval = m_intervalNs;
    waitUntil(m_nextSlotNs - interval, false);
    waitUntil(m_nextSlotNs, true);
    m_nextSlotNs = std::max(m_nextSlotNs, nowNs()) + interval;
}

void FramePacer::release()
{
    const QMutexLocker locker(&m_mutex);
    m_releaseRequested = true;
    m_released.wakeAll();
}

void FramePacer::stop()
{
    const QMutexLocker locker(&m_mutex);
    m_stopped = true;
    m_released.wakeAll();
}

void FramePacer::waitUntil(qint64 deadlineNs, bool releasable)
{
    for (qint64 now = nowNs(); now < deadlineNs && !m_stopped; now = nowNs()) {
        if (releasable && m_releaseRequested)
            break;
        QDeadlineTimer deadline(Qt::PreciseTimer);
        deadline.setPreciseDeadline(0, deadlineNs, Qt::PreciseTimer);
        m_released.wait(&m_mutex, deadline);
    }
    if (releasable)
        m_releaseRequested = false;
}
