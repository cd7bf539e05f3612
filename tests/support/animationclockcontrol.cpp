/*
 * Keeps at most one manual animation clock installed and passes a test's time steps to it;
 * advancing or stepping with no clock held does nothing.
 */
#include "animationclockcontrol.h"

AnimationClockControl::~AnimationClockControl()
{
    releaseAnimationClock();
}

void AnimationClockControl::holdAnimationClock()
{
    // A second hold drops the earlier clock first, so time starts again from zero.
    releaseAnimationClock();
    m_clock = std::make_unique<ManualAnimationClock>();
    m_clock->installRunning();
}

void AnimationClockControl::advanceAnimationClock(int milliseconds)
{
    if (m_clock)
        m_clock->advanceBy(milliseconds);
}

void AnimationClockControl::stepAnimationClock(int milliseconds)
{
    if (m_clock)
        m_clock->stepBy(milliseconds);
}

void AnimationClockControl::releaseAnimationClock()
{
    if (m_clock)
        m_clock->uninstall();
    m_clock.reset();
}
