/*
 * Counts a window's swapped frames in an atomic that the render thread may raise while the test's
 * thread polls it.
 */
#include "framecounter.h"

#include <QQuickWindow>
#include <QTest>

FrameCounter* FrameCounter::of(QQuickWindow* window)
{
    if (auto* counter = window->findChild<FrameCounter*>(QString(), Qt::FindDirectChildrenOnly))
        return counter;
    return new FrameCounter(window);
}

FrameCounter::FrameCounter(QQuickWindow* window)
    : QObject(window)
    , m_window(window)
{
    connect(window, &QQuickWindow::frameSwapped, this, [frames = m_frames] { ++*frames; }, Qt::DirectConnection);
}

int FrameCounter::frames() const
{
    return m_frames->load();
}

bool FrameCounter::waitFrames(int count, int timeoutMs)
{
    // The target is fixed at entry: with 10 frames swapped, a count of 3 waits for 13. Each poll
    // requests another update, since an idle window need not draw.
    const int target = frames() + count;
    return QTest::qWaitFor([this, target] {
        m_window->update();
        return frames() >= target;
    }, timeoutMs);
}
