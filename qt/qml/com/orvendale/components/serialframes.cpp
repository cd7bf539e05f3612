#include "serialframes.h"

#include <QMutex>
#include <QQuickWindow>

namespace {

// A frame whose end is never signalled (a failed begin) holds the others back at most this long.
constexpr int kLongestWaitMs = 1000;
const char* const kSerialised = "_kestrelio_serialFrames";

QMutex s_driver;
// Whether this render thread's frame holds the lock.
thread_local bool t_holding = false;

void frameBegins()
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
    QObject::connect(window, &QQuickWindow::beforeFrameBegin, window, frameBegins, Qt::DirectConnection);
    // Released at the swap, before any hold of a frame pacer connected later, and at the frame's end.
    QObject::connect(window, &QQuickWindow::frameSwapped, window, frameEnded, Qt::DirectConnection);
    QObject::connect(window, &QQuickWindow::afterFrameEnd, window, frameEnded, Qt::DirectConnection);
}
