/*
 * Drives a fresh HotkeyRegistrationStatus in each case and checks both what it answers and how
 * often it signals. Attempts and label lists go in through recordResult and publishIssues, and a
 * QSignalSpy connected beforehand counts the emissions. The retry test has to let the event loop
 * turn, because its signal comes after the call has returned; the other tests read their counts
 * straight after the calls.
 */
#include "hotkeyregistrationstatus.h"

#include <QSignalSpy>
#include <QTest>

// The failed set and the published issue list the tray menu and the settings window read.
class TestHotkeyRegistrationStatus : public QObject
{
    Q_OBJECT

private slots:
    // An id counts as failed only when its last attempt was enabled and refused, so a gated-off
    // hotkey reads as registered. A signal is due only when that answer flips: refused twice gives
    // 0, refused and then registered gives 1.
    void recordResultFollowsTheLastAttempt_data()
    {
        QTest::addColumn<bool>("failedBefore");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("registered");
        QTest::addColumn<bool>("registeredAfter");
        QTest::addColumn<int>("emissions");
        QTest::newRow("enabled and refused") << false << true << false << false << 1;
        QTest::newRow("enabled and registered") << false << true << true << true << 0;
        QTest::newRow("gated off") << false << false << false << true << 0;
        QTest::newRow("failed, refused again") << true << true << false << false << 0;
        QTest::newRow("failed, then registered") << true << true << true << true << 1;
        QTest::newRow("failed, then gated off or cleared") << true << false << false << true << 1;
    }

    void recordResultFollowsTheLastAttempt()
    {
        QFETCH(bool, failedBefore);
        QFETCH(bool, enabled);
        QFETCH(bool, registered);
        QFETCH(bool, registeredAfter);
        QFETCH(int, emissions);
        HotkeyRegistrationStatus status;
        if (failedBefore)
            status.recordResult(QStringLiteral("screenCapture"), true, false);
        // Connected after the preparing refusal, so that the signal of that first change stays out
        // of the count.
        QSignalSpy changed(&status, &HotkeyRegistrationStatus::registrationChanged);
        status.recordResult(QStringLiteral("screenCapture"), enabled, registered);
        QCOMPARE(status.isRegistered(QStringLiteral("screenCapture")), registeredAfter);
        QCOMPARE(changed.count(), emissions);
        if (emissions == 1)
            QCOMPARE(changed.first(), (QVariantList{QStringLiteral("screenCapture"), registeredAfter}));
        // Other ids are untouched.
        QVERIFY(status.isRegistered(QStringLiteral("windowCapture")));
    }

    void retriesInOneTurnAreOne()
    {
        HotkeyRegistrationStatus status;
        QSignalSpy retries(&status, &HotkeyRegistrationStatus::retryRequested);
        for (int i = 0; i < 3; ++i)
            status.retryFailedRegistrations();
        // Nothing may be emitted inside the call itself; the delay is what lets three calls merge
        // into one request.
        QCOMPARE(retries.count(), 0);
        QVERIFY(retries.wait(1000));
        // wait() returns at the first emission, so the loop turns a little longer to catch a
        // surplus one.
        QTest::qWait(20);
        QCOMPARE(retries.count(), 1);
        // A later turn asks again.
        status.retryFailedRegistrations();
        QVERIFY(retries.wait(1000));
        QCOMPARE(retries.count(), 2);
    }

    // A new object counts as having published an empty list: "nothing ever" expects 0 signals,
    // while "last issue gone" expects 2, one for the two labels and one for the empty list.
    void issuesArePublishedOnChangeOnly_data()
    {
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QStringList>("second");
        QTest::addColumn<int>("emissions");
        QTest::newRow("same list") << QStringList{"Screen capture"} << QStringList{"Screen capture"} << 1;
        QTest::newRow("another list") << QStringList{"Screen capture"} << QStringList{"Window capture"} << 2;
        QTest::newRow("last issue gone") << QStringList{"Screen capture", "Window capture"} << QStringList{} << 2;
        QTest::newRow("nothing ever") << QStringList{} << QStringList{} << 0;
    }

    void issuesArePublishedOnChangeOnly()
    {
        QFETCH(QStringList, first);
        QFETCH(QStringList, second);
        QFETCH(int, emissions);
        HotkeyRegistrationStatus status;
        QSignalSpy issues(&status, &HotkeyRegistrationStatus::issuesChanged);
        status.publishIssues(first);
        status.publishIssues(second);
        QCOMPARE(issues.count(), emissions);
        // Count and labels follow the second list alone, also when publishing it emitted nothing.
        QCOMPARE(status.issueCount(), second.size());
        QCOMPARE(status.issueLabels(), second.join(QStringLiteral(", ")));
    }
};

// A core application is enough: it supplies the event loop that the retry test waits on.
QTEST_GUILESS_MAIN(TestHotkeyRegistrationStatus)

#include "tst_hotkeyregistrationstatus.moc"
