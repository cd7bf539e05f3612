// The four reticle styles over a full-screen overlay scene during a drag, on Xvfb servers with openbox of the
// benchmark's own at 1920x1080 and 3840x2160, on xcb with OpenGL and vsync off. Every frame brings a new
// screen-sized live frame, so the glass style's texture and mip chain are rebuilt every time, and the
// selection grows by a few pixels. It prints the frame time (median and 95th percentile) of each style beside
// the floor: the same scene with no reticle. Goal: Glass within 2x of Simple at both sizes.
#include "owndisplay.h"
#include "quickbenchstats.h"
#include "screenlikeframe.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMap>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QQuickWindow>
#include <QScreen>
#include <QTextStream>

#include <cstring>
#include <memory>

namespace {

constexpr int kFrames = 150;
constexpr double kGlassGoal = 2.0;
const QStringList kScreens = {QStringLiteral("1920x1080"), QStringLiteral("3840x2160")};

// Two screen-like frames in turn, each request a new address, so every frame is uploaded afresh.
class LiveFrames : public QQuickImageProvider
{
public:
    explicit LiveFrames(const QSize& size)
        : QQuickImageProvider(QQuickImageProvider::Image)
        , m_frames{screenLikeFrame(size, 1), screenLikeFrame(size, 2)}
    {
    }

    QImage requestImage(const QString& id, QSize* size, const QSize&) override
    {
        const QImage& frame = m_frames[id.toInt() % 2];
        *size = frame.size();
        return frame;
    }

private:
    QImage m_frames[2];
};

const QByteArray kScene = R"(
import QtQuick
import com.orvendale.components

Window {
    id: window
    property int style: -1
    property int frame: 0
    property rect selection: Qt.rect(200, 150, 0, 0)
    flags: Qt.FramelessWindowHint
    color: "black"

    Image {
        id: live
        anchors.fill: parent
        cache: false
        source: "image://live/" + window.frame
    }
    SimpleReticle {
        anchors.fill: parent
        visible: window.style === 0
        selectionBounds: window.selection
    }
    ReticleGlowEffect {
        anchors.fill: parent
        visible: window.style === 1
        active: visible
        selectionBounds: window.selection
    }
    GlassReticle {
        anchors.fill: parent
        visible: window.style === 2
        sourceItem: live
        selectionBounds: window.selection
    }
    RainbowReticle {
        anchors.fill: parent
        visible: window.style === 3
        selectionBounds: window.selection
    }
}
)";

// Frame times (ms) between swaps, a new live frame and a larger selection asked for before each one.
QuickBench::Stats dragFrames(QQuickWindow* window, int frames)
{
    QList<double> times;
    QElapsedTimer clock;
    int shown = -1;
    QEventLoop loop;
    const auto step = [window, &shown] {
        window->setProperty("frame", window->property("frame").toInt() + 1);
        window->setProperty("selection", QRectF(200, 150, 40 + 4 * shown, 30 + 2 * shown));
        window->update();
    };
    const auto connection = QObject::connect(window, &QQuickWindow::frameSwapped, &loop, [&] {
        if (shown >= 0)
            times.append(double(clock.nsecsElapsed()) / 1e6);
        clock.restart();
        if (++shown >= frames) {
            loop.quit();
            return;
        }
        step();
    }, Qt::QueuedConnection);
    step();
    loop.exec();
    QObject::disconnect(connection);
    return QuickBench::statsOf(times);
}

// In the server of the parent: each style's frame times as "style median p95" lines.
int runScene(int argc, char* argv[])
{
    QuickBench::useSurfaceWithoutVsync();
    QGuiApplication application(argc, argv);
    const QSize size = QGuiApplication::primaryScreen()->size();
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.addImageProvider(QStringLiteral("live"), new LiveFrames(size));
    QQmlComponent component(&engine);
    component.setData(kScene, QUrl(QStringLiteral("qrc:/bench/ReticleScene.qml")));
    std::unique_ptr<QObject> root(component.create());
    auto* window = qobject_cast<QQuickWindow*>(root.get());
    QTextStream out(stdout);
    if (!window) {
        out << component.errorString() << "\n";
        return 1;
    }
    window->setGeometry(QRect(QPoint(), size));
    window->show();
    QuickBench::settle(window, 5);
    if (window->rendererInterface()->graphicsApi() != QSGRendererInterface::OpenGL) {
        out << "no OpenGL renderer: the reticles would draw nothing\n";
        return 1;
    }
    for (const int style : {-1, 0, 1, 2, 3}) {
        window->setProperty("style", style);
        QuickBench::settle(window, 10);
        const QuickBench::Stats stats = dragFrames(window, kFrames);
        out << style << " " << stats.median << " " << stats.p95 << "\n";
    }
    return 0;
}

int runAll()
{
    QTextStream out(stdout);
    const QStringList names = {QStringLiteral("floor (no reticle)"), QStringLiteral("Simple"),
                               QStringLiteral("Intelligence"), QStringLiteral("Glass"), QStringLiteral("Rainbow")};
    bool metGoal = true;
    for (const QString& screen : kScreens) {
        OwnDisplay display;
        if (!display.start(screen + QStringLiteral("x24"))) {
            QTextStream(stderr) << "Xvfb or openbox did not start\n";
            return 1;
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("QSG_RHI_BACKEND"), QStringLiteral("opengl"));
        QProcess child;
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--scene")});
        if (!child.waitForFinished(600000) || child.exitCode() != 0) {
            QTextStream(stderr) << "the scene failed: " << child.readAllStandardOutput() << child.readAllStandardError();
            return 1;
        }
        out << screen << ", " << kFrames << " drag frames a style, a new live frame each, vsync off\n";
        out << "style                 frame ms median   p95\n";
        QMap<int, double> medians;
        for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> fields = line.split(' ');
            if (fields.size() != 3)
                continue;
            const int style = fields[0].toInt();
            medians[style] = fields[1].toDouble();
            out << QStringLiteral("%1 %2 %3\n").arg(names.value(style + 1), -21)
                       .arg(fields[1].toDouble(), 15, 'f', 2).arg(fields[2].toDouble(), 8, 'f', 2);
        }
        const double ratio = medians.value(0) > 0 ? medians.value(2) / medians.value(0) : 0;
        metGoal = metGoal && ratio > 0 && ratio <= kGlassGoal;
        out << QStringLiteral("Glass / Simple: %1x (goal at most %2x)\n\n").arg(ratio, 0, 'f', 2).arg(kGlassGoal, 0, 'f', 1);
    }
    out << (metGoal ? "goal met\n" : "goal missed\n");
    return 0;
}

}

int main(int argc, char* argv[])
{
    if (argc == 2 && std::strcmp(argv[1], "--scene") == 0)
        return runScene(argc, argv);
    QCoreApplication application(argc, argv);
    return runAll();
}
