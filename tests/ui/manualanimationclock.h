#pragma once

#include <QAnimationDriver>

// An animation clock that moves only when the test advances it.
class ManualAnimationClock : public QAnimationDriver
{
public:
    using QAnimationDriver::QAnimationDriver;

    qint64 elapsed() const override { return m_elapsed; }

    void advanceBy(qint64 milliseconds)
    {
        m_elapsed += milliseconds;
        advance();
    }

private:
    qint64 m_elapsed = 0;
};
