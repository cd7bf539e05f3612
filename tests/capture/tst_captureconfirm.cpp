#include "capturestorage.h"
#include "capturetestsetup.h"
#include "framefiles.h"
#include "livesession.h"
#include "screenlikeimage.h"
#include "storagepoolblocker.h"
#include "settingsmanager.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

// Runs on two offscreen screens: "built-in" at (0, 0) 1512x982 and "external" at (1512, 0) 1920x1080,
// with the mouse on the external one.
namespace {
// Grabs, frame writes and finalization run on worker threads: a suite running one test per core can hold
// them for seconds.
constexpr int kWorkerWaitMs = 30000;

enum class Road { EngineFrame, FastLane, Frozen };

const QColor kShadowGrabColour(200, 0, 200);

// The folder's frame file with the highest disk index: the newest frame the thread has written.
QString newestFrameFile(const QString& folder)
{
    const QList<int> indices = numberedFrameFiles(folder);
    if (indices.isEmpty())
        return QString();
    const QStringList names = QDir(folder).entryList({QStringLiteral("%1.*").arg(indices.last())}, QDir::Files);
    return names.isEmpty() ? QString() : QDir(folder).filePath(names.first());
}

bool nearColour(const QColor& actual, const QColor& expected)
{
    return qAbs(actual.red() - expected.red()) < 12 && qAbs(actual.green() - expected.green()) < 12
        && qAbs(actual.blue() - expected.blue()) < 12;
}

// Once a grab that began after the hold has been counted, the capture thread waits inside it.
bool holdThreadInsideGrab(FakeCaptureEngine& engine)
{
    engine.holdGrabs();
    const int grabs = engine.frameGrabs();
    return QTest::qWaitFor([&engine, grabs] { return engine.frameGrabs() > grabs; });
}

// A session with a few frames whose thread is held in a grab, whose engine has no cached frame and whose
// frame writes are done, so that the confirm reads the last frame's file.
bool startFastLaneSession(LiveSession& session)
{
    if (!session.startAndWaitUntilReady())
        return false;
    if (!QTest::qWaitFor([&session] { return session.engine->frameGrabs() >= 3; }) || !holdThreadInsideGrab(*session.engine))
        return false;
    session.engine->invalidateCachedFrame();
    return CaptureStorage::workerPool()->waitForDone();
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
        QTRY_VERIFY_WITH_TIMEOUT(engine.frameGrabs() >= 4, kWorkerWaitMs);
        if (road == Road::Frozen) {
            session.useScriptedAreaGrabs();
            model.freeze();
            QTRY_VERIFY_WITH_TIMEOUT(model.frozen(), kWorkerWaitMs);
        } else {
            QVERIFY(holdThreadInsideGrab(engine));
            if (road == Road::FastLane) {
                engine.invalidateCachedFrame();
                // With its write done the newest frame is read from its file.
                QVERIFY(CaptureStorage::workerPool()->waitForDone());
            }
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
            QTRY_COMPARE_WITH_TIMEOUT(editor.count(), 1, kWorkerWaitMs);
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
        QTRY_COMPARE_WITH_TIMEOUT(finalized.count(), 1, kWorkerWaitMs);
        QVERIFY(CaptureModel::waitForBackgroundWork());
        QCOMPARE(engine.stopCount(), 1);
        QCOMPARE(stored.count(), 1);
        QCOMPARE(model.frameCount(), 1);
        QVERIFY(!model.captureFinalizationPending());
        const FrameData kept = model.frames().first();
        QCOMPARE(kept.storageFileName, QStringLiteral("%1.webp").arg(kept.diskIndex));
        QCOMPARE(numberedFrameFiles(session.framesFolder()), QList<int>{kept.diskIndex});
    }

    // While the newest frame's file is still being written the fast lane shows that frame from memory at
    // once; its file is written all the same and the finalisation waits for it.
    void fastLaneShowsAFrameStillBeingWritten()
    {
        LiveSession session;
        CaptureModel& model = *session.model;
        FakeCaptureEngine& engine = *session.engine;
        QVERIFY(session.startAndWaitUntilReady());
        QTRY_VERIFY_WITH_TIMEOUT(engine.frameGrabs() >= 3, kWorkerWaitMs);
        StoragePoolBlocker blocker;
        const int grabsBeforeTheBlock = engine.frameGrabs();
        // Once as many writes wait as the store has workers, the thread grabs no more.
        QVERIFY(QTest::qWaitFor([&engine] {
            const int grabs = engine.frameGrabs();
            QTest::qWait(250);
            return engine.frameGrabs() == grabs;
        }));
        QVERIFY(engine.frameGrabs() > grabsBeforeTheBlock);
        engine.invalidateCachedFrame();

        QSignalSpy editor(&model, &CaptureModel::showEditor);
        QSignalSpy finalized(&model, &CaptureModel::captureFramesFinalized);
        model.setSelection(1600, 100, 400, 300);
        QCOMPARE(editor.count(), 1);
        const QList<int> written = numberedFrameFiles(session.framesFolder());
        QVERIFY(written.isEmpty() || written.last() < model.frames().last().diskIndex);
        QCOMPARE(session.provider.requestImage(model.imageProviderUrl().mid(16).section(QLatin1Char('?'), 0, 0),
                                               nullptr, QSize()),
                 screenLikeImage(LiveSession::kFrameSize));

        blocker.release();
        model.beginPostCaptureWork();
        QTRY_COMPARE_WITH_TIMEOUT(finalized.count(), 1, kWorkerWaitMs);
        QVERIFY(CaptureModel::waitForBackgroundWork());
        QCOMPARE(model.frameCount(), 1);
        const FrameData kept = model.frames().first();
        QCOMPARE(kept.storageFileName, QStringLiteral("%1.webp").arg(kept.diskIndex));
        QCOMPARE(numberedFrameFiles(session.framesFolder()), QList<int>{kept.diskIndex});
    }

    void oneFrameConfirmTakesTheShadowGrab_data()
    {
        QTest::addColumn<bool>("shadows");
        QTest::addColumn<bool>("shadowGrabWorks");
        QTest::addColumn<bool>("oneFrame");
        QTest::addColumn<int>("areaGrabs");
        QTest::addColumn<QSize>("confirmedSize");

        QTest::newRow("one frame, shadows on") << true << true << true << 1 << LiveSession::kAreaSize;
        QTest::newRow("one frame, shadows off") << false << true << true << 0 << LiveSession::kFrameSize;
        QTest::newRow("one frame, shadow grab fails") << true << false << true << 1 << LiveSession::kFrameSize;
        QTest::newRow("several frames") << true << true << false << 0 << LiveSession::kFrameSize;
    }

    // With one frame in the buffer the confirm may rebuild it from the window list with the shadows,
    // and that image reaches the editor and the frame's file.
    void oneFrameConfirmTakesTheShadowGrab()
    {
        QFETCH(bool, shadows);
        QFETCH(bool, shadowGrabWorks);
        QFETCH(bool, oneFrame);
        QFETCH(int, areaGrabs);
        QFETCH(QSize, confirmedSize);

        SettingsManager::instance()->setIncludeWindowShadows(shadows);
        LiveSession session;
        CaptureModel& model = *session.model;
        FakeCaptureEngine& engine = *session.engine;
        QImage shadowGrab(LiveSession::kAreaSize, QImage::Format_RGB32);
        shadowGrab.fill(kShadowGrabColour);
        engine.setAreaImage(shadowGrabWorks ? shadowGrab : QImage());
        if (oneFrame)
            engine.setSucceedingGrabs(1);
        QVERIFY(session.startAndWaitUntilReady());
        QTRY_VERIFY_WITH_TIMEOUT(engine.frameGrabs() >= (oneFrame ? 2 : 4), kWorkerWaitMs);

        QSignalSpy editor(&model, &CaptureModel::showEditor);
        model.setSelection(1600, 100, 400, 300);
        SettingsManager::instance()->setIncludeWindowShadows(true);
        QCOMPARE(engine.areaGrabs(), areaGrabs);
        QCOMPARE(editor.count(), 1);
        QCOMPARE(model.frameCount() == 1, oneFrame);
        QCOMPARE(session.provider.requestImage(model.imageProviderUrl().mid(16).section(QLatin1Char('?'), 0, 0),
                                               nullptr, QSize())
                     .size(),
                 confirmedSize);

        model.beginPostCaptureWork();
        QTRY_VERIFY_WITH_TIMEOUT(!model.captureFinalizationPending(), kWorkerWaitMs);
        QVERIFY(CaptureModel::waitForBackgroundWork());
        const QImage stored = model.loadFrameImage(model.frameCount() - 1);
        QVERIFY(!stored.isNull());
        QCOMPARE(nearColour(stored.pixelColor(stored.rect().center()), kShadowGrabColour), confirmedSize == LiveSession::kAreaSize);
    }

    void emptyBufferAtConfirm_data()
    {
        QTest::addColumn<bool>("grabsFail");
        QTest::newRow("the thread adds its last frame") << false;
        QTest::newRow("no grab ever succeeded") << true;
    }

    // A buffer that is empty at the confirm is completed from what the stopping thread still adds; with
    // nothing there either the confirm ends with an error and no editor.
    void emptyBufferAtConfirm()
    {
        QFETCH(bool, grabsFail);

        SettingsManager::instance()->setIncludeWindowShadows(false);
        LiveSession session;
        CaptureModel& model = *session.model;
        FakeCaptureEngine& engine = *session.engine;
        if (grabsFail)
            engine.setSucceedingGrabs(0);
        else
            engine.holdGrabs();
        model.startAsyncCapture(false, true);
        QTRY_VERIFY_WITH_TIMEOUT(engine.frameGrabs() >= (grabsFail ? 3 : 1), kWorkerWaitMs);

        QSignalSpy editor(&model, &CaptureModel::showEditor);
        QSignalSpy errors(&model, &CaptureModel::errorOccurred);
        if (grabsFail)
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("Capture error: No frames in buffer")));
        model.setSelection(1600, 100, 400, 300);
        SettingsManager::instance()->setIncludeWindowShadows(true);
        QCOMPARE(editor.count(), 0);
        QVERIFY(model.captureFinalizationPending());
        engine.allowGrabs();

        if (grabsFail) {
            QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, kWorkerWaitMs);
            QCOMPARE(errors.first().first().toString(),
                     QStringLiteral("No frames in buffer - pre-roll capture may have failed."));
            QVERIFY(!model.captureFinalizationPending());
            QCOMPARE(model.frameCount(), 0);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(editor.count(), 1, kWorkerWaitMs);
            QCOMPARE(errors.count(), 0);
            QCOMPARE(model.frameCount(), 1);
        }
        QVERIFY(CaptureModel::waitForBackgroundWork());
        QCOMPARE(editor.count(), grabsFail ? 0 : 1);
    }

    void unreadableConfirmedFrame_data()
    {
        QTest::addColumn<bool>("removed");
        QTest::newRow("file gone") << true;
        QTest::newRow("file damaged") << false;
    }

    // On the fast lane the editor waits for the last frame's file; when that cannot be decoded the confirm
    // reports it and shows nothing.
    void unreadableConfirmedFrame()
    {
        QFETCH(bool, removed);

        LiveSession session;
        CaptureModel& model = *session.model;
        QVERIFY(startFastLaneSession(session));
        const QString newest = newestFrameFile(session.framesFolder());
        QVERIFY(!newest.isEmpty());
        if (removed) {
            QVERIFY(QFile::remove(newest));
        } else {
            QFile file(newest);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("RIFF\x10\x00\x00\x00WEBPVP8 broken");
        }

        QSignalSpy editor(&model, &CaptureModel::showEditor);
        QSignalSpy errors(&model, &CaptureModel::errorOccurred);
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("Capture error: Could not decode the confirmed capture frame")));
        model.setSelection(1600, 100, 400, 300);
        session.engine->allowGrabs();
        QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, kWorkerWaitMs);
        QCOMPARE(errors.first().first().toString(), QStringLiteral("Could not decode the confirmed capture frame"));
        QCOMPARE(editor.count(), 0);
        QVERIFY(!model.captureFinalizationPending());
    }

    void textRecognitionConfirmDoesNotFinalise_data()
    {
        QTest::addColumn<bool>("ocr");
        QTest::newRow("image capture") << false;
        QTest::newRow("text recognition") << true;
    }

    // Text is read from the confirmed frames and never stored, so an OCR capture's confirm never marks
    // the frames as being finalised (a save would otherwise wait for a storage that never comes).
    void textRecognitionConfirmDoesNotFinalise()
    {
        QFETCH(bool, ocr);

        LiveSession session;
        CaptureModel& model = *session.model;
        model.setOcrCapture(ocr);
        QVERIFY(session.startAndWaitUntilReady());
        QTRY_VERIFY_WITH_TIMEOUT(session.engine->frameGrabs() >= 3, kWorkerWaitMs);
        QSignalSpy pending(&model, &CaptureModel::captureFinalizationPendingChanged);
        QSignalSpy editor(&model, &CaptureModel::showEditor);
        model.setSelection(1600, 100, 400, 300);
        QCOMPARE(editor.count(), 1);
        QCOMPARE(model.captureFinalizationPending(), !ocr);
        QCOMPARE(pending.count(), ocr ? 0 : 1);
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

        QTRY_COMPARE_WITH_TIMEOUT(finalized.count(), 1, kWorkerWaitMs);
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
        QTRY_VERIFY_WITH_TIMEOUT(session.engine->frameGrabs() >= 4, kWorkerWaitMs);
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
        QTRY_VERIFY_WITH_TIMEOUT(!model.captureFinalizationPending(), kWorkerWaitMs);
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
