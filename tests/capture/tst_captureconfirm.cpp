#include "capturetestsetup.h"
#include "framefiles.h"
#include "livesession.h"

#include <QCursor>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

// Runs on two offscreen screens: "built-in" at (0, 0) 1512x982 and "external" at (1512, 0) 1920x1080,
// with the mouse on the external one.
namespace {

enum class Road { EngineFrame, FastLane, Frozen };

// Once a grab that began after the hold has been counted, the capture thread waits inside it.
bool holdThreadInsideGrab(FakeCaptureEngine& engine)
{
    engine.holdGrabs();
    const int grabs = engine.frameGrabs();
    return QTest::qWaitFor([&engine, grabs] { return engine.frameGrabs() > grabs; });
}

// A session with a few frames whose thread is held in a grab and whose engine has no cached frame.
bool startFastLaneSession(LiveSession& session)
{
    if (!session.startAndWaitUntilReady())
        return false;
    if (!QTest::qWaitFor([&session] { return session.engine->frameGrabs() >= 3; }) || !holdThreadInsideGrab(*session.engine))
        return false;
    session.engine->invalidateCachedFrame();
    return true;
}

}

Q_DECLARE_METATYPE(Road)

class TestCaptureConfirm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(prepareCaptureTests(m_home)); }

    void init() { QCursor::setPos(2000, 500); }

    void cleanup() { QVERIFY(waitForCaptureWork()); }

    void cleanupTestCase() { QVERIFY(CaptureModel::waitForBackgroundWork()); }

    void confirmWithoutSession()
    {
        LiveSession session;
        QSignalSpy errors(session.model.get(), &CaptureModel::errorOccurred);
        session.model->stopAsyncCapture();
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.first().first().toString(), QStringLiteral("Cannot finish capture: capture is not running"));
        QVERIFY(!session.model->captureFinalizationPending());
    }

    void confirmRoads_data()
    {
        QTest::addColumn<Road>("road");
        QTest::addColumn<QSize>("confirmedSize");

        QTest::newRow("engine frame") << Road::EngineFrame << LiveSession::kFrameSize;
        QTest::newRow("fast lane") << Road::FastLane << LiveSession::kFrameSize;
        QTest::newRow("frozen") << Road::Frozen << LiveSession::kAreaSize;
    }

    // The confirm hands the frames over without waiting for the capture thread or the engine; the identical
    // frames collapse afterwards and every file but the kept frame's goes.
    void confirmRoads()
    {
        QFETCH(Road, road);
        QFETCH(QSize, confirmedSize);

        LiveSession session;
        CaptureModel& model = *session.model;
        FakeCaptureEngine& engine = *session.engine;
        QVERIFY(session.startAndWaitUntilReady());
        QTRY_VERIFY(engine.frameGrabs() >= 4);
        if (road == Road::Frozen) {
            session.useScriptedAreaGrabs();
            model.freeze();
            QTRY_VERIFY(model.frozen());
        } else {
            QVERIFY(holdThreadInsideGrab(engine));
            if (road == Road::FastLane)
                engine.invalidateCachedFrame();
        }

        QSignalSpy editor(&model, &CaptureModel::showEditor);
        QSignalSpy finalized(&model, &CaptureModel::captureFramesFinalized);
        QSignalSpy stored(&model, &CaptureModel::captureStorageCompleted);
        model.setSelection(1600, 100, 400, 300);

        QVERIFY(!model.isCapturing());
        QVERIFY(model.captureFinalizationPending());
        QVERIFY(!model.hasMultipleFrames());
        if (road != Road::Frozen)
            QCOMPARE(engine.stopCount(), 0);
        if (road == Road::FastLane) {
            // The last frame is read once the thread's writes are done, which the held grab delays.
            QCOMPARE(editor.count(), 0);
            engine.allowGrabs();
            QTRY_COMPARE(editor.count(), 1);
        } else {
            QCOMPARE(editor.count(), 1);
            engine.allowGrabs();
        }
        QCOMPARE(model.frameCount() > 1, road != Road::Frozen);
        QCOMPARE(model.mediaWidth(), confirmedSize.width());
        QCOMPARE(session.provider.requestImage(model.imageProviderUrl().mid(16).section(QLatin1Char('?'), 0, 0),
                                               nullptr, QSize())
                     .size(),
                 confirmedSize);

        model.beginPostCaptureWork();
        QTRY_COMPARE(finalized.count(), 1);
        QVERIFY(CaptureModel::waitForBackgroundWork());
        QCOMPARE(engine.stopCount(), 1);
        QCOMPARE(stored.count(), 1);
        QCOMPARE(model.frameCount(), 1);
        QVERIFY(!model.captureFinalizationPending());
        const FrameData kept = model.frames().first();
        QCOMPARE(kept.storageFileName, QStringLiteral("%1.webp").arg(kept.diskIndex));
        QCOMPARE(numberedFrameFiles(session.framesFolder()), QList<int>{kept.diskIndex});
    }

    void postCaptureWorkHeldUntilConfirmEnds()
    {
        LiveSession session;
        CaptureModel& model = *session.model;
        FakeCaptureEngine& engine = *session.engine;
        QVERIFY(startFastLaneSession(session));

        QSignalSpy editor(&model, &CaptureModel::showEditor);
        QSignalSpy finalized(&model, &CaptureModel::captureFramesFinalized);
        model.setSelection(1600, 100, 400, 300);
        model.beginPostCaptureWork();
        model.beginPostCaptureWork();
        engine.allowGrabs();

        QTRY_COMPARE(finalized.count(), 1);
        QCOMPARE(editor.count(), 1);
        model.beginPostCaptureWork();
        QVERIFY(CaptureModel::waitForBackgroundWork());
        QCoreApplication::processEvents();
        QCOMPARE(finalized.count(), 1);
    }

    // A discard drops the confirm's pending work, so a later capture's gate does not run it in its place.
    void discardDropsPendingPostCaptureWork()
    {
        LiveSession session;
        CaptureModel& model = *session.model;
        QVERIFY(session.startAndWaitUntilReady());
        QTRY_VERIFY(session.engine->frameGrabs() >= 4);
        QVERIFY(holdThreadInsideGrab(*session.engine));
        model.setSelection(1600, 100, 400, 300);
        QVERIFY(model.captureFinalizationPending());
        session.engine->allowGrabs();
        model.discardCaptureBuffer();
        QVERIFY(!model.captureFinalizationPending());

        QImage shot(320, 200, QImage::Format_RGB32);
        shot.fill(Qt::darkCyan);
        model.setCompletedCapture(shot, 0);
        model.beginPostCaptureWork();
        QTRY_VERIFY(!model.captureFinalizationPending());
        QCOMPARE(model.frameCount(), 1);
    }

    void discardDuringFastLaneShowsNoEditor()
    {
        LiveSession session;
        CaptureModel& model = *session.model;
        FakeCaptureEngine& engine = *session.engine;
        QVERIFY(startFastLaneSession(session));

        QSignalSpy editor(&model, &CaptureModel::showEditor);
        model.setSelection(1600, 100, 400, 300);
        model.discardCaptureBuffer();
        engine.allowGrabs();
        QVERIFY(CaptureModel::waitForBackgroundWork());
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QCOMPARE(editor.count(), 0);
    }

private:
    QTemporaryDir m_home;
};

QTEST_MAIN(TestCaptureConfirm)
#include "tst_captureconfirm.moc"
