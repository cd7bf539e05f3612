/*
 * Runs ScrollSession on a scripted engine: a test shows it one window of a tall page after another
 * and compares the stitched image, the feedback and the signals with what the scroll positions
 * imply. SessionFixture ties the engine, preview provider, model, document, lifecycle and session
 * together. Its tickShowing() sets the picture for the next grab, starts a tick and takes in the
 * worker's result, so that most tests step from frame to frame without the timer. A capture ends
 * through finalize(), which commits one frame to the model, or cancel(), which drops the rows.
 */
#include "capturelifecycle.h"
#include "capturemodel.h"
#include "capturetestsetup.h"
#include "crossplatformmanager.h"
#include "fakecaptureengine.h"
#include "gpuinfo.h"
#include "logger.h"
#include "scrollpreviewimageprovider.h"
#include "scrollsession.h"
#include "terminalpage.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <thread>

using Feedback = EditorTypes::ScrollFeedback;
using Tops = QList<int>;
using Feedbacks = QList<Feedback>;
using Results = QList<Stitcher::AppendResult>;

namespace {

constexpr int kWidth = 320;
constexpr int kWindowHeight = 300;
constexpr int kHeaderRows = 40;
const QRect kRegion(100, 50, kWidth, kWindowHeight);

// Cells of random colour, 16 x 6 pixels each: no band of rows looks like another.
QImage randomCells(int width, int height, quint32 seed)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A fixed seed gives the same page on every call, so a test can build its expected image
    // separately.
    QRandomGenerator random(seed);
    for (int top = 0; top < height; top += 6) {
        for (int left = 0; left < width; left += 16) {
            const QRgb colour = qRgb(random.bounded(256), random.bounded(256), random.bounded(256));
            // The last cells are clipped: a page of 800 rows has 133 full cells and one of 2 rows.
            for (int y = top; y < qMin(top + 6, height); ++y) {
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
                std::fill(line + left, line + qMin(left + 16, width), colour);
            }
        }
    }
    return image;
}

QImage tallPage(int height)
{
    return randomCells(kWidth, height, 7);
}

// What the region shows with the page scrolled so that row `top` is at its top edge.
QImage windowOf(const QImage& page, int top)
{
    // The page must reach at least 300 rows below top, since QImage::copy() fills what lies
    // outside the image with transparent pixels.
    return page.copy(0, top, kWidth, kWindowHeight);
}

// The same window under a header bar that does not scroll: mid grey with a pattern of darker cells that
// the seed chooses, about as far from the page in grey level as a real header is from a page.
QImage windowUnderHeader(const QImage& page, int top, int headerSeed)
{
    QImage window = windowOf(page, top);
    // The same seed paints the same header at any scroll position, which makes it look fixed;
    // another seed makes it look changed.
    QRandomGenerator random{quint32(headerSeed)};
    // There is no clipping here: the 40 header rows and the width of 320 are both multiples of the
    // 8-pixel cell, and must stay so.
    for (int cellTop = 0; cellTop < kHeaderRows; cellTop += 8) {
        for (int left = 0; left < kWidth; left += 8) {
            const QRgb grey = random.bounded(8) == 0 ? qRgb(96, 96, 96) : qRgb(128, 128, 128);
            for (int y = cellTop; y < cellTop + 8; ++y) {
                auto* line = reinterpret_cast<QRgb*>(window.scanLine(y));
                std::fill(line + left, line + left + 8, grey);
            }
        }
    }
    return window;
}

// The same window over a pager's status line, a light bar of one terminal line at the bottom.
QImage windowOverStatusLine(const QImage& page, int top)
{
    QImage window = windowOf(page, top);
    QPainter painter(&window);
    const QRect bar(0, kWindowHeight - kTerminalLineHeight, kWidth, kTerminalLineHeight);
    painter.fillRect(bar, QColor(200, 200, 200));
    painter.setPen(Qt::black);
    painter.drawText(bar.adjusted(4, 0, 0, 0), Qt::AlignVCenter, QStringLiteral("lines 1-23/1200 (END)"));
    return window;
}

// Mean grey-level difference of two images of the same size.
double meanGreyDifference(const QImage& a, const QImage& b)
{
    // The result is in grey levels from 0 to 255, taken over the whole height. The callers accept
    // less than 4.
    return Stitcher::meanAbsDiffGrayscale(a.convertToFormat(QImage::Format_Grayscale8), 0,
                                          b.convertToFormat(QImage::Format_Grayscale8), 0, a.height(), 1);
}

}

// The one property of a document the session reads.
class StandInDocument : public QObject
{
    Q_OBJECT
    Q_PROPERTY(CaptureModel* captureModel READ captureModel CONSTANT)

public:
    explicit StandInDocument(CaptureModel* model)
        : m_model(model)
    {
    }
    CaptureModel* captureModel() const { return m_model; }

private:
    // Not owned, and null in the test of a document without a capture model.
    CaptureModel* m_model;
};

// A session on a scripted engine, with the capture model and document it commits to, and optionally a
// capture lifecycle wired the way the application wires it.
struct SessionFixture
{
    // Members are built in this order and destroyed in reverse, so the session at the end is gone
    // before the facade and the provider it was given.
    FakeCaptureEngine* engine = new FakeCaptureEngine;
    CrossPlatformManager facade{engine};
    ScrollPreviewImageProvider provider;
    CaptureModel model;
    // Held by pointer so that a test can replace the document or destroy it in the middle of a
    // capture.
    std::unique_ptr<StandInDocument> document = std::make_unique<StandInDocument>(&model);
    CaptureLifecycle lifecycle;
    ScrollSession session{&facade, &provider};

    // Moves the lifecycle to Scrolling for the document, as the overlay's region selection does.
    void useLifecycle(bool shellCompletes = true)
    {
        session.setLifecycle(&lifecycle);
        // Session and lifecycle cancel each other, so a cancel may start on either side;
        // cancelStopsCleanly() checks that cancelled() is still sent once.
        QObject::connect(&session, &ScrollSession::cancelled, &lifecycle, &CaptureLifecycle::cancel);
        QObject::connect(&lifecycle, &CaptureLifecycle::cancellationRequested, &session, &ScrollSession::cancel);
        // The shell completes the capture once the model shows the editor.
        if (shellCompletes)
            QObject::connect(&model, &CaptureModel::showEditor, &lifecycle, [this] { lifecycle.complete(document.get()); });
        // begin() gives the generation that the transitions have to name. Scrolling is reached by
        // way of Dragging, and the session refuses to start before it.
        const quint64 generation = lifecycle.begin(document.get());
        lifecycle.transition(generation, CaptureLifecycle::Dragging);
        lifecycle.transition(generation, CaptureLifecycle::Scrolling);
    }

    void start() { session.start(document.get(), kRegion, 0); }

    // One tick with its result taken in, without turning the event loop (where the timer would tick too).
    void tickShowing(const QImage& window)
    {
        // The picture has to be in place before the tick, because the worker may grab as soon as
        // the tick has started.
        engine->setAreaImage(window);
        // Session and test share a thread, so this is a direct call and the tick is under way when
        // it returns. On a session that is not running it makes no grab, which several tests rely
        // on.
        QMetaObject::invokeMethod(&session, "tick");
        session.finishTickInFlight();
    }

    QImage preview() const
    {
        // requestImage() is not const, hence the cast. The invalid size asks for the image
        // unscaled.
        return const_cast<ScrollPreviewImageProvider&>(provider).requestImage(
            QStringLiteral("frame?v=%1").arg(session.previewVersion()), nullptr, QSize());
    }
};

class TestScrollSession : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(prepareCaptureTests(m_home)); }
    void cleanup() { QVERIFY(waitForCaptureWork()); }

    void startsGrabbingTheRegionEvery120Ms_data()
    {
        QTest::addColumn<QRect>("region");
        QTest::newRow("window sized") << kRegion;
        QTest::newRow("one pixel wide") << QRect(40, 40, 1, 200);
    }

    void startsGrabbingTheRegionEvery120Ms()
    {
        QFETCH(QRect, region);
        SessionFixture fixture;
        QSignalSpy running(&fixture.session, &ScrollSession::runningChanged);
        QSignalSpy preview(&fixture.session, &ScrollSession::previewVersionChanged);
        fixture.session.start(fixture.document.get(), region, 0);
        QVERIFY(fixture.session.running());
        QCOMPARE(running.count(), 1);
        // Starting moves the preview version on by itself, before a frame has been grabbed.
        QCOMPARE(preview.count(), 1);
        QCOMPARE(fixture.session.regionWidth(), region.width());
        QCOMPARE(fixture.session.regionHeight(), region.height());
        QCOMPARE(fixture.session.feedback(), Feedback::Idle);
        QCOMPARE(fixture.engine->cacheInvalidations(), 1);
        // Finds the timer as a child object of the session.
        auto* timer = fixture.session.findChild<QTimer*>();
        QVERIFY(timer);
        QCOMPARE(timer->interval(), 120);
        QCOMPARE(timer->timerType(), Qt::CoarseTimer);

        // Cut down to the region, so that the one pixel wide row gets a grab of 1 x 200.
        fixture.engine->setAreaImage(windowOf(tallPage(600), 0).copy(QRect(QPoint(), region.size())));
        // Here the session's own timer does the ticking. More than one tick may have passed, but
        // the page stands still, so the height stays that of the region.
        QTRY_VERIFY(fixture.session.capturedFrames() >= 1);
        QVERIFY(fixture.engine->areaGrabs() >= 1);
        QCOMPARE(fixture.session.stitchedHeight(), region.height());
    }

    // The tick only hands the grab and the stitch to the worker; ticks that come meanwhile are skipped.
    void ticksLeaveTheGrabToAWorker()
    {
        const QImage page = tallPage(800);
        SessionFixture fixture;
        fixture.start();
        // Held before the first tick, so that the worker stops inside its grab until allowGrabs().
        fixture.engine->holdGrabs();
        fixture.engine->setAreaImage(windowOf(page, 0));
        // A grab on this thread would wait for the hold until the helper lifts it, and be counted.
        QSemaphore finished;
        // Without this helper a grab on the test's own thread would hang the test; after 5 seconds
        // it lifts the hold and the checks below fail instead.
        std::thread rescue([&] {
            if (!finished.tryAcquire(1, 5000))
                fixture.engine->allowGrabs();
        });
        QMetaObject::invokeMethod(&fixture.session, "tick");
        // Kept in a variable and checked after the join: a failing QVERIFY returns at once, and
        // destroying a thread that is still joinable ends the program.
        const bool returnedBeforeTheGrab = fixture.session.tickInFlight() && fixture.session.capturedFrames() == 0;
        QMetaObject::invokeMethod(&fixture.session, "tick");
        QTRY_COMPARE(fixture.engine->areaGrabs(), 1);
        // The session's own timer ticks meanwhile too.
        QTest::qWait(300);
        // 300 ms is more than two timer intervals of 120 ms, so a tick that did not skip would
        // have shown up as a second grab.
        const int grabsWhileHeld = fixture.engine->areaGrabs();
        finished.release();
        rescue.join();
        QVERIFY(returnedBeforeTheGrab);
        QCOMPARE(grabsWhileHeld, 1);
        QCOMPARE(fixture.session.capturedFrames(), 0);

        QSignalSpy preview(&fixture.session, &ScrollSession::previewVersionChanged);
        fixture.engine->allowGrabs();
        QTRY_VERIFY(preview.count() >= 1);
        // The timer may have added more frames by now. They show the same window, so the height is
        // still 300.
        QVERIFY(fixture.session.capturedFrames() >= 1);
        QCOMPARE(fixture.session.stitchedHeight(), kWindowHeight);
        QCOMPARE(fixture.preview().convertToFormat(page.format()), windowOf(page, 0));
    }

    // How a capture that ends while a tick's grab is under way treats that grab.
    void endingWhileAGrabIsUnderWay_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::newRow("cancel drops it") << "cancel";
        QTest::newRow("a restart after cancel drops it") << "restart";
        QTest::newRow("finalize waits for it and keeps it") << "finalize";
    }

    void endingWhileAGrabIsUnderWay()
    {
        QFETCH(QString, ending);
        const QImage page = tallPage(1200);
        const QImage otherPage = randomCells(kWidth, 1200, 99);
        SessionFixture fixture;
        fixture.start();
        fixture.tickShowing(windowOf(page, 0));
        fixture.tickShowing(windowOf(page, 150));
        fixture.engine->holdGrabs();
        fixture.engine->setAreaImage(windowOf(page, 300));
        QMetaObject::invokeMethod(&fixture.session, "tick");
        // Two finished ticks and the held one. Waiting for the third makes sure that the worker is
        // inside the grab when the capture ends.
        QTRY_COMPARE(fixture.engine->areaGrabs(), 3);
        QSignalSpy cancelled(&fixture.session, &ScrollSession::cancelled);
        QSignalSpy frames(&fixture.session, &ScrollSession::capturedFramesChanged);
        QSignalSpy preview(&fixture.session, &ScrollSession::previewVersionChanged);

        if (ending == "finalize") {
            // finalize() blocks this thread until the grab is done, so another thread has to lift
            // the hold.
            std::thread release([&] {
                QThread::msleep(100);
                fixture.engine->allowGrabs();
            });
            fixture.session.finalize(1);
            release.join();
            QCOMPARE(fixture.model.frameCount(), 1);
            QVERIFY(CaptureModel::waitForBackgroundWork());
            const QImage frame = fixture.model.loadFrameImage(0);
            // 600 rows include the held window at 300; without it the frame would end at row 450.
            QCOMPARE(frame.size(), QSize(kWidth, 300 + kWindowHeight));
            QVERIFY(meanGreyDifference(frame, page.copy(0, 0, kWidth, 300 + kWindowHeight)) < 4.0);
            return;
        }

        fixture.session.cancel();
        QCOMPARE(cancelled.count(), 1);
        if (ending == "restart")
            fixture.start();
        // Counted after the restart, because start() sends signals of its own. What comes later
        // could only stem from the old grab.
        const int framesAfterEnding = frames.count();
        const int previewsAfterEnding = preview.count();
        fixture.engine->allowGrabs();
        if (ending == "restart") {
            // Without turning the event loop, where the new capture's timer would tick.
            fixture.session.finishTickInFlight();
        } else {
            QTRY_VERIFY(!fixture.session.tickInFlight());
            // Delivers what the worker may still have queued, so that a late signal would be
            // counted.
            QCoreApplication::processEvents();
        }
        QCOMPARE(frames.count(), framesAfterEnding);
        QCOMPARE(preview.count(), previewsAfterEnding);
        QCOMPARE(fixture.session.capturedFrames(), 0);
        QCOMPARE(fixture.session.stitchedHeight(), 0);
        QVERIFY(fixture.preview().isNull());
        if (ending != "restart")
            return;

        // The new capture stitches from its own first frame, with nothing of the old one's rows.
        fixture.tickShowing(windowOf(otherPage, 0));
        // The stitched height is 100 + 300 = 400. The other page has its own seed, so rows left
        // from the first one would show in the comparison below.
        fixture.tickShowing(windowOf(otherPage, 100));
        QCOMPARE(fixture.session.stitchedHeight(), 100 + kWindowHeight);
        QCOMPARE(fixture.preview().convertToFormat(otherPage.format()), otherPage.copy(0, 0, kWidth, 100 + kWindowHeight));
    }

    void refusesToStart_data()
    {
        QTest::addColumn<bool>("withDocument");
        QTest::addColumn<QRect>("region");
        QTest::addColumn<int>("lifecyclePhase");
        QTest::addColumn<bool>("otherOwner");
        QTest::addColumn<bool>("warns");
        // Any negative value tells the test not to set a lifecycle at all.
        const int noLifecycle = -1;
        // QRect counts both corner points: the width is 9 - 10 + 1 = 0 while the height is 51. The
        // height 0 row turns this round.
        const QRect noWidth(QPoint(10, 10), QPoint(9, 60));
        QTest::newRow("no document") << false << kRegion << noLifecycle << false << true;
        QTest::newRow("width 0") << true << noWidth << noLifecycle << false << true;
        QTest::newRow("height 0") << true << QRect(QPoint(10, 10), QPoint(60, 9)) << noLifecycle << false << true;
        // A lifecycle in the wrong phase or with another owner is refused silently, whereas bad
        // arguments bring a warning.
        QTest::newRow("lifecycle still dragging") << true << kRegion << int(CaptureLifecycle::Dragging) << false << false;
        QTest::newRow("lifecycle of another document") << true << kRegion << int(CaptureLifecycle::Scrolling) << true << false;
    }

    void refusesToStart()
    {
        QFETCH(bool, withDocument);
        QFETCH(QRect, region);
        QFETCH(int, lifecyclePhase);
        QFETCH(bool, otherOwner);
        QFETCH(bool, warns);
        SessionFixture fixture;
        QObject otherDocument;
        if (lifecyclePhase >= 0) {
            fixture.session.setLifecycle(&fixture.lifecycle);
            const quint64 generation = fixture.lifecycle.begin(otherOwner ? &otherDocument : fixture.document.get());
            fixture.lifecycle.transition(generation, CaptureLifecycle::Dragging);
            fixture.lifecycle.transition(generation, CaptureLifecycle::Phase(lifecyclePhase));
        }
        QSignalSpy running(&fixture.session, &ScrollSession::runningChanged);
        QSignalSpy preview(&fixture.session, &ScrollSession::previewVersionChanged);
        if (warns)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("start: invalid arguments$")));
        else
            QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        fixture.session.start(withDocument ? fixture.document.get() : nullptr, region, 0);
        QVERIFY(!fixture.session.running());
        // A refused start must leave no trace: no signal, and no call that drops the engine's
        // cache.
        QCOMPARE(running.count(), 0);
        QCOMPARE(preview.count(), 0);
        QCOMPARE(fixture.engine->cacheInvalidations(), 0);
    }

    void stitchesTheScrolledPage_data()
    {
        QTest::addColumn<bool>("terminal");
        QTest::addColumn<Tops>("tops");
        QTest::newRow("small steps") << false << Tops{0, 30, 60, 90, 120, 150, 180, 210, 240};
        // The largest step is 210, which leaves 90 of the 300 rows in common with the frame
        // before.
        QTest::newRow("steps over half the window") << false << Tops{0, 170, 380, 560, 770};
        QTest::newRow("mixed steps") << false << Tops{0, 1, 219, 300, 490, 500, 700};
        const int line = kTerminalLineHeight;
        QTest::newRow("terminal by whole lines") << true << Tops{0, line, 2 * line, 3 * line, 10 * line, 20 * line};
        // These positions cut through text lines, so the match cannot count on steps of whole
        // lines.
        QTest::newRow("terminal by parts of lines") << true << Tops{0, 7, 40, 100, 230, 411};
    }

    void stitchesTheScrolledPage()
    {
        QFETCH(bool, terminal);
        QFETCH(Tops, tops);
        const QImage page = terminal ? terminalPage(kWidth, 1200) : tallPage(1200);
        SessionFixture fixture;
        fixture.start();
        QSignalSpy preview(&fixture.session, &ScrollSession::previewVersionChanged);
        for (int i = 0; i < tops.size(); ++i) {
            // The height after each frame is its top plus 300, for example 470 for a top of 170,
            // because just the new rows are added.
            fixture.tickShowing(windowOf(page, tops.at(i)));
            QCOMPARE(fixture.session.capturedFrames(), i + 1);
            QCOMPARE(preview.count(), i + 1);
            QCOMPARE(fixture.session.stitchedHeight(), tops.at(i) + kWindowHeight);
            // One frame alone shows no scrolling, so the first answer is Idle.
            QCOMPARE(fixture.session.feedback(), i == 0 ? Feedback::Idle : Feedback::Capturing);
            const QImage served = fixture.preview();
            QCOMPARE(served.height(), tops.at(i) + kWindowHeight);
        }
        const QImage expected = page.copy(0, 0, kWidth, tops.constLast() + kWindowHeight);
        // Compared pixel by pixel: a seam that is off by a single row would fail here.
        QCOMPARE(fixture.preview().convertToFormat(expected.format()), expected);
    }

    void feedbackFollowsTheScrolling_data()
    {
        QTest::addColumn<bool>("statusLine");
        QTest::addColumn<Tops>("tops");
        QTest::addColumn<Feedbacks>("feedbacks");
        QTest::addColumn<int>("rejected");
        using F = Feedback;
        // Before the first scroll the page has no end to reach: the user has not scrolled yet.
        QTest::newRow("no scroll") << false << Tops{0, 0, 0, 0, 0, 0, 0} << Feedbacks(7, F::Idle) << 0;
        // A page of 800 rows ends at top 500. Of the four repeats, the first still counts as
        // Capturing, the second and third as NoNewContent and the fourth as ReachedEnd.
        QTest::newRow("end of the page")
            << false << Tops{0, 200, 400, 500, 500, 500, 500, 500}
            << Feedbacks{F::Idle, F::Capturing, F::Capturing, F::Capturing, F::Capturing, F::NoNewContent,
                         F::NoNewContent, F::ReachedEnd}
            << 0;
        // A step of 260 leaves 40 common rows and is rejected. The next window is matched with the
        // image as it stood before, so 200 fits.
        QTest::newRow("too fast, then a step that fits")
            << false << Tops{0, 260, 200, 400} << Feedbacks{F::Idle, F::TooFast, F::Capturing, F::Capturing} << 1;
        // Standing still at the old place does not clear TooFast; that takes an append, here at
        // 100.
        QTest::newRow("too fast outlasts no scroll")
            << false << Tops{0, 280, 0, 0, 0, 0, 100}
            << Feedbacks{F::Idle, F::TooFast, F::TooFast, F::TooFast, F::TooFast, F::TooFast, F::Capturing} << 1;
        // 100 lies before the end of the image and is rejected. Back at 200 nothing is new, so
        // TooFast stays until 300 adds rows.
        QTest::newRow("scroll back")
            << false << Tops{0, 200, 100, 200, 300} << Feedbacks{F::Idle, F::Capturing, F::TooFast, F::TooFast, F::Capturing} << 1;
        // The window at 0 shares no rows with the one at 400. The first miss gives TooFast and the
        // second in a row LostPlace, with one rejection for each.
        QTest::newRow("scroll back to the top")
            << false << Tops{0, 200, 400, 0, 0} << Feedbacks{F::Idle, F::Capturing, F::Capturing, F::TooFast, F::LostPlace}
            << 2;
        // Past the image's end and back before it: lost until a frame shows the end again.
        QTest::newRow("lost, then back to where it stopped")
            << false << Tops{0, 100, 450, 50, 100, 200}
            << Feedbacks{F::Idle, F::Capturing, F::TooFast, F::LostPlace, F::Capturing, F::Capturing} << 2;
        // Neither 450 nor 480 fits the image that stopped at 100. 120 overlaps it again and
        // carries on, although the bar at the bottom has stayed in place.
        QTest::newRow("lost under a status line, then on from where it stopped")
            << true << Tops{0, 100, 450, 480, 120, 160}
            << Feedbacks{F::Idle, F::Capturing, F::TooFast, F::LostPlace, F::Capturing, F::Capturing} << 2;
    }

    void feedbackFollowsTheScrolling()
    {
        QFETCH(bool, statusLine);
        QFETCH(Tops, tops);
        QFETCH(Feedbacks, feedbacks);
        QFETCH(int, rejected);
        const QImage page = tallPage(800);
        SessionFixture fixture;
        fixture.start();
        QSignalSpy rejections(&fixture.session, &ScrollSession::frameRejected);
        Feedbacks seen;
        for (int top : tops) {
            fixture.tickShowing(statusLine ? windowOverStatusLine(page, top) : windowOf(page, top));
            seen.append(fixture.session.feedback());
        }
        QCOMPARE(seen, feedbacks);
        QCOMPARE(rejections.count(), rejected);
        // None of these states ends the capture; the user can scroll on from each of them.
        QVERIFY(fixture.session.running());
    }

    void classifierRules_data()
    {
        QTest::addColumn<Results>("results");
        QTest::addColumn<Feedback>("current");
        QTest::addColumn<bool>("scrolled");
        QTest::addColumn<Feedback>("expected");
        using S = Stitcher;
        using F = Feedback;
        QTest::newRow("nothing tried") << Results{} << F::Capturing << true << F::Idle;
        // SizeLimit holds even when the last result is an append.
        QTest::newRow("size limit holds") << Results{S::Appended} << F::SizeLimit << true << F::SizeLimit;
        // Four results without a scroll would otherwise give ReachedEnd, as in the end of the page
        // row above.
        QTest::newRow("backward holds") << Results{S::NoScroll, S::NoScroll, S::NoScroll, S::NoScroll} << F::Backward
                                        << true << F::Backward;
        // The same four results before the first scroll mean that the user has not begun.
        QTest::newRow("nothing scrolled yet") << Results{S::NoScroll, S::NoScroll, S::NoScroll, S::NoScroll} << F::Capturing
                                     << false << F::Idle;
        // The limit result does not choose a feedback here; the session itself sets SizeLimit, as
        // sizeLimitPausesTheCapture() checks.
        QTest::newRow("limit result keeps current") << Results{S::NoScroll, S::NoScroll, S::SizeLimitReached}
                                                    << F::Capturing << true << F::Capturing;
        QTest::newRow("a frame that fits nowhere") << Results{S::Appended, S::NoMatch} << F::Capturing << true
                                                   << F::TooFast;
        QTest::newRow("two that fit nowhere") << Results{S::Appended, S::NoMatch, S::NoMatch} << F::TooFast << true
                                              << F::LostPlace;
        // LostPlace is left on a frame without new rows, since that frame shows the end of the
        // image again. TooFast is not left that way.
        QTest::newRow("lost until the end shows again") << Results{S::NoMatch, S::NoMatch, S::NoScroll} << F::LostPlace
                                                        << true << F::Capturing;
        // The run is counted back from the newest result. Five results are without a scroll, but
        // just two follow the append, so it is NoNewContent and not ReachedEnd.
        QTest::newRow("run broken by an append")
            << Results{S::NoScroll, S::NoScroll, S::NoScroll, S::Appended, S::NoScroll, S::NoScroll} << F::Capturing
            << true << F::NoNewContent;
    }

    void classifierRules()
    {
        QFETCH(Results, results);
        QFETCH(Feedback, current);
        QFETCH(bool, scrolled);
        QFETCH(Feedback, expected);
        // The second value is the same in every record, so the expected feedback follows from the
        // results, the current state and the scrolled flag.
        QList<ScrollSession::AttemptRecord> attempts;
        for (Stitcher::AppendResult result : results)
            attempts.append({result, 1.0});
        QCOMPARE(ScrollSession::classifyFeedback(attempts, current, scrolled), expected);
    }

    void sizeLimitPausesTheCapture()
    {
        const int cap = GPUInfo::instance()->logicalMaxTextureSize(1.0);
        // 800 rows more than the limit, so that the limit is met before the page ends.
        const QImage page = tallPage(cap + 800);
        SessionFixture fixture;
        fixture.start();
        QSignalSpy running(&fixture.session, &ScrollSession::runningChanged);
        int top = 0;
        while (fixture.session.running() && top + kWindowHeight <= page.height()) {
            fixture.tickShowing(windowOf(page, top));
            top += 200;
        }
        QVERIFY(!fixture.session.running());
        QCOMPARE(running.count(), 1);
        QCOMPARE(fixture.session.feedback(), Feedback::SizeLimit);
        QVERIFY(fixture.session.stitchedHeight() <= cap);
        // Heights grow from 300 in steps of 200. With a limit of 16384, for example, the last one
        // that fits is 16300, well inside the bounds of 15884 and 16384.
        QVERIFY(fixture.session.stitchedHeight() > cap - 200 - kWindowHeight);

        const int grabs = fixture.engine->areaGrabs();
        fixture.tickShowing(windowOf(page, top));
        // A paused session takes no more grabs, though its rows are kept for finalize().
        QCOMPARE(fixture.engine->areaGrabs(), grabs);

        QSignalSpy finalized(&fixture.session, &ScrollSession::finalized);
        // Read before finalize(), which sets the height back to 0.
        const int stitchedHeight = fixture.session.stitchedHeight();
        fixture.session.finalize(1);
        QCOMPARE(finalized.count(), 1);
        QCOMPARE(fixture.model.frameCount(), 1);
        QVERIFY(CaptureModel::waitForBackgroundWork());
        QCOMPARE(fixture.model.loadFrameImage(0).size(), QSize(kWidth, stitchedHeight));
    }

    void finalizeEndsAsAOneFrameCapture_data()
    {
        QTest::addColumn<bool>("withLifecycle");
        QTest::addColumn<bool>("shellCompletes");
        QTest::newRow("alone") << false << false;
        QTest::newRow("in a capture lifecycle") << true << true;
        // The shell has not completed the lifecycle after the hand-off: nobody is told it finished.
        QTest::newRow("lifecycle left committing") << true << false;
    }

    void finalizeEndsAsAOneFrameCapture()
    {
        QFETCH(bool, withLifecycle);
        QFETCH(bool, shellCompletes);
        const QImage page = tallPage(1000);
        SessionFixture fixture;
        if (withLifecycle)
            fixture.useLifecycle(shellCompletes);
        fixture.start();
        for (int top : {0, 150, 300, 450})
            fixture.tickShowing(windowOf(page, top));
        QSignalSpy finalized(&fixture.session, &ScrollSession::finalized);
        QSignalSpy cancelled(&fixture.session, &ScrollSession::cancelled);
        QSignalSpy editor(&fixture.model, &CaptureModel::showEditor);
        const int version = fixture.session.previewVersion();
        // Without a lifecycle the first capture of a session answers to generation 1.
        const qulonglong generation = withLifecycle ? fixture.lifecycle.generation() : 1;

        // A request for another generation is ignored and the capture goes on.
        fixture.session.finalize(generation + 1);
        QVERIFY(fixture.session.running());
        QCOMPARE(fixture.model.frameCount(), 0);

        fixture.session.finalize(generation);
        // With a lifecycle, finalized() is sent only if the hand-off has brought it to Completed.
        // The model shows the editor in every case.
        const bool told = !withLifecycle || shellCompletes;
        QCOMPARE(finalized.count(), told ? 1 : 0);
        QCOMPARE(cancelled.count(), 0);
        QCOMPARE(editor.count(), 1);
        QVERIFY(!fixture.session.running());
        QCOMPARE(fixture.engine->stopCount(), 1);
        QCOMPARE(fixture.session.stitchedHeight(), 0);
        // The version has to rise as the image is cleared, or QML would go on showing the cached
        // preview.
        QVERIFY(fixture.session.previewVersion() > version);
        QVERIFY(fixture.preview().isNull());
        if (withLifecycle)
            QCOMPARE(fixture.lifecycle.phase(), shellCompletes ? CaptureLifecycle::Completed : CaptureLifecycle::Committing);

        QCOMPARE(fixture.model.frameCount(), 1);
        // The frame is listed at once while work on it goes on in the background, so the test
        // waits before loading it.
        QVERIFY(fixture.model.captureFinalizationPending());
        QVERIFY(CaptureModel::waitForBackgroundWork());
        const QImage frame = fixture.model.loadFrameImage(0);
        const QImage stitchedPage = page.copy(0, 0, kWidth, 450 + kWindowHeight);
        QCOMPARE(frame.size(), stitchedPage.size());
        // The frame store may keep frames lossy.
        QVERIFY(meanGreyDifference(frame, stitchedPage) < 4.0);

        // The same request again must not commit a second frame.
        fixture.session.finalize(generation);
        QCOMPARE(finalized.count(), told ? 1 : 0);
        QCOMPARE(fixture.model.frameCount(), 1);
    }

    void finalizeWithoutAResultCancels_data()
    {
        QTest::addColumn<bool>("stitchSomething");
        QTest::addColumn<bool>("withCaptureModel");
        QTest::addColumn<bool>("dropDocument");
        QTest::addColumn<QString>("warning");
        QTest::newRow("nothing grabbed") << false << true << false << "finalize: nothing to commit";
        // A frame was stitched here, but there is no document left to commit it to.
        QTest::newRow("document gone") << true << true << true << "finalize: nothing to commit";
        QTest::newRow("document without capture model") << true << false << false << "finalize: document has no CaptureModel";
    }

    void finalizeWithoutAResultCancels()
    {
        QFETCH(bool, stitchSomething);
        QFETCH(bool, withCaptureModel);
        QFETCH(bool, dropDocument);
        QFETCH(QString, warning);
        SessionFixture fixture;
        if (!withCaptureModel)
            fixture.document = std::make_unique<StandInDocument>(nullptr);
        fixture.start();
        // A null image stands for a failed grab, which is not counted as a frame.
        fixture.tickShowing(stitchSomething ? windowOf(tallPage(400), 0) : QImage());
        QCOMPARE(fixture.session.capturedFrames(), stitchSomething ? 1 : 0);
        if (dropDocument)
            fixture.document.reset();
        QSignalSpy finalized(&fixture.session, &ScrollSession::finalized);
        QSignalSpy cancelled(&fixture.session, &ScrollSession::cancelled);
        // Escaped because the text is used as a pattern; the dollar sign asks that the warning
        // ends with it.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning) + "$"));
        fixture.session.finalize(1);
        QCOMPARE(finalized.count(), 0);
        // Without a result finalize() ends as a cancel, so listeners still learn that the capture
        // is over.
        QCOMPARE(cancelled.count(), 1);
        QVERIFY(!fixture.session.running());
        QCOMPARE(fixture.model.frameCount(), 0);
    }

    void cancelStopsCleanly_data()
    {
        QTest::addColumn<QString>("cancelBy");
        QTest::newRow("the session") << "session";
        QTest::newRow("the lifecycle, from the HUD") << "lifecycle";
        QTest::newRow("a Space change") << "space";
    }

    void cancelStopsCleanly()
    {
        QFETCH(QString, cancelBy);
        const QImage page = tallPage(1200);
        SessionFixture fixture;
        fixture.useLifecycle();
        fixture.start();
        const qulonglong generation = fixture.lifecycle.generation();
        fixture.tickShowing(windowUnderHeader(page, 0, 1));
        // With the first one these make four frames under the same header, enough for the static
        // region to be found, so that the cancel has that state to reset as well.
        for (int top : {50, 100, 150})
            fixture.tickShowing(windowUnderHeader(page, top, 1));
        QVERIFY(fixture.session.hasStaticRegion());
        // The spies are made after the set-up, so they count just what the cancel causes.
        QSignalSpy cancelled(&fixture.session, &ScrollSession::cancelled);
        QSignalSpy running(&fixture.session, &ScrollSession::runningChanged);
        QSignalSpy feedback(&fixture.session, &ScrollSession::feedbackChanged);
        QSignalSpy staticRegion(&fixture.session, &ScrollSession::hasStaticRegionChanged);

        if (cancelBy == "session")
            fixture.session.cancel();
        else if (cancelBy == "lifecycle")
            fixture.lifecycle.cancel();
        else
            fixture.lifecycle.activeSpaceChanged();

        QCOMPARE(fixture.lifecycle.phase(), CaptureLifecycle::Canceled);
        // One signal, although the session and the lifecycle each pass the cancel on to the other.
        QCOMPARE(cancelled.count(), 1);
        QVERIFY(!fixture.session.running());
        QCOMPARE(running.count(), 1);
        QCOMPARE(fixture.engine->stopCount(), 1);
        QCOMPARE(fixture.session.feedback(), Feedback::Idle);
        QCOMPARE(feedback.count(), 1);
        QVERIFY(!fixture.session.hasStaticRegion());
        QCOMPARE(staticRegion.count(), 1);
        QCOMPARE(fixture.session.capturedFrames(), 0);
        QCOMPARE(fixture.session.stitchedHeight(), 0);
        QVERIFY(fixture.preview().isNull());

        const int grabs = fixture.engine->areaGrabs();
        fixture.tickShowing(windowOf(page, 400));
        QCOMPARE(fixture.engine->areaGrabs(), grabs);
        // Neither a late finalize nor a second cancel may signal or commit anything.
        fixture.session.finalize(generation);
        fixture.session.cancel();
        QCOMPARE(cancelled.count(), 1);
        QCOMPARE(fixture.model.frameCount(), 0);
        QVERIFY(fixture.preview().isNull());
    }

    void idleSessionIgnoresCancelAndFinalize()
    {
        SessionFixture fixture;
        QSignalSpy cancelled(&fixture.session, &ScrollSession::cancelled);
        QSignalSpy preview(&fixture.session, &ScrollSession::previewVersionChanged);
        // Nothing was started, so there is no engine to stop and nobody to tell.
        fixture.session.cancel();
        fixture.session.finalize(0);
        QCOMPARE(cancelled.count(), 0);
        QCOMPARE(preview.count(), 0);
        QCOMPARE(fixture.engine->stopCount(), 0);
    }

    void lifecycleThatMovedOnStopsTheTicks()
    {
        const QImage page = tallPage(800);
        SessionFixture fixture;
        // The cancel signals are left unconnected, unlike in useLifecycle(), so the session has to
        // notice by itself that the lifecycle has moved on.
        fixture.session.setLifecycle(&fixture.lifecycle);
        const quint64 generation = fixture.lifecycle.begin(fixture.document.get());
        fixture.lifecycle.transition(generation, CaptureLifecycle::Dragging);
        fixture.lifecycle.transition(generation, CaptureLifecycle::Scrolling);
        fixture.start();
        fixture.tickShowing(windowOf(page, 0));
        // Cancels the lifecycle; the session gets no call.
        fixture.lifecycle.activeSpaceChanged();
        fixture.tickShowing(windowOf(page, 100));
        QCOMPARE(fixture.engine->areaGrabs(), 1);
        QSignalSpy finalized(&fixture.session, &ScrollSession::finalized);
        // The generation is the right one, but a lifecycle that has left Scrolling gets nothing
        // committed.
        fixture.session.finalize(generation);
        QCOMPARE(finalized.count(), 0);
        QCOMPARE(fixture.model.frameCount(), 0);
    }

    void stickyHeaderIsDetected_data()
    {
        QTest::addColumn<bool>("terminal");
        QTest::addColumn<QList<int>>("headers");
        QTest::addColumn<int>("detectedAt");
        // detectedAt is the index of the frame at which the region is first reported, and -1
        // stands for not at all.
        QTest::newRow("steady header") << false << QList<int>{1, 1, 1, 1, 1} << 3;
        // Frames 1, 4 and 5 have the same header as the one before them. Detection comes with the
        // third such frame, as in the steady row, where they are 1, 2 and 3.
        QTest::newRow("header changes once in between") << false << QList<int>{1, 1, 2, 1, 1, 1} << 5;
        QTest::newRow("header changes on every scroll") << false << QList<int>{1, 2, 3, 4, 5, 6} << -1;
        QTest::newRow("no header") << false << QList<int>{0, 0, 0, 0, 0, 0} << -1;
        // Short lines on a dark page differ in few pixels, but they differ.
        QTest::newRow("terminal, no header") << true << QList<int>{0, 0, 0, 0, 0, 0} << -1;
        QTest::newRow("terminal under a header") << true << QList<int>{1, 1, 1, 1, 1} << 3;
    }

    void stickyHeaderIsDetected()
    {
        QFETCH(bool, terminal);
        QFETCH(QList<int>, headers);
        QFETCH(int, detectedAt);
        const QImage page = terminal ? terminalPage(kWidth, 1200) : tallPage(1200);
        SessionFixture fixture;
        fixture.start();
        QSignalSpy changed(&fixture.session, &ScrollSession::hasStaticRegionChanged);
        for (int i = 0; i < headers.size(); ++i) {
            // Whole terminal lines, so that each number takes the place of another.
            const int top = i * (terminal ? 3 * kTerminalLineHeight : 50);
            // 0 in the table leaves the window bare; other numbers are the header's seed.
            fixture.tickShowing(headers.at(i) == 0 ? windowOf(page, top) : windowUnderHeader(page, top, headers.at(i)));
            QCOMPARE(fixture.session.feedback(), i == 0 ? Feedback::Idle : Feedback::Capturing);
            // Once found, the region stays reported for the rest of the capture, which is why one
            // change signal is expected below.
            QCOMPARE(fixture.session.hasStaticRegion(), detectedAt >= 0 && i >= detectedAt);
        }
        QCOMPARE(changed.count(), detectedAt >= 0 ? 1 : 0);
    }

private:
    QTemporaryDir m_home;
};

QTEST_MAIN(TestScrollSession)
#include "tst_scrollsession.moc"
