/*
 * Wraps a precise single-shot QTimer and reports its starts, stops and expiry as signals.
 */
#include "wallclocktimer.h"

WallClockTimer::WallClockTimer(QObject* parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(1000);
    // QTimer is already inactive when a single shot times out, so handlers read running as false
    // and may call restart() themselves.
    connect(&m_timer, &QTimer::timeout, this, [this] {
        emit runningChanged();
        emit triggered();
    });
}

void WallClockTimer::setInterval(int interval)
{
    if (interval == m_timer.interval())
        return;
    m_timer.setInterval(interval);
    emit intervalChanged();
}

void WallClockTimer::restart()
{
    // Restarting a pending delay leaves running true, so nothing is signalled.
    const bool wasRunning = m_timer.isActive();
    m_timer.start();
    if (!wasRunning)
        emit runningChanged();
}

void WallClockTimer::stop()
{
    if (!m_timer.isActive())
        return;
    m_timer.stop();
    emit runningChanged();
}
