// Pointer-move-to-frame time of a pen stroke drawn through the editor's real path: canvas input, the
// annotation canvas, the session's gesture handler, the editor's request handling, the command stack's
// live point append and the stroke renderer. Strokes already hold 10, 1,000 and 5,000 points when the
// measured moves start. The floor is a plain rectangle following the same moves in the same window, in
// the same run. Each time runs from sending the move to the first swapped frame whose scene-graph sync
// came after it. Vsync off. Needs an X server with OpenGL:
// QT_QPA_PLATFORM=xcb cmake/run-under-xvfb.sh build/bench/bench_strokelatency [moves].
#include "annotationfactory.h"
#include "capturestorage.h"
#include "documentcommandstack.h"
#include "quickbenchscene.h"
#include "quickbenchstats.h"
#include "screenlikeframe.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHash>
#include <QMetaObject>
#include <QMouseEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QUndoStack>

#include <atomic>
#include <functional>
#include <memory>

namespace {

// The C++ side reaches this scene by name at run time: open, setShadow, activeStrokePoints,
// activeStrokeHasShadow and close through invokeMethod, floorMode through setProperty. A name
// changed on one side only still compiles and fails when the benchmark runs. The canvas signals
// are wired to EditorSession's handlers here, and editorWindow supplies the properties and
// functions that EditorRequestHandling is given as its editor.
const char* kScene = R"(
import QtQuick
import QtQuick.Window
import com.orvendale.annotations
import com.orvendale.components

Window {
    id: window
    property var document: null
    property bool floorMode: false
    width: 1280
    height: 800
    color: "#202020"

    ZoomableCanvas {
        id: zoomableCanvas
        anchors.fill: parent

        AnnotationCanvas {
            anchors.fill: parent
            document: window.document
            compositionModel: window.document ? window.document.compositionModel : null
            currentFrame: window.document ? window.document.currentFrame : 0
            dimensions: zoomableCanvas.dimensions
            viewportWidth: zoomableCanvas.width
            viewportHeight: zoomableCanvas.height

            onDragStarted: (point) => EditorSession.handleDragStarted(point)
            onDragUpdated: (startPoint, currentPoint, distance, modifiers) =>
                EditorSession.handleDragUpdated(startPoint, currentPoint, distance, modifiers)
            onDragEnded: (startPoint, endPoint, modifiers) => EditorSession.handleDragEnded(startPoint, endPoint, modifiers)
            onClicked: (point) => EditorSession.handleClick(point)
        }
    }

    QtObject {
        id: editorWindow
        readonly property var document: window.document
        property bool isArtboardResizing: false
        property var _pendingAnnotationProps: ({})
        property var _pendingDocumentProps: ({})
        function createMediaAnnotation(assetId, assetInfo) { return false }
        function openMediaDialog() {}
    }

    EditorRequestHandling {
        editor: editorWindow
    }

    // The floor: the same moves draw nothing but this marker.
    MouseArea {
        anchors.fill: parent
        enabled: window.floorMode
        visible: window.floorMode
        z: 10
        onPositionChanged: (mouse) => {
            marker.x = mouse.x - marker.width / 2
            marker.y = mouse.y - marker.height / 2
        }
        Rectangle {
            id: marker
            width: 8
            height: 8
            color: "white"
        }
    }

    function open(document) {
        const capture = document.captureModel
        EditorSession.reset()
        EditorSession.currentDocument = document
        window.document = document
        zoomableCanvas.contentWidth = capture.mediaWidth
        zoomableCanvas.contentHeight = capture.mediaHeight
        zoomableCanvas.dimensions = capture.nativeSelectionMask
        zoomableCanvas.showBackground = true
        zoomableCanvas.backgroundImageUrl = capture.imageProviderUrl
        EditorEvents.viewportInitializationRequested()
        EditorEvents.setZoomRequested(1, Qt.point(0, 0))
        EditorEvents.setPanRequested(Qt.point(0, 0))
        EditorSession.tools.selectedToolType = EditorTypes.Pen
    }

    // As the tool's option control sets it, so that it outranks the values a selected stroke left behind.
    function setShadow(enabled) {
        EditorEvents.toolPropertyDefaultRequested("shadowEnabled", enabled)
    }

    function activeStrokeHasShadow() {
        const id = EditorSession.drawing.activeCreatingAnnotationId
        const annotation = id !== "" && window.document ? window.document.compositionModel.getAnnotationObject(id) : null
        return !!annotation && annotation.shadowEnabled === true
    }

    function activeStrokePoints() {
        const id = EditorSession.drawing.activeCreatingAnnotationId
        const annotation = id !== "" && window.document ? window.document.compositionModel.getAnnotationObject(id) : null
        return annotation ? annotation.pointCount : -1
    }

    function close() {
        EditorSession.currentDocument = null
        window.document = null
    }
}
)";

using QuickBench::Stats;
using QuickBench::statsOf;
using QuickBench::waitForFrame;

// Times moves from their sending to the first swapped frame synchronised after it.
class FrameClock : public QObject
{
public:
    // Both window signals are connected directly, so their lambdas run on the thread that emits
    // them, which is the render thread under the threaded render loop. They touch only atomics and
    // the running timer, and hand the wake-up back to this object's own thread.
    explicit FrameClock(QQuickWindow* window)
    {
        // Copies whether a move was waiting when this frame took its state from the items. A frame
        // synchronised before the move was armed leaves m_synced false, so its later swap is not
        // mistaken for the move's.
        connect(window, &QQuickWindow::afterSynchronizing, this, [this] { m_synced = m_armed.load(); },
                Qt::DirectConnection);
        connect(window, &QQuickWindow::frameSwapped, this, [this] {
            ++m_frames;
            // The order matters: when the frame was not synchronised after the move, the test
            // stops at m_synced and leaves m_armed set for the next frame. When both were set,
            // both are cleared, so a second swap for the same move changes nothing.
            if (!m_synced.exchange(false) || !m_armed.exchange(false))
                return;
            m_elapsedNs = m_timer.nsecsElapsed();
            // Queued, because the swap can come before time() has entered its loop. A quit() made
            // before exec() would be lost, while a queued one waits until the loop handles events.
            QMetaObject::invokeMethod(this, [this] { m_loop.quit(); }, Qt::QueuedConnection);
        }, Qt::DirectConnection);
        // Started once and never restarted. Every time is a difference between two readings of
        // this one clock.
        m_timer.start();
        m_timeout.setSingleShot(true);
        m_timeout.setInterval(1000);
        // Disarming makes a frame that arrives after the timeout count for nothing, and -1 is what
        // time() recognises as a miss.
        connect(&m_timeout, &QTimer::timeout, this, [this] {
            m_armed = false;
            m_elapsedNs = -1;
            m_loop.quit();
        });
    }

    // Frames swapped since the clock was made.
    int frames() const { return m_frames.load(); }

    // Milliseconds, or -1 when no frame came within a second.
    double time(const std::function<void()>& send)
    {
        // Clears what an earlier frame may have left, before the start is read and the move is
        // armed. Arming comes before send(), so that a frame brought about during the send is
        // already eligible.
        m_synced = false;
        const qint64 start = m_timer.nsecsElapsed();
        m_armed = true;
        send();
        // The second allowed for a frame begins when send() has returned, so slow handling of the
        // move does not use it up. The handling is still part of the measured time, since start
        // was read before it.
        m_timeout.start();
        m_loop.exec();
        m_timeout.stop();
        // With start at 5,000,000 ns and the swap at 9,200,000 ns the result is 4.2 ms.
        return m_elapsedNs < 0 ? -1 : double(m_elapsedNs - start) / 1e6;
    }

private:
    QElapsedTimer m_timer;
    QEventLoop m_loop;
    QTimer m_timeout;
    // Atomic because the signal lambdas may run on the render thread while time() and frames() run
    // on the caller's.
    std::atomic<bool> m_armed{false};
    std::atomic<bool> m_synced{false};
    std::atomic<qint64> m_elapsedNs{0};
    std::atomic<int> m_frames{0};
};

// A zigzag of 3-pixel steps across the canvas, so that every move adds a point.
class Path
{
public:
    QPointF next()
    {
        m_x += m_direction * 3;
        // Going right, x runs 100, 103 and so on to 1099. The next step gives 1102, so the
        // direction flips, x returns to 1099 and y grows by 3: the turn is itself a 3-pixel move
        // downwards and no position repeats the one before it. On the left, 97 turns back to 100
        // in the same way.
        if (m_x > 1100 || m_x < 100) {
            m_direction = -m_direction;
            m_x += m_direction * 3;
            m_y += 3;
        }
        return {double(m_x), double(m_y)};
    }
    // The same point as the initial m_x and m_y, so the first next() lies one step from the press.
    QPointF start() const { return {100, 100}; }

private:
    int m_x = 100;
    int m_y = 100;
    int m_direction = 1;
};

// A move has no causing button but still reports the left one as held, which makes it a drag and
// not a hover. A release names the left button as its cause and reports none held. sendEvent
// delivers at once, so the handlers have run when this returns.
void sendMouse(QQuickWindow* window, QEvent::Type type, QPointF position)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, position, position, window->mapToGlobal(position), button, buttons, Qt::NoModifier);
    QGuiApplication::sendEvent(window, &event);
}

// stats covers only the moves that got a frame; missedFrames counts the others. guiMs is a sum
// while the moves run and becomes the mean per move at the end.
struct StrokeRun
{
    Stats stats;
    int pointsBefore = 0;
    int pointsAfter = 0;
    int undoSteps = 0;
    int missedFrames = 0;
    double guiMs = 0;
    double framesPerMove = 0;
    bool shadow = false;
};

// Gives -1 while no stroke is being created, so it has to be asked between press and release. The
// result travels as a QVariant because the QML function declares no return type.
int activeStrokePoints(QQuickWindow* window)
{
    QVariant points;
    QMetaObject::invokeMethod(window, "activeStrokePoints", Q_RETURN_ARG(QVariant, points));
    return points.toInt();
}

// Also meaningful only during a stroke: without an active one the scene answers false.
bool activeStrokeHasShadow(QQuickWindow* window)
{
    QVariant shadow;
    QMetaObject::invokeMethod(window, "activeStrokeHasShadow", Q_RETURN_ARG(QVariant, shadow));
    return shadow.toBool();
}

StrokeRun drawStroke(QQuickWindow* window, FrameClock& clock, QUndoStack* undo, int points, int moves)
{
    StrokeRun run;
    const int undoBefore = undo->index();
    Path path;
    sendMouse(window, QEvent::MouseButtonPress, path.start());
    // Filling is untimed and goes by the stroke's own point count, not by moves sent. The -1 given
    // before the stroke exists also keeps the loop going.
    while (activeStrokePoints(window) < points)
        sendMouse(window, QEvent::MouseMove, path.next());
    run.pointsBefore = activeStrokePoints(window);
    run.shadow = activeStrokeHasShadow(window);
    // Lets the work left by the filling be drawn before the first timed move.
    for (int i = 0; i < 5; ++i)
        waitForFrame(window);
    QList<double> times;
    const int framesBefore = clock.frames();
    for (int i = 0; i < moves; ++i) {
        const QPointF position = path.next();
        QElapsedTimer handling;
        const double ms = clock.time([&] {
            handling.start();
            sendMouse(window, QEvent::MouseMove, position);
            // Added for every move, with or without a frame, which is why the sum is later divided
            // by moves and not by the number of times kept.
            run.guiMs += double(handling.nsecsElapsed()) / 1e6;
        });
        if (ms < 0)
            ++run.missedFrames;
        else
            times.append(ms);
    }
    run.guiMs /= moves;
    run.framesPerMove = double(clock.frames() - framesBefore) / moves;
    // Read before the release, while the stroke is still the active one.
    run.pointsAfter = activeStrokePoints(window);
    sendMouse(window, QEvent::MouseButtonRelease, path.next());
    // Taken after the release and before the undo below, so it holds the steps the whole stroke
    // added, filling included.
    run.undoSteps = undo->index() - undoBefore;
    run.stats = statsOf(times);
    // Takes the stroke back, so that the next run does not also draw this one.
    undo->undo();
    return run;
}

Stats drawFloor(QQuickWindow* window, FrameClock& clock, int moves)
{
    // Enables the MouseArea that lies above the canvas at z 10, so the marker follows the moves.
    // It is switched off again at the end, or the next stroke's events would not reach the canvas.
    window->setProperty("floorMode", true);
    for (int i = 0; i < 5; ++i)
        waitForFrame(window);
    Path path;
    sendMouse(window, QEvent::MouseButtonPress, path.start());
    QList<double> times;
    for (int i = 0; i < moves; ++i) {
        const QPointF position = path.next();
        const double ms = clock.time([&] { sendMouse(window, QEvent::MouseMove, position); });
        // Moves without a frame are left out here and, unlike in drawStroke, not counted.
        if (ms >= 0)
            times.append(ms);
    }
    sendMouse(window, QEvent::MouseButtonRelease, path.next());
    window->setProperty("floorMode", false);
    return statsOf(times);
}

}

int main(int argc, char* argv[])
{
    QuickBench::useSurfaceWithoutVsync();
    QGuiApplication app(argc, argv);
    CaptureStorage::applyImageAllocationLimit();
    AnnotationFactory::initialize();
    // Without an argument 200 moves are made. A smaller number than 20, or text that is no number
    // and so converts to 0, gives 20.
    const int moves = argc > 1 ? qMax(20, QString::fromLocal8Bit(argv[1]).toInt()) : 200;
    QTextStream out(stdout);

    const QSize frameSize(1280, 800);
    QuickBenchScene scene;
    if (!scene.load(frameSize, kScene, QUrl(QStringLiteral("qrc:/bench/StrokeLatencyScene.qml")))) {
        out << scene.error() << "\n";
        return 1;
    }
    QQuickWindow* window = scene.window();
    window->show();
    FrameClock clock(window);
    for (int i = 0; i < 5; ++i)
        waitForFrame(window);
    // Asked only after frames have been shown, when the scene graph has been set up and its
    // graphics API is settled.
    if (window->rendererInterface()->graphicsApi() != QSGRendererInterface::OpenGL) {
        out << "no OpenGL renderer\n";
        return 1;
    }

    auto document = scene.frameDocument();
    if (!document) {
        out << "cannot load the frame\n";
        return 1;
    }
    // The scene receives a bare pointer while this function keeps the document, which must
    // therefore outlive the scene's use of it until "close".
    QMetaObject::invokeMethod(window, "open", Q_ARG(QVariant, QVariant::fromValue<QObject*>(document.get())));
    for (int i = 0; i < 20; ++i)
        waitForFrame(window);
    QUndoStack* undo = document->commandStack()->undoStack();

    // A floor run before and after every stroke run: the stroke is compared with the two around it, so
    // that a machine whose load drifts compares like with like.
    struct Row
    {
        bool shadow;
        int points;
        StrokeRun run;
        double floor;
    };
    QList<Row> rows;
    QList<double> floors{drawFloor(window, clock, moves).median};
    for (const bool shadow : {true, false}) {
        QMetaObject::invokeMethod(window, "setShadow", Q_ARG(QVariant, shadow));
        for (const int points : {10, 1000, 5000}) {
            const StrokeRun run = drawStroke(window, clock, undo, points, moves);
            floors.append(drawFloor(window, clock, moves).median);
            // The list holds one floor more than there are strokes, so the last two entries are
            // the runs on either side of this stroke. Medians of 1.00 and 1.20 ms give a floor of
            // 1.10 ms.
            rows.append({shadow, points, run, (floors.at(floors.size() - 2) + floors.last()) / 2});
        }
    }
    // Makes the session and the window drop the document before it is destroyed when main returns.
    QMetaObject::invokeMethod(window, "close");

    out << moves << " pointer moves per run, vsync off; move sent to swapped frame, ms, median / p95\n";
    QStringList floorTexts;
    for (const double floor : floors)
        floorTexts << QString::number(floor, 'f', 2);
    out << "floor (rectangle) medians, one before and after each stroke run: " << floorTexts.join(QStringLiteral(", "))
        << "\n";
    QHash<bool, double> tenPoints;
    QHash<bool, double> longest;
    for (const Row& row : rows) {
        const double ratio = row.floor > 0 ? row.run.stats.median / row.floor : 0;
        if (row.points == 10)
            tenPoints[row.shadow] = ratio;
        // Overwritten by each row, so the last one stays. That is the 5000-point row only because
        // the point counts above run in ascending order.
        longest[row.shadow] = ratio;
        // Ends the run with an error instead of printing figures under the wrong label when the
        // shadow setting did not reach the stroke.
        if (row.run.shadow != row.shadow) {
            out << "the stroke's shadow is not what the run asked for\n";
            return 1;
        }
        // Each arg() fills the lowest-numbered placeholder left, so the calls below must keep the
        // order of the numbers.
        out << QStringLiteral("%1, %2 points  %3 / %4  %5x its floor (%6), GUI thread %7 ms, %8 -> %9 points, "
                              "%10 undo step(s), %11 frames a move%12\n")
                   .arg(row.shadow ? QStringLiteral("pen          ") : QStringLiteral("pen, no shadow"))
                   .arg(row.points, 4).arg(row.run.stats.median, 6, 'f', 2).arg(row.run.stats.p95, 6, 'f', 2)
                   .arg(ratio, 0, 'f', 2).arg(row.floor, 0, 'f', 2).arg(row.run.guiMs, 0, 'f', 2)
                   .arg(row.run.pointsBefore).arg(row.run.pointsAfter).arg(row.run.undoSteps)
                   .arg(row.run.framesPerMove, 0, 'f', 2)
                   .arg(row.run.missedFrames ? QStringLiteral(", %1 moves without a frame").arg(row.run.missedFrames)
                                             : QString());
    }
    for (const bool shadow : {true, false}) {
        // Compares ratios and not milliseconds, so each length is first set against its own floor:
        // 1.32 at 5000 points and 1.20 at 10 give 1.10x. A missing or zero 10-point ratio gives 0.
        const double ratio = tenPoints.value(shadow) > 0 ? longest.value(shadow) / tenPoints.value(shadow) : 0;
        out << QStringLiteral("%1: 5000 / 10 points (floor ratios) %2x\n")
                   .arg(shadow ? QStringLiteral("pen") : QStringLiteral("pen, no shadow")).arg(ratio, 0, 'f', 2);
    }
    out << "goals: every stroke within 1.5x the floor; 5000 points within 1.2x of 10; one undo step a stroke\n";
    return 0;
}
