// Frame intervals of RiveView on an Xvfb server of 1920x1080 of its own (OpenGL through llvmpipe), under the
// basic and the threaded render loop, each window also holding a 1 x 1 item that animates so frames keep coming:
// (a) the floor: nothing else (an empty Qt Quick frame); (b) the peer: a 1920 x 1080 Image of a still of the
// monitor's content (one full-window texture); (c) a RiveView playing monitor_texture.riv's "editor" machine with
// Fill at 1920 x 1080; (d) the same view settled (playing false). After a warm-up: the median and 95th percentile
// of 600 frame intervals of each, (c)'s time beyond (b) (its paint and upload) with its paint time per frame (the
// runtime drawing into the frame image), and whether (c)'s first and last frames differ.
// Goals: (c) within 2 x (b); (d) within 5 % of (a).
// build/bench/bench_riveview [frames]
#include "owndisplay.h"
#include "quickbenchstats.h"
#include "riverasterbackend.h"
#include "riveview.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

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
};

// Frame intervals in milliseconds, each frame asked for as soon as the last one was shown.
QList<double> frameIntervals(QQuickWindow *window, int frames)
{
    QList<double> intervals;
    QElapsedTimer timer;
    QEventLoop loop;
    const auto connection = QObject::connect(window, &QQuickWindow::frameSwapped, &loop, [&] {
        if (timer.isValid())
            intervals.append(double(timer.nsecsElapsed()) / 1e6);
        timer.start();
        if (intervals.size() >= frames) {
            loop.quit();
            return;
        }
        window->update();
    }, Qt::QueuedConnection);
    window->update();
    loop.exec();
    QObject::disconnect(connection);
    return intervals;
}

const RiveRasterBackend *backendOf(QQuickWindow *window)
{
    const auto *view = qobject_cast<RiveView *>(window->property("view").value<QObject *>());
    return view ? dynamic_cast<const RiveRasterBackend *>(view->renderBackend()) : nullptr;
}

Run measure(QQuickWindow *window, int frames)
{
    frameIntervals(window, kWarmUpFrames);
    const RiveRasterBackend *backend = backendOf(window);
    const qint64 paintBefore = backend ? backend->paintNanoseconds() : 0;
    const int drawnBefore = backend ? backend->drawnFrames() : 0;
    Run run{ QuickBench::statsOf(frameIntervals(window, frames)) };
    const int drawn = backend ? backend->drawnFrames() - drawnBefore : 0;
    if (drawn > 0)
        run.paintMs = double(backend->paintNanoseconds() - paintBefore) / 1e6 / drawn;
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
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData(kScene, QUrl(QStringLiteral("qrc:/bench/RiveViewScene.qml")));
    std::unique_ptr<QObject> root(component.create());
    auto *window = qobject_cast<QQuickWindow *>(root.get());
    QTextStream out(stdout);
    if (!window) {
        out << component.errorString() << "\n";
        return 1;
    }
    window->show();
    QuickBench::waitForFrame(window);
    if (window->rendererInterface()->graphicsApi() != QSGRendererInterface::OpenGL) {
        out << "the scene does not render with OpenGL\n";
        return 1;
    }

    if (!show(window, "view")) {
        out << "the view drew nothing\n";
        return 1;
    }
    frameIntervals(window, kWarmUpFrames);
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
    out << "  (c) beyond (b) (paint and upload): " << view.stats.median - peer.stats.median << " ms, of which paint "
        << view.paintMs << " ms a frame\n";
    out << "  (c) first and last frames " << (moved ? "differ" : "ARE THE SAME") << "\n";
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
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kChildVariable), QString::fromLatin1(display.name()));
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display.name()));
        environment.insert(QStringLiteral("QSG_RENDER_LOOP"), QString::fromLatin1(renderLoop));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), app.arguments().mid(1));
        if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
            ++failed;
    }
    return failed == 0 ? 0 : 1;
}
