#include "serialframes.h"

#include <QMutex>
#include <QQuickWindow>

namespace {

// A frame whose end is never signalled holds the others back at most this long.
constexpr int kLongestWaitMs = 1000;
const char* const kSerialised = "_kestrelio_serialFrames";

QMutex s_driver;
// Whether this render thread's frame holds the lock.
thread_local bool t_holding = false;

void frameRecorded()
{
    if (t_holding)
        return;
    t_holding = s_driver.tryLock(kLongestWaitMs);
}

void frameEnded()
{
    if (!t_holding)
        return;
    t_holding = false;
    s_driver.unlock();
}

} // namespace

void SerialFrames::add(QQuickWindow* window)
{
    if (!window || window->property(kSerialised).toBool())
        return;
    window->setProperty(kSerialised, true);
    // The OpenGL backend records a frame's commands and runs them as the frame ends: the lock is taken
    // once the frame is recorded. A frame that renders nothing records none.
    QObject::connect(window, &QQuickWindow::afterRendering, window, frameRecorded, Qt::DirectConnection);
    // Released at the swap, before any hold of a frame pacer connected later, and at the frame's end.
    QObject::connect(window, &QQuickWindow::frameSwapped, window, frameEnded, Qt::DirectConnection);
    QObject::connect(window, &QQuickWindow::afterFrameEnd, window, frameEnded, Qt::DirectConnection);
}
