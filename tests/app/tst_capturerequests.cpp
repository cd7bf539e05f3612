/*
 * Checks the handler that CaptureRequests::makeHandler() builds for CaptureInitializer, with the
 * decision replaced by a lambda that appends to m_decided. A call to startCapture() passes mode
 * and source to that handler, which decides at once, waits for the facade's engine-stop future, or
 * lets the request drop. holdTeardown() supplies that future from a promise the tests finish by
 * hand, so they choose the moment at which waiting requests may go on. The later tests cover an
 * initializer without a handler, the mode and stage tags with their signals, and the text for each
 * mode value.
 */
#include "analyticscapturemode.h"
#include "captureinitializer.h"
#include "capturelifecycle.h"
#include "capturerequests.h"
#include "crossplatformmanager.h"
#include "platformcaptureengine.h"
#include "platformhotkeymanager.h"
#include "platformpermissionmanager.h"
#include "platformtextdetector.h"
#include "editortypes.h"

#include <QPromise>
#include <QSignalSpy>
#include <QTest>

#include <optional>

namespace {

// One decided request. Both fields take part in the comparison, so a right mode with a wrong
// source still fails.
struct Request
{
    int mode;
    QString source;
    bool operator==(const Request& other) const { return mode == other.mode && source == other.source; }
};

}

// Lets a Request be a column of a test table and be read back with QFETCH. The macro has to stand
// outside any namespace, after the full type.
Q_DECLARE_METATYPE(Request)

namespace QTest {
// Gives failed comparisons a readable text: mode 1 from the tray prints as (1, tray). Qt Test
// frees the result with delete[], so it has to be a copy made by qstrdup.
template<>
char* toString(const Request& request)
{
    return qstrdup(qPrintable(QStringLiteral("(%1, %2)").arg(request.mode).arg(request.source)));
}
}

// Capture requests on their way to the decision: numbered, held while a capture teardown runs, dropped
// when a newer one came meanwhile.
class TestCaptureRequests : public QObject
{
    Q_OBJECT

private:
    // A teardown of the facade that stays running until finished.
    QPromise<void>& holdTeardown()
    {
        // A std::list does not move its elements when it grows, so a reference returned earlier
        // stays valid when a second teardown is added, as one test below needs.
        m_teardowns.emplace_back();
        QPromise<void>& teardown = m_teardowns.back();
        teardown.start();
        m_facade->setEngineStopFuture(teardown.future());
        return teardown;
    }

    std::unique_ptr<CrossPlatformManager> m_facade;
    std::unique_ptr<CaptureLifecycle> m_lifecycle;
    std::unique_ptr<CaptureInitializer> m_initializer;
    std::list<QPromise<void>> m_teardowns;
    // The requests that reached the decision, in order of arrival.
    QList<Request> m_decided;

private slots:
    void init()
    {
        m_facade = std::make_unique<CrossPlatformManager>(CrossPlatformManager::PlatformObjects{});
        m_lifecycle = std::make_unique<CaptureLifecycle>();
        m_initializer = std::make_unique<CaptureInitializer>();
        m_decided.clear();
        // The handler gets plain pointers to all three objects, so they must exist before this
        // call. cleanup() accordingly destroys the initializer, which was given the handler,
        // before the other two.
        m_initializer->setRequestHandler(CaptureRequests::makeHandler(
            m_facade.get(), m_lifecycle.get(), m_initializer.get(),
            [this](int mode, const QString& source) { m_decided.append({mode, source}); }));
    }

    void cleanup()
    {
        // Tests may have finished their promise already; finishing it again has no effect. This
        // loop ends those still running, so no teardown is left open when the objects go.
        for (QPromise<void>& teardown : m_teardowns)
            teardown.finish();
        m_teardowns.clear();
        m_initializer.reset();
        m_lifecycle.reset();
        m_facade.reset();
    }

    void withoutATeardownTheDecisionRunsBeforeTheRequestReturns()
    {
        m_initializer->startCapture(int(EditorTypes::CaptureMode::Window), QStringLiteral("tray"));
        // Compared with no turn of the event loop in between, which proves that the decision ran
        // inside startCapture().
        QCOMPARE(m_decided, (QList<Request>{{1, QStringLiteral("tray")}}));
    }

    void theShorterOverloadsAskForTheHotkey_data()
    {
        QTest::addColumn<int>("arguments");
        QTest::addColumn<Request>("expected");
        QTest::newRow("none") << 0 << Request{0, QStringLiteral("hotkey")};
        QTest::newRow("mode only") << 1 << Request{3, QStringLiteral("hotkey")};
        QTest::newRow("mode and source") << 2 << Request{8, QStringLiteral("quick_access_panel")};
    }

    // The column picks the overload to call. The last row shows that a source given by the caller
    // is kept and not replaced by the default.
    void theShorterOverloadsAskForTheHotkey()
    {
        QFETCH(int, arguments);
        QFETCH(Request, expected);
        if (arguments == 0)
            m_initializer->startCapture();
        else if (arguments == 1)
            m_initializer->startCapture(3);
        else
            m_initializer->startCapture(8, QStringLiteral("quick_access_panel"));
        QCOMPARE(m_decided, QList<Request>{expected});
    }

    void onlyTheLastRequestOfATeardownGoesOn()
    {
        QPromise<void>& teardown = holdTeardown();
        m_initializer->startCapture(0, QStringLiteral("tray"));
        m_initializer->startCapture(1, QStringLiteral("tray"));
        m_initializer->startCapture(2, QStringLiteral("editor"));
        // Lets the event loop run, so the empty list shows that the requests are held and not just
        // queued for the next turn.
        QTest::qWait(50);
        QVERIFY(m_decided.isEmpty());
        teardown.finish();
        QTRY_COMPARE(m_decided, (QList<Request>{{2, QStringLiteral("editor")}}));
        // The retrying comparison passes as soon as the list matches. This extra wait would catch
        // requests 0 or 1 arriving late, after request 2.
        QTest::qWait(100);
        QCOMPARE(m_decided.size(), 1);
    }

    void aRequestWaitsForATeardownThatStartedWhileItWaited()
    {
        QPromise<void>& first = holdTeardown();
        m_initializer->startCapture(5, QStringLiteral("hotkey"));
        // Installed while the request already waits for the first teardown. When the first one
        // ends, the request has to look again, finds this one running and goes on waiting.
        QPromise<void>& second = holdTeardown();
        first.finish();
        QTest::qWait(100);
        QVERIFY(m_decided.isEmpty());
        second.finish();
        QTRY_COMPARE(m_decided, (QList<Request>{{5, QStringLiteral("hotkey")}}));
    }

    // Passed on at once while a capture is active, and the request that was waiting is then stale.
    void aRequestDuringAnActiveCaptureSupersedesAWaitingOne()
    {
        QPromise<void>& teardown = holdTeardown();
        m_initializer->startCapture(0, QStringLiteral("tray"));
        QObject document;
        m_lifecycle->begin(&document);
        m_initializer->startCapture(6, QStringLiteral("hotkey"));
        // No waiting here either: mode 6 is decided although the teardown still runs. That makes
        // the request for mode 0 outdated, so finishing the teardown below adds nothing and the
        // count stays 1.
        QCOMPARE(m_decided, (QList<Request>{{6, QStringLiteral("hotkey")}}));
        teardown.finish();
        QTest::qWait(100);
        QCOMPARE(m_decided.size(), 1);
    }

    // A request waiting when its context goes never runs.
    void aRequestDiesWithTheInitializer()
    {
        holdTeardown();
        m_initializer->startCapture(0, QStringLiteral("tray"));
        m_initializer.reset();
        // The teardown ends only after the initializer is gone, which is the moment a leftover
        // continuation would run.
        m_teardowns.back().finish();
        QTest::qWait(100);
        QVERIFY(m_decided.isEmpty());
    }

    void withoutAHandlerNothingHappens()
    {
        // Has no request handler, so both calls must simply return.
        CaptureInitializer bare;
        bare.startCapture();
        bare.startCapture(2, QStringLiteral("tray"));
        QVERIFY(m_decided.isEmpty());
    }

    void theTagsAnnounceRealChangesOnly()
    {
        QSignalSpy modes(m_initializer.get(), &CaptureInitializer::captureModeChanged);
        QSignalSpy stages(m_initializer.get(), &CaptureInitializer::captureStageChanged);
        // The tags start out empty, and a null QString equals an empty one, so none of these three
        // calls is a change.
        m_initializer->clearCaptureInfo();
        m_initializer->setCaptureStage(QString());
        m_initializer->setCaptureStage(QLatin1String(""));
        QCOMPARE(modes.count() + stages.count(), 0);

        m_initializer->setCaptureStage(QStringLiteral("countdown"));
        m_initializer->setCaptureStage(QStringLiteral("countdown"));
        m_initializer->setCaptureMode(QStringLiteral("delayed_region"));
        m_initializer->setCaptureMode(QStringLiteral("delayed_region"));
        QCOMPARE(stages.count(), 1);
        QCOMPARE(modes.count(), 1);

        // Through the property, as the overlay writes it.
        QVERIFY(m_initializer->setProperty("captureStage", QStringLiteral("scrolling")));
        QCOMPARE(stages.count(), 2);
        // Clearing announces each tag once. The stage has then gone through countdown, scrolling
        // and empty, three signals, and the mode through delayed_region and empty, two.
        m_initializer->clearCaptureInfo();
        QCOMPARE(modes.count(), 2);
        QCOMPARE(stages.count(), 3);
        QCOMPARE(modes.last().first().toString(), QString());
        QCOMPARE(stages.last().first().toString(), QString());
    }

    void modeValues_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("value");
        QTest::newRow("region") << 0 << "region";
        QTest::newRow("composite") << 3 << "composite";
        QTest::newRow("scrolling") << 8 << "scrolling_region";
        QTest::newRow("scan codes") << 10 << "scan_codes";
        // Mode 9 lies between known values and still has no text of its own here, while 11 and -1
        // lie outside the known range. All three must give the same fallback.
        QTest::newRow("frozen") << 9 << "unknown";
        QTest::newRow("past the end") << 11 << "unknown";
        QTest::newRow("negative") << -1 << "unknown";
    }

    // The plain mapping; only the start of a capture names a frozen region.
    void modeValues()
    {
        QFETCH(int, mode);
        QFETCH(QString, value);
        QCOMPARE(AnalyticsCaptureMode::text(EditorTypes::CaptureMode(mode), QString()), value);
    }
};

// Only a core application is needed: the tests use its event loop for waits and futures, but no
// window.
QTEST_GUILESS_MAIN(TestCaptureRequests)
#include "tst_capturerequests.moc"
