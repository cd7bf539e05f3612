#pragma once

#include <QObject>

#include <atomic>
#include <memory>

class QQuickWindow;

// The frames a window has swapped, counted through one connection made for the window's life. The threaded render
// loop swaps on its own thread, so the count is an atomic that the connection holds a share of: an emission in
// flight never touches freed memory. (A QSignalSpy made and dropped around each wait races that thread: Qt 6.4's
// spy appends without a lock and frees its list before its connection goes.)
class FrameCounter : public QObject
{
    Q_OBJECT

public:
    // The window's counter, made and connected at the first call; it goes with the window.
    static FrameCounter* of(QQuickWindow* window);

    int frames() const;
    // Asks the window for frames until it has swapped that many more than now; false if it did not in the time.
    bool waitFrames(int count, int timeoutMs = 30000);

private:
    explicit FrameCounter(QQuickWindow* window);

    QQuickWindow* m_window;
    std::shared_ptr<std::atomic<int>> m_frames = std::make_shared<std::atomic<int>>(0);
};
