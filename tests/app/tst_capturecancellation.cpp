/*
 * Drives a capture into a chosen phase, ends or replaces it there, and checks what is left: the
 * Escape key, the windows, the documents, the logged events and the scroll session. Each test
 * builds its own CaptureFlowFixture, starts a session through the initializer or directly on the
 * lifecycle, and moves it on with moveTo() instead of a real drag. Sessions are told apart by
 * owner and generation, so several tests replace the owner and then deliver something that belongs
 * to the earlier one.
 */
#include "captureflowtestsupport.h"
#include "captureescapehotkey.h"
#include "globalhotkey.h"
#include "x11testsupport.h"
#include "xdotool.h"

#include <QProcess>
#include <QSignalSpy>

namespace {

// Moves the capture under way from Choosing to the phase.
bool moveTo(CaptureLifecycle& lifecycle, CaptureLifecycle::Phase phase)
{
    const qulonglong generation = lifecycle.generation();
    // Countdown is asked for directly, Scrolling only by way of Dragging: moveTo(Scrolling) makes
    // two transitions, moveTo(Countdown) one. A refused first step returns false before the second
    // is tried.
    if (phase == CaptureLifecycle::Scrolling && !lifecycle.transition(generation, CaptureLifecycle::Dragging))
        return false;
    return lifecycle.transition(generation, phase);
}

}

// What the shell does around a cancelled capture, on Xvfb: the countdown's Escape as a real passive
// grab, model errors, and the hand-off of a scrolling capture.
class TestCaptureCancellation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A failure here returns before the save directory is set, and Qt Test then runs none of
        // the test functions.
        QVERIFY(useDocumentTestFolders(m_config));
        SettingsManager::instance()->setSaveDirectory(m_config.filePath(QStringLiteral("captures")));
    }

    // Escape is the program's only while the overlay lets the pointer through (a countdown, a scrolling
    // capture), and then it cancels the capture, as the scrolling capture's Cancel button does.
    void escapeCancelsWhileThePointerPassesThrough_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("phase");
        QTest::addColumn<QString>("stage");
        QTest::addColumn<QString>("modeName");
        QTest::newRow("a countdown") << 5 << int(CaptureLifecycle::Countdown) << "countdown" << "delayed_region";
        QTest::newRow("a scrolling capture") << 8 << int(CaptureLifecycle::Scrolling) << "scrolling" << "scrolling_region";
    }

    // Probes the key from outside: a second X client tries to grab Escape, and a null process
    // means that it was refused. Only the middle one of the three probes should be.
    void escapeCancelsWhileThePointerPassesThrough()
    {
        QFETCH(int, mode);
        QFETCH(int, phase);
        QFETCH(QString, stage);
        QFETCH(QString, modeName);
        CaptureFlowFixture flow;
        installCaptureEscapeHotkey(&flow.lifecycle);
        flow.initializer.startCapture(mode, QStringLiteral("hotkey"));
        QVERIFY(flow.lifecycle.isActive());
        QPointer<Document> document = flow.owner();

        std::unique_ptr<QProcess> rival = X11TestSupport::startEscapeGrabbingClient();
        QVERIFY2(rival != nullptr, "Escape is free while the region is chosen");
        // X lets one client at a time hold a passive grab of a key, so the rival must let go
        // before the countdown or scrolling phase asks for it.
        X11TestSupport::stopGrabbingClient(rival);

        QVERIFY(moveTo(flow.lifecycle, CaptureLifecycle::Phase(phase)));
        // No drag has set the stage, so it is set by hand; the event below must carry it. For mode
        // 8 that is scrolling_region with stage scrolling, once and with no other field.
        flow.initializer.setCaptureStage(stage);
        QTRY_VERIFY(flow.lifecycle.findChild<GlobalHotkey*>() && flow.lifecycle.findChild<GlobalHotkey*>()->isRegistered());
        rival = X11TestSupport::startEscapeGrabbingClient();
        QVERIFY2(rival == nullptr, "Escape is the program's while the pointer passes through");

        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
        QTRY_COMPARE(flow.lifecycle.phase(), CaptureLifecycle::Canceled);
        QCOMPARE(flow.events(QStringLiteral("capture_cancelled")),
                 (QList<QVariantMap>{{{QStringLiteral("mode"), modeName}, {QStringLiteral("stage"), stage}}}));
        QCOMPARE(flow.initializer.captureMode(), QString());
        QTRY_VERIFY(document.isNull());
        // Each poll starts a new client until one gets the key; a refused try leaves rival null,
        // so only the last needs stopping.
        QTRY_VERIFY((rival = X11TestSupport::startEscapeGrabbingClient()) != nullptr);
        X11TestSupport::stopGrabbingClient(rival);
    }

    // The phase that ends the countdown gives the key back.
    void leavingTheCountdownReleasesEscape()
    {
        CaptureFlowFixture flow;
        installCaptureEscapeHotkey(&flow.lifecycle);
        flow.initializer.startCapture(5, QStringLiteral("hotkey"));
        QVERIFY(moveTo(flow.lifecycle, CaptureLifecycle::Countdown));
        std::unique_ptr<QProcess> rival = X11TestSupport::startEscapeGrabbingClient();
        QVERIFY(rival == nullptr);
        // Committing ends the countdown without a cancel, so the release tested here comes from
        // the phase change alone.
        QVERIFY(flow.lifecycle.transition(flow.lifecycle.generation(), CaptureLifecycle::Committing));
        QTRY_VERIFY((rival = X11TestSupport::startEscapeGrabbingClient()) != nullptr);
        X11TestSupport::stopGrabbingClient(rival);
        flow.lifecycle.cancel();
    }

    // The hotkey of an earlier countdown that still fires after a new session began does nothing.
    void aLateActivationOfAnOlderCountdownDoesNothing()
    {
        CaptureFlowFixture flow;
        installCaptureEscapeHotkey(&flow.lifecycle);
        // Declared after the fixture, the owners are destroyed before it, so the test cancels the
        // session while they still live.
        QObject first;
        QObject second;
        flow.lifecycle.begin(&first);
        QVERIFY(moveTo(flow.lifecycle, CaptureLifecycle::Countdown));
        QPointer<GlobalHotkey> older = flow.lifecycle.findChild<GlobalHotkey*>();
        QVERIFY(older);
        flow.lifecycle.begin(&second);
        QVERIFY(moveTo(flow.lifecycle, CaptureLifecycle::Countdown));
        // The older hotkey must still exist for the late activation to mean anything. Nothing
        // since the second begin() runs the event loop, where a deferred deletion would take
        // place.
        QVERIFY(older);
        emit older->activated();
        QCOMPARE(flow.lifecycle.phase(), CaptureLifecycle::Countdown);
        QCOMPARE(flow.lifecycle.owner(), &second);
        flow.lifecycle.cancel();
    }

    // Whatever owns the capture, the cursor, the event, the scroll session and the windows are seen to;
    // only a document is closed.
    void aCancellationWithoutADocumentClosesNothing()
    {
        CaptureFlowFixture flow;
        QPointer<Document> bystander = flow.documents.documents.createDocument();
        QObject owner;
        flow.lifecycle.begin(&owner);
        // No capture was started through the initializer, so the windows are shown by hand;
        // otherwise the checks that they are hidden would prove nothing.
        flow.overlay()->show();
        flow.hud()->show();
        flow.lifecycle.cancel();
        QCOMPARE(flow.events(QStringLiteral("capture_cancelled")), QList<QVariantMap>{QVariantMap()});
        QVERIFY(!flow.overlay()->isVisible());
        QVERIFY(!flow.hud()->isVisible());
        // Runs pending deletions first: a document closed by mistake could otherwise still look
        // alive.
        ShellFixture::flushDeletes();
        QVERIFY(bystander);
        QCOMPARE(flow.documents.documents.documents().size(), 1);
    }

    // A model error cancels the capture only while its document still owns it, and then tells the windows
    // it hid that it has ended.
    void aModelErrorCancelsItsOwnCaptureOnly_data()
    {
        QTest::addColumn<bool>("stillOwner");
        QTest::newRow("owner") << true;
        QTest::newRow("replaced") << false;
    }

    void aModelErrorCancelsItsOwnCaptureOnly()
    {
        QFETCH(bool, stillOwner);
        CaptureFlowFixture flow;
        flow.initializer.startCapture(0, QStringLiteral("hotkey"));
        Document* document = flow.owner();
        QVERIFY(document);
        QObject replacement;
        if (!stillOwner)
            flow.lifecycle.begin(&replacement);
        // Read after the possible replacement, as the spy is made after it, so that only the
        // effect of the error is measured. For "replaced" the session stays active, the generation
        // is unchanged and the count is 0.
        const qulonglong generation = flow.lifecycle.generation();
        QSignalSpy ended(flow.manager(), &WindowManager::captureCancelled);
        emit document->captureModel()->errorOccurred(QStringLiteral("grab failed"));
        QCOMPARE(flow.lifecycle.isActive(), !stillOwner);
        QCOMPARE(flow.lifecycle.generation() == generation, !stillOwner);
        QCOMPARE(ended.count(), stillOwner ? 1 : 0);
        flow.lifecycle.cancel();
    }

    // Calls the bridge directly after the cancel, as a selection delivered late would, and expects
    // a log line but neither controls nor a session.
    void aRegionSelectedAfterTheCancelIsRefused()
    {
        CaptureFlowFixture flow;
        flow.initializer.startCapture(8, QStringLiteral("hotkey"));
        QVERIFY(moveTo(flow.lifecycle, CaptureLifecycle::Scrolling));
        flow.lifecycle.cancel();
        flow.bridge.onSelected(100, 100, 400, 300, 0);
        QVERIFY(flow.lines().contains(QStringLiteral("Scroll region selected for an inactive session")));
        QVERIFY(!flow.hud()->isVisible());
        QVERIFY(!flow.scrollSession.running());
    }

    // The HUD comes at once; the session waits for the old capture's teardown, and never starts when the
    // capture was cancelled meanwhile.
    void theScrollSessionWaitsForTheTeardown_data()
    {
        QTest::addColumn<bool>("cancelMeanwhile");
        QTest::newRow("kept") << false;
        QTest::newRow("cancelled") << true;
    }

    void theScrollSessionWaitsForTheTeardown()
    {
        QFETCH(bool, cancelMeanwhile);
        CaptureFlowFixture flow;
        QImage frame(1024, 768, QImage::Format_RGB32);
        frame.fill(Qt::darkCyan);
        flow.captureEngine->setFrameImage(frame);
        flow.captureEngine->setAreaImage(frame.copy(100, 100, 400, 300));
        flow.initializer.startCapture(8, QStringLiteral("hotkey"));
        QVERIFY(moveTo(flow.lifecycle, CaptureLifecycle::Scrolling));
        // Held in an optional so that reset() can end the teardown in mid-test, after the region
        // is selected and, in one row, after the cancel.
        std::optional<HeldTeardown> teardown(&flow.facade);

        flow.bridge.onSelected(100, 100, 400, 300, 0);

        QVERIFY(flow.hud()->isVisible());
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QCOMPARE(flow.scrollingRoot->property("anchorScreenWidth").toInt(), screen.width());
        // Gives a session that wrongly ignores the teardown time to start; checked at once, it
        // might not have begun yet.
        QTest::qWait(100);
        QVERIFY(!flow.scrollSession.running());
        if (cancelMeanwhile)
            flow.lifecycle.cancel();
        teardown.reset();
        if (cancelMeanwhile) {
            QTest::qWait(200);
            QVERIFY(!flow.scrollSession.running());
            QVERIFY(!flow.hud()->isVisible());
            return;
        }
        QTRY_VERIFY(flow.scrollSession.running());
        // Emitted by hand to stand for the end of the scroll session; both windows must be hidden
        // by the time the emit returns.
        emit flow.scrollSession.finalized();
        QVERIFY(!flow.hud()->isVisible());
        QVERIFY(!flow.overlay()->isVisible());
        flow.lifecycle.cancel();
    }

private:
    // Holds the test folders and saved captures; the directory is removed with the test object,
    // after the last test.
    QTemporaryDir m_config;
};

// The moc include below is needed because the Q_OBJECT class is defined in a .cpp file; Qt Test
// finds the private slots through the meta-object it supplies.
QTEST_MAIN(TestCaptureCancellation)
#include "tst_capturecancellation.moc"
