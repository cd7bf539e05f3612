/*
 * Drives the capture flow on two offscreen screens and checks where the overlay window ends up,
 * through its currentScreenIndex property, its geometry and the lifecycle phase. Each test builds
 * its own CaptureFlowFixture and starts a capture through the fixture's initializer; the tests
 * then move the pointer, send mouse events, or set and read the overlay's properties by name. The
 * cursor position and SettingsManager are shared by the whole process, so init() puts the cursor
 * back and a changed reticle style is restored. Expected values assume a first screen of 1920 by
 * 1080 and a second one of 1280 by 1024 at x 1920.
 */
#include "annotationfactory.h"
#include "captureflowtestsupport.h"
#include "uitestsupport.h"

#include <QCursor>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

// The capture overlay on two screens (offscreen): which screen it covers and captures as the pointer
// moves, and when it must stay where it is.
class TestCaptureOverlayScreens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The tests address the screens by index 0 and 1. A failure here makes Qt Test skip every
        // test function, so a wrong platform setup shows up once and not as many odd geometry
        // errors.
        QCOMPARE(QGuiApplication::screens().size(), 2);
        QVERIFY(UiTest::usePrivateConfig(m_config));
        AnnotationFactory::initialize();
        // The folder lies inside the temporary directory, which is removed with the test object,
        // so files saved there go with it.
        SettingsManager::instance()->setSaveDirectory(m_config.filePath(QStringLiteral("captures")));
    }

    // The point (400, 300) lies on the first screen. Without this a test would start on the second
    // screen after one that left the pointer at (2400, 500).
    void init() { QCursor::setPos(400, 300); }
    // Runs after the test's local fixture is gone. Background work that does not end fails the
    // test that started it and does not run on into the next one.
    void cleanup() { QVERIFY(CaptureModel::waitForBackgroundWork()); }

    // Before the first frames the overlay and the capture follow the pointer to the other screen; a
    // capture frozen on open stays where it was asked for.
    void theOverlayFollowsThePointerBeforeTheFirstFrames_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("screenAfter");
        QTest::newRow("region") << 0 << 1;
        QTest::newRow("frozen on open") << 9 << 0;
    }

    void theOverlayFollowsThePointerBeforeTheFirstFrames()
    {
        QFETCH(int, mode);
        QFETCH(int, screenAfter);
        CaptureFlowFixture flow;
        // With the glass reticle's live preview the first frames wait for a real grab, which is held;
        // the frozen opening takes its snapshot before the overlay shows.
        QImage screen(1920, 1080, QImage::Format_RGB32);
        screen.fill(Qt::darkCyan);
        flow.captureEngine->setScreenImage(screen);
        flow.captureEngine->setFrameImage(screen);
        flow.captureEngine->setAreaImage(screen);
        flow.captureEngine->setDesktopImage(screen);
        SettingsManager::instance()->setReticleStyle(SettingsManager::Glass);
        // Declared after the fixture, so it runs before the fixture is destroyed, also when a
        // failed check returns early. The style then does not leak into later tests, and the
        // engine is still there to release its grabs.
        const auto restore = qScopeGuard([&flow] {
            SettingsManager::instance()->setReticleStyle(SettingsManager::Intelligence);
            flow.captureEngine->allowGrabs();
        });
        if (mode != 9)
            flow.captureEngine->holdGrabs();
        flow.initializer.startCapture(mode, QStringLiteral("hotkey"));
        QTRY_COMPARE(flow.captureRoot->property("currentScreenIndex").toInt(), 0);
        QCOMPARE(flow.owner()->captureModel()->frozen(), mode == 9);
        // This is 480 pixels into the second screen, which starts at x 1920.
        QCursor::setPos(2400, 500);
        // A fixed wait, because the frozen row expects index 0, which is already true: a retrying
        // comparison would pass at once, before the overlay had any chance to follow the pointer.
        QTest::qWait(60);
        QCOMPARE(flow.captureRoot->property("currentScreenIndex").toInt(), screenAfter);
        QCOMPARE(flow.overlay()->geometry(), QGuiApplication::screens().at(screenAfter)->geometry());
        flow.captureEngine->allowGrabs();
        flow.lifecycle.cancel();
    }

    // The capture input session asks before it moves to another display: a committed choice, a running
    // freeze grab and the current screen answer as the overlay must.
    void theNativeScreenChangeAnswersByState_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("answer");
        QTest::newRow("aiming, other screen") << 0 << "aiming" << 1 << true;
        // Asking for the screen the overlay is already on is answered with true as well, and
        // nothing moves.
        QTest::newRow("aiming, current screen") << 0 << "aiming" << 0 << true;
        QTest::newRow("dragging") << 0 << "dragging" << 1 << false;
        QTest::newRow("countdown") << 5 << "countdown" << 1 << false;
        QTest::newRow("scrolling") << 8 << "scrolling" << 1 << false;
        QTest::newRow("freeze in flight") << 0 << "freezing" << 1 << false;
    }

    void theNativeScreenChangeAnswersByState()
    {
        QFETCH(int, mode);
        QFETCH(QString, state);
        QFETCH(int, index);
        QFETCH(bool, answer);
        CaptureFlowFixture flow;
        const auto release = qScopeGuard([&flow] { flow.captureEngine->allowGrabs(); });
        flow.initializer.startCapture(mode, QStringLiteral("hotkey"));
        Document* document = flow.owner();
        QVERIFY(document);
        QTRY_VERIFY(document->captureModel()->framesReady());
        QObject* overlay = flow.captureRoot;
        QTRY_VERIFY(overlay->property("selectionArea").value<QObject*>()->property("enabled").toBool());
        QObject* area = overlay->property("selectionArea").value<QObject*>();
        // The states are set directly on the properties, with no real drag, countdown or scroll
        // behind them. The aiming rows match no branch and leave the overlay as it opened.
        if (state == QLatin1String("dragging")) {
            area->setProperty("selecting", true);
        } else if (state == QLatin1String("countdown")) {
            overlay->setProperty("delayedCapturePending", true);
        } else if (state == QLatin1String("scrolling")) {
            overlay->setProperty("scrollCapturePending", true);
        } else if (state == QLatin1String("freezing")) {
            // Grabs are held only now, after the first frames have arrived and the selection area
            // is enabled. Held earlier, they could keep the capture from getting that far; held
            // here, they keep the freeze pending while the question is asked.
            flow.captureEngine->holdGrabs();
            document->captureModel()->freeze();
            QVERIFY(document->captureModel()->freezePending());
        }
        QVariant result;
        // Argument and result travel as QVariant, the form in which untyped QML functions appear
        // to the meta-object system. A name or signature that does not match makes invokeMethod
        // return false.
        QVERIFY(QMetaObject::invokeMethod(overlay, "nativeCaptureScreenChanged", Q_RETURN_ARG(QVariant, result),
                                          Q_ARG(QVariant, index)));
        QCOMPARE(result.toBool(), answer);
        // A refusal must leave everything as it was: index 1 with answer false still expects
        // screen 0, both here and in the geometry below.
        QCOMPARE(overlay->property("currentScreenIndex").toInt(), answer ? index : 0);
        QCOMPARE(flow.overlay()->geometry(), QGuiApplication::screens().at(answer ? index : 0)->geometry());
        flow.captureEngine->allowGrabs();
        flow.lifecycle.cancel();
    }

    // A full-screen countdown follows the pointer, and the region it will capture becomes the new screen's.
    void aScreenCountdownFollowsThePointer()
    {
        CaptureFlowFixture flow;
        flow.initializer.startCapture(6, QStringLiteral("hotkey"));
        QObject* overlay = flow.captureRoot;
        QTRY_VERIFY(overlay->property("delayedCapturePending").toBool());
        QCOMPARE(flow.lifecycle.phase(), CaptureLifecycle::Countdown);
        QCOMPARE(overlay->property("pendingDelayedRect").toRectF(), QRectF(0, 0, 1920, 1080));
        QCursor::setPos(2400, 500);
        QTRY_COMPARE(overlay->property("currentScreenIndex").toInt(), 1);
        QCOMPARE(flow.overlay()->geometry(), QRect(1920, 0, 1280, 1024));
        // The region is relative to its screen. The window now stands at x 1920, yet the rectangle
        // still starts at 0, 0 and only its size changes.
        QCOMPARE(overlay->property("pendingDelayedRect").toRectF(), QRectF(0, 0, 1280, 1024));
        flow.lifecycle.cancel();
    }

    // A drag that leaves the window stops at its edges.
    void aDragIsClampedToTheWindow()
    {
        CaptureFlowFixture flow;
        const auto cancel = qScopeGuard([&flow] { flow.lifecycle.cancel(); });
        QImage screen(1920, 1080, QImage::Format_RGB32);
        screen.fill(Qt::darkCyan);
        flow.captureEngine->setFrameImage(screen);
        QWindow* overlay = flow.overlay();
        flow.initializer.startCapture(0, QStringLiteral("hotkey"));
        QTRY_VERIFY(flow.owner() && flow.owner()->captureModel()->framesReady());
        QObject* area = flow.captureRoot->property("selectionArea").value<QObject*>();
        QTRY_VERIFY(area->property("enabled").toBool());
        QTest::mousePress(overlay, Qt::LeftButton, {}, QPoint(300, 200));
        QCOMPARE(flow.lifecycle.phase(), CaptureLifecycle::Dragging);
        QTest::mouseMove(overlay, QPoint(-80, -40));
        // The press at (300, 200) stays the fixed corner. The pointer at (-80, -40) counts as (0,
        // 0), so the selection spans 300 by 200 from the origin.
        QCOMPARE(area->property("currentSelection").toRectF(), QRectF(0, 0, 300, 200));
        QTest::mouseMove(overlay, QPoint(overlay->width() + 50, overlay->height() + 70));
        // Now the far corner is the limit: in a window of 1920 by 1080 the selection becomes 1620
        // by 880, without the extra 50 and 70 pixels.
        QCOMPARE(area->property("currentSelection").toRectF(),
                 QRectF(300, 200, overlay->width() - 300, overlay->height() - 200));
        QTest::mouseRelease(overlay, Qt::LeftButton, {}, QPoint(overlay->width() + 50, overlay->height() + 70));
        QCOMPARE(flow.lifecycle.phase(), CaptureLifecycle::Committing);
    }

    // The captured screen's size, and how far the window reaches below the available area.
    void theCapturedScreenAndTheDockClearance()
    {
        CaptureFlowFixture flow;
        QObject* overlay = flow.captureRoot;
        // Before a capture starts the property follows the window's own size. 300 by 200 matches
        // neither screen, so the value cannot come from one of them.
        flow.overlay()->resize(300, 200);
        QCOMPARE(overlay->property("captureScreenSize").toSize(), QSize(300, 200));
        flow.initializer.startCapture(0, QStringLiteral("hotkey"));
        QTRY_COMPARE(overlay->property("currentScreenIndex").toInt(), 0);
        QCOMPARE(overlay->property("captureScreenSize").toSizeF().toSize(), QSize(1920, 1080));
        const QRect available = flow.facade.screenAvailableGeometry(flow.overlay());
        // QRect::bottom() is the last row inside the rectangle, hence the + 1 to get the edge. A
        // window ending at 1080 over an available area ending at 1040 gives 40; an area that
        // reaches as far as the window or further gives 0.
        QCOMPARE(overlay->property("_dockClearance").toDouble(),
                 double(qMax(0, flow.overlay()->geometry().bottom() + 1 - (available.y() + available.height()))));
        flow.lifecycle.cancel();
    }

private:
    QTemporaryDir m_config;
};

QTEST_MAIN(TestCaptureOverlayScreens)
#include "tst_captureoverlayscreens.moc"
