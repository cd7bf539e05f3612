/*
 * Exercises freezing and unfreezing a live capture, opening already frozen, and restarting after a
 * workspace switch. Each test drives a CaptureModel through a LiveSession, whose engine counts
 * grabs and can hold or fail them, and whose image provider serves the snapshot under the id
 * "frozen". freeze() is asynchronous: freezePending() holds until the attempt ends, and on success
 * frozen() and a numbered URL follow. Tests that need a working area grab call
 * useScriptedAreaGrabs() before they freeze.
 */
#include "capturetestsetup.h"
#include "livesession.h"
#include "screenlikeimage.h"
#include "settingsmanager.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

// Runs on two offscreen screens: "built-in" at (0, 0) 1512x982 and "external" at (1512, 0) 1920x1080.
namespace {

// A frozen frame is encoded and written by the frame store's workers, slow on a loaded machine.
constexpr int kFrameWriteMs = 20000;

// Asks the provider for the snapshot and keeps just the size it reports through the pointer; the
// returned image is dropped.
QSize frozenSize(LiveSession& session)
{
    QSize size;
    session.provider.requestImage(QStringLiteral("frozen"), &size, QSize());
    return size;
}

bool frameFileExists(const QString& folder, int diskIndex)
{
    return QFile::exists(folder + QStringLiteral("/%1.webp").arg(diskIndex));
}

// Lets a freeze grab that is already under way finish and hand its result back.
void settleFreezeGrab()
{
    // Finishing the pool's work is not enough: a result handed over by a queued call reaches the
    // model once the event loop has run.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

}

class TestCaptureFreeze : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(prepareCaptureTests(m_home));
    }

    void cleanup() { QVERIFY(waitForCaptureWork()); }

    // Runs before each test and data row. The x position 2000 lies on the external screen, which
    // begins at 1512, and the shadow setting is put back because freezeGrabFallbacks changes it.
    void init()
    {
        QCursor::setPos(2000, 500);
        SettingsManager::instance()->setIncludeWindowShadows(true);
    }

    void freezeAndUnfreezeDuringACapture()
    {
        LiveSession session;
        CaptureModel& model = *session.model;
        session.useScriptedAreaGrabs();
        QVERIFY(session.startAndWaitUntilReady());
        QCOMPARE(model.frozenFrameUrl(), QString());

        model.freeze();
        QVERIFY(model.freezePending());
        // A second call while the first is pending starts nothing, as the single area grab counted
        // below confirms.
        model.freeze();
        QTRY_VERIFY(model.frozen());
        QVERIFY(!model.freezePending());
        QCOMPARE(session.engine->areaGrabs(), 1);
        QCOMPARE(model.frozenFrameUrl(), QStringLiteral("image://capture/frozen?1"));
        QCOMPARE(frozenSize(session), LiveSession::kAreaSize);
        QTRY_VERIFY_WITH_TIMEOUT(frameFileExists(session.framesFolder(), CaptureModel::kFrozenDiskIndexBase), kFrameWriteMs);

        // Frozen, the thread grabs nothing more.
        const int grabs = session.engine->frameGrabs();
        QTest::qWait(200);
        // One extra grab is allowed, since one may have been under way when the count was read.
        QVERIFY(session.engine->frameGrabs() <= grabs + 1);

        model.unfreeze();
        QVERIFY(!model.frozen());
        QCOMPARE(model.frozenFrameUrl(), QString());
        QVERIFY(!session.provider.hasScreenshot(QStringLiteral("frozen")));
        // Waiting for more than grabs + 1 goes past that allowance, so it proves that live
        // grabbing has resumed.
        QTRY_VERIFY(session.engine->frameGrabs() > grabs + 1);

        // The next snapshot gets the next number and a new URL.
        model.freeze();
        QTRY_VERIFY(model.frozen());
        QCOMPARE(model.frozenFrameUrl(), QStringLiteral("image://capture/frozen?2"));
        QTRY_VERIFY_WITH_TIMEOUT(frameFileExists(session.framesFolder(), CaptureModel::kFrozenDiskIndexBase + 1), kFrameWriteMs);
    }

    // The rows trace the order of attempts. With shadows it is area composite, engine screenshot,
    // plain area grab; without them the composite is skipped. Failed area grabs count too, so the
    // last row expects 2: the composite and the plain grab. The snapshot size tells an area grab
    // from an engine screenshot.
    void freezeGrabFallbacks_data()
    {
        QTest::addColumn<bool>("shadows");
        QTest::addColumn<bool>("areaWorks");
        QTest::addColumn<bool>("screenshotWorks");
        QTest::addColumn<QSize>("snapshot");
        QTest::addColumn<int>("areaGrabs");

        QTest::newRow("composite with shadows") << true << true << true << LiveSession::kAreaSize << 1;
        QTest::newRow("engine screenshot when the composite fails")
            << true << false << true << LiveSession::kFrameSize << 1;
        QTest::newRow("engine screenshot without shadows") << false << true << true << LiveSession::kFrameSize << 0;
        QTest::newRow("plain area grab last") << false << true << false << LiveSession::kAreaSize << 1;
        QTest::newRow("nothing to freeze") << true << false << false << QSize() << 2;
    }

    void freezeGrabFallbacks()
    {
        QFETCH(bool, shadows);
        QFETCH(bool, areaWorks);
        QFETCH(bool, screenshotWorks);
        QFETCH(QSize, snapshot);
        QFETCH(int, areaGrabs);

        LiveSession session;
        CaptureModel& model = *session.model;
        // Changed after the model exists and still honoured: the row that falls to the engine
        // screenshot without shadows expects no area grab.
        SettingsManager::instance()->setIncludeWindowShadows(shadows);
        if (areaWorks)
            session.useScriptedAreaGrabs();
        QVERIFY(session.startAndWaitUntilReady());
        // Set once the session is ready, so the failures hit the freeze and not the start.
        if (!screenshotWorks)
            session.engine->setFailingGrabs(1000000);

        model.freeze();
        // Waits for the attempt to end instead of for frozen(), which stays false when nothing
        // could be grabbed.
        QTRY_VERIFY(!model.freezePending());
        QCOMPARE(model.frozen(), snapshot.isValid());
        QCOMPARE(session.engine->areaGrabs(), areaGrabs);
        if (snapshot.isValid()) {
            QCOMPARE(frozenSize(session), snapshot);
        } else {
            // Staying live: the thread grabs again.
            const int grabs = session.engine->frameGrabs();
            QTRY_VERIFY(session.engine->frameGrabs() > grabs);
        }
    }

    void unfreezeAbandonsTheRunningGrab()
    {
        LiveSession session;
        CaptureModel& model = *session.model;
        session.useScriptedAreaGrabs();
        QVERIFY(session.startAndWaitUntilReady());
        session.engine->holdGrabs();
        model.freeze();
        QVERIFY(model.freezePending());

        model.unfreeze();
        QVERIFY(!model.freezePending());
        session.engine->allowGrabs();
        // Without this, the checks below could pass just because the late result had not arrived
        // yet.
        settleFreezeGrab();
        QVERIFY(!model.frozen());
        QVERIFY(!session.provider.hasScreenshot(QStringLiteral("frozen")));
        const int grabs = session.engine->frameGrabs();
        QTRY_VERIFY(session.engine->frameGrabs() > grabs);
    }

    void freezeWaitsForTheFirstFrame()
    {
        LiveSession session;
        CaptureModel& model = *session.model;
        session.useScriptedAreaGrabs();
        session.engine->holdGrabs();
        // With a live preview the session is ready only once a grab succeeded.
        model.startAsyncCapture(true, true);
        QVERIFY(!model.framesReady());
        // Before the first frame a freeze request is dropped, not remembered: nothing is pending
        // and no area grab is made.
        model.freeze();
        QVERIFY(!model.freezePending());
        QCOMPARE(session.engine->areaGrabs(), 0);
        session.engine->allowGrabs();
    }

    void freezeOnOpen_data()
    {
        QTest::addColumn<bool>("persist");
        QTest::newRow("with its frame file") << true;
        QTest::newRow("in memory only") << false;
    }

    void freezeOnOpen()
    {
        QFETCH(bool, persist);

        LiveSession session;
        CaptureModel& model = *session.model;
        session.useScriptedAreaGrabs();
        // This call is synchronous, so the snapshot is there as soon as it returns. While one
        // exists, a further call returns false and the URL keeps its number 1.
        QVERIFY(model.freezeOnOpen(persist));
        QVERIFY(model.frozen());
        QCOMPARE(frozenSize(session), LiveSession::kAreaSize);
        QCOMPARE(model.frozenFrameUrl(), QStringLiteral("image://capture/frozen?1"));
        QVERIFY(!model.freezeOnOpen(persist));

        // The session that follows keeps the snapshot and does not grab over it.
        model.startAsyncCapture();
        QTRY_VERIFY(model.framesReady());
        QVERIFY(model.frozen());
        QCOMPARE(model.frozenFrameUrl(), QStringLiteral("image://capture/frozen?1"));
        QVERIFY(!model.freezeOnOpen(persist));

        // One row checks that the file is absent, which proves something only after pending writes
        // are done.
        QVERIFY(CaptureModel::waitForBackgroundWork());
        QCOMPARE(frameFileExists(session.framesFolder(), CaptureModel::kFrozenDiskIndexBase), persist);

        // It was taken on the screen under the mouse: a selection there is cut relative to it.
        FrameData snapshot;
        snapshot.size = LiveSession::kAreaSize;
        snapshot.diskIndex = CaptureModel::kFrozenDiskIndexBase;
        // The external screen starts at x 1512, so the selection's x becomes 1600 - 1512 = 88,
        // while y stays 100 because that screen starts at 0. The mask is not multiplied by the
        // scale factor of 2.
        model.setSelection(1600, 100, 200, 150);
        model.setMultiFrameCapture({snapshot});
        QCOMPARE(model.selectionMask(), QRect(88, 100, 200, 150));
        QCOMPARE(model.captureScaleFactor(), 2.0);
    }

    void freezeOnOpenFailureOpensLive()
    {
        LiveSession session;
        // No scripted area grabs are set up here, so the grab fails. The expected warning has to
        // be registered before the call.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("freezeOnOpen\\(\\): screen grab failed"));
        QVERIFY(!session.model->freezeOnOpen(true));
        QVERIFY(!session.model->frozen());
        QCOMPARE(session.model->frozenFrameUrl(), QString());
    }

    void spaceChangeWhileLive()
    {
        LiveSession session;
        CaptureModel& model = *session.model;
        QVERIFY(session.startAndWaitUntilReady());
        const QString oldFolder = session.framesFolder();

        model.refreshForActiveSpace();
        QTRY_VERIFY(model.isCapturing());
        QCOMPARE(session.engine->cacheInvalidations(), 1);
        QVERIFY(!model.spaceRefreshPending());
        QTRY_VERIFY(model.framesReady());
        QVERIFY(!model.frozen());
        QCOMPARE(session.engine->areaGrabs(), 0);
        QVERIFY(session.framesFolder() != oldFolder);
        QCOMPARE(session.engine->stopCount(), 1);
    }

    void spaceChangeWhileFrozenFreezesAgain()
    {
        LiveSession session;
        CaptureModel& model = *session.model;
        session.useScriptedAreaGrabs();
        QVERIFY(session.startAndWaitUntilReady(true));
        model.freeze();
        QTRY_VERIFY(model.frozen());

        // Holding the grabs keeps the restarted session from its first frame, so the state between
        // the old snapshot and the new one can be checked.
        session.engine->holdGrabs();
        QSignalSpy errors(&model, &CaptureModel::errorOccurred);
        model.refreshForActiveSpace(true, true);
        QVERIFY(!model.frozen());
        QVERIFY(model.spaceRefreshPending());
        QVERIFY(!model.framesReady());
        // Unfreezing in between does not call off the refresh; the model still ends up frozen,
        // with snapshot 2.
        model.unfreeze();
        QVERIFY(model.spaceRefreshPending());

        session.engine->allowGrabs();
        QTRY_VERIFY(model.frozen());
        QVERIFY(!model.spaceRefreshPending());
        QVERIFY(model.framesReady());
        QCOMPARE(model.frozenFrameUrl(), QStringLiteral("image://capture/frozen?2"));
        QCOMPARE(errors.count(), 0);
    }

    void failedRefreezeIsReported()
    {
        LiveSession session;
        CaptureModel& model = *session.model;
        session.useScriptedAreaGrabs();
        QVERIFY(session.startAndWaitUntilReady());
        model.freeze();
        QTRY_VERIFY(model.frozen());

        // Without previews the restarted session is ready at once, so the re-freeze runs and finds nothing.
        session.failEveryGrab();
        QSignalSpy errors(&model, &CaptureModel::errorOccurred);
        model.refreshForActiveSpace(false, true);
        QTRY_COMPARE(errors.count(), 1);
        QCOMPARE(errors.first().first().toString(), QStringLiteral("Failed to refresh frozen capture after a workspace switch"));
    }

    // In both rows every grab fails after the switch. The state before it decides the message: the
    // refresh timeout if a snapshot was to be replaced, otherwise the session's own report that no
    // frame came.
    void refreshWatchdog_data()
    {
        QTest::addColumn<bool>("frozenBefore");
        QTest::addColumn<QString>("error");

        QTest::newRow("refreezing") << true << QStringLiteral("Timed out refreshing capture after a workspace switch");
        QTest::newRow("live") << false << QStringLiteral("Screen capture failed: no frame could be grabbed from the screen");
    }

    // A restarted live-preview session that never gets its first frame is reported once, within the bound.
    void refreshWatchdog()
    {
        QFETCH(bool, frozenBefore);
        QFETCH(QString, error);

        LiveSession session;
        CaptureModel& model = *session.model;
        session.useScriptedAreaGrabs();
        QVERIFY(session.startAndWaitUntilReady(true));
        if (frozenBefore) {
            model.freeze();
            QTRY_VERIFY(model.frozen());
        }

        session.failEveryGrab();
        QSignalSpy errors(&model, &CaptureModel::errorOccurred);
        model.refreshForActiveSpace(true, true);
        // The error may come from the refresh timeout itself, so the wait runs three seconds past
        // that limit.
        QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, CaptureModel::kSpaceRefreshTimeoutMs + 3000);
        QCOMPARE(errors.first().first().toString(), error);
        // Leaves time for a second report, which would show up here if the session and the timeout
        // both raised an error.
        QTest::qWait(500);
        QCOMPARE(errors.count(), 1);
    }

private:
    QTemporaryDir m_home;
};

QTEST_MAIN(TestCaptureFreeze)
#include "tst_capturefreeze.moc"
