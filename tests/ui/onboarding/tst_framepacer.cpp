#include "framepacer.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include <chrono>
#include <memory>

using namespace std::chrono_literals;

class tst_FramePacer : public QObject
{
    Q_OBJECT

private slots:
    void holdsEachFrameToItsSlot();
    void aReleaseLetsTheHeldFrameThrough();
    void releasesNeverCarryFramesAheadOfTheGrid();
    void aStoppedPacerHoldsNoFrame();
};

namespace {

qint64 holdsTakeMs(FramePacer& pacer, int holds, bool releaseEach)
{
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < holds; ++i) {
        if (releaseEach)
            pacer.release();
        pacer.holdUntilSlot();
    }
    return clock.elapsed();
}

// How long a hold lasts when another thread calls `action` on the pacer 50 ms into it.
qint64 holdEndedFromAnotherThreadMs(FramePacer& pacer, void (FramePacer::*action)())
{
    const std::unique_ptr<QThread> other(QThread::create([&pacer, action] {
        QThread::msleep(50);
        (pacer.*action)();
    }));
    other->start();
    QElapsedTimer clock;
    clock.start();
    pacer.holdUntilSlot();
    const qint64 held = clock.elapsed();
    other->wait();
    return held;
}

} // namespace

void tst_FramePacer::holdsEachFrameToItsSlot()
{
    FramePacer pacer;
    pacer.setIntervalNs(std::chrono::nanoseconds(40ms).count());
    // The first frame starts the grid; each later one waits for its slot.
    const qint64 elapsed = holdsTakeMs(pacer, 6, false);
    QVERIFY2(elapsed >= 195, qPrintable(QStringLiteral("6 frames in %1 ms").arg(elapsed)));
}

void tst_FramePacer::aReleaseLetsTheHeldFrameThrough()
{
    FramePacer pacer;
    pacer.setIntervalNs(std::chrono::nanoseconds(400ms).count());
    pacer.holdUntilSlot();
    const qint64 held = holdEndedFromAnotherThreadMs(pacer, &FramePacer::release);
    QVERIFY2(held >= 40 && held < 250, qPrintable(QStringLiteral("held %1 ms of a 400 ms slot").arg(held)));
}

// Released before every frame, as when the GUI thread synchronises the window each frame: only the first
// released frame comes early, the rest keep to the grid one slot ahead.
void tst_FramePacer::releasesNeverCarryFramesAheadOfTheGrid()
{
    FramePacer pacer;
    pacer.setIntervalNs(std::chrono::nanoseconds(50ms).count());
    const qint64 elapsed = holdsTakeMs(pacer, 7, true);
    QVERIFY2(elapsed >= 245, qPrintable(QStringLiteral("7 released frames in %1 ms").arg(elapsed)));
}

// Stopped as its owner ends, a pacer lets the frame it holds through, and holds no later frame: a render
// thread left waiting would hold its window's destruction for good.
void tst_FramePacer::aStoppedPacerHoldsNoFrame()
{
    FramePacer pacer;
    pacer.setIntervalNs(std::chrono::nanoseconds(10s).count());
    pacer.holdUntilSlot();
    const qint64 held = holdEndedFromAnotherThreadMs(pacer, &FramePacer::stop);
    QVERIFY2(held >= 40 && held < 2000, qPrintable(QStringLiteral("held %1 ms of a 10 s slot").arg(held)));
    const qint64 later = holdsTakeMs(pacer, 3, false);
    QVERIFY2(later < 100, qPrintable(QStringLiteral("3 frames after the stop held %1 ms").arg(later)));
}

QTEST_GUILESS_MAIN(tst_FramePacer)

#include "tst_framepacer.moc"
