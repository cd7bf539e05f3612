/*
 * Tests a session that grabs every screen on a worker thread, publishes each grab as a backdrop,
 * has it decoded and reports results for each screen and for the whole scan. ScriptedScan stands
 * in for grabbing and decoding with two lambdas, which pass the screen number along in the colour
 * of the grab. The outcome arrives after start() has returned, so tests wait for the recorded
 * signals. Sessions carry a number that both start() and dismiss() move on, and many checks rely
 * on it to tell late answers from current ones.
 */
#include "barcodeservice.h"
#include "codescanimageprovider.h"
#include "codescansession.h"
#include "crossplatformmanager.h"
#include "fakecaptureengine.h"
#include "logcapture.h"
#include "logger.h"

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QSemaphore>
#include <QtTest>

#include <memory>

using Results = QList<BarcodeResult>;

namespace {

// The grabber receives only a rectangle, so the screen is found again by its exact geometry.
// Screens with equal geometry would all give the first index; -1 means that none matches.
int screenIndexAt(const QRect& area)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (int index = 0; index < screens.size(); ++index) {
        if (screens[index]->geometry() == area)
            return index;
    }
    return -1;
}

// A small grab that says which screen it came from in its first pixel.
QImage grabOf(int screenIndex)
{
    QImage image(40, 30, QImage::Format_RGB32);
    // The index sits in the red channel, which holds 0 to 255, and RGB32 keeps it unchanged.
    image.fill(qRgb(screenIndex, 0, 0));
    return image;
}

// Reverses grabOf(). The image must not be null, as it has no pixel to read then.
int screenOf(const QImage& grab)
{
    return qRed(grab.pixel(0, 0));
}

// The index must exist, since at() does not accept one out of range.
QPoint centreOf(int screenIndex)
{
    return QGuiApplication::screens().at(screenIndex)->geometry().center();
}

// A session on scripted grabs and a scripted decoder: which screens fail to grab, how many codes each
// screen shows, and optionally a gate each grab waits at.
struct ScriptedScan
{
    // Both lambdas capture this, so the object has to stay where it was built. A screen missing
    // from the codes list counts as showing none, because value() gives 0 there; a default scan
    // therefore finds nothing.
    explicit ScriptedScan(QList<int> codesPerScreen = {}, QList<int> failingScreens = {})
        : codes(std::move(codesPerScreen))
        , failing(std::move(failingScreens))
        , service([this](const QImage& image) {
            Results results;
            const int screen = screenOf(image);
            for (int i = 0; i < codes.value(screen); ++i) {
                BarcodeResult result;
                // The text names screen and position, so the first code on screen 1 reads "code
                // 1.0".
                result.setText(QStringLiteral("code %1.%2").arg(screen).arg(i));
                result.setFormat(QStringLiteral("QR Code"));
                result.setBoundingRect(QRectF(10 * i, 0, 5, 5));
                results.append(result);
            }
            return results;
        })
        , session(nullptr, &service, &provider, [this](const QRect& area) {
            // Runs on the worker thread. The screen is noted before the gate, so grabbed() counts
            // grabs that have begun, including one still waiting.
            const int screen = screenIndexAt(area);
            {
                // The lock ends with this block. Held while waiting at the gate, it would block
                // the test thread in grabbed().
                const QMutexLocker locker(&grabbedMutex);
                grabbedScreens.append(screen);
            }
            if (gated)
                gate.acquire();
            // A null image is how a grabber reports failure.
            return failing.contains(screen) ? QImage() : grabOf(screen);
        })
    {
        // The session is the context object, so the handlers run on its thread, the one the test
        // runs on, and the lists they fill need no lock.
        QObject::connect(&session, &CodeScanSession::screenBackdropReady, &session,
                         [this](int screen, const QString& url) { backdrops.append({screen, url}); });
        QObject::connect(&session, &CodeScanSession::screenResultsReady, &session,
                         [this](int screen, const QVariantList& results) { resultsReady.append({screen, int(results.size())}); });
        QObject::connect(&session, &CodeScanSession::screenScanFailed, &session,
                         [this](int screen, const QString& reason) { failures.append({screen, reason}); });
        QObject::connect(&session, &CodeScanSession::completed, &session,
                         [this](int total, int screens) { completions.append({total, screens}); });
        QObject::connect(&session, &CodeScanSession::codeAutoCopied, &session,
                         [this](const QString& text, const QString& format) { copied.append({text, format}); });
    }

    // This body runs before the members are destroyed. A grab still waiting at the gate must be
    // let go here, because the session's destructor waits for its grab task and would otherwise
    // hang. Clearing the flag first keeps later grabs from stopping at the gate.
    ~ScriptedScan()
    {
        gated = false;
        gate.release(100);
    }

    // Number of codes by screen index. Like the failing list, it is read while a scan runs, so it
    // has to be filled before start().
    QList<int> codes;
    QList<int> failing;
    // Atomic because the test thread switches it while the worker reads it.
    std::atomic<bool> gated = false;
    // Each permit lets one waiting grab go on.
    QSemaphore gate;
    // The screens grabbed so far, in order; recorded on the worker thread.
    QList<int> grabbed() const
    {
        // Returns a copy made under the lock, since the worker may be appending at the same time.
        const QMutexLocker locker(&grabbedMutex);
        return grabbedScreens;
    }

    mutable QMutex grabbedMutex;
    QList<int> grabbedScreens;
    // The session holds pointers to the service and the provider, so both are declared before it.
    // Members are destroyed in reverse order, which means the session goes first, while the gate
    // and the list its grabber uses still exist.
    BarcodeService service;
    CodeScanImageProvider provider;
    CodeScanSession session;
    // Screen and image address, in order of arrival.
    QList<QPair<int, QString>> backdrops;
    // Screen and the number of codes found on it.
    QList<QPair<int, int>> resultsReady;
    QList<QPair<int, QString>> failures;
    // Total number of codes and number of screens.
    QList<QPair<int, int>> completions;
    QList<QPair<QString, QString>> copied;
};

}

// Needs a desktop with at least two screens, since several tests address screen 1 directly.
class TestCodeScanSession : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        Logger::s_logLevel = Logger::Debug;
        QVERIFY(QGuiApplication::screens().size() >= 2);
    }

    // The pointer's screen comes first and the others follow by index, so a pointer on the last of
    // three gives 2, 0, 1. A pointer outside all screens, written as -1, leaves the plain order.
    void grabsThePointersScreenFirst_data()
    {
        QTest::addColumn<int>("pointerScreen");
        QTest::addColumn<QList<int>>("order");
        const int screens = int(QGuiApplication::screens().size());
        if (screens == 3) {
            QTest::newRow("second of three") << 1 << QList<int>{1, 0, 2};
            QTest::newRow("last of three") << 2 << QList<int>{2, 0, 1};
            QTest::newRow("first of three") << 0 << QList<int>{0, 1, 2};
            QTest::newRow("on no screen") << -1 << QList<int>{0, 1, 2};
        } else {
            QTest::newRow("second of two") << 1 << QList<int>{1, 0};
            QTest::newRow("first of two") << 0 << QList<int>{0, 1};
            QTest::newRow("on no screen") << -1 << QList<int>{0, 1};
        }
    }

    void grabsThePointersScreenFirst()
    {
        QFETCH(int, pointerScreen);
        QFETCH(QList<int>, order);
        // The pointer has to be placed before start(), which settles the order of the grabs. The
        // negative position is meant to lie outside every screen.
        QCursor::setPos(pointerScreen >= 0 ? centreOf(pointerScreen) : QPoint(-500, -500));
        ScriptedScan scan;
        scan.session.start();
        // With the pointer on no screen the session falls back to screen 0, which is what max(0,
        // -1) gives.
        QCOMPARE(scan.session.cursorScreen(), std::max(0, pointerScreen));
        QCOMPARE(scan.session.screenCount(), int(order.size()));
        QTRY_COMPARE(scan.backdrops.size(), order.size());

        QList<int> published;
        for (const auto& [screen, url] : std::as_const(scan.backdrops))
            published << screen;
        QCOMPARE(published, order);
        QCOMPARE(scan.grabbed(), order);
        // Lets the scan finish before its objects are destroyed.
        QTRY_COMPARE(scan.completions.size(), 1);
    }

    void servesBackdropsUnderTheSessionNumber()
    {
        QCursor::setPos(centreOf(0));
        ScriptedScan scan;
        scan.session.start();
        scan.session.dismiss();
        scan.session.start();
        QTRY_COMPARE(scan.backdrops.size(), QGuiApplication::screens().size());

        // The first start() makes the number 1, dismiss() 2 and the second start() 3. The address
        // holds the screen before the question mark and the session number after it.
        const QString expected = QStringLiteral("image://codescan/1?3");
        QVERIFY(scan.backdrops.contains(qMakePair(1, expected)));
        QSize size;
        const QImage served = scan.provider.requestImage(QStringLiteral("1?3"), &size, QSize(10, 10));
        QCOMPARE(screenOf(served), 1);
        // The reported size is that of the stored grab, 40 by 30, and not the requested 10 by 10.
        QCOMPARE(size, grabOf(1).size());
        // An id without a valid screen number gives a null image and also resets the size left
        // over from the call before.
        QVERIFY(scan.provider.requestImage(QStringLiteral("x?3"), &size, QSize()).isNull());
        QVERIFY(size.isEmpty());
        // The size pointer may be null, even for a screen that has no image.
        QVERIFY(scan.provider.requestImage(QStringLiteral("7?3"), nullptr, QSize()).isNull());
    }

    // Something is copied only when the whole scan finds exactly one code. A failed screen adds
    // nothing and does not prevent the copy. In the last column, -1 means nothing is copied.
    void copiesTheOnlyCodeOfTheWholeScan_data()
    {
        QTest::addColumn<QList<int>>("codes");
        QTest::addColumn<QList<int>>("failing");
        QTest::addColumn<int>("copiedScreen");
        QTest::newRow("one code on screen 0") << QList<int>{1, 0} << QList<int>{} << 0;
        QTest::newRow("one code on screen 1") << QList<int>{0, 1} << QList<int>{} << 1;
        QTest::newRow("one code on each of two screens") << QList<int>{1, 1} << QList<int>{} << -1;
        QTest::newRow("two codes on one screen") << QList<int>{0, 2} << QList<int>{} << -1;
        QTest::newRow("no code") << QList<int>{0, 0} << QList<int>{} << -1;
        QTest::newRow("other screen failed to grab") << QList<int>{0, 1} << QList<int>{0} << 1;
        QTest::newRow("every screen failed") << QList<int>{1, 1} << QList<int>{0, 1, 2} << -1;
    }

    void copiesTheOnlyCodeOfTheWholeScan()
    {
        QFETCH(QList<int>, codes);
        QFETCH(QList<int>, failing);
        QFETCH(int, copiedScreen);
        // A known text shows afterwards whether the clipboard was left alone.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        // Screen 1 is grabbed first this way. With one code on each screen, a session that copied
        // as soon as the first result came in would be caught.
        QCursor::setPos(centreOf(1));
        ScriptedScan scan(codes, failing);
        scan.session.start();
        // Results are delivered through the event loop, which has not run since start(), so the
        // scan cannot be finished yet.
        QVERIFY(!scan.session.allDone());
        QTRY_COMPARE(scan.completions.size(), 1);

        const int screens = int(QGuiApplication::screens().size());
        int total = 0;
        // Codes on a failing screen do not count: codes {1, 1} with every screen failing gives 0.
        for (int screen = 0; screen < screens; ++screen)
            total += failing.contains(screen) ? 0 : codes.value(screen);
        // The second number covers all screens, including those that failed.
        QCOMPARE(scan.completions.first(), qMakePair(total, screens));
        QVERIFY(scan.session.allDone());
        QCOMPARE(scan.session.totalCodes(), total);
        QCOMPARE(scan.session.autoCopiedScreen(), copiedScreen);
        // The table lists up to three failing screens, so indexes beyond the real ones are passed
        // over.
        for (const int screen : failing) {
            if (screen < screens)
                QVERIFY(scan.failures.contains(qMakePair(screen, QStringLiteral("Could not capture this screen."))));
        }
        // Each screen ends with either a result or a failure, never both.
        QCOMPARE(scan.resultsReady.size() + scan.failures.size(), screens);
        if (copiedScreen >= 0) {
            const QString text = QStringLiteral("code %1.0").arg(copiedScreen);
            QCOMPARE(scan.copied, (QList<QPair<QString, QString>>{{text, QStringLiteral("QR Code")}}));
            QCOMPARE(QGuiApplication::clipboard()->text(), text);
        } else {
            QVERIFY(scan.copied.isEmpty());
            QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
        }
        // A finished session stays until it is dismissed.
        QVERIFY(scan.session.active());
    }

    void dismissDuringGrabsDropsEverythingLate()
    {
        QCursor::setPos(centreOf(0));
        ScriptedScan scan({1, 1, 1});
        scan.gated = true;
        scan.session.start();
        // One permit lets the first grab through and leaves the second waiting at the gate, which
        // gives one backdrop and two grabs begun.
        scan.gate.release();
        QTRY_COMPARE(scan.backdrops.size(), 1);
        QTRY_COMPARE(scan.grabbed().size(), 2);

        QSignalSpy dismissed(&scan.session, &CodeScanSession::dismissed);
        // Decoding of the first screen may or may not finish in this time, so the number of
        // results is noted here and not assumed.
        QTest::qWait(20);
        const qsizetype resultsBefore = scan.resultsReady.size();
        scan.session.dismiss();
        QCOMPARE(dismissed.size(), 1);
        QVERIFY(!scan.session.active());
        // Dismissing also empties the image provider, so the address of the first backdrop no
        // longer yields an image.
        QVERIFY(scan.provider.requestImage(QStringLiteral("0?1"), nullptr, QSize()).isNull());
        QCOMPARE(scan.session.screenGeometry(0), QRect());

        scan.gated = false;
        scan.gate.release(10);
        // Waits for the worker; the pause after it runs the event loop, so that late deliveries
        // would show up in the lists.
        QThreadPool::globalInstance()->waitForDone();
        QTest::qWait(50);
        QCOMPARE(scan.backdrops.size(), 1);
        // The grab in progress finished, and nothing came after it.
        QCOMPARE(scan.grabbed().size(), 2);
        // Both calls name session 1, but dismiss() has moved the number on. The answers are
        // therefore dropped, although screen and contents are valid.
        scan.session.onScanCompleted({QVariant::fromValue(BarcodeResult())}, QStringLiteral("scan_overlay:1:0"));
        scan.session.onGrabbed(1, 1, grabOf(1));
        QCOMPARE(scan.resultsReady.size(), resultsBefore);
        QVERIFY(scan.completions.isEmpty());
        QCOMPARE(scan.backdrops.size(), 1);
    }

    void restartIgnoresTheOldTask()
    {
        QCursor::setPos(centreOf(0));
        ScriptedScan scan;
        scan.gated = true;
        scan.session.start();
        // The old task must be inside its grab before the session is dismissed, or there would be
        // nothing late to ignore.
        QTRY_COMPARE(scan.grabbed().size(), 1);
        scan.session.dismiss();
        scan.session.start();
        // The old task's grab comes back after the new session began.
        scan.gated = false;
        scan.gate.release(10);
        QTRY_COMPARE(scan.completions.size(), 1);
        const int screens = int(QGuiApplication::screens().size());
        QCOMPARE(scan.backdrops.size(), screens);
        // Start, dismiss and start lead to number 3. A backdrop from the old task would end in
        // another number and also raise the count.
        for (const auto& [screen, url] : std::as_const(scan.backdrops))
            QVERIFY2(url.endsWith(QStringLiteral("?3")), qPrintable(url));
        // The same check made directly: a grab numbered 1 is refused while session 3 is active.
        scan.session.onGrabbed(1, 0, grabOf(0));
        QCOMPARE(scan.backdrops.size(), screens);
    }

    // A label consists of the prefix, the session number and the screen index, joined by colons.
    // It is accepted only with exactly three parts, the prefix in lower case, the current session,
    // which is 1 here, and an index from 0 to the screen count minus one.
    void rejectsForeignLabels_data()
    {
        const int screens = int(QGuiApplication::screens().size());
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("own label") << "scan_overlay:1:0" << true;
        QTest::newRow("last screen") << QStringLiteral("scan_overlay:1:%1").arg(screens - 1) << true;
        QTest::newRow("other requester") << "tray_capture" << false;
        QTest::newRow("capitals") << "SCAN_OVERLAY:1:0" << false;
        QTest::newRow("four parts") << "scan_overlay:1:0:0" << false;
        QTest::newRow("index equal to the screen count") << QStringLiteral("scan_overlay:1:%1").arg(screens) << false;
        QTest::newRow("negative index") << "scan_overlay:1:-1" << false;
        QTest::newRow("earlier session") << "scan_overlay:0:0" << false;
        QTest::newRow("not a number") << "scan_overlay:one:0" << false;
        QTest::newRow("empty index") << "scan_overlay:1:" << false;
    }

    void rejectsForeignLabels()
    {
        QFETCH(QString, label);
        QFETCH(bool, accepted);
        // Without a code service the screens stay in decoding, so only the answer under test arrives.
        CodeScanImageProvider provider;
        CodeScanSession session(nullptr, nullptr, &provider, [](const QRect& area) { return grabOf(screenIndexAt(area)); });
        QSignalSpy backdrops(&session, &CodeScanSession::screenBackdropReady);
        session.start();
        // Once all backdrops are out, every screen waits for its decoder, so an accepted answer
        // can be taken.
        QTRY_COMPARE(backdrops.size(), QGuiApplication::screens().size());

        QSignalSpy results(&session, &CodeScanSession::screenResultsReady);
        QSignalSpy failures(&session, &CodeScanSession::screenScanFailed);
        // Both kinds of answer go to the same label, so success and failure are each shown to
        // apply the same check.
        session.onScanCompleted({}, label);
        session.onScanFailed(QStringLiteral("refused"), label);
        QCOMPARE(results.size(), accepted ? 1 : 0);
        QCOMPARE(failures.size(), accepted ? 1 : 0);
    }

    void startedHandlerThatDismissesStartsNoGrabs()
    {
        ScriptedScan scan;
        // The signal is emitted inside start(), so the handler dismisses the session before
        // start() returns. start() must notice this and launch no grab task.
        QObject::connect(&scan.session, &CodeScanSession::started, &scan.session, [&] { scan.session.dismiss(); });
        scan.session.start();
        // Any task launched by mistake would have finished by now and left its screen in the list.
        QThreadPool::globalInstance()->waitForDone();
        QVERIFY(scan.grabbed().isEmpty());
        QVERIFY(!scan.session.active());
    }

    void startWhileActiveIsIgnored()
    {
        ScriptedScan scan;
        QSignalSpy started(&scan.session, &CodeScanSession::started);
        scan.session.start();
        // Created after the first start(), so only lines from the second call are captured.
        LogCapture log;
        scan.session.start();
        QCOMPARE(started.size(), 1);
        QCOMPARE(log.linesWith(QStringLiteral("[CodeScanSession] start() while active — ignored")).size(), 1);
        QTRY_COMPARE(scan.completions.size(), 1);
    }

    // A geometry is available only while a session is active and only for its own screens;
    // otherwise the answer is an empty rectangle.
    void screenGeometryOnlyForTheSessionsScreens()
    {
        ScriptedScan scan;
        QCOMPARE(scan.session.screenGeometry(0), QRect());
        scan.session.start();
        const int screens = int(QGuiApplication::screens().size());
        QCOMPARE(scan.session.screenGeometry(1), QGuiApplication::screens().at(1)->geometry());
        QCOMPARE(scan.session.screenGeometry(-1), QRect());
        QCOMPARE(scan.session.screenGeometry(screens), QRect());
        QTRY_COMPARE(scan.completions.size(), 1);
        scan.session.dismiss();
        // The loop covers both invalid ends, -1 and the screen count, as well as the indexes that
        // were valid a moment ago.
        for (int index = -1; index <= screens; ++index)
            QCOMPARE(scan.session.screenGeometry(index), QRect());
    }

    void destructionWaitsForTheGrabTask()
    {
        // Both flags live outside the inner scope because the grab writes to them and the second
        // is read after the session is gone.
        std::atomic<bool> grabStarted = false;
        std::atomic<bool> grabReturned = false;
        {
            CodeScanImageProvider provider;
            CodeScanSession session(nullptr, nullptr, &provider, [&](const QRect&) {
                grabStarted = true;
                // Long enough that the grab is still running when the session goes out of scope.
                QThread::msleep(100);
                grabReturned = true;
                return QImage();
            });
            session.start();
            // Without this wait the session could be destroyed before its task began, and nothing
            // would be shown about waiting.
            QTRY_VERIFY(grabStarted);
        }
        // This can only hold if the session's destructor stayed until the grab had returned.
        QVERIFY(grabReturned);
    }

    // A dismissed session's grab task must leave alone the stream of a capture that started since.
    void stopsTheStreamOnlyForTheCurrentSession_data()
    {
        // The second column is the number of times the engine's stream is stopped.
        QTest::addColumn<bool>("dismissFirst");
        QTest::addColumn<int>("stops");
        QTest::newRow("session still current") << false << 1;
        QTest::newRow("dismissed, capture started since") << true << 0;
    }

    void stopsTheStreamOnlyForTheCurrentSession()
    {
        QFETCH(bool, dismissFirst);
        QFETCH(int, stops);
        auto* engine = new FakeCaptureEngine;
        engine->setAreaImage(grabOf(0));
        // Grabs stay inside the engine until allowGrabs(), so the dismissal falls in the middle of
        // one.
        engine->holdGrabs();
        CrossPlatformManager platform(engine);
        CodeScanImageProvider provider;
        // No grabber is passed, so the session grabs through the platform manager, and it is there
        // that a stream can be stopped.
        CodeScanSession session(&platform, nullptr, &provider);
        session.start();
        QTRY_COMPARE(engine->areaGrabs(), 1);
        if (dismissFirst) {
            session.dismiss();
            // Stands for a capture that begins after the dismissal and now uses the stream.
            platform.prepareCaptureForScreen(0);
        }
        engine->allowGrabs();
        QThreadPool::globalInstance()->waitForDone();
        QTest::qWait(50);
        // A current session stops the stream once for the whole scan, not once for each screen.
        // After a dismissal the count stays 0, so the new capture keeps its stream.
        QCOMPARE(engine->stopCount(), stops);
        // The session prepares no screen itself; the only entry comes from the capture started
        // above.
        QCOMPARE(engine->preparedScreens(), dismissFirst ? QList<int>{0} : QList<int>{});
    }
};

// Screens, pointer and clipboard need a GUI application, which this macro creates.
QTEST_MAIN(TestCodeScanSession)
#include "tst_codescansession.moc"
