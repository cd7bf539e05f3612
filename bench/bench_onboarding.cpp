// The onboarding window's staged 3D start-up, in the program's composition root on an Xvfb server of 1920x1080
// with openbox that it starts itself, on xcb with OpenGL (llvmpipe) and vertical sync off as the program sets
// it. Five cold openings, each in a process of its own with a fresh Mesa shader cache: from the show to the
// window's first frame, to the indicator's first frame and to "ready"; the preparation frames, the largest
// one's work and the indicator's largest frame interval from the load request to "ready". In the first
// opening, once ready, 300 frames at the legal, monitor and closeup framings: interval and work (sync start
// to render end), median and 95th percentile. In the same run, each in a cold process too: the peer (the desk
// set and the robot loaded at once into a bare View3D of the stage's size with the same environment and
// lights: its first frame, and its steady frames at each framing's camera, lights and robot placement as the
// onboarding window showed them) and the floor (an empty Quick 3D scene of that size), printed beside every row.
// Goals: "ready" within 1.5 x the peer's first frame; the largest preparation frame within 0.5 x the peer's
// first frame; the indicator's frame interval below 100 ms; each framing's steady frame within 1.25 x the
// peer's at that framing. Checks: the peer drew every framing, every opening reached "ready" and its stage
// grab is not uniform.
// The narrated layers, in the first opening after the framings: 300 frames on the first monitor step and in
// the closeup with the face texture and its LED pass, the playing monitor texture and a bubble kept typing,
// interval and work beside the peer and the floor; the monitor layer's re-grabs in the 2 s after the monitor
// stops refreshing in the closeup. Goals: each narrated step's steady frame within 1.4 x the peer's at its
// framing; no re-grab later than 2 frames after the monitor settles. Checks: both steps reached, the visor's
// and the display's grabs not uniform.
// build/bench/bench_onboarding [--openings n]
#include "applicationroot.h"
#include "logger.h"
#include "onboardingframes.h"
#include "owndisplay.h"
#include "quickbenchstats.h"
#include "shellbench.h"
#include "shellmain.h"
#include "startupfonts.h"
#include "windowmanager.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QImage>
#include <QMap>
#include <QMutex>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QQuickItemGrabResult>
#include <QSGTextureProvider>
#include <QSet>
#include <QTextStream>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

using namespace ShellBench;

namespace {

constexpr int kFrames = 300;
constexpr int kSettleFrames = 20;
constexpr double kReadyGoal = 1.5;
constexpr double kPreparationGoal = 0.5;
constexpr double kIndicatorGoalMs = 100;
constexpr double kSteadyGoal = 1.25;
constexpr double kNarratedGoal = 1.4;
constexpr int kSettledRegrabFrames = 2;
constexpr int kSettledWatchMs = 2000;
const QStringList kFramings = {QStringLiteral("legal"), QStringLiteral("monitor"), QStringLiteral("closeup")};

// Plays the robot's "Idle" clip endlessly, as the robot idles in the onboarding window.
const char* const kPlayIdle = R"((function() {
        const robot = robotStage.robotLoader.item
        for (let i = 0; robot && i < robot.data.length; ++i) {
            const clip = robot.data[i]
            if (clip.objectName === "Idle" && clip.animations !== undefined) {
                clip.enabled = true
                clip.animations[0].loops = Animation.Infinite
                clip.animations[0].running = true
                return true
            }
        }
        return false
    })())";

// A framing's scene as the onboarding window shows it: camera, robot, lights, probe and baked light, read from
// the window (the rim light as lit, never quite off) in the order in which the peer's frame() sets them.
const char* const kFramedScene = R"([framing.cameraPosition.x, framing.cameraPosition.y, framing.cameraPosition.z,
        framing.cameraRotation.scalar, framing.cameraRotation.x, framing.cameraRotation.y, framing.cameraRotation.z,
        framing.robotPosition.x, framing.robotPosition.y, framing.robotPosition.z, framing.robotYaw,
        framing.keyRotation.x, framing.keyRotation.y, framing.keyRotation.z, framing.keyBrightness,
        robotStage.rimLight.brightness, framing.probeExposure, framing.bakedExposure].join(","))";

const char* const kFrameScene = R"(
    function frame(scene: string): void {
        const v = scene.split(",").map(Number)
        camera.position = Qt.vector3d(v[0], v[1], v[2])
        camera.rotation = Qt.quaternion(v[3], v[4], v[5], v[6])
        robotLoader.position = Qt.vector3d(v[7], v[8], v[9])
        robotLoader.eulerRotation = Qt.vector3d(0, v[10], 0)
        keyLight.eulerRotation = Qt.vector3d(v[11], v[12], v[13])
        keyLight.brightness = v[14]
        rimLight.brightness = v[15]
        sceneEnvironment.probeExposure = v[16]
        deskLoader.item.bakedExposure = v[17]
    }
)";

// The bare scenes of the peer and the floor: the stage's environment, camera and lights at the legal
// framing; with `peer` the desk set and the robot as the stage places them, created with the window.
QByteArray bareScene(const QSize& size, bool peer)
{
    const QByteArray content = peer ? R"(
            Loader3D {
                id: deskLoader
                asynchronous: false
                Component.onCompleted: setSource("qrc:/qt/qml/com/orvendale/components/ui/set/Desk_set.qml", { scale: Qt.vector3d(96, 96, 96), position: Qt.vector3d(0, -212, 0),
                                                           reducedShadows: true, reducedTranslucency: true, bakedExposure: 1 })
            }
            Loader3D {
                id: robotLoader
                position: Qt.vector3d(-844.032, -212, 595.68)
                asynchronous: false
                Component.onCompleted: setSource("qrc:/qt/qml/com/orvendale/components/ui/robot/Robot.qml",
                                                 { scale: Qt.vector3d(96, 96, 96), position: Qt.vector3d(844.032, 0, -595.68),
                                                   reducedShadows: true, reducedTranslucency: true })
            }
            DirectionalLight {
                id: keyLight
                eulerRotation: Qt.vector3d(-36, -8, 0)
                color: "#fcfff4"
                brightness: 1.5
                castsShadow: true
                shadowFactor: 100
                shadowMapQuality: Light.ShadowMapQualityMedium
                shadowMapFar: 2000
                shadowFilter: 8
                shadowBias: 20
            }
            DirectionalLight {
                id: rimLight
                eulerRotation: Qt.vector3d(-5, 140, 0)
                color: "#1d01ff"
                brightness: 1e-4
            }
)"
                                     : QByteArray();
    const QByteArray environment = peer ? R"(
                antialiasingMode: SceneEnvironment.NoAA
                aoStrength: 0
                specularAAEnabled: false
                lightProbe: Texture { source: "qrc:/ibl/studio_kontrast_04_1k.ktx" }
                probeExposure: 0.24
                probeOrientation: Qt.vector3d(0, 21.6, 0)
)"
                                         : QByteArray();
    return QByteArray(R"(
import QtQuick
import QtQuick.Window
import QtQuick3D

Window {
    function playIdle(): bool {
        return )" + QByteArray(peer ? kPlayIdle : "true") + R"(
    }
)" + (peer ? QByteArray(kFrameScene) : QByteArray()) + R"(
    width: )") + QByteArray::number(size.width()) + "\n    height: " + QByteArray::number(size.height()) + R"(
    color: "#1c1c1b"
    View3D {
        anchors.fill: parent
        renderMode: View3D.Offscreen
        camera: camera
        environment: SceneEnvironment {
            id: sceneEnvironment
            backgroundMode: SceneEnvironment.Color
            clearColor: "#1c1c1b"
)" + environment + R"(
        }
        PerspectiveCamera {
            id: camera
            position: Qt.vector3d(-17.57, 33.0, 1389.5)
            rotation: Qt.quaternion(0.875441, -0.043328, 0.480791, 0.023796)
            fieldOfView: 39.6
            fieldOfViewOrientation: PerspectiveCamera.Horizontal
            clipNear: 200
            clipFar: 4500
)" + (peer ? QByteArray() : QByteArray(R"(
            // Nothing else changes: each frame redraws the scene.
            NumberAnimation on fieldOfView { from: 39.6; to: 39.601; duration: 1000; loops: Animation.Infinite }
)")) + R"(
        }
)" + content + R"(
    }
}
)";
}

// The stage of a window's frames, taken on the render thread: the intervals between swaps and the work of
// each frame from the start of its synchronisation to the end of its rendering.
class FrameRecorder
{
public:
    explicit FrameRecorder(QQuickWindow* window)
    {
        m_clock.start();
        QObject::connect(window, &QQuickWindow::beforeSynchronizing, window, [this] { m_syncStart = m_clock.nsecsElapsed(); },
                         Qt::DirectConnection);
        QObject::connect(window, &QQuickWindow::afterRendering, window, [this] {
            const QMutexLocker locker(&m_mutex);
            m_work.append((m_clock.nsecsElapsed() - m_syncStart) / 1e6);
        }, Qt::DirectConnection);
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            const QMutexLocker locker(&m_mutex);
            if (m_lastSwap >= 0)
                m_intervals.append((now - m_lastSwap) / 1e6);
            m_lastSwap = now;
        }, Qt::DirectConnection);
    }

    void reset()
    {
        const QMutexLocker locker(&m_mutex);
        m_work.clear();
        m_intervals.clear();
        m_lastSwap = -1;
    }

    std::pair<QList<double>, QList<double>> take()
    {
        const QMutexLocker locker(&m_mutex);
        return {m_intervals, m_work};
    }

private:
    QElapsedTimer m_clock;
    QMutex m_mutex;
    qint64 m_syncStart = 0;
    qint64 m_lastSwap = -1;
    QList<double> m_intervals;
    QList<double> m_work;
};

// `frames` frames, each asked for once the last one has been swapped; their intervals and work.
std::pair<QList<double>, QList<double>> steadyFrames(QQuickWindow* window, FrameRecorder& recorder, int frames)
{
    QuickBench::settle(window, kSettleFrames);
    recorder.reset();
    QuickBench::settle(window, frames + 1);
    return recorder.take();
}

// "name median p95" for each of a child's frame lists.
void printFrames(QTextStream& out, const QString& name, const std::pair<QList<double>, QList<double>>& frames)
{
    const QuickBench::Stats intervals = QuickBench::statsOf(frames.first);
    const QuickBench::Stats work = QuickBench::statsOf(frames.second);
    out << name << "-interval " << intervals.median << " " << intervals.p95 << "\n";
    out << name << "-work " << work.median << " " << work.p95 << "\n";
}

QString glRenderer()
{
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (!context.create() || !context.makeCurrent(&surface))
        return QStringLiteral("no OpenGL context");
    const auto* name = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    return QString::fromLatin1(name != nullptr ? name : "unknown");
}

// The start-up's milestones and frame reports, in the order they arrive, and the indicator's swaps.
class StartupLog : public QObject
{
public:
    explicit StartupLog(const QElapsedTimer& clock)
        : m_clock(clock)
    {
    }

    void milestone(const QString& name)
    {
        m_events.append({name, m_clock.nsecsElapsed() / 1e6, 0});
    }

    void frameCompleted(double workMs) { m_events.append({QString(), m_clock.nsecsElapsed() / 1e6, workMs}); }

    void indicatorSwapped()
    {
        const QMutexLocker locker(&m_mutex);
        m_indicatorSwaps.append(m_clock.nsecsElapsed() / 1e6);
    }

    std::optional<double> at(const QString& name) const
    {
        for (const Event& event : m_events) {
            if (event.name == name)
                return event.ms;
        }
        return std::nullopt;
    }

    // The frames that carried batches: the reports after the trees were built, up to the one that
    // completed the last batch (the report handled just before its milestone, logged just after it).
    QList<double> preparationWork() const
    {
        QList<double> work;
        bool preparing = false;
        for (qsizetype i = 0; i < m_events.size(); ++i) {
            const Event& event = m_events.at(i);
            if (event.name == QLatin1String("asset-construction-end"))
                preparing = true;
            else if (event.name == QLatin1String("complete-frame-prepared")) {
                if (i + 1 < m_events.size() && m_events.at(i + 1).name.isEmpty())
                    work.append(m_events.at(i + 1).workMs);
                break;
            } else if (preparing && event.name.isEmpty())
                work.append(event.workMs);
        }
        return work;
    }

    double firstIndicatorSwap()
    {
        const QMutexLocker locker(&m_mutex);
        return m_indicatorSwaps.isEmpty() ? -1 : m_indicatorSwaps.first();
    }

    double largestIndicatorInterval(double from, double to)
    {
        const QMutexLocker locker(&m_mutex);
        double largest = 0;
        double last = -1;
        for (const double swap : std::as_const(m_indicatorSwaps)) {
            if (last >= 0 && swap >= from && last <= to)
                largest = qMax(largest, swap - last);
            last = swap;
        }
        // A stall that lasted until "ready" shows no closing swap.
        if (last >= 0 && last < to)
            largest = qMax(largest, to - qMax(last, from));
        return largest;
    }

private:
    struct Event
    {
        QString name;
        double ms;
        double workMs;
    };

    const QElapsedTimer& m_clock;
    QList<Event> m_events;
    QMutex m_mutex;
    QList<double> m_indicatorSwaps;
};

// What the onboarding window's benchmark hook receives.
class MilestoneHook : public QObject
{
    Q_OBJECT

public:
    explicit MilestoneHook(StartupLog& log)
        : m_log(log)
    {
    }

    Q_INVOKABLE void milestone(const QString& name) { m_log.milestone(name); }

private:
    StartupLog& m_log;
};

QQuickWindow* onboardingWindow()
{
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->property("stepScript").isValid())
            return qobject_cast<QQuickWindow*>(window);
    }
    return nullptr;
}

// The item of that object name in the window's item tree, or null.
QQuickItem* namedItem(QQuickItem* item, const char* name)
{
    if (item->objectName() == QLatin1String(name))
        return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = namedItem(child, name))
            return found;
    }
    return nullptr;
}

QQuickItem* namedItem(QQuickWindow* window, const char* name)
{
    return namedItem(window->contentItem(), name);
}

// The number of distinct colours in the stage right of the legal column.
int stageColours(QQuickWindow* window)
{
    const QImage frame = window->grabWindow().convertToFormat(QImage::Format_RGB32);
    QQuickItem* stage = namedItem(window, "stageFrame");
    QQuickItem* legal = namedItem(window, "legalColumn");
    if (stage == nullptr || legal == nullptr)
        return 0;
    const QRectF area = stage->mapRectToScene(QRectF(0, 0, stage->width(), stage->height()))
                            .adjusted(legal->mapRectToScene(QRectF(0, 0, legal->width(), 0)).right(), 0, 0, 0);
    QSet<QRgb> colours;
    for (int y = int(area.top()); y < int(area.bottom()) && y < frame.height(); y += 2) {
        for (int x = int(area.left()); x < int(area.right()) && x < frame.width(); x += 2)
            colours.insert(frame.pixel(x, y));
    }
    return int(colours.size());
}

// The monitor layer's re-grabs: each change in the monitor's items asks its layer texture to render them
// again. Counted on the render thread, by the swapped frame they fall in.
class RegrabCounter : public QObject
{
    Q_OBJECT

public:
    RegrabCounter(QQuickWindow* window, QQuickItem* item)
        : m_item(item)
    {
        connect(window, &QQuickWindow::beforeRendering, this, [this] { watchTexture(); }, Qt::DirectConnection);
        connect(window, &QQuickWindow::frameSwapped, this, [this] { ++m_frame; }, Qt::DirectConnection);
    }

    bool watching() const { return m_watching; }
    int frame() const { return m_frame; }

    // The re-grabs from frame `from` on, and the frame of the last one after `from` (-1 for none).
    std::pair<int, int> since(int from)
    {
        const QMutexLocker locker(&m_mutex);
        int count = 0;
        int last = -1;
        for (const int frame : std::as_const(m_frames)) {
            if (frame >= from) {
                ++count;
                last = frame - from;
            }
        }
        return {count, last};
    }

public slots:
    void regrabbed()
    {
        const QMutexLocker locker(&m_mutex);
        m_frames.append(m_frame);
    }

private:
    // The layer's texture exists once the layer has rendered on this thread.
    void watchTexture()
    {
        if (m_watching)
            return;
        QSGTextureProvider* provider = m_item->textureProvider();
        QSGTexture* texture = provider != nullptr ? provider->texture() : nullptr;
        if (texture != nullptr)
            m_watching = connect(texture, SIGNAL(updateRequested()), this, SLOT(regrabbed()), Qt::DirectConnection);
    }

    QQuickItem* m_item;
    std::atomic<bool> m_watching = false;
    std::atomic<int> m_frame = 0;
    QMutex m_mutex;
    QList<int> m_frames;
};

// The number of distinct colours in the item's own rendering, every other pixel.
int itemColours(QQuickItem* item)
{
    const QSharedPointer<QQuickItemGrabResult> grab = item->grabToImage();
    if (grab.isNull() || !waitFor([&grab] { return !grab->image().isNull(); }))
        return 0;
    const QImage image = grab->image().convertToFormat(QImage::Format_RGB32);
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    }
    return int(colours.size());
}

// The narrated first monitor step and the closeup, 300 frames each with the robot's line said again whenever
// it has typed out, then the monitor layer's re-grabs once the closeup has stopped its refreshing.
bool measureNarration(QTextStream& out, QQuickWindow* window, FrameRecorder& recorder)
{
    QQuickItem* monitor = namedItem(window, "monitorScreen");
    QQuickItem* face = namedItem(window, "faceTextureSource");
    if (monitor == nullptr || face == nullptr) {
        QTextStream(stderr) << "no monitor or face texture source\n";
        return false;
    }
    RegrabCounter regrabs(window, monitor);
    QQmlExpression retype(qmlContext(window), window,
                          QStringLiteral("if (!speech.typing) robotCtl.playLine(Math.max(0, robotCtl.currentLine))"));
    const QMetaObject::Connection typing = QObject::connect(window, &QQuickWindow::afterAnimating, window,
                                                            [&retype] { retype.evaluate(); });
    bool reached = true;
    const QList<std::pair<QString, int>> steps = {{QStringLiteral("narrated-monitor"), 1},
                                                  {QStringLiteral("narrated-closeup"), 5}};
    for (const auto& [name, step] : steps) {
        QMetaObject::invokeMethod(window, "goToStep", Q_ARG(int, step), Q_ARG(bool, true));
        reached = reached && waitFor([window, step] {
            return window->property("currentStep").toInt() == step && !window->property("framingTransition").toBool();
        });
        if (step == 1)
            out << "display-colours " << itemColours(monitor) << "\n";
        const int start = regrabs.frame();
        printFrames(out, name, steadyFrames(window, recorder, kFrames));
        out << name << "-regrabs " << regrabs.since(start).first << " " << regrabs.frame() - start << "\n";
    }
    QObject::disconnect(typing);
    out << "visor-colours " << itemColours(face) << "\n";
    reached = reached && waitFor([monitor] { return !monitor->property("refreshing").toBool(); });
    const int from = regrabs.frame();
    QElapsedTimer watching;
    watching.start();
    while (watching.elapsed() < kSettledWatchMs)
        QuickBench::settle(window, 1);
    const auto [count, last] = regrabs.since(from);
    out << "steps-reached " << (reached ? 1 : 0) << "\n";
    out << "regrab-watch " << (regrabs.watching() ? 1 : 0) << "\n";
    out << "settled-regrabs " << count << " " << last << " " << regrabs.frame() - from << "\n";
    return true;
}

// The narrated rows beside the peer at the same framing and the floor, their goals and checks; whether the
// checks held.
bool reportNarration(QTextStream& out, const QMap<QString, QStringList>& first,
                     const std::function<void(const QMap<QString, QStringList>&, const QString&)>& frameRows,
                     const std::function<double(const QMap<QString, QStringList>&, const QString&, const QString&)>& ratio,
                     const std::function<void(const QString&, bool)>& goal)
{
    const auto number = [&first](const QString& key, int index = 0) { return first.value(key).value(index).toDouble(); };
    out << "narrated steps (live face, playing monitor, typing bubble), " << kFrames
        << " frames each, median / 95th percentile:\n";
    const QList<std::pair<QString, QString>> steps = {{QStringLiteral("narrated-monitor"), QStringLiteral("monitor")},
                                                      {QStringLiteral("narrated-closeup"), QStringLiteral("closeup")}};
    QStringList narratedRatios;
    bool narratedMet = true;
    for (const auto& [step, framing] : steps) {
        frameRows(first, step);
        out << QStringLiteral("  %1 monitor re-grabs: %2 over %3 frames\n")
                   .arg(step)
                   .arg(int(number(step + QStringLiteral("-regrabs"))))
                   .arg(int(number(step + QStringLiteral("-regrabs"), 1)));
        const double narratedRatio = ratio(first, step, framing);
        narratedRatios.append(QString::number(narratedRatio, 'f', 2));
        narratedMet = narratedMet && narratedRatio <= kNarratedGoal;
    }
    const int regrabCount = int(number(QStringLiteral("settled-regrabs")));
    const int lastRegrab = int(number(QStringLiteral("settled-regrabs"), 1));
    out << QStringLiteral("  monitor re-grabs in the %1 ms after it settled: %2 over %3 frames, the last in frame %4\n")
               .arg(kSettledWatchMs)
               .arg(regrabCount)
               .arg(int(number(QStringLiteral("settled-regrabs"), 2)))
               .arg(lastRegrab);
    goal(QStringLiteral("narrated steps' steady frame within %1 x the peer's at that framing (%2 x)")
             .arg(kNarratedGoal)
             .arg(narratedRatios.join(QStringLiteral(", "))),
         narratedMet);
    goal(QStringLiteral("no monitor re-grab later than %1 frames after it settled").arg(kSettledRegrabFrames),
         lastRegrab < kSettledRegrabFrames);
    const bool checked = number(QStringLiteral("steps-reached")) == 1 && number(QStringLiteral("regrab-watch")) == 1
        && number(QStringLiteral("visor-colours")) > 1 && number(QStringLiteral("display-colours")) > 1;
    out << "check: both narrated steps reached, re-grabs watched, the visor's and the display's grabs not uniform ("
        << int(number(QStringLiteral("visor-colours"))) << ", " << int(number(QStringLiteral("display-colours")))
        << " colours): "
        << (checked ? "yes" : "NO") << "\n";
    return checked;
}

// A child process: the composition root shows the onboarding window once; key-value lines on stdout.
int runOpening(int argc, char* argv[], bool framings)
{
    QuickBench::useSurfaceWithoutVsync();
    QApplication application(argc, argv);
    ShellMain::setUpApplication();
    Logger::s_logLevel = Logger::Warn;
    StartupFonts::load();
    ApplicationRoot root;
    if (!waitForSplashDismissed(root))
        return 1;
    QElapsedTimer clock;
    StartupLog log(clock);
    MilestoneHook hook(log);
    root.engine()->rootContext()->setContextProperty(QStringLiteral("onboardingBenchmark"), &hook);

    QTextStream out(stdout);
    clock.start();
    root.windowManager()->showWindow(WindowManager::WindowType::Onboarding);
    QQuickWindow* window = onboardingWindow();
    auto* frames = window != nullptr ? window->findChild<OnboardingFrames*>() : nullptr;
    QQuickWindow* indicator = frames != nullptr ? frames->indicator() : nullptr;
    if (indicator == nullptr) {
        QTextStream(stderr) << "no onboarding window with its indicator\n";
        return 1;
    }
    std::atomic<qint64> firstFrameNs = -1;
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        qint64 none = -1;
        firstFrameNs.compare_exchange_strong(none, clock.nsecsElapsed());
    }, Qt::DirectConnection);
    QObject::connect(indicator, &QQuickWindow::frameSwapped, indicator, [&log] { log.indicatorSwapped(); },
                     Qt::DirectConnection);
    QObject::connect(frames, &OnboardingFrames::frameCompleted, &log,
                     [&log](int, double workMs) { log.frameCompleted(workMs); });
    FrameRecorder recorder(window);
    if (!waitFor([&] { return log.at(QStringLiteral("scene-presented")).has_value(); }, 300000)) {
        out << "ready 0\n";
        QTextStream(stderr) << "the scene never became ready\n";
        return 1;
    }
    const double ready = *log.at(QStringLiteral("scene-presented"));
    const QList<double> preparation = log.preparationWork();
    out << "ready 1\n";
    out << "first-frame " << firstFrameNs / 1e6 << "\n";
    out << "indicator-first-frame " << log.firstIndicatorSwap() << "\n";
    out << "to-ready " << ready << "\n";
    out << "preparation-frames " << preparation.size() << "\n";
    out << "largest-preparation-work " << (preparation.isEmpty() ? 0 : *std::max_element(preparation.begin(), preparation.end()))
        << "\n";
    out << "indicator-largest-interval "
        << log.largestIndicatorInterval(log.at(QStringLiteral("asset-construction-start")).value_or(0), ready) << "\n";
    QuickBench::settle(window, 2);
    if (QQuickItem* stage = namedItem(window, "stageFrame"))
        out << "stage-size " << int(stage->width()) << "x" << int(stage->height()) << "\n";
    out << "stage-colours " << stageColours(window) << "\n";
    if (framings) {
        QQmlExpression idle(qmlContext(window), window, QString::fromLatin1(kPlayIdle));
        if (!idle.evaluate().toBool()) {
            QTextStream(stderr) << "the robot has no Idle clip\n";
            return 1;
        }
        const QList<int> steps = {0, 1, 5};
        for (qsizetype i = 0; i < kFramings.size(); ++i) {
            recorder.reset();
            QMetaObject::invokeMethod(window, "goToStep", Q_ARG(int, steps.at(i)), Q_ARG(bool, true));
            waitFor([window] { return !window->property("framingTransition").toBool(); });
            const QList<double> walk = recorder.take().first;
            if (!walk.isEmpty())
                out << "walk-" << kFramings.at(i) << " " << *std::max_element(walk.begin(), walk.end()) << "\n";
            printFrames(out, kFramings.at(i), steadyFrames(window, recorder, kFrames));
            out << "scene-" << kFramings.at(i) << " "
                << QQmlExpression(qmlContext(window), window, QString::fromLatin1(kFramedScene)).evaluate().toString()
                << "\n";
        }
        if (!measureNarration(out, window, recorder))
            return 1;
    }
    out << "renderer " << glRenderer() << "\n";
    return 0;
}

// A child process: the floor, or the peer at each of the framings' scenes ("name=values" as the onboarding
// window printed them), at the stage's size; key-value lines on stdout.
int runBare(int argc, char* argv[], bool peer, const QSize& size, const QStringList& scenes)
{
    QuickBench::useSurfaceWithoutVsync();
    QGuiApplication application(argc, argv);
    QElapsedTimer clock;
    clock.start();
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData(bareScene(size, peer), QUrl(QStringLiteral("qrc:/bench/BareStage.qml")));
    std::unique_ptr<QObject> root(component.create());
    auto* window = qobject_cast<QQuickWindow*>(root.get());
    if (window == nullptr) {
        QTextStream(stderr) << component.errorString() << "\n";
        return 1;
    }
    FrameRecorder recorder(window);
    window->show();
    QuickBench::waitForFrame(window);
    QTextStream out(stdout);
    out << "first-frame " << clock.nsecsElapsed() / 1e6 << "\n";
    bool playing = false;
    QMetaObject::invokeMethod(window, "playIdle", Q_RETURN_ARG(bool, playing));
    if (!playing) {
        QTextStream(stderr) << "the robot has no Idle clip\n";
        return 1;
    }
    if (!peer)
        printFrames(out, QStringLiteral("steady"), steadyFrames(window, recorder, kFrames));
    for (const QString& scene : scenes) {
        QMetaObject::invokeMethod(window, "frame", Q_ARG(QString, scene.section(QLatin1Char('='), 1)));
        printFrames(out, scene.section(QLatin1Char('='), 0, 0), steadyFrames(window, recorder, kFrames));
    }
    // The scene goes while its renderer is stopped.
    window->hide();
    root.reset();
    return 0;
}

// Runs this program as a child on the display with a fresh shader cache and program folders; its lines.
std::optional<QMap<QString, QStringList>> runChild(const QStringList& arguments)
{
    ProgramFolders folders;
    QTemporaryDir shaderCache;
    QProcessEnvironment environment = folders.environment();
    environment.remove(QStringLiteral("KESTRELIO_LOG_LEVEL"));
    environment.insert(QStringLiteral("MESA_SHADER_CACHE_DIR"), shaderCache.path());
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(600000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        QTextStream(stderr) << "the child " << arguments.join(QLatin1Char(' ')) << " failed\n";
        return std::nullopt;
    }
    QMap<QString, QStringList> values;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const QString text = QString::fromUtf8(line).trimmed();
        if (!text.isEmpty())
            values.insert(text.section(QLatin1Char(' '), 0, 0), text.section(QLatin1Char(' '), 1).split(QLatin1Char(' ')));
    }
    return values;
}

double number(const QMap<QString, QStringList>& values, const QString& key, int index = 0)
{
    return values.value(key).value(index).toDouble();
}

int runAll(int openings)
{
    QTextStream out(stdout);
    out.setRealNumberNotation(QTextStream::FixedNotation);
    out.setRealNumberPrecision(1);
    ManagedDisplay display;
    if (!display.start())
        return 1;

    QList<QMap<QString, QStringList>> runs;
    for (int i = 0; i < openings; ++i) {
        const std::optional<QMap<QString, QStringList>> run
            = runChild(i == 0 ? QStringList{QStringLiteral("--opening"), QStringLiteral("--framings")}
                              : QStringList{QStringLiteral("--opening")});
        if (!run)
            return 1;
        runs.append(*run);
    }
    const QString size = runs.first().value(QStringLiteral("stage-size")).value(0, QStringLiteral("1024x588"));
    QStringList peerArguments = {QStringLiteral("--peer"), size};
    for (const QString& framing : kFramings)
        peerArguments.append(framing + QLatin1Char('=') + runs.first().value(QStringLiteral("scene-") + framing).value(0));
    const std::optional<QMap<QString, QStringList>> peer = runChild(peerArguments);
    const std::optional<QMap<QString, QStringList>> floor = runChild({QStringLiteral("--floor"), size});
    if (!peer || !floor)
        return 1;

    out << "kestrelio onboarding window, 1920x1080 Xvfb with openbox, vsync off, " << openings
        << " cold openings (fresh Mesa shader cache each), GL renderer: "
        << runs.first().value(QStringLiteral("renderer")).join(QLatin1Char(' ')) << "\n";
    const double floorFrame = number(*floor, QStringLiteral("steady-interval"));
    const double floorWork = number(*floor, QStringLiteral("steady-work"));
    const auto across = [&runs](const QString& key) {
        QList<double> values;
        for (const auto& run : runs)
            values.append(number(run, key));
        return QuickBench::statsOf(values);
    };
    const auto row = [&](const QString& name, const QuickBench::Stats& stats, double floorMs) {
        out << QStringLiteral("  %1 %2 / %3 ms   (floor %4 ms)\n")
                   .arg(name, -42).arg(stats.median, 8, 'f', 1).arg(stats.p95, 8, 'f', 1).arg(floorMs, 0, 'f', 1);
    };
    out << "start-up, median / 95th percentile over the openings:\n";
    row(QStringLiteral("show to window's first frame"), across(QStringLiteral("first-frame")), floorFrame);
    row(QStringLiteral("show to indicator's first frame"), across(QStringLiteral("indicator-first-frame")), floorFrame);
    row(QStringLiteral("show to \"ready\""), across(QStringLiteral("to-ready")), floorFrame);
    const QuickBench::Stats preparationFrames = across(QStringLiteral("preparation-frames"));
    out << QStringLiteral("  %1 %2 / %3\n").arg(QStringLiteral("preparation frames"), -42)
               .arg(preparationFrames.median, 8, 'f', 0).arg(preparationFrames.p95, 8, 'f', 0);
    row(QStringLiteral("largest preparation frame's work"), across(QStringLiteral("largest-preparation-work")), floorWork);
    row(QStringLiteral("indicator's largest frame interval"), across(QStringLiteral("indicator-largest-interval")),
        floorFrame);
    const double peerFirst = number(*peer, QStringLiteral("first-frame"));
    const auto frameRows = [&row, floorFrame, floorWork](const QMap<QString, QStringList>& values, const QString& name) {
        row(name + QStringLiteral(" frame interval"),
            {number(values, name + QStringLiteral("-interval")), number(values, name + QStringLiteral("-interval"), 1)},
            floorFrame);
        row(name + QStringLiteral(" frame work"),
            {number(values, name + QStringLiteral("-work")), number(values, name + QStringLiteral("-work"), 1)}, floorWork);
    };
    out << "peer (desk set and robot at once in a bare View3D of " << size << ", at each framing's scene):\n";
    row(QStringLiteral("first frame"), {peerFirst, peerFirst}, floorFrame);
    for (const QString& framing : kFramings)
        frameRows(*peer, framing);
    // Each framing's steady frame as a multiple of the peer's at the same framing.
    const auto ratio = [&peer](const QMap<QString, QStringList>& values, const QString& name, const QString& framing) {
        return number(values, name + QStringLiteral("-interval")) / number(*peer, framing + QStringLiteral("-interval"));
    };
    out << "framings once ready, " << kFrames << " frames each, median / 95th percentile:\n";
    QStringList steadyRatios;
    bool steadyMet = true;
    for (const QString& framing : kFramings) {
        // The first walk out of the legal framing meets whatever the preparation left uncompiled; the legal
        // framing, where the opening starts, has no walk.
        if (runs.first().contains(QStringLiteral("walk-") + framing)) {
            const double walkMs = number(runs.first(), QStringLiteral("walk-") + framing);
            row(QStringLiteral("walk there, largest frame interval"), {walkMs, walkMs}, floorFrame);
        }
        frameRows(runs.first(), framing);
        const double steadyRatio = ratio(runs.first(), framing, framing);
        steadyRatios.append(QString::number(steadyRatio, 'f', 2));
        steadyMet = steadyMet && steadyRatio <= kSteadyGoal;
    }

    bool checked = true;
    for (const QString& framing : kFramings)
        checked = checked && number(*peer, framing + QStringLiteral("-interval")) > 0;
    for (const auto& run : runs)
        checked = checked && number(run, QStringLiteral("ready")) == 1 && number(run, QStringLiteral("stage-colours")) > 100;
    const double readyMs = across(QStringLiteral("to-ready")).median;
    const double preparationMs = across(QStringLiteral("largest-preparation-work")).p95;
    const double indicatorMs = across(QStringLiteral("indicator-largest-interval")).p95;
    const auto goal = [&out](const QString& text, bool met) { out << "goal " << text << ": " << (met ? "met" : "missed") << "\n"; };
    goal(QStringLiteral("\"ready\" within %1 x the peer's first frame (%2 x)").arg(kReadyGoal).arg(readyMs / peerFirst, 0, 'f', 2),
         readyMs <= kReadyGoal * peerFirst);
    goal(QStringLiteral("largest preparation frame within %1 x the peer's first frame (%2 x)")
             .arg(kPreparationGoal).arg(preparationMs / peerFirst, 0, 'f', 2),
         preparationMs <= kPreparationGoal * peerFirst);
    goal(QStringLiteral("indicator's frame interval below %1 ms (%2 ms)").arg(kIndicatorGoalMs).arg(indicatorMs, 0, 'f', 1),
         indicatorMs < kIndicatorGoalMs);
    goal(QStringLiteral("steady frame at each framing within %1 x the peer's at that framing (%2 x)")
             .arg(kSteadyGoal)
             .arg(steadyRatios.join(QStringLiteral(", "))),
         steadyMet);
    const bool narrationChecked = reportNarration(out, runs.first(), frameRows, ratio, goal);
    QStringList colours;
    for (const auto& run : runs)
        colours.append(run.value(QStringLiteral("stage-colours")).value(0));
    out << "check: the peer drawn at every framing, every opening ready with a stage of many colours ("
        << colours.join(QStringLiteral(", "))
        << "): " << (checked ? "yes" : "NO") << "\n";
    return checked && narrationChecked ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc >= 2 && std::strcmp(argv[1], "--opening") == 0)
        return runOpening(argc, argv, argc >= 3 && std::strcmp(argv[2], "--framings") == 0);
    if (argc >= 3 && (std::strcmp(argv[1], "--peer") == 0 || std::strcmp(argv[1], "--floor") == 0)) {
        const QList<QByteArray> size = QByteArray(argv[2]).split('x');
        QStringList scenes;
        for (int i = 3; i < argc; ++i)
            scenes.append(QString::fromLatin1(argv[i]));
        return runBare(argc, argv, std::strcmp(argv[1], "--peer") == 0, QSize(size.value(0).toInt(), size.value(1).toInt()),
                       scenes);
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption openings(QStringLiteral("openings"), QStringLiteral("Cold openings, 5 unless told."),
                                      QStringLiteral("n"), QStringLiteral("5"));
    parser.addOption(openings);
    parser.process(application);
    return runAll(qMax(1, parser.value(openings).toInt()));
}

#include "bench_onboarding.moc"
