/*
 * Drives an X11CaptureMouse lease through refusal, acquisition, renewal, release and destruction,
 * with callbacks standing in for the X server. A test sets the status the next call will return,
 * calls the lease, then compares the call counters with what isOwned() and isHealthy() report.
 * Where a fake is used it is declared before the lease, so the lease is destroyed while the
 * callbacks still have an object to point at.
 */
#include "x11/x11capturemouse.h"

#include <QRegularExpression>
#include <QTest>

#include <atomic>

namespace {

// The window system as the lease sees it: counts the calls, which run on the lease's own thread,
// and answers with the statuses a test sets.
struct FakeWindowSystem
{
    // The callbacks capture this, so the fake has to stay in place and outlive the lease built
    // from the result.
    X11CaptureMouseApi api(int leaseMs)
    {
        X11CaptureMouseApi result;
        // Reads the member at call time. It is a plain pointer, unlike the atomics, so a test
        // changes it before it builds the lease.
        result.mainConnection = [this] { return connection; };
        result.grabPointer = [this](xcb_connection_t*, quint32 window) {
            ++grabs;
            grabbedWindow = window;
            // load() makes the lambda return an int; returning the atomic itself would not
            // compile, as atomics cannot be copied.
            return grabStatus.load();
        };
        result.ungrabPointer = [this](xcb_connection_t*) {
            ++ungrabs;
            return ungrabError.load();
        };
        result.leaseMs = leaseMs;
        return result;
    }

    int fakeConnection = 0;
    // A non-null handle made from the address of an int; the callbacks here never dereference it.
    xcb_connection_t* connection = reinterpret_cast<xcb_connection_t*>(&fakeConnection);
    std::atomic_int grabs = 0;
    std::atomic_int ungrabs = 0;
    std::atomic<quint32> grabbedWindow = 0;
    std::atomic_int grabStatus = 0;
    std::atomic_int ungrabError = 0;
};

// No renewal fires within a test with this period.
constexpr int kNoRenewalMs = 3600 * 1000;

}

class TestX11CaptureMouse : public QObject
{
    Q_OBJECT

private slots:
    void acquireIsRefused_data()
    {
        QTest::addColumn<quint32>("window");
        QTest::addColumn<bool>("hasConnection");
        QTest::addColumn<int>("grabStatus");
        // Tells refusals made before any request (0 calls) from those the window system answered
        // (1 call).
        QTest::addColumn<int>("grabCalls");
        QTest::addColumn<QString>("warning");

        QTest::newRow("no window") << quint32(0) << true << 0 << 0 << QString();
        QTest::newRow("no connection") << quint32(42) << false << 0 << 0 << QString();
        // Status 1 is refused silently, while 3 and -1 below must also log a warning with the
        // number.
        QTest::newRow("another client holds the pointer") << quint32(42) << true << 1 << 1 << QString();
        QTest::newRow("window not viewable") << quint32(42) << true << 3 << 1
                                             << QStringLiteral("Capture input acquisition failed (3)");
        QTest::newRow("request failed") << quint32(42) << true << -1 << 1
                                        << QStringLiteral("Capture input acquisition failed (-1)");
    }

    void acquireIsRefused()
    {
        QFETCH(quint32, window);
        QFETCH(bool, hasConnection);
        QFETCH(int, grabStatus);
        QFETCH(int, grabCalls);
        QFETCH(QString, warning);

        FakeWindowSystem fake;
        fake.grabStatus = grabStatus;
        if (!hasConnection)
            fake.connection = nullptr;
        // Installed before acquire(): with no text expected any warning fails the test, otherwise
        // the test fails if the warning does not arrive.
        if (warning.isEmpty())
            QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        else
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));

        X11CaptureMouse lease(fake.api(kNoRenewalMs));
        QVERIFY(!lease.acquire(window));
        QCOMPARE(fake.grabs.load(), grabCalls);
        QVERIFY(!lease.isOwned());
        QVERIFY(!lease.isHealthy());
        // Releasing a lease that holds nothing succeeds without an ungrab call.
        QVERIFY(lease.release());
        QCOMPARE(fake.ungrabs.load(), 0);
    }

    void disabledLeaseNeverAcquires()
    {
        X11CaptureMouse lease{X11CaptureMouseApi()};
        QVERIFY(!lease.acquire(42));
        QVERIFY(!lease.isOwned());
        QVERIFY(lease.release());
    }

    void heldLeaseMovesButIsNotTakenTwice()
    {
        FakeWindowSystem fake;
        X11CaptureMouse lease(fake.api(kNoRenewalMs));
        QVERIFY(lease.acquire(42));
        QVERIFY(lease.isOwned());
        QVERIFY(lease.isHealthy());
        QCOMPARE(fake.grabs.load(), 1);

        QVERIFY(lease.acquire(42));
        QCOMPARE(fake.grabs.load(), 1);

        // A new window is grabbed directly, without a release first: the count goes from 1 to 2.
        QVERIFY(lease.acquire(43));
        QCOMPARE(fake.grabs.load(), 2);
        QCOMPARE(fake.grabbedWindow.load(), quint32(43));
        QVERIFY(lease.isHealthy());
    }

    void renewalKeepsTheGrabAndNoticesItsLoss()
    {
        FakeWindowSystem fake;
        X11CaptureMouse lease(fake.api(5));
        QVERIFY(lease.acquire(42));
        // One grab comes from acquire(), so three mean at least two renewals.
        QTRY_VERIFY(fake.grabs >= 3);
        QVERIFY(lease.isHealthy());

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Could not renew capture input ownership")));
        fake.grabStatus = 3;
        QTRY_VERIFY(!lease.isHealthy());
        // A failed renewal clears health but not ownership.
        QVERIFY(lease.isOwned());
        const int grabsAfterLoss = fake.grabs;

        // A lapsed lease takes the pointer again instead of trusting the old grab.
        fake.grabStatus = 0;
        QVERIFY(lease.acquire(42));
        // Compared with > because renewals every 5 ms may add grabs of their own.
        QVERIFY(fake.grabs > grabsAfterLoss);
        QVERIFY(lease.isHealthy());
    }

    void releaseGivesThePointerBack()
    {
        FakeWindowSystem fake;
        X11CaptureMouse lease(fake.api(kNoRenewalMs));
        QVERIFY(lease.acquire(42));

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Could not release capture input ownership \\(8\\)")));
        fake.ungrabError = 8;
        // A failed ungrab leaves the lease owned but unhealthy, so release() can be called again.
        QVERIFY(!lease.release());
        QVERIFY(lease.isOwned());
        QVERIFY(!lease.isHealthy());

        fake.ungrabError = 0;
        QVERIFY(lease.release());
        QVERIFY(!lease.isOwned());
        QCOMPARE(fake.ungrabs.load(), 2);

        // The count stays at 2, one failed and one successful ungrab, because nothing is held any
        // more.
        QVERIFY(lease.release());
        QCOMPARE(fake.ungrabs.load(), 2);
    }

    void destroyingAHeldLeaseReleasesIt()
    {
        FakeWindowSystem fake;
        {
            // The inner scope ends the lease before the fake, so the counter can still be read
            // afterwards.
            X11CaptureMouse lease(fake.api(5));
            QVERIFY(lease.acquire(42));
        }
        QCOMPARE(fake.ungrabs.load(), 1);
    }
};

QTEST_GUILESS_MAIN(TestX11CaptureMouse)
#include "tst_x11capturemouse.moc"
