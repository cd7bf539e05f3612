#pragma once

#include "manualanimationclock.h"

#include <QObject>

#include <memory>

// The stepping animation clock for Qt Quick Tests: a probe that derives from this hands a test
// holdAnimationClock(), advanceAnimationClock(ms), stepAnimationClock(ms) and releaseAnimationClock().
class AnimationClockControl : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~AnimationClockControl() override;

    Q_INVOKABLE void holdAnimationClock();
    Q_INVOKABLE void advanceAnimationClock(int milliseconds);
    // Processes pending events first and moves in frames of 16 ms; 0 lets what was just started join.
    Q_INVOKABLE void stepAnimationClock(int milliseconds);
    Q_INVOKABLE void releaseAnimationClock();

private:
    std::unique_ptr<ManualAnimationClock> m_clock;
};
