/*
 * Checks that the facade hands capture calls to one engine and passes that engine's signals on.
 * One test passes a null engine and expects a NullCaptureEngine in its place, whose refusals
 * become errors. The others inject a FakeCaptureEngine, load it with images, then compare what the
 * facade returns with what the engine recorded. Each test builds its own facade, so only the
 * static log level is shared.
 */
#include "crossplatformmanager.h"
#include "fakecaptureengine.h"
#include "logger.h"
#include "null/nullcaptureengine.h"

#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

class TestCrossPlatformManagerCapture : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function, so a level changed elsewhere cannot carry over.
    void init() { Logger::s_logLevel = Logger::Info; }

    void withoutAnEngineCapturesFailWithAnError()
    {
        CrossPlatformManager facade(static_cast<PlatformCaptureEngine*>(nullptr));
        auto* engine = dynamic_cast<NullCaptureEngine*>(facade.getCaptureEngine());
        QVERIFY(engine);
        // The reason is escaped because it is matched literally inside a pattern, and the closing
        // $ rejects any text after it.
        const QRegularExpression refused(QStringLiteral("\\[CrossPlatformManager\\] Capture error: %1$")
                                             .arg(QRegularExpression::escape(engine->reason())));
        QSignalSpy errors(&facade, &CrossPlatformManager::captureError);
        // Each ignoreMessage covers a single message and fails the test if it never arrives, so it
        // is repeated before every refused capture.
        QTest::ignoreMessage(QtCriticalMsg, refused);
        QVERIFY(facade.captureScreen(0).isNull());
        facade.prepareCaptureForScreen(1);
        facade.stopCapture();
        QTest::ignoreMessage(QtCriticalMsg, refused);
        QVERIFY(facade.captureDesktop(0).isNull());
        QTest::ignoreMessage(QtCriticalMsg, refused);
        QVERIFY(facade.captureWindow(7).isNull());
        // Screen, desktop and window account for the three; prepare and stop add none.
        QCOMPARE(errors.count(), 3);
        QVERIFY(facade.listWindows().isEmpty());
        // The capture thread calls this on every tick: a missing engine is not logged each time.
        QVERIFY(facade.captureFrameImage().isNull());
        QCOMPARE(errors.count(), 3);
    }

    void forwardsToItsEngine()
    {
        auto* engine = new FakeCaptureEngine;
        CrossPlatformManager facade(engine);
        QCOMPARE(facade.getCaptureEngine(), engine);
        // Each source gets a different size, so a call routed to the wrong one shows up in the
        // comparison.
        const QImage frame(32, 16, QImage::Format_ARGB32_Premultiplied);
        engine->setFrameImage(frame);
        engine->setScreenImage(QImage(8, 8, QImage::Format_ARGB32_Premultiplied));

        QCOMPARE(facade.captureFrameImage().size(), QSize(32, 16));
        QCOMPARE(facade.captureScreen(2).size(), QSize(8, 8));
        facade.prepareCaptureForScreen(2);
        facade.stopCapture();
        // The single entry shows that captureScreen(2) did not also prepare the screen.
        QCOMPARE(engine->preparedScreens(), QList<int>{2});
        QCOMPARE(engine->stopCount(), 1);
        QCOMPARE(engine->frameGrabs(), 1);
        QCOMPARE(engine->screenGrabs(), 1);

        engine->setDesktopImage(QImage(6, 6, QImage::Format_ARGB32_Premultiplied));
        engine->setWindows({{11, QStringLiteral("Notes"), QStringLiteral("Notes"), QRect(1, 2, 3, 4)}});
        engine->setWindowImage(11, QImage(3, 4, QImage::Format_ARGB32_Premultiplied));
        QCOMPARE(facade.captureDesktop(0).size(), QSize(6, 6));
        QCOMPARE(facade.listWindows().size(), 1);
        QCOMPARE(facade.captureWindow(11).size(), QSize(3, 4));
        QVERIFY(facade.captureWindow(12).isNull());
        // Id 12 has no image but is still recorded, so the facade forwards unknown ids instead of
        // filtering them.
        QCOMPARE(engine->windowGrabs(), QList<qint64>({11, 12}));
    }

    void relaysEngineSignalsAndOwnsTheEngine()
    {
        // QPointer clears itself when its object is destroyed, which makes the ownership check
        // after the inner scope possible.
        QPointer<FakeCaptureEngine> engine = new FakeCaptureEngine;
        {
            CrossPlatformManager facade(engine);
            QSignalSpy errors(&facade, &CrossPlatformManager::captureError);
            QSignalSpy completed(&facade, &CrossPlatformManager::captureCompleted);
            emit engine->captureError(QStringLiteral("Window capture timed out"));
            emit engine->captureCompleted(QImage(4, 4, QImage::Format_ARGB32_Premultiplied));
            QCOMPARE(errors.count(), 1);
            QCOMPARE(errors.at(0).at(0).toString(), QStringLiteral("Window capture timed out"));
            QCOMPARE(completed.count(), 1);
        }
        QVERIFY(engine.isNull());
    }
};

QTEST_MAIN(TestCrossPlatformManagerCapture)
#include "tst_crossplatformmanagercapture.moc"
