/*
 * Checks the rules of CaptureLifecycle: which phase changes it allows, how its generation number
 * rises and when it refuses late callers. Each test makes its own lifecycle, with plain QObjects
 * as owners, so the tests share nothing but the log level. begin() returns a generation that
 * callers hand back to transition() and accepts(); a cancel or a refresh raises the number, and
 * earlier ones stop working. Where a test counts signals after some setup, it attaches its
 * QSignalSpy after that setup, so the first moves are not counted.
 */
#include "capturelifecycle.h"
#include "logger.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using Phase = CaptureLifecycle::Phase;

namespace {

// Walks a fresh capture from Choosing to the given active phase by allowed moves.
quint64 beginIn(CaptureLifecycle& lifecycle, QObject* owner, Phase phase)
{
    const quint64 generation = lifecycle.begin(owner);
    // Scrolling cannot be reached from Choosing, only from Dragging, so this phase needs a step in
    // between.
    if (phase == CaptureLifecycle::Scrolling)
        lifecycle.transition(generation, CaptureLifecycle::Dragging);
    // For Choosing this is a move to the phase already held, which is allowed. The results of the
    // moves are not checked here; transitionTable() and spaceChangePolicy() compare phase()
    // afterwards.
    lifecycle.transition(generation, phase);
    return generation;
}

}

class TestCaptureLifecycle : public QObject
{
    Q_OBJECT

private slots:
    // Set once for the whole run, as no test here changes it. The space-changed lines are awaited
    // as debug messages.
    void initTestCase() { Logger::s_logLevel = Logger::Debug; }

    // Builds one row for each pair of an active starting phase and any target phase, 5 * 8 = 40
    // rows, so a move that is allowed by mistake is caught as well as one that is missing.
    void transitionTable_data()
    {
        QTest::addColumn<Phase>("from");
        QTest::addColumn<Phase>("to");
        QTest::addColumn<bool>("allowed");

        const QList<Phase> phases{CaptureLifecycle::Idle,      CaptureLifecycle::Choosing,   CaptureLifecycle::Dragging,
                                  CaptureLifecycle::Countdown, CaptureLifecycle::Scrolling,  CaptureLifecycle::Committing,
                                  CaptureLifecycle::Completed, CaptureLifecycle::Canceled};
        // A multi-hash, because one phase has several targets. A plain QHash would keep only the
        // last target for each phase.
        const QMultiHash<Phase, Phase> moves{
            {CaptureLifecycle::Choosing, CaptureLifecycle::Dragging},
            {CaptureLifecycle::Choosing, CaptureLifecycle::Countdown},
            {CaptureLifecycle::Choosing, CaptureLifecycle::Committing},
            {CaptureLifecycle::Dragging, CaptureLifecycle::Choosing},
            {CaptureLifecycle::Dragging, CaptureLifecycle::Countdown},
            {CaptureLifecycle::Dragging, CaptureLifecycle::Scrolling},
            {CaptureLifecycle::Dragging, CaptureLifecycle::Committing},
            {CaptureLifecycle::Countdown, CaptureLifecycle::Committing},
            {CaptureLifecycle::Scrolling, CaptureLifecycle::Committing},
        };
        // Only these phases can be starting points, since beginIn() gets there by allowed moves
        // and no move leads into the other three.
        const QList<Phase> active{CaptureLifecycle::Choosing, CaptureLifecycle::Dragging, CaptureLifecycle::Countdown,
                                  CaptureLifecycle::Scrolling, CaptureLifecycle::Committing};
        const QMetaEnum names = QMetaEnum::fromType<Phase>();
        // From every active phase to every phase; only the moves above and staying put are allowed, and
        // nothing enters Idle, Completed or Canceled.
        for (Phase from : active) {
            for (Phase to : phases) {
                // Countdown to Countdown is allowed as staying put. Countdown to Dragging is
                // refused because it is not among the moves, and Choosing to Canceled because the
                // target is not active.
                const bool allowed = active.contains(to) && (from == to || moves.contains(from, to));
                // The row is named after the enum keys, for example "Choosing to Dragging", so a
                // failure tells the pair.
                QTest::addRow("%s to %s", names.valueToKey(from), names.valueToKey(to)) << from << to << allowed;
            }
        }
    }

    void transitionTable()
    {
        QFETCH(Phase, from);
        QFETCH(Phase, to);
        QFETCH(bool, allowed);

        CaptureLifecycle lifecycle;
        QObject owner;
        const quint64 generation = beginIn(lifecycle, &owner, from);
        QCOMPARE(lifecycle.phase(), from);

        // Attached after beginIn(), whose own moves would otherwise be counted.
        QSignalSpy changed(&lifecycle, &CaptureLifecycle::changed);
        QCOMPARE(lifecycle.transition(generation, to), allowed);
        QCOMPARE(lifecycle.phase(), allowed ? to : from);
        // Staying in the same phase counts as an allowed move and emits the signal too, while a
        // refused move emits nothing.
        QCOMPARE(changed.count(), allowed ? 1 : 0);
        // A move does not raise the generation, so the number from begin() stays good from phase
        // to phase.
        QCOMPARE(lifecycle.generation(), generation);
    }

    void beginRaisesTheGeneration()
    {
        CaptureLifecycle lifecycle;
        QSignalSpy changed(&lifecycle, &CaptureLifecycle::changed);
        QSignalSpy cancelled(&lifecycle, &CaptureLifecycle::cancellationRequested);

        // Without an owner no capture starts: the phase stays Idle. The generation still rises to
        // 1 and the change is still signalled.
        QCOMPARE(lifecycle.begin(nullptr), 1u);
        QCOMPARE(lifecycle.phase(), CaptureLifecycle::Idle);
        QVERIFY(!lifecycle.isActive());
        QCOMPARE(changed.count(), 1);

        QObject first;
        QCOMPARE(lifecycle.begin(&first), 2u);
        QCOMPARE(lifecycle.phase(), CaptureLifecycle::Choosing);
        QVERIFY(lifecycle.isActive());
        QVERIFY(lifecycle.accepts(2));

        // A new capture over an active one cancels it first: two steps up.
        QObject second;
        // The first capture holds 2. Cancelling it takes 3 and the new one gets 4, so a holder of
        // 2 is refused from here on.
        QCOMPARE(lifecycle.begin(&second), 4u);
        QCOMPARE(cancelled.count(), 1);
        // The signal names the owner of the capture that was cancelled, not of the one that
        // replaces it.
        QCOMPARE(cancelled.first().first().value<QObject*>(), &first);
        QVERIFY(!lifecycle.accepts(2));
        QVERIFY(lifecycle.accepts(4));
    }

    void lateEventsAreRefused()
    {
        CaptureLifecycle lifecycle;
        QObject owner;
        // The same owner starts both captures, so only the generation tells them apart: the first
        // gets 1, the cancel raises it to 2 and the second gets 3.
        const quint64 stale = lifecycle.begin(&owner);
        lifecycle.cancel();
        const quint64 current = lifecycle.begin(&owner);

        QVERIFY(!lifecycle.accepts(stale));
        QVERIFY(!lifecycle.transition(stale, CaptureLifecycle::Dragging));
        // The refused move must leave the newer capture where it was.
        QCOMPARE(lifecycle.phase(), CaptureLifecycle::Choosing);
        QVERIFY(lifecycle.transition(current, CaptureLifecycle::Dragging));
    }

    void endingACapture()
    {
        CaptureLifecycle lifecycle;
        QObject owner;
        QObject stranger;
        const quint64 generation = lifecycle.begin(&owner);
        QSignalSpy changed(&lifecycle, &CaptureLifecycle::changed);
        QSignalSpy cancelled(&lifecycle, &CaptureLifecycle::cancellationRequested);

        // Only the owner that began the capture can complete it; a call from another object
        // returns false and the capture stays open for the owner.
        QVERIFY(!lifecycle.complete(&stranger));
        QVERIFY(lifecycle.complete(&owner));
        QCOMPARE(lifecycle.phase(), CaptureLifecycle::Completed);
        // Completing keeps the generation, unlike cancelling, which raises it.
        QCOMPARE(lifecycle.generation(), generation);
        // A second completion is refused, as the capture has already ended.
        QVERIFY(!lifecycle.complete(&owner));

        // Drops the signals of the completion, so the count below shows only what cancel() does. A
        // finished capture must not turn into a cancelled one.
        changed.clear();
        lifecycle.cancel();
        QCOMPARE(lifecycle.phase(), CaptureLifecycle::Completed);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(cancelled.count(), 0);
        // The generation is still the current one here, so the refusal comes from the ended phase
        // and not from a stale number.
        QVERIFY(!lifecycle.transition(generation, CaptureLifecycle::Committing));
    }

    void cancelHandsOverTheOwner()
    {
        CaptureLifecycle lifecycle;
        QObject owner;
        const quint64 generation = beginIn(lifecycle, &owner, CaptureLifecycle::Countdown);
        QSignalSpy cancelled(&lifecycle, &CaptureLifecycle::cancellationRequested);

        lifecycle.cancel();
        QCOMPARE(lifecycle.phase(), CaptureLifecycle::Canceled);
        // The extra step makes callbacks that still hold the old generation fail accepts().
        QCOMPARE(lifecycle.generation(), generation + 1);
        QVERIFY(!lifecycle.isActive());
        QCOMPARE(cancelled.count(), 1);
        // The owner is passed with the signal, so a receiver learns whose capture ended without
        // asking the lifecycle.
        QCOMPARE(cancelled.first().first().value<QObject*>(), &owner);
    }

    // When the owner is deleted, the capture stops being active without any signal or phase
    // change. Callers therefore have to ask isActive() or accepts(), since phase() alone still
    // reads Choosing.
    void deletedOwnerEndsTheCapture()
    {
        CaptureLifecycle lifecycle;
        auto owner = std::make_unique<QObject>();
        const quint64 generation = lifecycle.begin(owner.get());
        // Attached before the owner is deleted, so a signal sent by the deletion itself would be
        // counted.
        QSignalSpy changed(&lifecycle, &CaptureLifecycle::changed);
        owner.reset();

        QCOMPARE(lifecycle.phase(), CaptureLifecycle::Choosing);
        QVERIFY(!lifecycle.isActive());
        QVERIFY(!lifecycle.accepts(generation));
        QVERIFY(!lifecycle.transition(generation, CaptureLifecycle::Dragging));
        // There is no active capture left to recover, even though the overlay is hidden and
        // nothing is busy.
        QVERIFY(!lifecycle.cancelIfAbandoned(false, false));
        QCOMPARE(changed.count(), 0);
    }

    // Recovery happens only when both flags are false. Either one alone means that the capture is
    // still in use.
    void abandonedCaptureRecovery_data()
    {
        QTest::addColumn<bool>("overlayVisible");
        QTest::addColumn<bool>("captureBusy");
        QTest::addColumn<bool>("recovered");

        QTest::newRow("overlay still shown") << true << false << false;
        QTest::newRow("capture still running") << false << true << false;
        QTest::newRow("both") << true << true << false;
        QTest::newRow("abandoned") << false << false << true;
    }

    void abandonedCaptureRecovery()
    {
        QFETCH(bool, overlayVisible);
        QFETCH(bool, captureBusy);
        QFETCH(bool, recovered);

        CaptureLifecycle lifecycle;
        QObject owner;
        const quint64 generation = beginIn(lifecycle, &owner, CaptureLifecycle::Dragging);
        QSignalSpy cancelled(&lifecycle, &CaptureLifecycle::cancellationRequested);
        // The first begin() of a new lifecycle gives generation 1. The warning shows that number
        // and the phase as they were before the cancel.
        if (recovered)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Recovering abandoned capture phase=Dragging generation=1"));

        QCOMPARE(lifecycle.cancelIfAbandoned(overlayVisible, captureBusy), recovered);
        QCOMPARE(lifecycle.phase(), recovered ? CaptureLifecycle::Canceled : CaptureLifecycle::Dragging);
        QCOMPARE(lifecycle.accepts(generation), !recovered);
        QCOMPARE(cancelled.count(), recovered ? 1 : 0);
        // Recovery reports the owner just as a plain cancel() does.
        if (recovered)
            QCOMPARE(cancelled.first().first().value<QObject*>(), &owner);
    }

    void recoveryNeedsAnActiveCapture()
    {
        CaptureLifecycle lifecycle;
        // Tried in Idle first, and after a completed capture further down. Neither is active, so
        // nothing is recovered and Completed stays as it is.
        QVERIFY(!lifecycle.cancelIfAbandoned(false, false));
        QObject owner;
        lifecycle.begin(&owner);
        lifecycle.complete(&owner);
        QVERIFY(!lifecycle.cancelIfAbandoned(false, false));
        QCOMPARE(lifecycle.phase(), CaptureLifecycle::Completed);
    }

    void spaceChangePolicy_data()
    {
        QTest::addColumn<Phase>("phase");
        QTest::addColumn<QString>("action");
        QTest::addColumn<Phase>("after");
        QTest::addColumn<int>("generationStep");
        QTest::addColumn<bool>("refresh");
        QTest::addColumn<bool>("cancelled");

        // A refresh stays in Choosing but still takes a new generation, so work begun before the
        // space change is refused afterwards.
        QTest::newRow("choosing refreshes") << CaptureLifecycle::Choosing << "refresh" << CaptureLifecycle::Choosing
                                            << 1 << true << false;
        QTest::newRow("dragging cancels") << CaptureLifecycle::Dragging << "cancel" << CaptureLifecycle::Canceled << 1
                                          << false << true;
        QTest::newRow("scrolling cancels") << CaptureLifecycle::Scrolling << "cancel" << CaptureLifecycle::Canceled
                                           << 1 << false << true;
        // The generation stays the same here, so a running countdown or commit can still report
        // back with its number.
        QTest::newRow("countdown continues") << CaptureLifecycle::Countdown << "continue"
                                             << CaptureLifecycle::Countdown << 0 << false << false;
        QTest::newRow("committing continues") << CaptureLifecycle::Committing << "continue"
                                              << CaptureLifecycle::Committing << 0 << false << false;
    }

    void spaceChangePolicy()
    {
        QFETCH(Phase, phase);
        QFETCH(QString, action);
        QFETCH(Phase, after);
        QFETCH(int, generationStep);
        QFETCH(bool, refresh);
        QFETCH(bool, cancelled);

        CaptureLifecycle lifecycle;
        QObject owner;
        const quint64 generation = beginIn(lifecycle, &owner, phase);
        QCOMPARE(lifecycle.phase(), phase);
        QSignalSpy refreshes(&lifecycle, &CaptureLifecycle::refreshRequested);
        QSignalSpy cancels(&lifecycle, &CaptureLifecycle::cancellationRequested);
        const QByteArray phaseName = QMetaEnum::fromType<Phase>().valueToKey(phase);
        // The two-argument arg() fills %1 and %2 in one pass and the second call fills %3. The
        // line carries the generation from before the change, also where the action raises it.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("space-changed action=%1 phase=%2 generation=%3")
                                                                .arg(action, QString::fromLatin1(phaseName))
                                                                .arg(generation)));

        lifecycle.activeSpaceChanged();
        QCOMPARE(lifecycle.phase(), after);
        QCOMPARE(lifecycle.generation(), generation + generationStep);
        QCOMPARE(refreshes.count(), refresh ? 1 : 0);
        if (refresh) {
            // The signal hands out the new generation, which the receiver needs for its later
            // calls.
            QCOMPARE(refreshes.first().first().toULongLong(), generation + 1);
            // Callbacks bound to the generation before the refresh are refused from now on.
            QVERIFY(!lifecycle.accepts(generation));
            QVERIFY(lifecycle.accepts(generation + 1));
        }
        QCOMPARE(cancels.count(), cancelled ? 1 : 0);
    }

    // In Idle the event is logged with the action "ignore" and has no other effect: no signal, and
    // the generation stays at 0.
    void spaceChangeWithoutCaptureIsIgnored()
    {
        CaptureLifecycle lifecycle;
        QSignalSpy changed(&lifecycle, &CaptureLifecycle::changed);
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("space-changed action=ignore phase=Idle generation=0"));
        lifecycle.activeSpaceChanged();
        QCOMPARE(changed.count(), 0);
        QCOMPARE(lifecycle.generation(), 0u);
    }
};

QTEST_MAIN(TestCaptureLifecycle)
#include "tst_capturelifecycle.moc"
