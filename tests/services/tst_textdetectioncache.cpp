/*
 * Drives a per-frame cache of detected text lines through requests, lookups, clearing and
 * destruction, mostly with a scripted detector that can be held inside a call and released.
 * FrameFolder puts image files behind a CaptureModel; ScriptedCache ties detector, facade, cache
 * and signal spies together. A test asks for a frame by index, then compares regions, signal
 * arguments and detector call counts. New results arrive through the event loop, so tests wait on
 * a spy, while cached ones are announced during the request itself. A held detector has to be
 * released before its cache is destroyed, because the destructor waits for the running detection.
 */
#include "capturemodel.h"
#include "crossplatformmanager.h"
#include "platformfactory.h"
#include "privatefoldersmain.h"
#include "scriptedtextdetector.h"
#include "textdetectioncache.h"
#include "textimage.h"

#include <QFile>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <thread>

namespace {

using Lines = QList<TextLineRegion>;

// Both sides are even, so the half-size file used further down is exactly 320 by 180.
const QSize kFrameSize(640, 360);

QImage whiteFrame()
{
    QImage image(kFrameSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// A capture of three frames: 0 and 1 with their files, 2 recorded but not written yet.
struct FrameFolder
{
    // With the default two images, the pass for index 2 finds no image: the frame is recorded at
    // kFrameSize and no file is written. Frame index and disk index are equal throughout.
    explicit FrameFolder(const QList<QImage>& images = {whiteFrame(), whiteFrame()})
    {
        const QString folder = model.ensureTempFramesDir();
        QList<FrameData> frames;
        for (int i = 0; i < 3; ++i) {
            FrameData frame;
            frame.size = i < images.size() ? images.at(i).size() : kFrameSize;
            frame.diskIndex = i;
            frame.timestamp = 1000 + i;
            // The save is part of the condition, so it happens here. A QVERIFY would merely leave
            // the constructor and let the test carry on with an incomplete folder; qFatal ends the
            // run.
            if (i < images.size() && !images.at(i).save(folder + QStringLiteral("/%1.png").arg(i)))
                qFatal("Cannot write a frame file");
            frames.append(frame);
        }
        model.setMultiFrameCapture(frames);
    }

    // Builds the same path the constructor wrote to, so a test can replace or spoil the file of a
    // frame the model already knows.
    QString filePath(int diskIndex) const
    {
        return model.ensureTempFramesDir() + QStringLiteral("/%1.png").arg(diskIndex);
    }

    CaptureModel model;
};

// A cache over a scripted detector.
struct ScriptedCache
{
    // Members are initialised in the order of their declaration, and each needs the one before:
    // the raw pointer is kept first, then handed to the facade, the cache is built on the facade
    // and the spies on the cache. Destruction runs backwards, so the cache goes before the facade
    // it points to.
    explicit ScriptedCache(Lines lines = {})
        : detector(new ScriptedTextDetector(std::move(lines)))
        , facade(facadeWithDetector(std::unique_ptr<PlatformTextDetector>(detector)))
        , cache(facade.get())
        , detecting(&cache, &TextDetectionCache::detectingChanged)
        , completed(&cache, &TextDetectionCache::detectionCompleted)
    {
    }

    // Detects the frame and waits for its entry.
    bool detect(int frameIndex, CaptureModel* model)
    {
        // A cached frame is announced inside detectForFrame, and wait() only sees signals that
        // come after it starts. Comparing counts covers that case: 1 before and 2 after returns at
        // once instead of timing out.
        const qsizetype before = completed.size();
        cache.detectForFrame(frameIndex, model);
        return completed.size() > before || completed.wait(10000);
    }

    // Not owned here: the facade got it in a unique_ptr, so the pointer is good for as long as the
    // facade lives.
    ScriptedTextDetector* detector;
    std::unique_ptr<CrossPlatformManager> facade;
    TextDetectionCache cache;
    QSignalSpy detecting;
    QSignalSpy completed;
};

// Uses the same four keys, with doubles as values, as the maps of the cache, so a whole region can
// be compared in one go.
QVariantMap region(double x, double y, double width, double height)
{
    return {{QStringLiteral("x"), x}, {QStringLiteral("y"), y}, {QStringLiteral("width"), width}, {QStringLiteral("height"), height}};
}

}

class TestTextDetectionCache : public QObject
{
    Q_OBJECT

private slots:
    // Text is rendered with this font, and Qt Test runs none of the test functions if this step
    // fails.
    void initTestCase() { QVERIFY(loadTextFont()); }

    // Runs after each test function and data row, when the locals of the test are already
    // destroyed, so one test's background work is waited for before the next test starts.
    void cleanup() { QVERIFY(CaptureModel::waitForBackgroundWork()); }

    // Uses the platform's own detector on rendered text, hence the longer timeout and the
    // tolerance in the comparison. The renderer reports where it drew each line, which gives the
    // expected boxes.
    void detectsAFrameOfTheCapture()
    {
        QList<QRect> boxes;
        const QImage text = renderTextLines({QStringLiteral("Highlight this line"), QStringLiteral("and then this one")}, 40, &boxes);
        FrameFolder folder({whiteFrame(), text});
        auto facade = facadeWithDetector(PlatformFactory::createTextDetector());
        TextDetectionCache cache(facade.get());
        QVERIFY(cache.isAvailable());
        QSignalSpy detecting(&cache, &TextDetectionCache::detectingChanged);
        QSignalSpy completed(&cache, &TextDetectionCache::detectionCompleted);

        cache.detectForFrame(1, &folder.model);
        QVERIFY(cache.isDetecting());
        // The start is signalled within the request, so one change is counted before the event
        // loop has run; the end brings the second.
        QCOMPARE(detecting.size(), 1);
        QVERIFY(completed.wait(30000));
        QCOMPARE(detecting.size(), 2);
        QVERIFY(!cache.isDetecting());
        // The arguments are the frame index and the number of regions: frame 1 with 2 lines.
        QCOMPARE(completed.first(), QVariantList({1, 2}));
        QVERIFY(cache.hasResults(1));
        QVERIFY(!cache.hasResults(0));

        const QVariantList regions = cache.getRegions(1);
        QCOMPARE(regions.size(), 2);
        for (int i = 0; i < 2; ++i) {
            const QVariantMap found = regions.at(i).toMap();
            // QMap returns its keys sorted, hence the alphabetical order here.
            QCOMPARE(found.keys(), QStringList({QStringLiteral("height"), QStringLiteral("width"), QStringLiteral("x"),
                                                QStringLiteral("y")}));
            const QRectF rect(found.value(QStringLiteral("x")).toDouble(), found.value(QStringLiteral("y")).toDouble(),
                              found.value(QStringLiteral("width")).toDouble(), found.value(QStringLiteral("height")).toDouble());
            // The found rectangle is rounded outwards to whole pixels and grown by 3 on each side,
            // so the detector may cut up to 3 pixels off the drawn box.
            QVERIFY2(rect.toAlignedRect().adjusted(-3, -3, 3, 3).contains(boxes.at(i)), qPrintable(QString::number(i)));
        }
        const QRect second = boxes.at(1);
        // The centre of the drawn line lies well within the threshold of 40, and the answer has to
        // be the same map that getRegions gave.
        QCOMPARE(cache.findNearestLine(1, second.center().x(), second.center().y(), 40), regions.at(1).toMap());
    }

    void framesAreReadAtTheirRecordedSizeInFastMode()
    {
        FrameFolder folder;
        // The file holds the frame at half its recorded size, as a downscaled store does.
        QImage half(kFrameSize / 2, QImage::Format_RGB32);
        half.fill(Qt::white);
        // Overwrites the 640 by 360 file while the model keeps the recorded size, so the cache has
        // to scale the image up before the detector sees it.
        QVERIFY(half.save(folder.filePath(0)));
        ScriptedCache scripted;
        QVERIFY(scripted.detect(0, &folder.model));
        QCOMPARE(scripted.detector->lastImageSize(), kFrameSize);
        QVERIFY(!scripted.detector->lastAccurate());
    }

    void cachedFrameAnswersAtOnce()
    {
        FrameFolder folder;
        ScriptedCache scripted({textLine(10, 10, 100, 20), textLine(10, 50, 100, 20), textLine(10, 90, 100, 20)});
        QVERIFY(scripted.detect(0, &folder.model));
        QCOMPARE(scripted.detector->calls(), 1);

        // While idle.
        scripted.cache.detectForFrame(0, &folder.model);
        // There is no wait before this check: the second signal must have been sent during the
        // call.
        QCOMPARE(scripted.completed.size(), 2);
        QCOMPARE(scripted.completed.last(), QVariantList({0, 3}));
        QVERIFY(!scripted.cache.isDetecting());

        // While another frame is detected.
        scripted.detector->hold();
        scripted.cache.detectForFrame(1, &folder.model);
        // Makes sure the detection of frame 1 is really running before frame 0 is asked for;
        // otherwise the busy case might not be met.
        QVERIFY(scripted.detector->waitUntilInside());
        const qsizetype detectingChanges = scripted.detecting.size();
        scripted.cache.detectForFrame(0, &folder.model);
        QCOMPARE(scripted.completed.size(), 3);
        QCOMPARE(scripted.completed.last(), QVariantList({0, 3}));
        QVERIFY(scripted.cache.isDetecting());
        // Answering from the cache must not touch the detecting state, which belongs to frame 1.
        QCOMPARE(scripted.detecting.size(), detectingChanges);

        scripted.detector->release();
        QVERIFY(scripted.completed.wait(10000));
        QCOMPARE(scripted.completed.last(), QVariantList({1, 3}));
        // One call for each of the two frames; the two cached answers added none.
        QCOMPARE(scripted.detector->calls(), 2);
    }

    void requestsWithoutEffect_data()
    {
        QTest::addColumn<QString>("facade"); // "scripted", "none" (no detector) or "null"
        QTest::addColumn<bool>("withModel");
        QTest::addColumn<int>("frameIndex");
        // Index 2 is a valid frame of the folder, so this row depends on the absent file and not
        // on a range check.
        QTest::newRow("file not written yet") << QStringLiteral("scripted") << true << 2;
        QTest::newRow("index after the frames") << QStringLiteral("scripted") << true << 7;
        QTest::newRow("negative index") << QStringLiteral("scripted") << true << -1;
        QTest::newRow("no model") << QStringLiteral("scripted") << false << 0;
        QTest::newRow("facade without a detector") << QStringLiteral("none") << true << 0;
        QTest::newRow("no facade") << QStringLiteral("null") << true << 0;
    }

    void requestsWithoutEffect()
    {
        QFETCH(QString, facade);
        QFETCH(bool, withModel);
        QFETCH(int, frameIndex);

        FrameFolder folder;
        const bool scripted = facade == QStringLiteral("scripted");
        auto platform = facadeWithDetector(
            std::unique_ptr<PlatformTextDetector>(scripted ? new ScriptedTextDetector({textLine(0, 0, 10, 10)}) : nullptr));
        // Declared after the platform facade, so the cache is destroyed first. The "null" row
        // builds a facade as well but does not pass it on.
        TextDetectionCache cache(facade == QStringLiteral("null") ? nullptr : platform.get());
        QCOMPARE(cache.isAvailable(), scripted);
        QSignalSpy detecting(&cache, &TextDetectionCache::detectingChanged);
        QSignalSpy completed(&cache, &TextDetectionCache::detectionCompleted);

        cache.detectForFrame(frameIndex, withModel ? &folder.model : nullptr);
        QVERIFY(!cache.isDetecting());
        // There is no signal to wait for when nothing should happen, so the event loop gets 50 ms
        // in which a stray detection could show itself.
        QTest::qWait(50);
        QCOMPARE(detecting.size(), 0);
        QCOMPARE(completed.size(), 0);
        // A frame without a file leaves no entry, unlike a file that exists but cannot be decoded,
        // which is stored as an empty result.
        QVERIFY(!cache.hasResults(frameIndex));
    }

    void requestWhileBusyIsDropped()
    {
        FrameFolder folder;
        ScriptedCache scripted({textLine(0, 0, 10, 10)});
        scripted.detector->hold();
        scripted.cache.detectForFrame(0, &folder.model);
        QVERIFY(scripted.detector->waitUntilInside());
        // This request is neither queued nor swapped in for the running one. The count of
        // detecting changes stays at 1 and frame 1 gets no entry until it is asked for again.
        scripted.cache.detectForFrame(1, &folder.model);
        QCOMPARE(scripted.detecting.size(), 1);

        scripted.detector->release();
        QVERIFY(scripted.completed.wait(10000));
        QCOMPARE(scripted.completed.size(), 1);
        QCOMPARE(scripted.completed.first(), QVariantList({0, 1}));
        QTest::qWait(50);
        QCOMPARE(scripted.detector->calls(), 1);
        QVERIFY(!scripted.cache.hasResults(1));

        // Asked again once the first has ended, the frame is detected.
        QVERIFY(scripted.detect(1, &folder.model));
        QCOMPARE(scripted.completed.last(), QVariantList({1, 1}));
    }

    void clearDuringDetectionDropsItsResult()
    {
        FrameFolder folder;
        ScriptedCache scripted({textLine(0, 0, 10, 10)});
        // Gives clear() an existing entry to remove, and accounts for the single completed signal
        // counted at the end.
        QVERIFY(scripted.detect(1, &folder.model));
        scripted.detector->hold();
        scripted.cache.detectForFrame(0, &folder.model);
        QVERIFY(scripted.detector->waitUntilInside());
        const qsizetype detectingChanges = scripted.detecting.size();

        // Clearing does not stop the running detection: the state stays "detecting" until the
        // detector returns, and its result is then thrown away.
        scripted.cache.clear();
        QVERIFY(!scripted.cache.hasResults(1));
        QVERIFY(scripted.cache.isDetecting());
        QCOMPARE(scripted.detecting.size(), detectingChanges);

        scripted.detector->release();
        // Waits for the state change, because a discarded result sends no completed signal.
        QVERIFY(scripted.detecting.wait(10000));
        QVERIFY(!scripted.cache.isDetecting());
        QTest::qWait(50);
        QCOMPARE(scripted.completed.size(), 1);
        QVERIFY(!scripted.cache.hasResults(0));

        QVERIFY(scripted.detect(0, &folder.model));
        // Frame 1, the discarded run on frame 0 and the repeated run on frame 0 make 3.
        QCOMPARE(scripted.detector->calls(), 3);
    }

    void emptyResultsAreCached_data()
    {
        QTest::addColumn<bool>("unreadableFile");
        // The expected number of detector calls: a file that cannot be decoded never reaches the
        // detector, yet it still gets an empty entry.
        QTest::addColumn<int>("detections");
        QTest::newRow("nothing found") << false << 1;
        QTest::newRow("file is not an image") << true << 0;
    }

    void emptyResultsAreCached()
    {
        QFETCH(bool, unreadableFile);
        QFETCH(int, detections);
        FrameFolder folder;
        if (unreadableFile) {
            QFile file(folder.filePath(0));
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("not an image");
        }
        ScriptedCache scripted;
        QVERIFY(scripted.detect(0, &folder.model));
        QCOMPARE(scripted.completed.first(), QVariantList({0, 0}));
        QVERIFY(scripted.cache.hasResults(0));
        QCOMPARE(scripted.cache.getRegions(0), QVariantList());
        // A threshold of 1000 is more than the frame's diagonal of about 734, so the empty answer
        // cannot come from the distance.
        QCOMPARE(scripted.cache.findNearestLine(0, 10, 10, 1000), QVariantMap());

        // The empty entry counts as a result: the second request is answered at once and the
        // number of detector calls does not grow.
        scripted.cache.detectForFrame(0, &folder.model);
        QCOMPARE(scripted.completed.size(), 2);
        QCOMPARE(scripted.completed.last(), QVariantList({0, 0}));
        QCOMPARE(scripted.detector->calls(), detections);
    }

    void nearestLine_data()
    {
        QTest::addColumn<Lines>("lines");
        QTest::addColumn<int>("frameIndex");
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<double>("threshold");
        QTest::addColumn<int>("chosen"); // index into lines, -1 for none

        // Spans x 100 to 300 and y 50 to 70, with its centre at y 60. Distance is measured
        // vertically from that centre, and the point may lie up to one line height, 20, beyond
        // either end: x 85 is accepted, x 75 is not.
        const Lines one = {textLine(100, 50, 200, 20)};
        QTest::newRow("one line height before the left edge") << one << 0 << QPointF(85, 58) << 40.0 << 0;
        QTest::newRow("further left than that") << one << 0 << QPointF(75, 58) << 40.0 << -1;
        // 100 - 60 is exactly 40, and the threshold itself is excluded; at 99.5 the distance is
        // 39.5 and the line is taken.
        QTest::newRow("exactly the threshold away") << one << 0 << QPointF(150, 100) << 40.0 << -1;
        QTest::newRow("just within the threshold") << one << 0 << QPointF(150, 99.5) << 40.0 << 0;
        // The sideways limit is included: 300 + 20 = 320 still matches, 320.5 does not.
        QTest::newRow("one line height after the right edge") << one << 0 << QPointF(320, 60) << 40.0 << 0;
        QTest::newRow("past that") << one << 0 << QPointF(320.5, 60) << 40.0 << -1;
        QTest::newRow("above the line") << one << 0 << QPointF(150, 30) << 40.0 << 0;
        QTest::newRow("frame without an entry") << one << 1 << QPointF(150, 60) << 40.0 << -1;
        // The centres are at y 10 and 50. From y 35 the distances are 25 and 15, so the second
        // line wins; from y 30 both are 20 and the first one stays.
        const Lines two = {textLine(0, 0, 300, 20), textLine(0, 40, 300, 20)};
        QTest::newRow("nearer second line") << two << 0 << QPointF(50, 35) << 40.0 << 1;
        QTest::newRow("same distance: first in order") << two << 0 << QPointF(50, 30) << 40.0 << 0;
        // The centres are at y 10 and 20. At (450, 5) the first line is nearer, 5 against 15, but
        // ends too far left; at (50, 19) the second is nearer, 1 against 9, but starts too far
        // right. The sideways check therefore has to come before the choice by distance.
        const Lines apart = {textLine(0, 0, 100, 20), textLine(400, 10, 100, 20)};
        QTest::newRow("nearer line not under the point") << apart << 0 << QPointF(450, 5) << 40.0 << 1;
        QTest::newRow("point over only the farther line") << apart << 0 << QPointF(50, 19) << 40.0 << 0;
    }

    void nearestLine()
    {
        QFETCH(Lines, lines);
        QFETCH(int, frameIndex);
        QFETCH(QPointF, point);
        QFETCH(double, threshold);
        QFETCH(int, chosen);

        FrameFolder folder;
        ScriptedCache scripted(lines);
        QVERIFY(scripted.detect(0, &folder.model));
        const QVariantMap expected = chosen < 0 ? QVariantMap()
                                                : region(lines.at(chosen).rect.x(), lines.at(chosen).rect.y(),
                                                         lines.at(chosen).rect.width(), lines.at(chosen).rect.height());
        QCOMPARE(scripted.cache.findNearestLine(frameIndex, point.x(), point.y(), threshold), expected);
    }

    void regionsKeepTheDetectorsOrder()
    {
        FrameFolder folder;
        // Neither sorted by position nor whole numbers, so sorting or rounding inside the cache
        // would show.
        const Lines lines = {textLine(10, 90, 50, 12.5), textLine(5.5, 10, 60, 20), textLine(200, 40, 30, 10)};
        ScriptedCache scripted(lines);
        QVERIFY(scripted.detect(0, &folder.model));
        QCOMPARE(scripted.cache.getRegions(0),
                 QVariantList({region(10, 90, 50, 12.5), region(5.5, 10, 60, 20), region(200, 40, 30, 10)}));
        QCOMPARE(scripted.cache.getRegions(1), QVariantList());
    }

    void destructionWaitsForTheRunningDetection()
    {
        FrameFolder folder;
        // The raw pointer is used after the cache is gone, which works because the facade keeps
        // the detector until the reset at the end.
        auto* detector = new ScriptedTextDetector({textLine(0, 0, 10, 10)});
        auto facade = facadeWithDetector(std::unique_ptr<PlatformTextDetector>(detector));
        auto cache = std::make_unique<TextDetectionCache>(facade.get());
        detector->hold();
        cache->detectForFrame(0, &folder.model);
        QVERIFY(detector->waitUntilInside());
        // The main thread is blocked in the cache's destructor during the reset below, so the
        // release has to come from another thread.
        std::thread releaser([detector] {
            QThread::msleep(200);
            detector->release();
        });
        cache.reset();
        // Nothing uses the facade once the cache is gone, so the shell may destroy it next.
        QCOMPARE(detector->inside(), 0);
        // The thread uses the detector, which the facade owns, so it must have finished before the
        // facade is reset.
        releaser.join();
        facade.reset();
    }
};

KESTRELIO_PRIVATE_FOLDERS_MAIN(QGuiApplication, TestTextDetectionCache)

#include "tst_textdetectioncache.moc"
