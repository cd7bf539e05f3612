/*
 * Shows real RiveView items in Quick windows and checks what comes out of them: grabbed pixels,
 * published frame numbers, texture sizes and counts of drawn and uploaded frames. The .riv files
 * are written once into a temporary folder, and the drawing tests then open windows of their own
 * with showWindow and fill them with addView. Loading and rendering finish some time after the
 * calls that ask for them, so a test first polls, for at most 30 seconds, until the content is
 * there and only then compares exact values. Frame numbers can be published from another thread,
 * which is why they are collected through a locked log.
 */
#include "framecounter.h"
#include "logcapture.h"
#include "queuedsignalspy.h"
#include "riveview.h"
#include "riveviewfixture.h"

#include <QMutex>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>
#include <QThread>
#include <QtQml/qqmlextensionplugin.h>

#include <cmath>

// A statically linked QML plugin has to be referenced from the executable; without this line the
// import of Orvendale.Rive in module() would not resolve.
Q_IMPORT_QML_PLUGIN(Orvendale_RivePlugin)

using namespace riveviewfixture;

// The view in a window on OpenGL: registration, drawing, frame driving and its teardown.
class tst_RiveView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void module_data();
    void module();
    void drawsWithFitAndAlignment_data();
    void drawsWithFitAndAlignment();
    void seekWhilePausedMovesTheSquareOnce();
    void aPlayedTimelineLeavesNoTrail();
    void textureFollowsThePixelRatio();
    void oneShotSettlesAndDrawsNothingMore();
    void firstStepAfterAPause_data();
    void firstStepAfterAPause();
    void speedScalesTheSteps();
    void noNodeWithoutSizeOrWindow();
    void hidingWithoutPersistentSceneGraphRebuilds();
    void movingToAnotherWindowRebuildsThere();
    void createAndDestroyWhilePlaying();
    void closingTheWindowWhilePlaying();

private:
    // The frames the view published, in order, recorded where they were published.
    struct FrameLog
    {
        // Held for the append in record() and for the swap in take(), which may run on different
        // threads.
        QMutex mutex;
        QList<int> frames;
        // Hands over the frames gathered so far and leaves an empty list, in one step under the
        // lock: a frame published meanwhile lands either in this result or in the next one, never
        // in both.
        QList<int> take()
        {
            const QMutexLocker locker(&mutex);
            return std::exchange(frames, {});
        }
    };
    static void record(RiveView *view, FrameLog *log);
    static QRgb pixel(const QImage &image, QPointF itemPoint);

    // Deletes the files when the test object goes, so the URLs below are good for the whole run.
    QTemporaryDir m_folder;
    // Content with timelines only: the default one has 60 frames, "blink" has 6 and "spin" has
    // 600.
    QUrl m_square;
    // Content with the state machine "Touch" and a bound view model, for the tests that follow
    // those objects through a rebuild.
    QUrl m_listeners;
};

// Runs once before the test functions; if a check fails here, QTest skips them all, so none runs
// against a missing folder.
void tst_RiveView::initTestCase()
{
    QVERIFY(m_folder.isValid());
    m_square = write(m_folder, QStringLiteral("square.riv"), RedSquare);
    m_listeners = write(m_folder, QStringLiteral("listeners.riv"), Listeners);
}

void tst_RiveView::record(RiveView *view, FrameLog *log)
{
    // Direct: the frame as it was at the publishing, whichever thread published it.
    connect(view, &RiveView::currentFrameChanged, view, [view, log] {
        const QMutexLocker locker(&log->mutex);
        log->frames.append(view->currentFrame());
    }, Qt::DirectConnection);
}

// Takes a point in logical coordinates and reads the device pixel behind it, since a grabbed image
// grows with the pixel ratio. At a ratio of 1.5 the point (25, 25) reads pixel (37, 37), the
// fraction being cut off. The point counts from the window's corner, which is the item's own only
// for a view at position 0, 0.
QRgb tst_RiveView::pixel(const QImage &image, QPointF itemPoint)
{
    const qreal dpr = image.devicePixelRatio();
    return image.pixel(int(itemPoint.x() * dpr), int(itemPoint.y() * dpr));
}

void tst_RiveView::module_data()
{
    QTest::addColumn<QByteArray>("body");
    // Empty when the object is made; otherwise a text of the error.
    QTest::addColumn<QString>("error");

    QTest::newRow("view") << QByteArray("RiveView {}") << QString();
    QTest::newRow("view model") << QByteArray("RiveViewModel {}") << QStringLiteral("Discovered via RiveView");
    QTest::newRow("view-model instance") << QByteArray("RiveViewModelInstance {}") << QStringLiteral("Created via RiveView");
    // These types are known to the engine but cannot be made from QML. The type name serves as row
    // name and as body, for instance "RiveVMListProperty {}", and all of them share one error
    // text.
    for (const char *type : { "RiveVMProperty", "RiveVMNumberProperty", "RiveVMBooleanProperty", "RiveVMStringProperty",
                              "RiveVMColorProperty", "RiveVMEnumProperty", "RiveVMTriggerProperty",
                              "RiveVMNestedProperty", "RiveVMListProperty", "RiveVMImageProperty",
                              "RiveVMArtboardProperty" })
        QTest::newRow(type) << QByteArray(type) + " {}" << QStringLiteral("Acquired via RiveViewModelInstance");
    // The body is a plain QtObject, so the enumerations have to resolve through the type name
    // without any view being made. module() expects the three values as 0, 8 and 2.
    QTest::newRow("scoped enumerations")
        << QByteArray("QtObject { property var values: [RiveView.Fit.Fill, RiveView.Alignment.BottomRight, "
                      "RiveView.PlaybackMode.Animation] }")
        << QString();
}

// Compiles the row's body against the module, then either checks the object made or looks for the
// expected text in the component's error.
void tst_RiveView::module()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, error);
    QQmlEngine engine;
    QQmlComponent component(&engine);
    // The QtQml import provides QtObject for the enumeration row.
    component.setData("import QtQml\nimport Orvendale.Rive\n" + body, QUrl(QStringLiteral("test.qml")));
    // Null if the body does not compile, which the error rows count on. Declared after the engine,
    // so the object is gone before the engine is.
    std::unique_ptr<QObject> object(component.create());
    if (error.isEmpty()) {
        QVERIFY2(object, qPrintable(component.errorString()));
        // Only the enumeration row has a property "values"; an object without it must be a
        // RiveView.
        if (object->property("values").isValid())
            QCOMPARE(object->property("values").toList(), QVariantList({ 0, 8, 2 }));
        else
            QVERIFY(qobject_cast<RiveView *>(object.get()));
    } else {
        QVERIFY(!object);
        // A search and not an equality, because the engine puts the file and the position in front
        // of the reason.
        QVERIFY2(component.errorString().contains(error), qPrintable(component.errorString()));
    }
}

void tst_RiveView::drawsWithFitAndAlignment_data()
{
    QTest::addColumn<RiveView::Fit>("fit");
    QTest::addColumn<RiveView::Alignment>("alignment");
    QTest::addColumn<QList<QPointF>>("red");
    QTest::addColumn<QList<QPointF>>("clear");

    // The 100 x 100 artboard in a 200 x 100 view; its square covers the artboard's top left quarter.
    QTest::newRow("contain, centre") << RiveView::Fit::Contain << RiveView::Alignment::Center
                                     << QList<QPointF>{ { 52, 2 }, { 98, 48 } }
                                     << QList<QPointF>{ { 45, 25 }, { 105, 25 }, { 75, 55 }, { 175, 75 } };
    // Fill stretches x by 2 and leaves y alone, so the 50 x 50 square covers 100 x 50 of the view:
    // (97, 48) is inside, (103, 25) and (50, 53) are just outside.
    QTest::newRow("fill") << RiveView::Fit::Fill << RiveView::Alignment::Center
                          << QList<QPointF>{ { 2, 2 }, { 97, 48 } }
                          << QList<QPointF>{ { 103, 25 }, { 50, 53 } };
    // The scale stays 1 and all of the 100 spare units go to the left, so the square spans x 100
    // to 150. Centred, half of them would, and it would start at x 50.
    QTest::newRow("contain, bottom right") << RiveView::Fit::Contain << RiveView::Alignment::BottomRight
                                           << QList<QPointF>{ { 102, 2 }, { 148, 48 } }
                                           << QList<QPointF>{ { 95, 25 }, { 155, 25 }, { 125, 55 } };
}

void tst_RiveView::drawsWithFitAndAlignment()
{
    QFETCH(RiveView::Fit, fit);
    QFETCH(RiveView::Alignment, alignment);
    QFETCH(QList<QPointF>, red);
    QFETCH(QList<QPointF>, clear);
    const std::unique_ptr<QQuickWindow> window = showWindow(QSize(200, 100));
    QCOMPARE(window->rendererInterface()->graphicsApi(), QSGRendererInterface::OpenGL);
    RiveView *view = addView(window.get(), m_square, QSizeF(200, 100));
    // Keeps the square in the artboard's top left quarter; the running timeline would carry it to
    // x 50 and away from the expected points.
    view->setPlaying(false);
    view->setFit(fit);
    view->setAlignment(alignment);

    QImage image;
    // The comma expression grabs anew at each poll and keeps the last image, so the loops below
    // judge the picture that passed and not a later one.
    QTRY_VERIFY_WITH_TIMEOUT((image = window->grabWindow(), pixel(image, red.first()) == qRgb(255, 0, 0)), 30000);
    // The points keep a few units away from the square's edges, 52 and 98 for a square from 50 to
    // 100, so that rounding at an edge does not decide the result.
    for (const QPointF &point : red)
        QCOMPARE(QColor(pixel(image, point)), QColor(Qt::red));
    for (const QPointF &point : clear)
        QCOMPARE(QColor(pixel(image, point)), QColor(Qt::white));
}

void tst_RiveView::seekWhilePausedMovesTheSquareOnce()
{
    const std::unique_ptr<QQuickWindow> window = showWindow(QSize(100, 100));
    RiveView *view = addView(window.get(), m_square, QSizeF(100, 100));
    view->setPlaying(false);
    // The count stays 0 until a timeline is there, and a seek before that would be ignored.
    QTRY_COMPARE_WITH_TIMEOUT(view->frameCount(), 60, 30000);
    QCOMPARE(view->fps(), 60);
    QTRY_COMPARE_WITH_TIMEOUT(QColor(pixel(window->grabWindow(), { 25, 25 })), QColor(Qt::red), 30000);

    // The setter publishes the new frame at once, so the number can be compared right away; the
    // picture follows with a later render and has to be polled for.
    view->setCurrentFrame(60);
    QCOMPARE(view->currentFrame(), 60);
    // At frame 60 the square sits at x 50.
    QTRY_COMPARE_WITH_TIMEOUT(QColor(pixel(window->grabWindow(), { 75, 25 })), QColor(Qt::red), 30000);
    // The old place must be empty again: the square has moved and was not drawn a second time.
    QCOMPARE(QColor(pixel(window->grabWindow(), { 25, 25 })), QColor(Qt::white));
    // Seeking must not start the playback, which would also carry the frame away from 60.
    QVERIFY(!view->playing());
    QCOMPARE(view->currentFrame(), 60);

    // Outside the timeline the seek clamps; without a timeline it is ignored.
    view->setCurrentFrame(-5);
    QCOMPARE(view->currentFrame(), 0);
    // Frame 60 of 60 is itself valid, so the range runs from 0 to 60 with both ends included, and
    // 500 ends at 60.
    view->setCurrentFrame(500);
    QCOMPARE(view->currentFrame(), 60);
}

void tst_RiveView::aPlayedTimelineLeavesNoTrail()
{
    const std::unique_ptr<QQuickWindow> window = showWindow(QSize(100, 100));
    RiveView *view = addView(window.get(), m_square, QSizeF(100, 100));
    // Nothing switches playing on here: a new view plays by itself. The timeline stops at its end,
    // so the poll cannot miss frame 60.
    QTRY_COMPARE_WITH_TIMEOUT(view->currentFrame(), 60, 30000);
    // Of each frame only the part that changed goes up: at the end of the slide the square sits at x 50, alone.
    const auto settledAtTheEnd = [&] {
        // One grab for all nine points, so that they describe the same frame.
        const QImage image = window->grabWindow();
        // The first three points lie on the path the square has left, the last two below it.
        // Remains of earlier frames would show on the path.
        for (const QPointF point :
             { QPointF(5, 25), QPointF(25, 25), QPointF(45, 25), QPointF(25, 75), QPointF(75, 75) }) {
            // Returning false, where a comparison would fail the test, lets the poll try again
            // with a new grab: the number may reach 60 before the picture does.
            if (QColor(pixel(image, point)) != QColor(Qt::white))
                return false;
        }
        for (const QPointF point : { QPointF(55, 25), QPointF(75, 25), QPointF(95, 25), QPointF(75, 45) }) {
            if (QColor(pixel(image, point)) != QColor(Qt::red))
                return false;
        }
        return true;
    };
    QTRY_VERIFY_WITH_TIMEOUT(settledAtTheEnd(), 30000);
    // Shows that the slide was really drawn in steps. A single jump to the end could leave no
    // trail and would prove nothing.
    QCOMPARE_GT(drawnFrames(view), 10);
}

void tst_RiveView::textureFollowsThePixelRatio()
{
    // Has to exist before the view, so that the line about the first render target is caught.
    const LogCapture log;
    const std::unique_ptr<QQuickWindow> window = showWindow(QSize(200, 100));
    RiveView *view = addView(window.get(), m_square, QSizeF(150, 80));
    const qreal dpr = window->effectiveDevicePixelRatio();
    QTRY_VERIFY_WITH_TIMEOUT(textureSize(view).isValid(), 30000);
    // Fractions round up so that the texture covers the whole item: at a ratio of 1.25, 150 x 80
    // gives 187.5 x 100 and a texture of 188 x 100.
    QCOMPARE(textureSize(view), QSize(qCeil(150 * dpr), qCeil(80 * dpr)));
    // Frames go on (the timeline plays) in the same texture, and the size is written once.
    const int drawn = drawnFrames(view);
    // At least three more frames must be drawn before the log is counted; a texture made anew per
    // frame would have written further lines by then.
    QTRY_VERIFY_WITH_TIMEOUT(drawnFrames(view) > drawn + 2, 30000);
    QCOMPARE(log.linesWith(QStringLiteral("render target")).size(), 1);

    view->setWidth(120);
    QTRY_COMPARE_WITH_TIMEOUT(textureSize(view), QSize(qCeil(120 * dpr), qCeil(80 * dpr)), 30000);
    // One more line than before: the change of width replaced the texture exactly once.
    QCOMPARE(log.linesWith(QStringLiteral("render target")).size(), 2);
}

void tst_RiveView::oneShotSettlesAndDrawsNothingMore()
{
    const std::unique_ptr<QQuickWindow> window = showWindow(QSize(200, 100));
    RiveView *view = addView(window.get(), m_square, QSizeF(100, 100));
    view->setAnimationName(QStringLiteral("blink"));
    // Something else keeps the window drawing.
    QQmlEngine engine;
    QQmlComponent spinner(&engine);
    spinner.setData("import QtQuick\nRectangle { x: 120; width: 40; height: 40; color: 'blue'\n"
                    "RotationAnimation on rotation { from: 0; to: 360; duration: 1000; loops: Animation.Infinite } }",
                    QUrl());
    std::unique_ptr<QObject> other(spinner.create());
    QVERIFY2(other, qPrintable(spinner.errorString()));
    // Sets the visual parent only. The unique_ptr still owns the rectangle and, being declared
    // after the window, deletes it first.
    qobject_cast<QQuickItem *>(other.get())->setParentItem(window->contentItem());

    // Six frames tell that "blink" has replaced the default timeline of 60.
    QTRY_COMPARE_WITH_TIMEOUT(view->frameCount(), 6, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(view->currentFrame(), 6, 30000);
    // Settled: the frame that reached the end is the last one drawn and uploaded, while the window goes on drawing.
    int drawn = drawnFrames(view);
    // The last frame number may be published before its drawing is counted, so this loops until
    // three window frames pass without a new draw. From then on the count can serve as the settled
    // value.
    for (QDeadlineTimer deadline(30000); !deadline.hasExpired(); drawn = drawnFrames(view)) {
        waitFrames(window.get(), 3);
        if (drawnFrames(view) == drawn)
            break;
    }
    const qint64 painted = paintNanoseconds(view);
    // Without a painting time above 0 the later comparison could pass as 0 against 0.
    QCOMPARE_GT(painted, 0);
    const FrameCounter *swaps = FrameCounter::of(window.get());
    const int swapped = swaps->frames();
    // Ten swaps of the window give the view ten chances to draw something it should not.
    QTRY_VERIFY_WITH_TIMEOUT(swaps->frames() >= swapped + 10, 30000);
    QCOMPARE(drawnFrames(view), drawn);
    QCOMPARE(uploadedFrames(view), drawn);
    QCOMPARE(paintNanoseconds(view), painted);
    // Having reached its end does not pause the view: it still counts as playing and merely has
    // nothing to draw.
    QVERIFY(view->playing());
    QCOMPARE(view->currentFrame(), 6);

    // A seek while paused wakes it for one frame.
    view->setPlaying(false);
    view->setCurrentFrame(3);
    QTRY_COMPARE_WITH_TIMEOUT(drawnFrames(view), drawn + 1, 30000);
}

void tst_RiveView::firstStepAfterAPause_data()
{
    QTest::addColumn<bool>("paused");
    QTest::addColumn<int>("pauseMs");
    // The largest step accepted, in frames. A stall of 1000 ms would be 60 frames at 60 fps, so 15
    // shows the clamp at work. A pause of 600 ms would be 36; the limit of 11 is below 15 too, so
    // a merely clamped step also fails.
    QTest::addColumn<int>("maxStep");

    // Blocked while playing, the step is a quarter second at 60 fps, however long the stall.
    QTest::newRow("stalled while playing") << false << 1000 << 15;
    // Paused and resumed, the pause is not played (a clamped step would be 15 frames).
    QTest::newRow("paused, then resumed") << true << 600 << 11;
}

void tst_RiveView::firstStepAfterAPause()
{
    QFETCH(bool, paused);
    QFETCH(int, pauseMs);
    QFETCH(int, maxStep);
    const std::unique_ptr<QQuickWindow> window = showWindow(QSize(100, 100));
    RiveView *view = addView(window.get(), m_square, QSizeF(100, 100));
    // Long enough, 600 frames or ten seconds at 60 fps, that a stall leaves room before the end;
    // the check below needs the frame to grow.
    view->setAnimationName(QStringLiteral("spin"));
    FrameLog log;
    record(view, &log);
    QTRY_VERIFY_WITH_TIMEOUT(view->currentFrame() > 2, 30000);

    view->setPlaying(!paused);
    // Sleeping, unlike qWait, handles no events, so this thread is truly blocked for the whole
    // time.
    QThread::msleep(pauseMs);
    // Read after the sleep, with the log emptied next, so that the first entry found later is a
    // step made after the pause.
    const int before = view->currentFrame();
    log.take();
    view->setPlaying(true);
    QTRY_VERIFY_WITH_TIMEOUT(!log.frames.isEmpty(), 30000);
    const int first = log.take().first();
    // From frame 5, the stalled row accepts 6 to 20 and the paused row 6 to 16.
    QVERIFY2(first > before && first <= before + maxStep,
             qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(first)));
}

void tst_RiveView::speedScalesTheSteps()
{
    const std::unique_ptr<QQuickWindow> window = showWindow(QSize(200, 100));
    RiveView *normal = addView(window.get(), m_square, QSizeF(100, 100));
    RiveView *fast = addView(window.get(), m_square, QSizeF(100, 100));
    fast->setX(100);
    for (RiveView *view : { normal, fast }) {
        view->setAnimationName(QStringLiteral("spin"));
        // Both views are held until each has its 600 frames, so the one that loads sooner gets no
        // head start.
        view->setPlaying(false);
    }
    fast->setSpeed(2);
    QTRY_COMPARE_WITH_TIMEOUT(fast->frameCount(), 600, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(normal->frameCount(), 600, 30000);
    normal->setPlaying(true);
    fast->setPlaying(true);
    QTRY_VERIFY_WITH_TIMEOUT(normal->currentFrame() >= 40, 30000);
    const int slowFrames = normal->currentFrame(), fastFrames = fast->currentFrame();
    // The four frames allow for steps that do not end at the same instant: with the normal view at
    // 40, the fast one may be anywhere from 76 to 84.
    QVERIFY2(std::abs(fastFrames - 2 * slowFrames) <= 4, qPrintable(QStringLiteral("%1, %2").arg(slowFrames).arg(fastFrames)));

    // Negative speeds stop the content; non-finite ones are ignored.
    fast->setSpeed(-2);
    QCOMPARE(fast->speed(), 0.0);
    // Set to 3 first, so that a value left alone can be told from one that fell back to 0.
    fast->setSpeed(3);
    fast->setSpeed(qQNaN());
    fast->setSpeed(qInf());
    QCOMPARE(fast->speed(), 3.0);
}

void tst_RiveView::noNodeWithoutSizeOrWindow()
{
    RiveView outside;
    outside.setSource(m_square);
    const std::unique_ptr<QQuickWindow> window = showWindow(QSize(100, 100));
    RiveView *flat = addView(window.get(), m_square, QSizeF(0, 100));
    // The control: once this view has passed frame 2, the window has rendered, and the flat view
    // beside it had the same chance to start.
    RiveView *drawn = addView(window.get(), m_square, QSizeF(100, 100));
    QTRY_VERIFY_WITH_TIMEOUT(drawn->currentFrame() > 2, 30000);
    QCOMPARE(flat->renderBackend(), nullptr);
    QCOMPARE(flat->frameCount(), 0);
    QCOMPARE(outside.renderBackend(), nullptr);
    QCOMPARE(outside.frameCount(), 0);
}

void tst_RiveView::hidingWithoutPersistentSceneGraphRebuilds()
{
    const std::unique_ptr<QQuickWindow> window = showWindow(QSize(100, 100));
    // Must be set before the window is hidden, since it is hiding that may then drop the scene
    // graph.
    window->setPersistentSceneGraph(false);
    RiveView *view = addView(window.get(), m_listeners, QSizeF(100, 100));
    QTRY_VERIFY_WITH_TIMEOUT(view->stateMachine() && view->viewModel(), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(QColor(pixel(window->grabWindow(), { 50, 50 })), QColor(Qt::white), 30000);
    // These become null when their objects are deleted, so the comparisons below hold even if a
    // new object should get the old address.
    const QPointer<RiveStateMachine> machine = view->stateMachine();
    const QPointer<RiveViewModelInstance> viewModel = view->viewModel();

    // Connected before hide(), which can already cause the signal. With the threaded loop it is
    // emitted on the render thread.
    QueuedSignalSpy invalidated(window.get(), &QQuickWindow::sceneGraphInvalidated);
    window->hide();
    window->releaseResources();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get(), 30000));
    QTRY_VERIFY_WITH_TIMEOUT(view->stateMachine() && view->viewModel(), 30000);
    QCOMPARE(view->stateMachine()->name(), QStringLiteral("Touch"));
    waitFrames(window.get(), 2);
    QCOMPARE(QColor(pixel(window->grabWindow(), { 50, 50 })), QColor(Qt::white));
    // The basic loop keeps the scene graph of a hidden window, and with it the content; the threaded one drops it.
    const bool rebuilt = !invalidated.isEmpty();
    QCOMPARE(qEnvironmentVariable("QSG_RENDER_LOOP") == QLatin1String("threaded"), rebuilt);
    // Checked both ways: without an invalidation the very same machine and instance must have
    // survived, with one both must be new.
    QCOMPARE(view->stateMachine() != machine, rebuilt);
    QCOMPARE(view->viewModel() != viewModel, rebuilt);
    if (rebuilt)
        QTRY_VERIFY_WITH_TIMEOUT(!machine && !viewModel, 30000);
}

void tst_RiveView::movingToAnotherWindowRebuildsThere()
{
    std::unique_ptr<QQuickWindow> first = showWindow(QSize(100, 100));
    const std::unique_ptr<QQuickWindow> second = showWindow(QSize(100, 100));
    RiveView *view = addView(first.get(), m_listeners, QSizeF(100, 100));
    QTRY_VERIFY_WITH_TIMEOUT(view->stateMachine() && drawnFrames(view) > 0, 30000);
    const QPointer<RiveStateMachine> firstMachine = view->stateMachine();

    // The QObject parent decides who deletes the view, the parent item decides which window draws
    // it. Without the first call the view would go down with the first window below.
    view->setParent(second->contentItem());
    view->setParentItem(second->contentItem());
    QTRY_VERIFY_WITH_TIMEOUT(view->stateMachine() && view->stateMachine() != firstMachine && drawnFrames(view) > 0,
                             30000);
    const QPointer<RiveStateMachine> machine = view->stateMachine();
    // The first window's scene graph going away leaves what the view draws in the second one.
    first.reset();
    waitFrames(second.get(), 3);
    QCOMPARE(view->stateMachine(), machine.data());
    const int drawn = drawnFrames(view);
    // An unchanged machine does not yet show that drawing still works, so the new fit asks for a
    // frame that must arrive after the first window is gone.
    view->setFit(RiveView::Fit::Fill);
    QTRY_VERIFY_WITH_TIMEOUT(drawnFrames(view) > drawn, 30000);
}

void tst_RiveView::createAndDestroyWhilePlaying()
{
    // Turns Qt's own warnings beginning with "QObject:", such as those about objects used across
    // threads, into failures.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("QObject:")));
    const std::unique_ptr<QQuickWindow> window = showWindow(QSize(100, 100));
    const FrameCounter *swaps = FrameCounter::of(window.get());
    for (int i = 0; i < 200; ++i) {
        // Odd rounds take the timeline, even ones the state machine. The unique_ptr deletes the
        // view at the end of its round while the window lives on; a deleted child leaves its
        // parent, so nothing is deleted twice.
        std::unique_ptr<RiveView> view(addView(window.get(), i % 2 ? m_square : m_listeners, QSizeF(100, 100)));
        const int swapped = swaps->frames();
        // Waits for the backend and a swapped frame, so that the view is destroyed with its
        // rendering under way and not before it began.
        QTRY_VERIFY_WITH_TIMEOUT(view->renderBackend() && swaps->frames() > swapped, 30000);
    }
    // After all the rounds a fresh view must still load and play in the same window.
    RiveView *last = addView(window.get(), m_square, QSizeF(100, 100));
    QTRY_VERIFY_WITH_TIMEOUT(last->currentFrame() > 2, 30000);
}

void tst_RiveView::closingTheWindowWhilePlaying()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral("QObject:")));
    std::unique_ptr<QQuickWindow> window = showWindow(QSize(100, 100));
    RiveView *view = addView(window.get(), m_listeners, QSizeF(100, 100));
    RiveView *timeline = addView(window.get(), m_square, QSizeF(100, 100));
    QTRY_VERIFY_WITH_TIMEOUT(view->stateMachine() && timeline->currentFrame() > 2, 30000);
    window->close();
    // Both views still play here, one on a state machine and one on a timeline. No comparison
    // follows: the test passes if the teardown neither crashes nor logs a matching warning.
    window.reset();
}

QTEST_MAIN(tst_RiveView)
#include "tst_riveview.moc"
