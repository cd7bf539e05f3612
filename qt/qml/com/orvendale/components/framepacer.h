#pragma once

#include <QMutex>
#include <QWaitCondition>

#include <atomic>

// Holds a render thread's frames to a grid of refresh slots, for a window drawn with vertical sync off
// whose animators the scene graph advances by one refresh interval a frame. The GUI thread must never
// wait out a hold: before it synchronises the window it releases the hold, and that frame starts at once,
// at most one slot ahead of the grid, so that the animators still advance at their speed.
class FramePacer
{
public:
    void setIntervalNs(qint64 intervalNs);

    // Render thread, after each frame is swapped.
    void holdUntilSlot();
    // Any thread: lets the held frame, or the next one to be held, through at once.
    void release();
    // Any thread: lets the held frame and every later one through at once, for the pacer's end. A render
    // thread left waiting would hold its window's destruction for good.
    void stop();

private:
    // With m_mutex held.
    void waitUntil(qint64 deadlineNs, bool releasable);

    std::atomic<qint64> m_intervalNs = 0;
    qint64 m_nextSlotNs = 0;
    QMutex m_mutex;
    QWaitCondition m_released;
    bool m_releaseRequested = false;
    bool m_stopped = false;
};
