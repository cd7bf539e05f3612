// Frame intervals of RiveView on an Xvfb server of 1920x1080 of its own (OpenGL through llvmpipe), under the
// basic and the threaded render loop, each window also holding a 1 x 1 item that animates so frames keep coming:
// (a) the floor: nothing else (an empty Qt Quick frame); (b) the peer: a 1920 x 1080 Image of a still of the
// monitor's content (one full-window texture); (c) a RiveView playing monitor_texture.riv's "editor" machine with
// Fill at 1920 x 1080; (d) the same view settled (playing false). After a warm-up: the median and 95th percentile
// of 600 frame intervals of each, (c)'s time beyond (b) with its paint time per frame (the runtime drawing into
// the frame image, on the backend's drawing thread beside the window's frame while it plays), whether (c)'s
// first and last frames differ, and how many frames (d) drew and uploaded; the pointer rests over the view,
// where Xvfb starts it.
// Goals: (c) within 2 x (b); (d) within 5 % of (a).
// build/bench/bench_riveview [frames]
#include "owndisplay.h"
#include "quickbenchstats.h"
#include "riverasterbackend.h"
#include "riveview.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Orvendale_RivePlugin)

namespace {

const char *kChildVariable = "KESTRELIO_BENCH_RIVEVIEW_DISPLAY";
constexpr int kWarmUpFrames = 60;

const char *kScene = R"(
import QtQuick
import QtQuick.Window
import Orvendale.Rive

Window {
    id: window

    // "floor", "peer", "view" or "settled"
    property string mode: "floor"
    property url still
    readonly property Item view: loader.item

    width: 1920
    height: 1080
    color: "black"

    Image {
        anchors.fill: parent
        visible: window.mode === "peer"
        source: window.mode === "peer" ? window.still : ""
    }

    Loader {
        id: loader

        anchors.fill: parent
        active: window.mode === "view" || window.mode === "settled"
        sourceComponent: RiveView {
            source: "qrc:/qt/qml/com/orvendale/components/assets/monitor_texture.riv"
            playbackMode: RiveView.PlaybackMode.StateMachine
            animationName: "intro"
            stateMachineName: "editor"
            fit: RiveView.Fit.Fill
        }
    }

    Rectangle {
        width: 1
        height: 1
        color: "white"

        NumberAnimation on x {
            from: 0
            to: 100
            duration: 1000
            loops: Animation.Infinite
        }
    }
}
)";

struct Run
{
    QuickBench::Stats stats;
    double paintMs = 0;
    int drawn = 0;
    int uploaded = 0;
};

const RiveRasterBackend *backendOf(QQuickWindow *window)
{
    const auto *view = qobject_cast<RiveView *>(window->property("view").value<QObject *>());
    return view ? dynamic_cast<const RiveRasterBackend *>(view->renderBackend()) : nullptr;
}

Run measure(QQuickWindow *window, int frames)
{
    QuickBench::frameIntervals(window, kWarmUpFrames);
    const RiveRasterBackend *backend = backendOf(window);
    const qint64 paintBefore = backend ? backend->paintNanoseconds() : 0;
    const int drawnBefore = backend ? backend->drawnFrames() : 0;
    const int uploadedBefore = backend ? backend->uploadedFrames() : 0;
    Run run{ QuickBench::statsOf(QuickBench::frameIntervals(window, frames)) };
    run.drawn = backend ? backend->drawnFrames() - drawnBefore : 0;
    run.uploaded = backend ? backend->uploadedFrames() - uploadedBefore : 0;
    if (run.drawn > 0)
        run.paintMs = double(backend->paintNanoseconds() - paintBefore) / 1e6 / run.drawn;
    return run;
}

// Switches the scene and waits until the view, if any, has drawn its first frame.
bool show(QQuickWindow *window, const char *mode)
{
    window->setProperty("mode", QString::fromLatin1(mode));
    for (int i = 0; i < 600; ++i) {
        QuickBench::waitForFrame(window);
        const RiveRasterBackend *backend = backendOf(window);
        if (!window->property("view").value<QObject *>() || (backend && backend->drawnFrames() > 0))
            return true;
    }
    return false;
}

int runOnDisplay(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QuickBench::useSurfaceWithoutVsync();
    QGuiApplication app(argc, argv);
    const int frames = argc > 1 ? qMax(10, QString::fromLocal8Bit(argv[1]).toInt()) : 600;
    QQmlEngine engine;
    const QuickBench::ShownScene scene
        = QuickBench::showScene(engine, kScene, QUrl(QStringLiteral("qrc:/bench/RiveViewScene.qml")));
    QTextStream out(stdout);
    if (scene.window == nullptr) {
        out << scene.failure << "\n";
        return 1;
    }
    QQuickWindow *window = scene.window;

    if (!show(window, "view")) {
        out << "the view drew nothing\n";
        return 1;
    }
    QuickBench::frameIntervals(window, kWarmUpFrames);
    const QImage first = window->grabWindow();
    const Run view = measure(window, frames);
    const QImage last = window->grabWindow();
    const bool moved = first != last;

    qobject_cast<RiveView *>(window->property("view").value<QObject *>())->setPlaying(false);
    const Run settled = measure(window, frames);

    QTemporaryDir folder;
    const QString still = folder.filePath(QStringLiteral("still.png"));
    if (!first.save(still)) {
        out << "cannot write the still\n";
        return 1;
    }
    window->setProperty("still", QUrl::fromLocalFile(still));
    show(window, "peer");
    const Run peer = measure(window, frames);
    show(window, "floor");
    const Run floor = measure(window, frames);

    out.setRealNumberNotation(QTextStream::FixedNotation);
    out.setRealNumberPrecision(2);
    out << "RiveView, 1920x1080, " << qEnvironmentVariable("QSG_RENDER_LOOP") << " render loop, " << frames
        << " frame intervals each (ms): median / 95th percentile\n";
    const auto line = [&](const char *name, const Run &run) {
        out << "  " << name << run.stats.median << " / " << run.stats.p95 << "\n";
    };
    line("(a) floor, a 1 x 1 animation:         ", floor);
    line("(b) peer, a 1920 x 1080 still Image:  ", peer);
    line("(c) RiveView playing \"editor\", Fill:  ", view);
    line("(d) the same view settled:            ", settled);
    out << "  (c) beyond (b): " << view.stats.median - peer.stats.median << " ms; its paint, beside the frame: "
        << view.paintMs << " ms a frame\n";
    out << "  (c) first and last frames " << (moved ? "differ" : "ARE THE SAME") << "\n";
    out << "  (d) drew " << settled.drawn << " and uploaded " << settled.uploaded << " of its " << frames
        << " frames, " << 100 * (settled.stats.median / peer.stats.median - 1) << " % beside (b)\n";
    const bool nearPeer = view.stats.median <= 2 * peer.stats.median;
    const bool settledFree = settled.stats.median <= 1.05 * floor.stats.median;
    out << "goal (c) within 2 x (b): " << (nearPeer ? "met" : "missed") << " (" << view.stats.median / peer.stats.median
        << " x)\n";
    out << "goal (d) within 5 % of (a): " << (settledFree ? "met" : "missed") << " ("
        << 100 * (settled.stats.median / floor.stats.median - 1) << " %)\n";
    return moved ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet(kChildVariable))
        return runOnDisplay(argc, argv);

    // The parent starts the server and runs the measurement in a child on it, once per render loop, so that each
    // child's application object meets the display from its start.
    QCoreApplication app(argc, argv);
    OwnDisplay display;
    if (!display.start()) {
        QTextStream(stderr) << "Xvfb or openbox did not start\n";
        return 1;
    }
    int failed = 0;
    for (const char *renderLoop : { "basic", "threaded" }) {
        QProcessEnvironment loop;
        loop.insert(QStringLiteral("QSG_RENDER_LOOP"), QString::fromLatin1(renderLoop));
        if (!display.runChild(kChildVariable, loop))
            ++failed;
    }
    return failed == 0 ? 0 : 1;
}
