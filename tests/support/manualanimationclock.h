#pragma once

#include <QAnimationDriver>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QVariantAnimation>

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

    // Moves in frames of 16 ms, the last one shorter, as a display would, and lets what was started
    // meanwhile join before each frame: Qt hands a started animation or a Qt Quick timer to the clock
    // through up to three queued steps. A step of 0 only lets them join, at the time they started.
    void stepBy(qint64 milliseconds)
    {
        qint64 left = milliseconds;
        do {
            for (int pass = 0; pass < 3; ++pass)
                QCoreApplication::processEvents();
            const qint64 frame = qMin(left, kFrameMs);
            advanceBy(frame);
            left -= frame;
        } while (left > 0);
    }

    // Installs the clock and keeps it running until it goes. With nothing left to animate Qt stops the
    // clock and counts wall-clock time, and the first tick after it starts again steps the animations
    // started meanwhile by however long that took; an endless animation keeps the clock from stopping.
    void installRunning()
    {
        install();
        m_keepRunning.setStartValue(0.0);
        m_keepRunning.setEndValue(1.0);
        m_keepRunning.setDuration(1000);
        m_keepRunning.setLoopCount(-1);
        m_keepRunning.start();
        const QDeadlineTimer deadline(5000);
        while (!isRunning() && !deadline.hasExpired())
            QCoreApplication::processEvents();
        // Qt's first tick on a new clock also counts the wall-clock time since the last clock stopped; it is
        // taken here, before the test starts anything, or the first animation started would jump by it.
        advance();
    }

private:
    static constexpr qint64 kFrameMs = 16;
    qint64 m_elapsed = 0;
    QVariantAnimation m_keepRunning;
};
