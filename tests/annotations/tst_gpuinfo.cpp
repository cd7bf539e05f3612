/*
 * Checks how a GPUInfo record becomes the process-wide instance and how it turns a maximum texture
 * size into a safe annotation size, a clamp and a logical size. Each _data slot fills a table, and
 * the slot it is named after runs once per row. The first slot works on the shared instance, while
 * the others use local records or the static safeSizeFor. A new record starts at 4096, which is
 * why 3176 recurs as its safe size.
 */
#include "gpuinfo.h"
#include "logger.h"
#include "queuedsignalspy.h"

#include <QPointer>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

// Qt Test runs the slots in declaration order, so a new slot belongs after the first one. That
// slot leaves its replacement registered, so local records made later do not become the instance.
class TestGPUInfo : public QObject
{
    Q_OBJECT

private slots:
    // Must run first: it needs the process never to have made a GPUInfo before.
    void engineOwnedSingletonNeverLeavesADanglingInstance()
    {
        // Construction alone registers the first record; a second one neither takes its place nor
        // clears it when deleted.
        auto* engineSingleton = new GPUInfo;
        QCOMPARE(GPUInfo::instance(), engineSingleton);
        auto* later = new GPUInfo;
        QCOMPARE(GPUInfo::instance(), engineSingleton);
        delete later;
        QCOMPARE(GPUInfo::instance(), engineSingleton);

        // Once the registered record is gone, the next instance() call has to build a new one,
        // without a parent.
        delete engineSingleton;
        // A fresh record announces its safe size; a stale pointer would be handed out silently.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("\\[GPUInfo\\] Safe annotation size set to: 3176 px$")));
        QPointer<GPUInfo> replacement = GPUInfo::instance();
        QVERIFY(replacement);
        QCOMPARE(replacement->parent(), nullptr);
        QCOMPARE(replacement->maxTextureSize(), 4096);
        QCOMPARE(GPUInfo::instance(), replacement.data());
    }

    void freshRecord()
    {
        GPUInfo info;
        QCOMPARE(info.maxTextureSize(), 4096);
        QCOMPARE(info.safeAnnotationSize(), 3176);
        QCOMPARE(info.graphicsApi(), QString());
        QCOMPARE(info.deviceName(), QString());
    }

    // The rows fit 80 % of the size less 100, truncated, with a floor of 1024: 4096 gives 3276.8 -
    // 100 = 3176.8, so 3176. For 1404 the sum is 1023.2, and the floor takes over.
    void safeSize_data()
    {
        QTest::addColumn<int>("maxTextureSize");
        QTest::addColumn<int>("safeSize");
        QTest::newRow("4096") << 4096 << 3176;
        QTest::newRow("8192") << 8192 << 6453;
        QTest::newRow("16384") << 16384 << 13007;
        QTest::newRow("2048") << 2048 << 1538;
        QTest::newRow("1405 is exactly the minimum") << 1405 << 1024;
        QTest::newRow("1404 below the minimum") << 1404 << 1024;
        QTest::newRow("1000") << 1000 << 1024;
        QTest::newRow("zero") << 0 << 1024;
    }

    void safeSize()
    {
        QFETCH(int, maxTextureSize);
        QFETCH(int, safeSize);
        QCOMPARE(GPUInfo::safeSizeFor(maxTextureSize), safeSize);
    }

    void queryWithoutABackEndFallsBack_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("warning");
        QTest::newRow("null") << "null" << "No QQuickWindow available, using fallback texture size: 4096";
        QTest::newRow("not a quick window") << "object" << "No QQuickWindow available, using fallback texture size: 4096";
        QTest::newRow("window not rendering yet") << "window" << "No RHI available, using fallback texture size: 4096";
    }

    void queryWithoutABackEndFallsBack()
    {
        QFETCH(QString, kind);
        QFETCH(QString, warning);
        QObject plainObject;
        // Never shown, so it has no scene graph back end to ask.
        QQuickWindow window;
        QObject* target = kind == QLatin1String("null") ? nullptr
            : kind == QLatin1String("object")          ? &plainObject
                                                       : static_cast<QObject*>(&window);
        GPUInfo info;
        QSignalSpy changed(&info, &GPUInfo::maxTextureSizeChanged);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("\\[GPUInfo\\] ")
                                                              + QRegularExpression::escape(warning) + QLatin1Char('$')));
        QVERIFY(!info.queryGPUCapabilities(target));
        // The signal comes once although the size was 4096 before and after, so listeners cannot
        // take it as proof of a new value.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(info.maxTextureSize(), 4096);
        QCOMPARE(info.safeAnnotationSize(), 3176);
        QCOMPARE(info.graphicsApi(), QString());
    }

    // Under Xvfb, Mesa answers through OpenGL; the fallback must not be taken.
    void queryReadsTheRenderingBackEnd()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server with OpenGL");
        QQuickWindow window;
        window.resize(64, 64);
        // Must exist before show(), because the scene graph may initialise while the window is
        // being exposed.
        QueuedSignalSpy initialised(&window, &QQuickWindow::sceneGraphInitialized);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The count is looked at first: if the signal has already come, there may be no further
        // one to wait for.
        QVERIFY(initialised.count() > 0 || initialised.wait());

        GPUInfo info;
        QSignalSpy changed(&info, &GPUInfo::maxTextureSizeChanged);
        QVERIFY(info.queryGPUCapabilities(&window));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(info.graphicsApi(), QStringLiteral("OpenGL"));
        QVERIFY(!info.deviceName().isEmpty());
        QVERIFY(info.maxTextureSize() >= 1024);
        QCOMPARE(info.safeAnnotationSize(), GPUInfo::safeSizeFor(info.maxTextureSize()));

        // A failed query after a good one puts the size back to 4096 but leaves the API name from
        // the earlier query in place.
        QVERIFY(!info.queryGPUCapabilities(nullptr));
        QCOMPARE(info.maxTextureSize(), 4096);
        QCOMPARE(info.graphicsApi(), QStringLiteral("OpenGL"));
    }

    // The limit is inclusive and compared without rounding, so 3176.5 fails. NaN must fail too:
    // width <= limit is false for it, whereas !(width > limit) would be true.
    void isSafeSize_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<bool>("safe");
        QTest::newRow("at the limit") << 3176.0 << 3176.0 << true;
        QTest::newRow("half a pixel wider") << 3176.5 << 10.0 << false;
        QTest::newRow("too high") << 10.0 << 3177.0 << false;
        QTest::newRow("empty") << 0.0 << 0.0 << true;
        QTest::newRow("not a number") << qQNaN() << 10.0 << false;
    }

    void isSafeSize()
    {
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(bool, safe);
        QCOMPARE(GPUInfo().isSafeSize(width, height), safe);
    }

    // Both sides shrink by one factor and the top-left corner stays. For 4000x8000 the height
    // decides: 3176 / 8000 = 0.397, and 4000 * 0.397 = 1588.
    void clampToSafeSize_data()
    {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<QRectF>("clamped");
        QTest::newRow("too wide") << QRectF(10, 20, 6352, 1000) << QRectF(10, 20, 3176, 500);
        QTest::newRow("too high") << QRectF(-5, 0, 100, 6352) << QRectF(-5, 0, 50, 3176);
        QTest::newRow("both, height dominates") << QRectF(0, 0, 4000, 8000) << QRectF(0, 0, 1588, 3176);
        QTest::newRow("fits") << QRectF(1, 2, 3176, 3176) << QRectF(1, 2, 3176, 3176);
    }

    void clampToSafeSize()
    {
        QFETCH(QRectF, rect);
        QFETCH(QRectF, clamped);
        GPUInfo info;
        QCOMPARE(info.clampToSafeSize(rect), clamped);
    }

    void clampLogsOnlyWhenItClamps()
    {
        GPUInfo info;
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("\\[GPUInfo\\] Clamped annotation from 6352x1000 to 3176x500$")));
        info.clampToSafeSize(QRectF(10, 20, 6352, 1000));
        // From here to the end of this slot a warning with any text fails the test, so the
        // rectangle that fits must pass silently.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        info.clampToSafeSize(QRectF(0, 0, 100, 100));
    }

    // The texture size is divided by the ratio and truncated: 4096 / 1.5 = 2730.67 gives 2730. A
    // ratio that is not above zero, NaN included, is replaced by 1.
    void logicalMaxTextureSize_data()
    {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<int>("size");
        QTest::newRow("2x") << 2.0 << 2048;
        QTest::newRow("1.5x truncates") << 1.5 << 2730;
        QTest::newRow("zero counts as 1") << 0.0 << 4096;
        QTest::newRow("negative counts as 1") << -2.0 << 4096;
        QTest::newRow("not a number counts as 1") << qQNaN() << 4096;
    }

    void logicalMaxTextureSize()
    {
        QFETCH(double, ratio);
        QFETCH(int, size);
        QCOMPARE(GPUInfo().logicalMaxTextureSize(ratio), size);
    }
};

// QQuickWindow needs a GUI application object, which the guiless and appless variants do not
// create.
QTEST_MAIN(TestGPUInfo)
#include "tst_gpuinfo.moc"
