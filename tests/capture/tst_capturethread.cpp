#include "capturethread.h"
#include "crossplatformmanager.h"
#include "fakecaptureengine.h"
#include "logger.h"
#include "queuedsignalspy.h"
#include "screenlikeimage.h"
#include "storagepoolblocker.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

FrameData frameAt(int diskIndex, qint64 timestamp)
{
    FrameData frame;
    frame.size = QSize(10, 10);
    frame.diskIndex = diskIndex;
    frame.timestamp = timestamp;
    return frame;
}

QList<int> diskIndices(const QList<FrameData>& frames)
{
    QList<int> indices;
    for (const FrameData& frame : frames)
        indices.append(frame.diskIndex);
    return indices;
}

QStringList sortedFiles(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

// A facade around a scriptable engine, and a capture thread that writes into a temporary folder.
struct CaptureFixture
{
    CaptureFixture()
        : engine(new FakeCaptureEngine)
        , facade(engine)
        , thread(std::make_unique<CaptureThread>(&facade))
    {
        engine->setFrameImage(screenLikeImage(QSize(320, 200)));
    }

    void useFramesFolder() { thread->setFramesPath(folder.filePath(QStringLiteral("frames"))); }
    QString framesFolder() const { return folder.filePath(QStringLiteral("frames")); }

    // Ends the session the way the capture model does and returns what the buffer held.
    QList<FrameData> finish()
    {
        thread->requestStop();
        thread->stopCapturing(false);
        const QList<FrameData> frames = thread->getFrameBuffer();
        thread->waitForPendingWrites();
        return frames;
    }

    QTemporaryDir folder;
    FakeCaptureEngine* engine;
    CrossPlatformManager facade;
    std::unique_ptr<CaptureThread> thread;
};

}

class TestCaptureThread : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        CaptureStorage::applyImageAllocationLimit();
    }

    void init() { Logger::s_logLevel = Logger::Info; }

    void adaptiveRate_data()
    {
        QTest::addColumn<int>("fps");
        QTest::addColumn<qint64>("frameMs");
        QTest::addColumn<int>("expected");
        QTest::newRow("slow tick lowers") << 10 << qint64(250) << 9;
        QTest::newRow("just over twice the interval") << 10 << qint64(201) << 9;
        QTest::newRow("twice the interval keeps") << 10 << qint64(200) << 10;
        QTest::newRow("never below 1") << 1 << qint64(5000) << 1;
        QTest::newRow("2 drops to 1") << 2 << qint64(5000) << 1;
        QTest::newRow("fast tick raises") << 10 << qint64(50) << 11;
        QTest::newRow("just under 70 percent raises") << 10 << qint64(69) << 11;
        QTest::newRow("70 percent keeps") << 10 << qint64(70) << 10;
        QTest::newRow("in between keeps") << 10 << qint64(120) << 10;
        QTest::newRow("59 climbs to 60") << 59 << qint64(0) << 60;
        QTest::newRow("60 stays") << 60 << qint64(0) << 60;
        QTest::newRow("integer interval at 7") << 7 << qint64(99) << 8; // interval 142, 0.7 x 142 = 99.4
        QTest::newRow("60 slow") << 60 << qint64(33) << 59; // interval 16
    }

    void adaptiveRate()
    {
        QFETCH(int, fps);
        QFETCH(qint64, frameMs);
        QFETCH(int, expected);
        QCOMPARE(CaptureThread::adaptedFps(fps, frameMs), expected);
    }

    void bufferCaps_data()
    {
        QTest::addColumn<QList<qint64>>("timestamps");
        QTest::addColumn<int>("windowMs");
        QTest::addColumn<int>("fps");
        QTest::addColumn<QList<int>>("kept");

        QList<qint64> sameTime(40, 5000);
        QList<int> last35;
        for (int i = 5; i < 40; ++i)
            last35.append(i);
        QTest::newRow("30 fps, 1 s window: 35 frames") << sameTime << 1000 << 30 << last35;
        QTest::newRow("1 fps, 1 s window: 6 frames") << QList<qint64>(9, 5000) << 1000 << 1 << QList<int>{3, 4, 5, 6, 7, 8};
        QTest::newRow("older than the window") << QList<qint64>{0, 500, 1000, 1600} << 1000 << 30 << QList<int>{2, 3};
        QTest::newRow("exactly the window is kept") << QList<qint64>{600, 1000, 1600} << 1000 << 30 << QList<int>{0, 1, 2};
        QTest::newRow("0 ms window keeps the newest time") << QList<qint64>{100, 100, 200, 200, 200} << 0 << 30 << QList<int>{2, 3, 4};
        QTest::newRow("0 ms window keeps at most 5") << QList<qint64>(8, 300) << 0 << 30 << QList<int>{3, 4, 5, 6, 7};
        QTest::newRow("one old frame stays") << QList<qint64>{0} << 0 << 30 << QList<int>{0};
    }

    void bufferCaps()
    {
        QFETCH(QList<qint64>, timestamps);
        QFETCH(int, windowMs);
        QFETCH(int, fps);
        QFETCH(QList<int>, kept);
        QList<FrameData> buffer;
        for (qsizetype i = 0; i < timestamps.size(); ++i)
            buffer.append(frameAt(int(i), timestamps.at(i)));
        const QList<int> evicted = CaptureThread::trimFrameBuffer(buffer, windowMs, fps);
        QCOMPARE(diskIndices(buffer), kept);
        QCOMPARE(evicted.size() + kept.size(), timestamps.size());
        for (int index : evicted)
            QVERIFY(index < kept.first());
    }

    void startClampsTheRate_data()
    {
        QTest::addColumn<int>("requested");
        QTest::addColumn<int>("started");
        QTest::newRow("0") << 0 << 1;
        QTest::newRow("negative") << -5 << 1;
        QTest::newRow("1") << 1 << 1;
        QTest::newRow("30") << 30 << 30;
        QTest::newRow("200") << 200 << 60;
    }

    void startClampsTheRate()
    {
        QFETCH(int, requested);
        QFETCH(int, started);
        Logger::s_logLevel = Logger::Debug;
        CaptureFixture fixture;
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("Started capturing screen 0 at target %1 FPS$").arg(started)));
        fixture.thread->startCapturing(requested, 0, false, false);
        fixture.finish();
    }

    void previewOnlySessionGrabsNothing()
    {
        CaptureFixture fixture;
        QueuedSignalSpy ready(fixture.thread.get(), &CaptureThread::firstFrameReady);
        QueuedSignalSpy captured(fixture.thread.get(), &CaptureThread::framesCaptured);
        fixture.useFramesFolder();
        fixture.thread->startCapturing(30, 0, true, false);
        QVERIFY(ready.wait());
        QVERIFY(fixture.thread->isCapturing());
        QCOMPARE(fixture.engine->switchedScreens(), QList<int>{0});
        QVERIFY(fixture.finish().isEmpty());
        QCoreApplication::processEvents();
        QCOMPARE(fixture.engine->frameGrabs(), 0);
        QCOMPARE(captured.count(), 0);
        QCOMPARE(ready.count(), 1);
        QVERIFY(!QDir(fixture.framesFolder()).exists());
    }

    // What stays on disk is exactly the files of the frames still in the buffer: every evicted frame's
    // file is removed, under either suffix, and never before its write is done.
    void onlyBufferedFramesKeepTheirFiles_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("holdWrites");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("webp") << "webp" << false << ".webp";
        QTest::newRow("png") << "png" << false << ".png";
        QTest::newRow("webp, writes held back") << "webp" << true << ".webp";
    }

    void onlyBufferedFramesKeepTheirFiles()
    {
        QFETCH(QString, format);
        QFETCH(bool, holdWrites);
        QFETCH(QString, suffix);

        CaptureFixture fixture;
        fixture.useFramesFolder();
        fixture.thread->setStorageOptions({format, 85, true});
        fixture.thread->setWindowDuration(0);
        QueuedSignalSpy captured(fixture.thread.get(), &CaptureThread::framesCaptured);
        auto blocker = holdWrites ? std::make_unique<StoragePoolBlocker>() : nullptr;

        fixture.thread->startCapturing(60, 0, false, true);
        // Leftovers under the other suffix of frames that are sure to be evicted.
        QVERIFY(QDir().mkpath(fixture.framesFolder()));
        for (const char* name : {"0.png", "0.webp", "1.png", "1.webp"})
            QFile(fixture.framesFolder() + QLatin1Char('/') + QLatin1String(name)).open(QIODevice::WriteOnly);
        if (blocker) {
            QTRY_COMPARE(fixture.engine->frameGrabs(), CaptureStorage::workerCount());
            blocker->release();
        }
        QTRY_VERIFY(fixture.engine->frameGrabs() >= 12);
        const QList<FrameData> frames = fixture.finish();
        QCoreApplication::processEvents();

        QVERIFY(!frames.isEmpty());
        QVERIFY(frames.size() <= 5);
        QCOMPARE(captured.count(), 1);
        QStringList expected;
        for (const FrameData& frame : frames) {
            QCOMPARE(frame.size, QSize(320, 200));
            QVERIFY(frame.pendingWrite.isFinished());
            QCOMPARE(frame.pendingWrite.result().path,
                     fixture.framesFolder() + QLatin1Char('/') + QString::number(frame.diskIndex) + suffix);
            expected.append(QString::number(frame.diskIndex) + suffix);
        }
        expected.sort();
        QCOMPARE(sortedFiles(fixture.framesFolder()), expected);
    }

    void backPressure_data()
    {
        QTest::addColumn<bool>("grabsWhileStoreBusy");
        QTest::newRow("grabs wait for the store") << false;
        QTest::newRow("grabs go on for the live view") << true;
    }

    // While every storage worker is busy no more frames are kept; the screen is grabbed meanwhile only
    // when asked, and such grabs are shown (the thumbnail and newest image of each), never kept.
    void backPressure()
    {
        QFETCH(bool, grabsWhileStoreBusy);
        CaptureFixture fixture;
        fixture.useFramesFolder();
        fixture.thread->setGrabsWhileStoreBusy(grabsWhileStoreBusy);
        QueuedSignalSpy grabbed(fixture.thread.get(), &CaptureThread::frameGrabbed);
        QueuedSignalSpy thumbnails(fixture.thread.get(), &CaptureThread::frameThumbnailReady);
        StoragePoolBlocker blocker;
        const int workers = CaptureStorage::workerCount();
        fixture.thread->startCapturing(60, 0, false, true);
        QTRY_VERIFY(fixture.engine->frameGrabs() >= workers);
        const QImage shown = screenLikeImage(QSize(160, 90));
        fixture.engine->setFrameImage(shown);
        QTest::qWait(300);
        if (grabsWhileStoreBusy) {
            QTRY_VERIFY(fixture.engine->frameGrabs() > workers + 3);
            QCOMPARE(fixture.thread->newestImage(), shown);
        } else {
            QCOMPARE(fixture.engine->frameGrabs(), workers);
        }
        fixture.thread->requestStop();
        fixture.thread->stopCapturing(false);
        QCoreApplication::processEvents();
        if (grabsWhileStoreBusy)
            QVERIFY(grabbed.count() > workers + 3);
        else
            QCOMPARE(grabbed.count(), workers);
        QCOMPARE(thumbnails.count(), grabbed.count());
        const QList<FrameData> kept = fixture.thread->getFrameBuffer();
        QCOMPARE(kept.size(), workers);
        for (const FrameData& frame : kept)
            QCOMPARE(frame.size, QSize(320, 200));
        blocker.release();
        fixture.thread->waitForPendingWrites();
        QCOMPARE(sortedFiles(fixture.framesFolder()).size(), workers);
    }

    // Once the store has room again, grabs are kept again.
    void backPressureEnds()
    {
        CaptureFixture fixture;
        fixture.useFramesFolder();
        fixture.thread->setGrabsWhileStoreBusy(true);
        auto blocker = std::make_unique<StoragePoolBlocker>();
        fixture.thread->startCapturing(60, 0, false, true);
        QTRY_VERIFY(fixture.engine->frameGrabs() > CaptureStorage::workerCount() + 2);
        blocker.reset();
        const int grabs = fixture.engine->frameGrabs();
        QTRY_VERIFY(fixture.engine->frameGrabs() > grabs + 2);
        QVERIFY(fixture.finish().size() > CaptureStorage::workerCount());
    }

    void framesWithoutAFolderAreBufferedOnly()
    {
        CaptureFixture fixture;
        fixture.thread->startCapturing(60, 0, false, true);
        QTRY_VERIFY(fixture.engine->frameGrabs() >= 3);
        const QList<FrameData> frames = fixture.finish();
        QVERIFY(!frames.isEmpty());
        for (const FrameData& frame : frames)
            QVERIFY(frame.pendingWrite.isCanceled());
        QCOMPARE(sortedFiles(fixture.folder.path()), QStringList());
    }

    void failedGrabsUseUpTheirDiskIndex()
    {
        CaptureFixture fixture;
        fixture.engine->setFailingGrabs(3);
        QueuedSignalSpy errors(fixture.thread.get(), &CaptureThread::captureError);
        fixture.thread->startCapturing(60, 0, false, true);
        QTRY_VERIFY(fixture.engine->frameGrabs() >= 5);
        const QList<FrameData> frames = fixture.finish();
        QCoreApplication::processEvents();
        QCOMPARE(errors.count(), 3);
        QCOMPARE(errors.at(0).at(0).toString(), QStringLiteral("Failed to capture frame"));
        QVERIFY(!frames.isEmpty());
        QVERIFY(frames.first().diskIndex >= 3);
        QCOMPARE(fixture.engine->screenGrabs(), 3);
    }

    void screenGrabStandsInForAMissingFrame()
    {
        CaptureFixture fixture;
        fixture.engine->setFrameImage(QImage());
        fixture.engine->setScreenImage(screenLikeImage(QSize(200, 100)));
        QueuedSignalSpy errors(fixture.thread.get(), &CaptureThread::captureError);
        fixture.thread->startCapturing(60, 0, false, true);
        QTRY_VERIFY(fixture.engine->screenGrabs() >= 2);
        const QList<FrameData> frames = fixture.finish();
        QCoreApplication::processEvents();
        QCOMPARE(errors.count(), 0);
        QVERIFY(!frames.isEmpty());
        QCOMPARE(frames.first().size, QSize(200, 100));
    }

    void withoutAFacadeEveryGrabFails()
    {
        CaptureThread thread(nullptr);
        QueuedSignalSpy errors(&thread, &CaptureThread::captureError);
        QueuedSignalSpy ready(&thread, &CaptureThread::firstFrameReady);
        thread.startCapturing(30, 0, false, true);
        QTRY_VERIFY(errors.count() >= 2);
        thread.requestStop();
        thread.stopCapturing(false);
        QCoreApplication::processEvents();
        QVERIFY(thread.getFrameBuffer().isEmpty());
        QCOMPARE(ready.count(), 1);
    }

    void thumbnailsFitInASquare()
    {
        CaptureFixture fixture;
        fixture.engine->setFrameImage(screenLikeImage(QSize(1000, 500)));
        QueuedSignalSpy thumbnails(fixture.thread.get(), &CaptureThread::frameThumbnailReady);
        fixture.thread->startCapturing(30, 0, false, true);
        QVERIFY(thumbnails.wait());
        fixture.finish();
        QCOMPARE(thumbnails.at(0).at(0).value<QImage>().size(), QSize(256, 128));
    }

    // A large frame's thumbnail is picked down before it is averaged; it must still look like the smooth
    // scale of the whole frame, at the same size.
    void thumbnailsLookLikeTheSmoothScale_data()
    {
        QTest::addColumn<QSize>("frameSize");
        QTest::addColumn<double>("maxDifference");
        // Lines of text average differently once picked: about 8 grey levels; picking alone, without the
        // averaging, is about 23 off on text.
        QTest::newRow("4K screen") << QSize(3840, 2160) << 10.0;
        QTest::newRow("tall") << QSize(1200, 4000) << 10.0;
        QTest::newRow("under four times the thumbnail: the smooth scale itself") << QSize(1000, 500) << 0.0;
        QTest::newRow("smaller than the thumbnail") << QSize(120, 60) << 0.0;
    }

    void thumbnailsLookLikeTheSmoothScale()
    {
        QFETCH(QSize, frameSize);
        QFETCH(double, maxDifference);
        const QImage frame = screenLikeImage(frameSize);
        const QImage smooth = frame.scaled(CaptureThread::kThumbnailSize, CaptureThread::kThumbnailSize,
                                           Qt::KeepAspectRatio, Qt::SmoothTransformation);
        const QImage thumbnail = CaptureThread::thumbnailOf(frame);
        QCOMPARE(thumbnail.size(), smooth.size());
        const QImage a = thumbnail.convertToFormat(QImage::Format_Grayscale8);
        const QImage b = smooth.convertToFormat(QImage::Format_Grayscale8);
        qint64 sum = 0;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x)
                sum += qAbs(int(a.constScanLine(y)[x]) - int(b.constScanLine(y)[x]));
        }
        const double mean = double(sum) / double(a.width() * a.height());
        QVERIFY2(mean <= maxDifference, qPrintable(QString::number(mean)));
    }

    void firstFrameSignalsOnce_data()
    {
        QTest::addColumn<bool>("livePreview");
        QTest::newRow("grabbing") << false;
        QTest::newRow("live preview: after the first frame") << true;
    }

    void firstFrameSignalsOnce()
    {
        QFETCH(bool, livePreview);
        CaptureFixture fixture;
        fixture.engine->setFailingGrabs(livePreview ? 2 : 0);
        QueuedSignalSpy ready(fixture.thread.get(), &CaptureThread::firstFrameReady);
        QueuedSignalSpy errors(fixture.thread.get(), &CaptureThread::captureError);
        fixture.thread->startCapturing(60, 0, livePreview, true);
        QVERIFY(ready.wait());
        if (livePreview)
            QCOMPARE(errors.count(), 2);
        QTRY_VERIFY(fixture.engine->frameGrabs() >= 5);
        fixture.finish();
        QCoreApplication::processEvents();
        QCOMPARE(ready.count(), 1);
        QCOMPARE(fixture.engine->preparedScreens(), livePreview ? QList<int>{} : QList<int>{0});
    }

    void slowGrabLowersTheRate()
    {
        CaptureFixture fixture;
        fixture.engine->setGrabDelayMs(250);
        QueuedSignalSpy warnings(fixture.thread.get(), &CaptureThread::performanceWarning);
        fixture.thread->startCapturing(10, 0, false, true);
        QVERIFY(warnings.wait());
        fixture.finish();
        QCOMPARE(warnings.at(0).at(0).toInt(), 9);
    }

    void stalePreviewsAreDropped()
    {
        CaptureFixture fixture;
        QSignalSpy previews(fixture.thread.get(), &CaptureThread::previewFrameReady);
        fixture.thread->startCapturing(30, 0, true, false);
        QCOMPARE(fixture.engine->previewCallbacks().size(), 1);
        const auto firstCallback = fixture.engine->previewCallbacks().first();
        const QImage preview = screenLikeImage(QSize(80, 50));

        fixture.engine->deliverPreview(preview);
        QTRY_COMPARE(previews.count(), 1);
        QCOMPARE(previews.at(0).at(0).value<QImage>(), preview);

        fixture.thread->pauseCapturing();
        QCOMPARE(fixture.engine->clearedPreviewCallbacks(), 1);
        firstCallback(preview);
        fixture.thread->resumeCapturing();
        QCOMPARE(fixture.engine->previewCallbacks().size(), 2);
        // The callback of before the pause stays silent; the new one is heard.
        firstCallback(preview);
        QCoreApplication::processEvents();
        QCOMPARE(previews.count(), 1);
        fixture.engine->deliverPreview(preview);
        QTRY_COMPARE(previews.count(), 2);

        const auto currentCallback = fixture.engine->previewCallbacks().last();
        fixture.thread->stopCapturing(true);
        QCOMPARE(fixture.engine->clearedPreviewCallbacks(), 2);
        QCOMPARE(fixture.engine->stopCount(), 1);
        currentCallback(preview);
        QCoreApplication::processEvents();
        QCOMPARE(previews.count(), 2);
    }

    void previewAfterARequestedStopIsDropped()
    {
        CaptureFixture fixture;
        QSignalSpy previews(fixture.thread.get(), &CaptureThread::previewFrameReady);
        fixture.thread->startCapturing(30, 0, true, false);
        fixture.thread->requestStop();
        QVERIFY(fixture.thread->isCapturing());
        fixture.engine->deliverPreview(screenLikeImage(QSize(8, 8)));
        QCoreApplication::processEvents();
        QCOMPARE(previews.count(), 0);
        fixture.thread->stopCapturing(false);
    }

    void resumeWithoutPauseDoesNothing()
    {
        CaptureFixture fixture;
        fixture.thread->startCapturing(30, 0, true, false);
        fixture.thread->resumeCapturing();
        QCOMPARE(fixture.engine->previewCallbacks().size(), 1);
        fixture.thread->pauseCapturing();
        fixture.thread->pauseCapturing();
        QCOMPARE(fixture.engine->clearedPreviewCallbacks(), 1);
        fixture.finish();
    }

    void pauseHoldsTheLoop()
    {
        CaptureFixture fixture;
        fixture.thread->startCapturing(60, 0, false, true);
        QTRY_VERIFY(fixture.engine->frameGrabs() >= 2);
        fixture.thread->pauseCapturing();
        QTest::qWait(50);
        const int grabsWhilePaused = fixture.engine->frameGrabs();
        QTest::qWait(200);
        QCOMPARE(fixture.engine->frameGrabs(), grabsWhilePaused);
        fixture.thread->resumeCapturing();
        QTRY_VERIFY(fixture.engine->frameGrabs() > grabsWhilePaused);
        fixture.finish();
    }

    void switchToScreen_data()
    {
        QTest::addColumn<bool>("livePreview");
        QTest::addColumn<QList<int>>("prepared");
        QTest::addColumn<QList<int>>("switched");
        QTest::newRow("grabbing prepares the screen") << false << QList<int>{1} << QList<int>{};
        QTest::newRow("live preview switches the stream") << true << QList<int>{} << QList<int>{0, 1};
    }

    void switchToScreen()
    {
        QFETCH(bool, livePreview);
        QFETCH(QList<int>, prepared);
        QFETCH(QList<int>, switched);
        CaptureFixture fixture;
        fixture.thread->startCapturing(30, 0, livePreview, false);
        fixture.thread->switchToScreen(0);
        fixture.thread->switchToScreen(1);
        fixture.thread->switchToScreen(1);
        QCOMPARE(fixture.engine->preparedScreens(), prepared);
        QCOMPARE(fixture.engine->switchedScreens(), switched);
        fixture.finish();
    }

    void secondStartIsRefused()
    {
        CaptureFixture fixture;
        fixture.thread->startCapturing(30, 0, false, false);
        fixture.thread->requestStop();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("\\[CaptureThread\\] Already capturing$")));
        fixture.thread->startCapturing(30, 0, false, true);
        fixture.thread->stopCapturing(false);
        QVERIFY(!fixture.thread->isCapturing());
        // A stopped session can start again.
        fixture.thread->startCapturing(60, 0, false, true);
        QTRY_VERIFY(fixture.engine->frameGrabs() >= 1);
        fixture.finish();
    }

    // A loop stuck in the engine is given up on, never terminated; it finishes once the engine answers.
    void stuckLoopIsAbandonedNotTerminated()
    {
        CaptureFixture fixture;
        fixture.engine->holdGrabs();
        fixture.thread->startCapturing(30, 0, false, true);
        QTRY_COMPARE(fixture.engine->frameGrabs(), 1);
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral(
            "\\[CaptureThread\\] Capture thread exceeded graceful-stop deadline; abandoning it$")));
        fixture.thread->stopCapturing(true);
        QVERIFY(!fixture.thread->isCapturing());
        QVERIFY(fixture.thread->isRunning());
        QCOMPARE(fixture.engine->stopCount(), 1);
        fixture.engine->allowGrabs();
        QVERIFY(fixture.thread->wait(10000));
    }
};

QTEST_MAIN(TestCaptureThread)
#include "tst_capturethread.moc"
