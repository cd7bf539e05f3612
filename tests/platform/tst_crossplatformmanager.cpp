#include "crossplatformmanager.h"
#include "fakecaptureengine.h"
#include "logger.h"
#include "runwhenfuturefinished.h"

#include <QPointer>
#include <QPromise>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

class TestCrossPlatformManager : public QObject
{
    Q_OBJECT

private slots:
    void init() { Logger::s_logLevel = Logger::Info; }

    void withoutAnEngineCapturesFailWithAnError()
    {
        CrossPlatformManager facade(nullptr);
        QCOMPARE(facade.getCaptureEngine(), nullptr);
        const QRegularExpression noEngine(QStringLiteral("\\[CrossPlatformManager\\] No capture engine available$"));
        QTest::ignoreMessage(QtCriticalMsg, noEngine);
        QVERIFY(facade.captureScreen(0).isNull());
        QTest::ignoreMessage(QtCriticalMsg, noEngine);
        facade.prepareCaptureForScreen(1);
        QTest::ignoreMessage(QtCriticalMsg, noEngine);
        facade.stopCapture();
        QTest::ignoreMessage(QtCriticalMsg, noEngine);
        QVERIFY(facade.captureArea(QRect(0, 0, 10, 10), true, nullptr).isNull());
        facade.invalidateCachedFrame();
        // The capture thread calls this on every tick: a missing engine is not logged each time.
        QVERIFY(facade.captureFrameImage().isNull());
    }

    void forwardsToItsEngine()
    {
        auto* engine = new FakeCaptureEngine;
        CrossPlatformManager facade(engine);
        QCOMPARE(facade.getCaptureEngine(), engine);
        const QImage frame(32, 16, QImage::Format_ARGB32_Premultiplied);
        engine->setFrameImage(frame);
        engine->setScreenImage(QImage(8, 8, QImage::Format_ARGB32_Premultiplied));

        QCOMPARE(facade.captureFrameImage().size(), QSize(32, 16));
        QCOMPARE(facade.captureScreen(2).size(), QSize(8, 8));
        engine->setAreaImage(QImage(4, 2, QImage::Format_ARGB32_Premultiplied));
        QCOMPARE(facade.captureArea(QRect(0, 0, 4, 2), false, nullptr).size(), QSize(4, 2));
        facade.invalidateCachedFrame();
        QCOMPARE(engine->areaGrabs(), 1);
        QCOMPARE(engine->cacheInvalidations(), 1);
        facade.prepareCaptureForScreen(2);
        facade.stopCapture();
        QCOMPARE(engine->preparedScreens(), QList<int>{2});
        QCOMPARE(engine->stopCount(), 1);
        QCOMPARE(engine->frameGrabs(), 1);
        QCOMPARE(engine->screenGrabs(), 1);
    }

    void relaysEngineSignalsAndOwnsTheEngine()
    {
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

    void waitingForTheEngineStop()
    {
        CrossPlatformManager facade(nullptr);
        QObject context;
        int runs = 0;
        runWhenFutureFinished(&facade, &context, [&runs] { ++runs; });
        QCOMPARE(runs, 1);

        // A running stop holds the callback until it has finished, then the event loop runs it.
        QPromise<void> stop;
        stop.start();
        facade.setEngineStopFuture(stop.future());
        runWhenFutureFinished(&facade, &context, [&runs] { ++runs; });
        QCOMPARE(runs, 1);
        stop.finish();
        QTRY_COMPARE(runs, 2);
    }

    void callbackDiesWithItsContext()
    {
        CrossPlatformManager facade(nullptr);
        QPromise<void> stop;
        stop.start();
        facade.setEngineStopFuture(stop.future());
        int runs = 0;
        {
            QObject context;
            runWhenFutureFinished(&facade, &context, [&runs] { ++runs; });
        }
        stop.finish();
        QCoreApplication::processEvents();
        QCOMPARE(runs, 0);
    }
};

QTEST_MAIN(TestCrossPlatformManager)
#include "tst_crossplatformmanager.moc"
