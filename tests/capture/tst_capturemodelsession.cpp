/*
 * Drives a CaptureModel through whole live sessions: start, second start, discard, cancel,
 * destruction, grabs that fail, and no folder to write to. The tests reach the model, the engine
 * and the image provider through a LiveSession, and compare what the model signals with what the
 * engine has counted and what is left on disk. Before each test the mouse is put on the second
 * screen, which is why screen index 1 is expected; after each test the capture work is waited for.
 * Many checks come straight after a call, others only after waiting, and that difference is part
 * of what is tested.
 */
#include "capturetestsetup.h"
#include "livesession.h"
#include "screenlikeimage.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

// Runs on two offscreen screens: "built-in" at (0, 0) 1512x982 and "external" at (1512, 0) 1920x1080.
namespace {

const QRect kExternal(1512, 0, 1920, 1080);
const QString kNoFrameError = QStringLiteral("Screen capture failed: no frame could be grabbed from the screen");

// While it lives, neither the cache nor the temporary folder can hold a new folder: both point beneath a
// regular file.
class NoFolderForFrames
{
public:
    // The members take the old values before the body overwrites the variables; read any later,
    // the destructor would put the blocking path back.
    explicit NoFolderForFrames(const QString& file)
        : m_cache(qgetenv("XDG_CACHE_HOME"))
        , m_tmp(qgetenv("TMPDIR"))
    {
        // A directory cannot be made under a path that is itself a regular file, whatever rights
        // the user has, so this blocks folder creation even where permission bits would not.
        QFile blocker(file);
        // Opening creates the file, and it stays on disk after the QFile closes at the end of the
        // constructor. If opening fails nothing blocks the path, so a test has to check isReady()
        // first.
        m_ready = blocker.open(QIODevice::WriteOnly);
        qputenv("XDG_CACHE_HOME", QFile::encodeName(file));
        qputenv("TMPDIR", QFile::encodeName(file));
    }

    ~NoFolderForFrames()
    {
        // This also runs when a failed check returns early from a test, so the changed environment
        // does not reach the tests that follow.
        qputenv("XDG_CACHE_HOME", m_cache);
        qputenv("TMPDIR", m_tmp);
    }

    bool isReady() const { return m_ready; }

private:
    // A copy would restore the environment when it dies, while the first object still relies on
    // the blocked folders.
    Q_DISABLE_COPY_MOVE(NoFolderForFrames)

    QByteArray m_cache;
    QByteArray m_tmp;
    bool m_ready = false;
};

}

class TestCaptureModelSession : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(prepareCaptureTests(m_home));
    }

    void cleanup() { QVERIFY(waitForCaptureWork()); }

    // The external screen covers x from 1512 to 3431, so x = 2000 picks screen index 1 in every
    // test here.
    void init() { QCursor::setPos(2000, 500); }

    void liveSessionOnTheScreenUnderTheMouse_data()
    {
        QTest::addColumn<bool>("livePreview");
        QTest::newRow("rolling buffer") << false;
        QTest::newRow("rolling buffer with live preview") << true;
    }

    void liveSessionOnTheScreenUnderTheMouse()
    {
        QFETCH(bool, livePreview);

        LiveSession session;
        CaptureModel& model = *session.model;
        // The spy exists before the start, so the count of 1 below covers the whole start:
        // capturing is announced once, not again when the frames are ready.
        QSignalSpy capturing(&model, &CaptureModel::isCapturingChanged);
        QVERIFY(session.startAndWaitUntilReady(livePreview));
        QVERIFY(model.isCapturing());
        QCOMPARE(capturing.count(), 1);
        QVERIFY(session.provider.hasScreenshot(QStringLiteral("live_thumb")));
        QSize size;
        const QImage thumbnail = session.provider.requestImage(QStringLiteral("live_thumb"), &size, QSize());
        QCOMPARE(thumbnail.width(), 256);

        if (livePreview) {
            // With a live preview the engine is switched to the screen; without one the screen
            // only has to be among the prepared ones, which may happen a little later and is
            // therefore polled.
            QCOMPARE(session.engine->switchedScreens(), QList<int>{1});
            // The check is for one step up from this value, so it does not depend on how many
            // previews came during the start.
            const int before = model.livePreviewVersion();
            session.engine->deliverPreview(screenLikeImage(QSize(480, 270)));
            QTRY_COMPARE(model.livePreviewVersion(), before + 1);
            QVERIFY(session.provider.hasScreenshot(QStringLiteral("live_preview")));
        } else {
            QTRY_VERIFY(session.engine->preparedScreens().contains(1));
            QCOMPARE(model.livePreviewVersion(), 0);
        }

        // The frames of the rolling window land in the session's folder.
        const QString folder = session.framesFolder();
        // Files are written in the background, so the folder is polled until the first one
        // appears.
        QTRY_VERIFY(!QDir(folder).entryList({QStringLiteral("*.webp")}, QDir::Files).isEmpty());
    }

    void startingTwiceChangesNothing()
    {
        LiveSession session;
        QVERIFY(session.startAndWaitUntilReady());
        // Both spies are made after the first start, so they count only what the second call
        // causes.
        QSignalSpy ready(session.model.get(), &CaptureModel::framesReadyChanged);
        QSignalSpy capturing(session.model.get(), &CaptureModel::isCapturingChanged);
        session.model->startAsyncCapture();
        QCOMPARE(ready.count(), 0);
        QCOMPARE(capturing.count(), 0);
        QVERIFY(session.model->framesReady());
    }

    void discardEndsTheSessionAndRemovesItsFolder()
    {
        LiveSession session;
        CaptureModel& model = *session.model;
        QVERIFY(session.startAndWaitUntilReady(true));
        // The path is taken while the session is alive, since it is needed after the discard to
        // see that the folder is gone.
        const QString folder = session.framesFolder();
        QSignalSpy ready(&model, &CaptureModel::framesReadyChanged);

        model.discardCaptureBuffer();
        // From here to the thumbnail check no events run: the state, the versions and the provider
        // must be reset inside the discard call itself.
        QVERIFY(!model.isCapturing());
        QVERIFY(!model.framesReady());
        QCOMPARE(ready.count(), 1);
        QCOMPARE(model.liveThumbnailVersion(), 0);
        QCOMPARE(model.livePreviewVersion(), 0);
        QVERIFY(!session.provider.hasScreenshot(QStringLiteral("live_thumb")));

        // Removing the folder and stopping the engine are checked only after this wait, as the
        // discard may leave them to background work.
        QVERIFY(CaptureModel::waitForBackgroundWork());
        QVERIFY(!QDir(folder).exists());
        QCOMPARE(session.engine->stopCount(), 1);
        QVERIFY(session.engine->clearedPreviewCallbacks() >= 1);

        // A new session starts in a folder of its own.
        QVERIFY(session.startAndWaitUntilReady());
        // A different path means that a late removal of the old folder cannot take the new
        // session's frames with it.
        QVERIFY(session.framesFolder() != folder);
    }

    void lateThreadSignalsAreDropped()
    {
        LiveSession session;
        CaptureModel& model = *session.model;
        // The loop that follows sleeps rather than running the event loop, so whatever the capture
        // thread posts to this thread stays in the queue until after the discard.
        model.startAsyncCapture(true, true);
        // The thread's first frame and thumbnails are queued but not yet delivered when the session ends.
        while (session.engine->frameGrabs() < 3)
            QThread::msleep(5);
        model.discardCaptureBuffer();
        // Now the queued calls are delivered. They must see that their session has ended, or they
        // would bring back the ready state and the thumbnail.
        QCoreApplication::processEvents();
        QVERIFY(!model.framesReady());
        QCOMPARE(model.liveThumbnailVersion(), 0);
        QVERIFY(!session.provider.hasScreenshot(QStringLiteral("live_thumb")));
    }

    void cancelledModelRefusesNewSessions()
    {
        LiveSession session;
        CaptureModel& model = *session.model;
        QVERIFY(session.startAndWaitUntilReady());
        model.cancelCapture();
        QVERIFY(!model.isCapturing());

        // Created after the cancel, so the signal that the cancel may send is not counted.
        QSignalSpy capturing(&model, &CaptureModel::isCapturingChanged);
        model.startAsyncCapture();
        model.refreshForActiveSpace();
        model.freeze();
        QCOMPARE(capturing.count(), 0);
        QVERIFY(!model.isCapturing());
        QVERIFY(!model.freezePending());
        // Zero invalidations show that refreshForActiveSpace() returned before it touched the
        // engine, not merely that no session came of it.
        QCOMPARE(session.engine->cacheInvalidations(), 0);
    }

    void destroyingALiveModelRemovesItsFolder()
    {
        LiveSession session;
        QVERIFY(session.startAndWaitUntilReady());
        const QString folder = session.framesFolder();
        session.model.reset();
        // This call is static, so it still works now that the model is gone; the engine's counters
        // remain readable through the session.
        QVERIFY(CaptureModel::waitForBackgroundWork());
        QVERIFY(!QDir(folder).exists());
        QCOMPARE(session.engine->stopCount(), 1);
    }

    // With every grab failing the overlay must not wait for a first frame forever.
    void failingGrabsEndTheSessionWithAnError_data()
    {
        QTest::addColumn<bool>("livePreview");
        QTest::newRow("rolling buffer") << false;
        QTest::newRow("rolling buffer with live preview") << true;
    }

    void failingGrabsEndTheSessionWithAnError()
    {
        QFETCH(bool, livePreview);

        LiveSession session;
        CaptureModel& model = *session.model;
        // Set before the start, so that not a single good frame can slip in and satisfy the
        // first-frame wait.
        session.failEveryGrab();
        QSignalSpy errors(&model, &CaptureModel::errorOccurred);
        model.startAsyncCapture(livePreview, true);

        // The error is due when the first-frame bound runs out; the 3000 ms on top are slack for a
        // slow machine.
        QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, CaptureModel::kFirstFrameTimeoutMs + 3000);
        QCOMPARE(errors.first().first().toString(), kNoFrameError);
        QVERIFY(!model.isCapturing());
        QVERIFY(!model.framesReady());
        // More than one grab shows that the session keeps trying until the bound, and does not
        // give up on the first failure.
        QVERIFY(session.engine->frameGrabs() > 1);
    }

    void sessionThatGrabsIsNotEnded()
    {
        LiveSession session;
        // Made before the start, so an error during the start counts as well.
        QSignalSpy errors(session.model.get(), &CaptureModel::errorOccurred);
        QVERIFY(session.startAndWaitUntilReady());
        // Past the first-frame bound, a working session goes on.
        QTest::qWait(CaptureModel::kFirstFrameTimeoutMs + 500);
        QCOMPARE(errors.count(), 0);
        QVERIFY(session.model->isCapturing());
    }

    void withoutAFramesFolder_data()
    {
        // The name selects the call in the test below; one that matches no branch there ends in
        // setCompletedCapture().
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("message");

        QTest::newRow("live session") << "session" << "Cannot start capture: document has no file path for frame storage";
        QTest::newRow("full screen") << "full" << "Cannot capture full screen: document has no file path";
        QTest::newRow("window") << "window" << "Cannot capture window: document has no file path";
        QTest::newRow("composite") << "composite" << "Cannot capture composite screen: document has no file path";
        QTest::newRow("stitched") << "stitched" << "setCompletedCapture: document has no file path";
    }

    // Frames live only in the capture's own folder: without one nothing starts, nothing is installed and no
    // frame is written anywhere else.
    void withoutAFramesFolder()
    {
        QFETCH(QString, operation);
        QFETCH(QString, message);

        LiveSession session;
        CaptureModel& model = *session.model;
        // Each source the engine can be asked for gets a good image, so the lack of a folder is
        // the only reason left for a capture to fail.
        const QImage image = screenLikeImage(LiveSession::kFrameSize);
        session.engine->setScreenImage(image);
        session.engine->setAreaImage(image);
        session.engine->setDesktopImage(image);
        session.engine->setWindowImage(42, image);
        // Declared after the session, hence destroyed before it: the environment is back to normal
        // when the model is torn down.
        const NoFolderForFrames noFolder(m_home.filePath(QStringLiteral("not-a-folder")));
        QVERIFY(noFolder.isReady());
        QSignalSpy errors(&model, &CaptureModel::errorOccurred);
        QSignalSpy editor(&model, &CaptureModel::showEditor);
        // An ignored message that never arrives fails the test, so these two lines also require
        // both log entries.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("Failed to create temp frames directory")));
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("Capture error: " + QRegularExpression::escape(message)));

        if (operation == QLatin1String("session"))
            model.startAsyncCapture(false, true);
        else if (operation == QLatin1String("full"))
            model.captureFullScreen();
        else if (operation == QLatin1String("window"))
            model.captureWindowById(42, 1600, 100, 400, 300);
        else if (operation == QLatin1String("composite"))
            model.captureCompositeScreen();
        else
            model.setCompletedCapture(image, 1);

        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.first().first().toString(), message);
        QCOMPARE(editor.count(), 0);
        QVERIFY(!model.isCapturing());
        QVERIFY(!model.captureFinalizationPending());
        QCOMPARE(model.frameCount(), 0);
        // A capture thread started by mistake would need a moment for its first grab; this wait
        // gives it the chance to show up in the count.
        QTest::qWait(100);
        QCOMPARE(session.engine->frameGrabs(), 0);
    }

private:
    QTemporaryDir m_home;
};

QTEST_MAIN(TestCaptureModelSession)
#include "tst_capturemodelsession.moc"
