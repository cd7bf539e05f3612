// The arrival of a capture in the preview folder as the shell plays it: the real folder window of the
// program's composition root warps a full-screen selection of screen-like content into its top card, on
// Xvfb servers with openbox and the xcompmgr compositing manager of the benchmark's own at 1920x1080 and
// 3840x2160 (the warp plays only with a compositing manager), on xcb with OpenGL and the shader disk cache
// off. It times the frames of the 500 ms warp (median, 95th percentile, worst) beside a floor measured in
// the same run: the same window redrawing its resting stage every frame at the pace of its animations, as
// the warp is drawn. It also times the first frame after the warp starts (play()), and the time from the
// capture's completion to that frame, in the window the shell made and prewarmed at start-up, in the same
// window at later captures, and in a new window instance whose prewarm the capture pre-empts. Each capture
// starts as the shell starts one, hiding the folder, a second before it completes. Every arrival is
// checked: the overlay covers the selection, the stage lands in "condensed" and the shell hears of the
// settled reveal exactly once.
#include "applicationroot.h"
#include "capturehistoryimageprovider.h"
#include "capturemodel.h"
#include "document.h"
#include "documentmanager.h"
#include "logger.h"
#include "owndisplay.h"
#include "quickbenchstats.h"
#include "restingticker.h"
#include "screenlikeframe.h"
#include "shellbench.h"
#include "shellmain.h"
#include "startupfonts.h"
#include "windowmanager.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QMap>
#include <QMutex>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>

namespace {

using ShellBench::pause;
using ShellBench::waitFor;

constexpr int kWarps = 6;
// As long as the warps of one process together.
constexpr int kFloorMs = kWarps * 500;
constexpr int kLandingSettleMs = 1500;
// From a capture's start to its completion, as long as a quick selection takes.
constexpr int kSelectionMs = 1000;
constexpr double kWarpGoal = 1.5;
constexpr double kFirstFrameGoal = 2.0;
const QString kFolderName = QStringLiteral("previewFolder");

// Every frame the window swaps, stamped on the render thread on the given clock.
class SwapLog
{
public:
    SwapLog(QQuickWindow* window, const QElapsedTimer& clock)
        : m_clock(clock)
    {
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [this] {
            const QMutexLocker lock(&m_mutex);
            m_swaps.append(m_clock.nsecsElapsed() / 1e6);
        }, Qt::DirectConnection);
    }

    double now() const { return m_clock.nsecsElapsed() / 1e6; }

    QList<double> swapsBetween(double from, double to) const
    {
        const QMutexLocker lock(&m_mutex);
        QList<double> found;
        std::copy_if(m_swaps.cbegin(), m_swaps.cend(), std::back_inserter(found),
                     [from, to](double at) { return at > from && at <= to; });
        return found;
    }

private:
    const QElapsedTimer& m_clock;
    mutable QMutex m_mutex;
    QList<double> m_swaps;
};

// When the folder's warp starts: the overlay is loaded and played in one go.
class WarpStart : public QObject
{
    Q_OBJECT

public:
    WarpStart(QObject* loader, const SwapLog& swaps)
        : m_loader(loader)
        , m_swaps(swaps)
    {
        connect(loader, SIGNAL(itemChanged()), this, SLOT(itemChanged()));
    }

    double at() const { return m_at; }
    void clear() { m_at = -1; }

private slots:
    void itemChanged()
    {
        if (m_at < 0 && m_loader->property("item").value<QObject*>() != nullptr)
            m_at = m_swaps.now();
    }

private:
    QObject* m_loader;
    const SwapLog& m_swaps;
    double m_at = -1;
};

QList<double> intervals(const QList<double>& stamps)
{
    QList<double> gaps;
    for (qsizetype i = 1; i < stamps.size(); ++i)
        gaps.append(stamps.at(i) - stamps.at(i - 1));
    return gaps;
}

QQuickWindow* folderWindow()
{
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->objectName() == kFolderName)
            return qobject_cast<QQuickWindow*>(window);
    }
    return nullptr;
}

QVariant evaluate(QObject* folder, const QString& expression)
{
    QQmlExpression expr(qmlContext(folder), folder, expression);
    return expr.evaluate();
}

// The shell's composition root, idle after its splash, with a full-screen capture of screen-like content
// to complete again and again.
class ArrivalShell
{
    // After the root has gone, as the shell at its quit, waits for the captures' work in the background.
    struct BackgroundWorkWait
    {
        ~BackgroundWorkWait() { CaptureModel::waitForBackgroundWork(); }
    } m_backgroundWorkWait;

public:
    ApplicationRoot root;

    // The shell's quit closes the documents before its root goes.
    ~ArrivalShell() { root.documentManager()->closeAllDocuments(); }

    bool start()
    {
        m_clock.start();
        if (!ShellBench::waitForSplashDismissed(root))
            return false;
        // The folder window made after the first turn has run its prewarm by now.
        pause(1000);
        m_screen = QGuiApplication::primaryScreen()->geometry();
        const QString png = m_folder.filePath(QStringLiteral("screen.png"));
        m_image = screenLikeFrame(m_screen.size() * QGuiApplication::primaryScreen()->devicePixelRatio(), 1);
        if (!m_image.save(png))
            return false;
        m_document = root.documentManager()->createDocumentFromImage(png);
        m_provider = dynamic_cast<CaptureHistoryImageProvider*>(root.engine()->imageProvider(QStringLiteral("capturehistory")));
        QObject::connect(root.windowManager(), &WindowManager::captureRevealSettled, root.windowManager(),
                         [this] { ++m_settled; });
        return m_document != nullptr && m_provider != nullptr;
    }

    struct Arrival
    {
        double firstFrameMs = 0;
        double fromCompletionMs = 0;
        QList<double> frameMs;
    };

    // One capture completed and landed: the times from the warp's start and from the completion to the
    // warp's first frame, and the gaps between the frames after it; nothing, with the fault on stderr, when
    // the arrival went wrong.
    std::optional<Arrival> arrive(int round)
    {
        // A new path each time, as each capture has one.
        const QString path = m_folder.filePath(QStringLiteral("capture %1.kescapture").arg(round));
        m_document->setFilePath(path);
        m_provider->setPendingThumbnail(path, m_image);
        const int settledBefore = m_settled;
        // As the shell starts a capture: the folder hides while the user selects.
        emit root.windowManager()->captureStarted();
        pause(kSelectionMs);
        // The window of a first capture after the folder went is made by the completion.
        if (QQuickWindow* window = folderWindow())
            follow(window);
        const double completed = m_clock.nsecsElapsed() / 1e6;
        root.windowManager()->notifyCaptureCompleted(m_document, m_screen, m_screen);
        QQuickWindow* window = folderWindow();
        if (window == nullptr)
            return fault(QStringLiteral("no folder window"));
        follow(window);
        const auto warpLoaded = [window] { return evaluate(window, QStringLiteral("stage.warpLoader.item !== null")).toBool(); };
        // The warp starts a turn after the completion.
        if (!waitFor(warpLoaded, 5000) || m_warpStart->at() < 0)
            return fault(QStringLiteral("the warp did not start"));
        const double started = m_warpStart->at();
        if (evaluate(window, QStringLiteral("stage.warpLoader.item.sourceRect")).toRectF() != QRectF(m_screen))
            return fault(QStringLiteral("the warp does not start from the selection"));
        if (!waitFor([&] { return !warpLoaded(); }, 5000))
            return fault(QStringLiteral("the warp did not end"));
        const double landed = m_swaps->now();
        pause(kLandingSettleMs);
        if (evaluate(window, QStringLiteral("folderState")).toString() != QLatin1String("condensed")
            || evaluate(window, QStringLiteral("arrival.warpPlaying")).toBool())
            return fault(QStringLiteral("the stage did not land in \"condensed\""));
        if (m_settled != settledBefore + 1)
            return fault(QStringLiteral("the reveal settled %1 times").arg(m_settled - settledBefore));
        const QList<double> frames = m_swaps->swapsBetween(started, landed);
        if (frames.size() < 2)
            return fault(QStringLiteral("the warp drew fewer than two frames"));
        return Arrival{frames.first() - started, frames.first() - completed, intervals(frames)};
    }

    // The gaps between the frames of the folder at rest, redrawn at the pace of its animations.
    QList<double> restingFrames()
    {
        QQuickWindow* window = folderWindow();
        std::unique_ptr<QQuickItem> ticker = RestingTicker::start(window);
        if (ticker == nullptr)
            return {};
        pause(300);
        const double from = m_swaps->now();
        pause(kFloorMs);
        return intervals(m_swaps->swapsBetween(from, m_swaps->now()));
    }

    // The folder window goes, as it does outside performance mode, and the next capture makes a new one.
    bool dropFolderWindow()
    {
        root.windowManager()->destroyPreviewFolderWindow();
        m_warpStart.reset();
        m_swaps.reset();
        m_swapsWindow = nullptr;
        if (waitFor([] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return folderWindow() == nullptr;
            }, 5000))
            return true;
        fault(QStringLiteral("the folder window stayed"));
        return false;
    }

private:
    // Swaps and the warp's start are stamped on one clock per window.
    void follow(QQuickWindow* window)
    {
        if (m_swaps && m_swapsWindow == window) {
            m_warpStart->clear();
            return;
        }
        m_warpStart.reset();
        m_swaps.emplace(window, m_clock);
        m_swapsWindow = window;
        m_warpStart = std::make_unique<WarpStart>(evaluate(window, QStringLiteral("stage.warpLoader")).value<QObject*>(),
                                                  *m_swaps);
    }

    std::nullopt_t fault(const QString& what)
    {
        QTextStream(stderr) << "fault: " << what << "\n";
        return std::nullopt;
    }

    QElapsedTimer m_clock;
    QTemporaryDir m_folder;
    QRect m_screen;
    QImage m_image;
    Document* m_document = nullptr;
    CaptureHistoryImageProvider* m_provider = nullptr;
    int m_settled = 0;
    std::optional<SwapLog> m_swaps;
    QQuickWindow* m_swapsWindow = nullptr;
    std::unique_ptr<WarpStart> m_warpStart;

};

void print(const char* tag, const QList<double>& values)
{
    QTextStream out(stdout);
    for (const double value : values)
        out << tag << " " << value << "\n";
}

// A child process on the benchmark's display: the prewarmed window's arrivals, its resting floor, then the
// first arrival in a window that has not been prewarmed.
int runArrivals(int argc, char* argv[])
{
    QuickBench::useSurfaceWithoutVsync();
    QApplication application(argc, argv);
    ShellMain::setUpApplication();
    Logger::s_logLevel = Logger::Warn;
    StartupFonts::load();
    ArrivalShell shell;
    if (!shell.start())
        return 1;
    for (int round = 0; round < kWarps; ++round) {
        const std::optional<ArrivalShell::Arrival> arrival = shell.arrive(round);
        if (!arrival)
            return 1;
        print(round == 0 ? "FIRST_PREWARMED" : "FIRST_LATER", {arrival->firstFrameMs});
        print(round == 0 ? "ARRIVAL_PREWARMED" : "ARRIVAL_LATER", {arrival->fromCompletionMs});
        print("WARP", arrival->frameMs);
    }
    print("FLOOR", shell.restingFrames());
    if (!shell.dropFolderWindow())
        return 1;
    const std::optional<ArrivalShell::Arrival> cold = shell.arrive(kWarps);
    if (!cold)
        return 1;
    print("FIRST_COLD", {cold->firstFrameMs});
    print("ARRIVAL_COLD", {cold->fromCompletionMs});
    return 0;
}

struct Samples
{
    QMap<QString, QList<double>> byTag;
};

bool collect(const QProcessEnvironment& environment, Samples& samples)
{
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--arrivals")});
    if (!child.waitForFinished(180000) || child.exitCode() != 0) {
        child.kill();
        child.waitForFinished(5000);
        return false;
    }
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split(' ');
        if (fields.size() == 2)
            samples.byTag[QString::fromLatin1(fields.at(0))].append(fields.at(1).toDouble());
    }
    return true;
}

double worst(const QList<double>& values)
{
    return values.isEmpty() ? 0 : *std::max_element(values.cbegin(), values.cend());
}

void report(QTextStream& out, const QString& screen, const Samples& samples)
{
    const QList<double> warp = samples.byTag.value(QStringLiteral("WARP"));
    const QList<double> floor = samples.byTag.value(QStringLiteral("FLOOR"));
    const QuickBench::Stats warpStats = QuickBench::statsOf(warp);
    const QuickBench::Stats floorStats = QuickBench::statsOf(floor);
    const auto median = [&samples](const char* tag) {
        return QuickBench::statsOf(samples.byTag.value(QLatin1String(tag))).median;
    };
    const double prewarmed = median("FIRST_PREWARMED");
    out << "\n" << screen << ", with xcompmgr (load average " << ShellBench::loadAverage() << ")\n";
    out << QStringLiteral("  %1 %2 %3 %4 %5\n").arg(QString(), -34).arg("frames", 7).arg("median", 8).arg("p95", 8)
               .arg("worst", 8);
    const auto row = [&out](const QString& what, const QList<double>& values, const QuickBench::Stats& stats) {
        out << QStringLiteral("  %1 %2 %3 %4 %5\n").arg(what, -34).arg(values.size(), 7).arg(stats.median, 8, 'f', 2)
                   .arg(stats.p95, 8, 'f', 2).arg(worst(values), 8, 'f', 2);
    };
    row(QStringLiteral("warp frame, ms"), warp, warpStats);
    row(QStringLiteral("floor: resting stage redrawn, ms"), floor, floorStats);
    const double warpRatio = floorStats.median > 0 ? warpStats.median / floorStats.median : 0;
    out << QStringLiteral("  warp median / floor median: %1x (goal within %2x): %3\n")
               .arg(warpRatio, 0, 'f', 2).arg(kWarpGoal).arg(warpRatio <= kWarpGoal ? "met" : "NOT met");
    out << "  shader disk cache off, medians, ms:       prewarmed window  later captures  not prewarmed\n";
    out << QStringLiteral("  first frame after play()                 %1 %2 %3\n").arg(prewarmed, 16, 'f', 1)
               .arg(median("FIRST_LATER"), 15, 'f', 1).arg(median("FIRST_COLD"), 14, 'f', 1);
    out << QStringLiteral("  capture completed to the first warp frame %1 %2 %3\n").arg(median("ARRIVAL_PREWARMED"), 15, 'f', 1)
               .arg(median("ARRIVAL_LATER"), 15, 'f', 1).arg(median("ARRIVAL_COLD"), 14, 'f', 1);
    const double firstRatio = warpStats.median > 0 ? prewarmed / warpStats.median : 0;
    out << QStringLiteral("  prewarmed first frame / warp median: %1x (goal within %2x): %3\n")
               .arg(firstRatio, 0, 'f', 2).arg(kFirstFrameGoal).arg(firstRatio <= kFirstFrameGoal ? "met" : "NOT met");
}

int runAll(const QStringList& screens, int runs)
{
    QTextStream out(stdout);
    out << "kestrelio capture arrival in the preview folder, Xvfb with openbox and xcompmgr; " << runs
        << " processes a screen of " << kWarps << " warps each; load average at start " << ShellBench::loadAverage()
        << "\n";
    for (const QString& screen : screens) {
        ManagedDisplay display;
        if (!display.start(screen + QStringLiteral("x24")))
            return 1;
        MapWatch& watch = display.watch();
        QProcess compositor;
        compositor.start(QStringLiteral("xcompmgr"), {});
        if (!waitFor([&] { return ShellBench::ownsCompositingSelection(watch.connection()); }, 10000)) {
            QTextStream(stderr) << "xcompmgr did not take the compositing selection\n";
            return 1;
        }
        Samples samples;
        for (int run = 0; run < runs; ++run) {
            ProgramFolders folders;
            QProcessEnvironment environment = folders.environment();
            environment.remove(QStringLiteral("KESTRELIO_LOG_LEVEL"));
            environment.insert(QStringLiteral("QT_DISABLE_SHADER_DISK_CACHE"), QStringLiteral("1"));
            // Mesa keeps compiled shaders on disk too: the window that was not prewarmed would find the
            // prewarmed one's there.
            environment.insert(QStringLiteral("MESA_SHADER_CACHE_DISABLE"), QStringLiteral("true"));
            if (!collect(environment, samples)) {
                QTextStream(stderr) << "an arrival run failed on " << screen << "\n";
                return 1;
            }
        }
        compositor.kill();
        compositor.waitForFinished(5000);
        report(out, screen, samples);
        out.flush();
    }
    return 0;
}

}

int main(int argc, char* argv[])
{
    if (argc == 2 && std::strcmp(argv[1], "--arrivals") == 0)
        return runArrivals(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption screen(QStringLiteral("screen"), QStringLiteral("Only this screen size."),
                                    QStringLiteral("1920x1080|3840x2160"));
    const QCommandLineOption runs(QStringLiteral("runs"), QStringLiteral("Processes a screen (default 3)."),
                                  QStringLiteral("n"), QStringLiteral("3"));
    parser.addOptions({screen, runs});
    parser.process(application);
    const QStringList screens = parser.isSet(screen) ? QStringList{parser.value(screen)}
                                                     : QStringList{QStringLiteral("1920x1080"), QStringLiteral("3840x2160")};
    return runAll(screens, std::max(1, parser.value(runs).toInt()));
}

#include "bench_capturewarp.moc"
