/*
 * Exercises the raster backend against a real window, and the view when no backend fits the
 * graphics API. Work that needs the graphics device is passed to onRenderThread, which runs it
 * inside the window's beforeRendering signal. There the order is initialize, ensureTexture,
 * renderFrame, and abandonGraphicsResources before the backend is destroyed on the test's own
 * thread. The comparison of two images needs no window, and the last test runs only when the
 * software adaptation was chosen from outside.
 */
#include "logcapture.h"
#include "rivartboardinstance.h"
#include "riverasterbackend.h"
#include "riveframetexture.h"
#include "riveview.h"
#include "riveviewfixture.h"
#include "rivfile.h"
#include "rivfixture.h"

#include <QPointer>
#include <QSGTexture>
#include <QSignalSpy>
#include <QTest>

#include <functional>

using namespace riveviewfixture;

// The raster backend on a window's render thread, and the view where no backend can draw.
class tst_RiveRasterBackend : public QObject
{
    Q_OBJECT

private slots:
    void creationNeedsAWindowWithAQRhi();
    void initializesOnce();
    void texturesFollowTheSize();
    void refusesTexturesAboveTheLimit();
    void abandoningForgetsEverything();
    void framesDrawnBesideReachTheTextureWithTheNextCall();
    void changedAreaBoundsTheDifferingPixels_data();
    void changedAreaBoundsTheDifferingPixels();
    void softwareAdaptationShowsNothing();

private:
    // Runs the work once on the window's render thread, before it renders a frame.
    static void onRenderThread(QQuickWindow *window, const std::function<void()> &work);
};

void tst_RiveRasterBackend::onRenderThread(QQuickWindow *window, const std::function<void()> &work)
{
    bool done = false;
    QObject context;
    // A direct connection runs the lambda on the thread that emits the signal, which is the render
    // thread; a queued one would bring it back to the test's thread. The signal comes with every
    // frame, so the exchange lets the work through the first time only. The connection ends with
    // context, which is destroyed before the flag it refers to.
    connect(window, &QQuickWindow::beforeRendering, &context, [&done, &work] {
        if (!std::exchange(done, true))
            work();
    }, Qt::DirectConnection);
    // Each poll asks for another frame before it looks at the flag. An idle window renders
    // nothing, so without the update the signal might not come.
    QTRY_VERIFY_WITH_TIMEOUT((window->update(), done), 30000);
}

void tst_RiveRasterBackend::creationNeedsAWindowWithAQRhi()
{
    QString error;
    QVERIFY(!RiveRenderBackend::create(nullptr, &error));
    QCOMPARE(error, QStringLiteral("RiveRenderBackend::create: null window"));

    const std::unique_ptr<QQuickWindow> window = showWindow(QSize(50, 50));
    QCOMPARE(window->rendererInterface()->graphicsApi(), QSGRendererInterface::OpenGL);
    std::unique_ptr<RiveRenderBackend> backend = RiveRenderBackend::create(window.get(), &error);
    // The cast is also null if create returned nothing, so this covers both the success and the
    // type.
    QVERIFY(dynamic_cast<RiveRasterBackend *>(backend.get()));
    // Creation only chooses the backend. The factory does not exist until initialize has run.
    QVERIFY(!backend->isInitialized());
    QCOMPARE(backend->factory(), nullptr);
    QVERIFY(!backend->textureIsFlipped());
}

void tst_RiveRasterBackend::initializesOnce()
{
    const std::unique_ptr<QQuickWindow> window = showWindow(QSize(50, 50));
    RiveRasterBackend backend;
    QString error;
    // The failed call must leave the backend able to initialize later with a real window, as it
    // does below.
    QVERIFY(!backend.initialize(nullptr, &error));
    QCOMPARE(error, QStringLiteral("RiveRasterBackend: null window"));
    onRenderThread(window.get(), [&] {
        QVERIFY(backend.initialize(window.get(), &error));
        riv::Factory *factory = backend.factory();
        QVERIFY(factory);
        // A second call succeeds without rebuilding: the factory pointer stays the same, so
        // objects made from it still belong to the current factory.
        QVERIFY(backend.initialize(window.get(), &error));
        QCOMPARE(backend.factory(), factory);
        backend.abandonGraphicsResources();
    });
}

void tst_RiveRasterBackend::texturesFollowTheSize()
{
    const std::unique_ptr<QQuickWindow> window = showWindow(QSize(50, 50));
    RiveRasterBackend backend;
    QVERIFY(!backend.ensureTexture(QSize(10, 10))); // not initialised
    QPointer<QSGTexture> first;
    onRenderThread(window.get(), [&] {
        QVERIFY(backend.initialize(window.get(), nullptr));
        // An empty or negative side yields no texture, even on an initialised backend.
        QCOMPARE(backend.ensureTexture(QSize(0, 100)), nullptr);
        QCOMPARE(backend.ensureTexture(QSize(100, -1)), nullptr);
        first = backend.ensureTexture(QSize(64, 32));
        QVERIFY(first);
        QCOMPARE(first->textureSize(), QSize(64, 32));
        QVERIFY(first->hasAlphaChannel());
        QCOMPARE(backend.ensureTexture(QSize(64, 32)), first.data());
        // The swapped sides cover the same area, 2048 pixels, so the size must be compared side by
        // side for a new texture to be made.
        QSGTexture *second = backend.ensureTexture(QSize(32, 64));
        QVERIFY(second && second != first);
        QVERIFY(first); // the frame being drawn may still show it
    });
    // The replaced texture is released in a later frame, not at the moment of replacement. The
    // QPointer turns null when that happens, and the updates keep frames coming until then.
    QTRY_VERIFY_WITH_TIMEOUT((window->update(), first.isNull()), 30000);
    onRenderThread(window.get(), [&] { backend.abandonGraphicsResources(); });
}

void tst_RiveRasterBackend::refusesTexturesAboveTheLimit()
{
    const std::unique_ptr<QQuickWindow> window = showWindow(QSize(50, 50));
    RiveRasterBackend backend;
    const LogCapture log;
    onRenderThread(window.get(), [&] {
        QVERIFY(backend.initialize(window.get(), nullptr));
        // 1 << 20 is 1,048,576 pixels wide, beyond the texture limit. The refusal must not spoil
        // the backend, so an ordinary size is asked for straight after it.
        QCOMPARE(backend.ensureTexture(QSize(1 << 20, 16)), nullptr);
        QVERIFY(backend.ensureTexture(QSize(16, 16)));
        backend.abandonGraphicsResources();
    });
    QCOMPARE(log.linesWith(QStringLiteral("Failed to allocate frame texture at")).size(), 1);
    QCOMPARE(log.linesWith(QStringLiteral("Initialized on")).size(), 1);
}

void tst_RiveRasterBackend::abandoningForgetsEverything()
{
    const std::unique_ptr<QQuickWindow> window = showWindow(QSize(50, 50));
    RiveRasterBackend backend;
    onRenderThread(window.get(), [&] {
        QVERIFY(backend.initialize(window.get(), nullptr));
        QVERIFY(backend.ensureTexture(QSize(16, 16)));
        backend.abandonGraphicsResources();
        QVERIFY(!backend.isInitialized());
        QCOMPARE(backend.factory(), nullptr);
        // (-1, -1) is the size of a default QSize, which marks that there is no texture.
        QCOMPARE(backend.textureSize(), QSize(-1, -1));
        QCOMPARE(backend.ensureTexture(QSize(16, 16)), nullptr);
        // And starts again from scratch.
        QVERIFY(backend.initialize(window.get(), nullptr));
        QVERIFY(backend.ensureTexture(QSize(16, 16)));
        backend.abandonGraphicsResources();
    });
}

void tst_RiveRasterBackend::framesDrawnBesideReachTheTextureWithTheNextCall()
{
    const std::unique_ptr<QQuickWindow> window = showWindow(QSize(50, 50));
    RiveRasterBackend backend;
    onRenderThread(window.get(), [&] {
        QVERIFY(backend.initialize(window.get(), nullptr));
        // The import needs the backend's factory, so it can only follow initialize.
        const std::shared_ptr<riv::File> file = rivfixture::import(RedSquare, backend.factory());
        const std::unique_ptr<riv::ArtboardInstance> artboard = file->artboardDefault();
        const auto render = [&](RiveRenderBackend::FrameDelivery delivery) {
            backend.renderFrame(artboard.get(), riv::Fit::Fill, riv::Alignment::center, delivery);
            return backend.drawnFrames();
        };
        const auto beside = RiveRenderBackend::FrameDelivery::WithNextFrame;
        QVERIFY(backend.ensureTexture(QSize(40, 40)));
        QCOMPARE(render(beside), 1); // a texture's first frame is drawn at once
        // This call starts a frame that is still in flight when it returns, so the count stays at
        // 1. The next call delivers that frame and starts another, which gives 2, then 3.
        QCOMPARE(render(beside), 1);
        QCOMPARE(render(beside), 2);
        QCOMPARE(render(beside), 3);
        // A frame drawn now supersedes the one in flight.
        QCOMPARE(render(RiveRenderBackend::FrameDelivery::Now), 4);
        // The frame in flight before the immediate one was dropped. Had it been delivered late,
        // the count would be 5 here.
        QCOMPARE(render(beside), 4);
        // A new size forgets the frame in flight and starts again at once.
        QVERIFY(backend.ensureTexture(QSize(20, 30)));
        QCOMPARE(render(beside), 5);
        QCOMPARE(render(beside), 5);
        backend.abandonGraphicsResources();
        // The second frame at the new size was still in flight, so it is never counted, while the
        // count itself outlives the abandoning.
        QCOMPARE(backend.drawnFrames(), 5);
    });
}

void tst_RiveRasterBackend::changedAreaBoundsTheDifferingPixels_data()
{
    QTest::addColumn<QList<QPoint>>("changed");
    QTest::addColumn<QRect>("area");
    QTest::newRow("nothing") << QList<QPoint>{} << QRect();
    QTest::newRow("one pixel") << QList<QPoint>{ { 7, 3 } } << QRect(7, 3, 1, 1);
    // Both ends are included: columns 0 to 31 make a width of 32, rows 5 to 9 a height of 5.
    QTest::newRow("first and last column") << QList<QPoint>{ { 0, 5 }, { 31, 9 } } << QRect(0, 5, 32, 5);
    QTest::newRow("opposite corners") << QList<QPoint>{ { 31, 0 }, { 0, 15 } } << QRect(0, 0, 32, 16);
    QTest::newRow("two in one row") << QList<QPoint>{ { 4, 8 }, { 20, 8 } } << QRect(4, 8, 17, 1);
}

void tst_RiveRasterBackend::changedAreaBoundsTheDifferingPixels()
{
    QFETCH(QList<QPoint>, changed);
    QFETCH(QRect, area);
    QImage before(32, 16, QImage::Format_RGBA8888_Premultiplied);
    // The changed pixels differ from this fill by one step of blue, 30 to 31, so the comparison
    // has to be exact.
    before.fill(qRgba(10, 20, 30, 255));
    QImage after = before.copy();
    for (const QPoint &point : changed)
        after.setPixel(point, qRgba(10, 20, 31, 255));
    QCOMPARE(RiveFrameTexture::changedArea(before, after), area);
}

void tst_RiveRasterBackend::softwareAdaptationShowsNothing()
{
    // Qt Quick picks its adaptation once per process, so the test cannot switch to it and relies
    // on the environment.
    if (qEnvironmentVariable("QT_QUICK_BACKEND") != QLatin1String("software"))
        QSKIP("runs on the software adaptation only");
    QTemporaryDir folder;
    const QUrl square = write(folder, QStringLiteral("square.riv"), RedSquare);
    const LogCapture log;
    const std::unique_ptr<QQuickWindow> window = showWindow(QSize(100, 100));
    QCOMPARE(window->rendererInterface()->graphicsApi(), QSGRendererInterface::Software);
    RiveView *view = addView(window.get(), square, QSizeF(100, 100));
    QSignalSpy failed(view, &RiveView::loadFailed);
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 30000);
    // The view passes on the text of the creation error unchanged.
    QCOMPARE(failed.first().first().toString(), QStringLiteral("RiveRenderBackend::create: no backend for this RHI graphics API"));
    // Later paints report nothing more.
    for (RiveView::Fit fit : { RiveView::Fit::Fill, RiveView::Fit::Contain }) {
        // A new fit makes the view paint again, which gives a repeated report the chance to show
        // up in the counts below.
        view->setFit(fit);
        waitFrames(window.get(), 2);
    }
    QCOMPARE(failed.size(), 1);
    QCOMPARE(log.linesWith(QStringLiteral("no backend for this RHI graphics API")).size(), 1);
    QCOMPARE(view->renderBackend(), nullptr);
    // The view covers the whole window, so the white centre is the window's background with no
    // artwork over it.
    QCOMPARE(QColor(window->grabWindow().pixel(50, 50)), QColor(Qt::white));
}

QTEST_MAIN(tst_RiveRasterBackend)
#include "tst_riverasterbackend.moc"
