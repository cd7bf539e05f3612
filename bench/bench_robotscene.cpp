// Frame intervals of the onboarding robot's 3D scene on an Xvfb server of 1920x1080 of its own (OpenGL through
// llvmpipe): a View3D framing the robot as the onboarding's opening does, a directional light casting shadows
// onto a ground plane and a scene environment. (a) the floor: that scene without the robot; (b) the robot at
// scale 96 playing "Idle" with "Tummy Idle" at full tier; (c) the same with both reduced tiers on, as the
// onboarding window runs it. After a warm-up that waits for the shaders to compile: the median and 95th
// percentile of 300 frame intervals of each, and whether the pose changed between the first and last frame.
// Goals: (c) no slower than (b); (c) within 3 x (a).
// build/bench/bench_robotscene [frames]
#include "owndisplay.h"
#include "quickbenchstats.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuaternion>
#include <QQuickWindow>
#include <QTextStream>

namespace {

const char* kChildVariable = "KESTRELIO_BENCH_ROBOT_DISPLAY";
constexpr int kWarmUpFrames = 30;

const char* kScene = R"(
import QtQuick
import QtQuick.Window
import QtQuick3D

Window {
    id: window

    // "floor", "full" or "reduced"
    property string mode: "floor"
    property Node robot: null
    readonly property vector3d pivot: Qt.vector3d(-8.792, 0.0, 6.205)

    width: 1920
    height: 1080
    color: "#6b7785"

    function placeRobot(): void {
        if (robot)
            robot.destroy()
        robot = null
        if (mode === "floor")
            return
        const component = Qt.createComponent("qrc:/qt/qml/com/orvendale/components/ui/robot/Robot.qml")
        robot = component.createObject(wrapper, {
            scale: Qt.vector3d(96, 96, 96),
            position: Qt.vector3d(-96 * pivot.x, 0, -96 * pivot.z),
            reducedShadows: mode === "reduced",
            reducedTranslucency: mode === "reduced"
        })
        for (const name of ["Idle", "Tummy Idle"]) {
            for (let i = 0; i < robot.data.length; ++i) {
                const clip = robot.data[i]
                if (clip.animations !== undefined && clip.startFrame !== undefined && clip.objectName === name) {
                    clip.enabled = true
                    clip.animations[0].loops = Animation.Infinite
                    clip.animations[0].running = true
                }
            }
        }
    }

    // The torso's turn and the head's, which Idle moves.
    function pose(): string {
        if (!robot)
            return ""
        let found = []
        const walk = node => {
            for (let i = 0; i < node.children.length; ++i) {
                const child = node.children[i]
                if (child.objectName === "Torso" || child.objectName === "Head")
                    found.push(String(child.rotation) + String(child.position))
                walk(child)
            }
        }
        walk(robot)
        return found.join(" ")
    }

    View3D {
        anchors.fill: parent
        camera: camera
        environment: SceneEnvironment {
            backgroundMode: SceneEnvironment.Color
            clearColor: window.color
        }

        Node {
            id: wrapper

            position: Qt.vector3d(96 * window.pivot.x, -212, 96 * window.pivot.z)
            eulerRotation.y: -48.28
        }

        PerspectiveCamera {
            id: camera

            position: Qt.vector3d(wrapper.position.x, wrapper.position.y + 100, wrapper.position.z + 330)
            clipNear: 10
            clipFar: 4000
        }

        DirectionalLight {
            eulerRotation: Qt.vector3d(-35, 25, 0)
            castsShadow: true
            brightness: 1.4
        }

        Model {
            source: "#Rectangle"
            position: Qt.vector3d(wrapper.position.x, wrapper.position.y, wrapper.position.z)
            eulerRotation.x: -90
            scale: Qt.vector3d(12, 12, 1)
            receivesShadows: true
            materials: PrincipledMaterial {
                baseColor: "#d9dde3"
                roughness: 0.8
            }
        }
    }
}
)";

struct Run
{
    QuickBench::Stats stats;
    bool poseChanged = false;
};

Run measure(QQuickWindow* window, const QString& mode, int frames)
{
    window->setProperty("mode", mode);
    QMetaObject::invokeMethod(window, "placeRobot");
    // The first frame compiles the scene's shaders, slowly on llvmpipe; the next ones settle the shadow maps.
    QuickBench::waitForFrame(window);
    QuickBench::frameIntervals(window, kWarmUpFrames);
    QString before, after;
    QMetaObject::invokeMethod(window, "pose", Q_RETURN_ARG(QString, before));
    const QList<double> intervals = QuickBench::frameIntervals(window, frames);
    QMetaObject::invokeMethod(window, "pose", Q_RETURN_ARG(QString, after));
    return {QuickBench::statsOf(intervals), before != after};
}

int runOnDisplay(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QuickBench::useSurfaceWithoutVsync();
    QGuiApplication app(argc, argv);
    const int frames = argc > 1 ? qMax(10, QString::fromLocal8Bit(argv[1]).toInt()) : 300;
    QQmlEngine engine;
    const QuickBench::ShownScene scene
        = QuickBench::showScene(engine, kScene, QUrl(QStringLiteral("qrc:/bench/RobotScene.qml")));
    QTextStream out(stdout);
    if (scene.window == nullptr) {
        out << scene.failure << "\n";
        return 1;
    }
    QQuickWindow* window = scene.window;

    const Run floor = measure(window, QStringLiteral("floor"), frames);
    const Run full = measure(window, QStringLiteral("full"), frames);
    const Run reduced = measure(window, QStringLiteral("reduced"), frames);
    out.setRealNumberNotation(QTextStream::FixedNotation);
    out.setRealNumberPrecision(2);
    out << "robot scene, 1920x1080, " << frames << " frame intervals each (ms): median / 95th percentile\n";
    const auto line = [&](const char* name, const Run& run, bool robot) {
        out << "  " << name << run.stats.median << " / " << run.stats.p95;
        if (robot)
            out << (run.poseChanged ? "  (pose changed)" : "  (POSE DID NOT CHANGE)");
        out << "\n";
    };
    line("(a) floor, no robot:        ", floor, false);
    line("(b) robot, full tier:       ", full, true);
    line("(c) robot, reduced tiers:   ", reduced, true);
    const bool noSlower = reduced.stats.median <= full.stats.median;
    const bool nearFloor = reduced.stats.median <= 3 * floor.stats.median;
    out << "goal (c) no slower than (b): " << (noSlower ? "met" : "missed") << "\n";
    out << "goal (c) within 3 x (a): " << (nearFloor ? "met" : "missed") << " (" << reduced.stats.median / floor.stats.median
        << " x)\n";
    return full.poseChanged && reduced.poseChanged ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsSet(kChildVariable))
        return runOnDisplay(argc, argv);

    // The parent starts the server and runs the measurement in a child on it, so that the child's
    // application object meets the display from its start.
    QCoreApplication app(argc, argv);
    OwnDisplay display;
    if (!display.start()) {
        QTextStream(stderr) << "Xvfb or openbox did not start\n";
        return 1;
    }
    return display.runChild(kChildVariable) ? 0 : 1;
}
