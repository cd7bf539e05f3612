#pragma once

#include "quickbenchstats.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QQuickWindow>

#include <functional>

// Stage timings of every frame of a window, written on the render thread: sync (beforeSynchronizing to
// afterSynchronizing), render (beforeRendering to afterRendering) and swap (afterRendering to frameSwapped,
// where a software rasteriser such as llvmpipe does most of its drawing).
class FrameClock : public QObject
{
public:
    struct Stages
    {
        QuickBench::Stats render;
        QuickBench::Stats sync;
        QuickBench::Stats swap;
    };

    explicit FrameClock(QQuickWindow* window)
        : m_window(window)
    {
        m_clock.start();
        connect(window, &QQuickWindow::beforeSynchronizing, this, [this] { m_syncStart = m_clock.nsecsElapsed(); },
                Qt::DirectConnection);
        connect(window, &QQuickWindow::afterSynchronizing, this, [this] { record(m_sync, m_syncStart); },
                Qt::DirectConnection);
        connect(window, &QQuickWindow::beforeRendering, this, [this] { m_renderStart = m_clock.nsecsElapsed(); },
                Qt::DirectConnection);
        connect(window, &QQuickWindow::afterRendering, this, [this] {
            record(m_render, m_renderStart);
            m_swapStart = m_clock.nsecsElapsed();
        }, Qt::DirectConnection);
        connect(window, &QQuickWindow::frameSwapped, this, [this] { record(m_swap, m_swapStart); },
                Qt::DirectConnection);
    }

    // Runs `frames` frames, calling step before each one is asked for, and gives their stages.
    Stages run(int frames, const std::function<void(int)>& step)
    {
        int shown = -1;
        QEventLoop loop;
        // frameSwapped comes queued from the render thread: with the loop as context a late one goes with it.
        const auto connection = QObject::connect(m_window, &QQuickWindow::frameSwapped, &loop, [&] {
            if (shown == 0)
                reset();
            if (++shown >= frames) {
                loop.quit();
                return;
            }
            step(shown);
            m_window->update();
        });
        step(0);
        m_window->update();
        loop.exec();
        QObject::disconnect(connection);
        QMutexLocker lock(&m_mutex);
        return {QuickBench::statsOf(m_render), QuickBench::statsOf(m_sync), QuickBench::statsOf(m_swap)};
    }

private:
    void reset()
    {
        QMutexLocker lock(&m_mutex);
        m_sync.clear();
        m_render.clear();
        m_swap.clear();
    }

    void record(QList<double>& list, qint64 start)
    {
        QMutexLocker lock(&m_mutex);
        list.append(double(m_clock.nsecsElapsed() - start) / 1e6);
    }

    QQuickWindow* m_window;
    QElapsedTimer m_clock;
    QMutex m_mutex;
    qint64 m_syncStart = 0;
    qint64 m_renderStart = 0;
    qint64 m_swapStart = 0;
    QList<double> m_sync;
    QList<double> m_render;
    QList<double> m_swap;
};
