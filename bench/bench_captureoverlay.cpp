// The capture overlay shown as the shell shows it, in the real composition root, on Xvfb servers with
// openbox of the benchmark's own at 1920x1080 and 3840x2160, each without and with the xcompmgr
// compositing manager. Each show is timed from the shell's show steps (a document, mode 0, the screen
// covered, the window shown) or from a capture request to the capture initializer, to the first frame
// swapped after the window is exposed and to input enabled (the capture's first frames ready).
// The first show after start-up is measured in 20 fresh processes through the show steps, later shows
// 20 times in one, through either.
// Floors in the same run: a minimal transparent window of the same size and flags, never shown before
// (20 processes), and shown and hidden once, then re-shown (20 times).
// --screen 1920x1080 and --compositor off (or on) narrow the run to those cases.
#include "applicationroot.h"
#include "captureinitializer.h"
#include "capturelifecycle.h"
#include "capturemodel.h"
#include "capturestorage.h"
#include "crossplatformmanager.h"
#include "document.h"
#include "documentmanager.h"
#include "logger.h"
#include "owndisplay.h"
#include "quickbenchstats.h"
#include "screenutils.h"
#include "startupfonts.h"
#include "windowgeometry.h"
#include "windowmanager.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QScreen>
#include <QStyleHints>
#include <QTextStream>
#include <QTimer>

#include <atomic>
#include <cstring>
#include <functional>
#include <optional>

namespace {

constexpr int kRounds = 20;
constexpr int kTimeoutMs = 30000;
constexpr double kPeerLaterShowMs = 176.0;
constexpr double kLaterShowGoal = 1.5;
constexpr double kFirstShowGoal = 1.2;
constexpr double kInputAfterFrameMs = 50.0;
const char* const kResult = "RESULT";

void pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool waitFor(const std::function<bool()>& condition, int timeoutMs = kTimeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Times one show of a window: from start() to the first frame the render thread swaps once the window
// is exposed, and to a mark the caller sets.
class ShowClock
{
public:
    explicit ShowClock(QQuickWindow* window)
        : m_window(window)
    {
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [this] {
            qint64 expected = 0;
            if (m_armed.load() && m_exposed.load())
                m_frameNs.compare_exchange_strong(expected, m_clock.nsecsElapsed());
        }, Qt::DirectConnection);
        QObject::connect(window, &QWindow::visibleChanged, window, [this](bool) { noteExposure(); });
        m_filter.reset(new ExposeFilter(this));
        window->installEventFilter(m_filter.get());
    }

    void start()
    {
        m_frameNs = 0;
        m_markNs = 0;
        m_exposed = m_window->isExposed();
        m_clock.start();
        m_armed = true;
    }

    void mark()
    {
        if (m_markNs == 0)
            m_markNs = m_clock.nsecsElapsed();
    }

    bool hasFrame() const { return m_frameNs.load() != 0; }
    bool hasMark() const { return m_markNs != 0; }
    double frameMs() const { return double(m_frameNs.load()) / 1e6; }
    double markMs() const { return double(m_markNs) / 1e6; }
    void stop() { m_armed = false; }

private:
    class ExposeFilter : public QObject
    {
    public:
        explicit ExposeFilter(ShowClock* clock)
            : m_showClock(clock)
        {
        }
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Expose)
                m_showClock->noteExposure();
            return false;
        }

    private:
        ShowClock* m_showClock;
    };

    void noteExposure() { m_exposed = m_window->isExposed() && m_window->isVisible(); }

    QQuickWindow* m_window;
    QElapsedTimer m_clock;
    std::atomic<bool> m_armed = false;
    std::atomic<bool> m_exposed = false;
    std::atomic<qint64> m_frameNs = 0;
    qint64 m_markNs = 0;
    std::unique_ptr<ExposeFilter> m_filter;
};

void printResult(int round, double frameMs, double readyMs)
{
    QTextStream(stdout) << kResult << " " << round << " " << frameMs << " " << readyMs << Qt::endl;
}

void setUpLikeTheShell()
{
    WindowGeometry::instance();
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QGuiApplication::styleHints()->setTabFocusBehavior(Qt::TabFocusAllControls);
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QCoreApplication::setApplicationName(QStringLiteral("kestrelio"));
    QCoreApplication::setOrganizationName(QStringLiteral("orvendale"));
}

template <typename T>
T* contextObject(QQmlApplicationEngine* engine, const char* name)
{
    return qobject_cast<T*>(engine->rootContext()->contextProperty(QLatin1String(name)).value<QObject*>());
}

QQuickWindow* captureOverlay()
{
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->title() == QLatin1String("__kestrelio_capture__"))
            return qobject_cast<QQuickWindow*>(window);
    }
    return nullptr;
}

// The program's composition root: `shows` shows of the overlay in mode 0 through the shell's show steps,
// then `requests` through capture requests, each cancelled before the next.
int runOverlay(int argc, char* argv[], int shows, int requests)
{
    CaptureStorage::applyImageAllocationLimit();
    QuickBench::useSurfaceWithoutVsync();
    QApplication application(argc, argv);
    setUpLikeTheShell();
    Logger::s_logLevel = Logger::Warn;
    StartupFonts::load();
    ApplicationRoot root;
    bool splashDone = false;
    root.windowManager()->runAfterStartupSplash([&splashDone] { splashDone = true; });
    if (!waitFor([&splashDone] { return splashDone; })) {
        QTextStream(stderr) << "the splash was not dismissed\n";
        return 1;
    }
    pause(500);

    QQmlApplicationEngine* engine = root.engine();
    auto* lifecycle = contextObject<CaptureLifecycle>(engine, "captureLifecycle");
    auto* initializer = contextObject<CaptureInitializer>(engine, "captureInitializer");
    auto* platform = contextObject<CrossPlatformManager>(engine, "platformManager");
    QQuickWindow* overlay = captureOverlay();
    if (!lifecycle || !initializer || !platform || !overlay) {
        QTextStream(stderr) << "the shell's capture objects were not found\n";
        return 1;
    }
    ShowClock clock(overlay);
    QMetaObject::Connection readyConnection;
    const auto watchModel = [&](Document* document) {
        CaptureModel* model = document ? document->captureModel() : nullptr;
        if (model == nullptr)
            return;
        readyConnection = QObject::connect(model, &CaptureModel::framesReadyChanged, model, [&clock, model] {
            if (model->framesReady())
                clock.mark();
        });
    };
    const auto created = QObject::connect(root.documentManager(), &DocumentManager::documentCreated,
                                          root.documentManager(), watchModel, Qt::DirectConnection);
    for (int round = 0; round < shows + requests; ++round) {
        const bool byRequest = round >= shows;
        clock.start();
        if (byRequest) {
            initializer->startCapture(0, QStringLiteral("hotkey"));
        } else {
            Document* document = root.documentManager()->createDocument();
            lifecycle->begin(document);
            overlay->setProperty("document", QVariant::fromValue<QObject*>(document));
            overlay->setProperty("captureMode", 0);
            const int index = int(QGuiApplication::screens().indexOf(ScreenUtils::screenAtCursor()));
            WindowGeometry::instance()->coverScreen(overlay, index);
            root.windowManager()->showWindow(WindowManager::WindowType::Capture);
        }
        const bool shown = waitFor([&clock] { return clock.hasFrame() && clock.hasMark(); });
        clock.stop();
        QObject::disconnect(readyConnection);
        if (!shown) {
            QTextStream(stderr) << "show " << round << ": " << (clock.hasFrame() ? "no frames ready" : "no frame swapped")
                                << "\n";
            return 1;
        }
        printResult(byRequest ? -1 : round, clock.frameMs(), clock.markMs());
        lifecycle->cancel();
        if (!waitFor([&] { return !overlay->isVisible() && platform->engineStopFuture().isFinished(); })) {
            QTextStream(stderr) << "the capture did not end\n";
            return 1;
        }
        pause(300);
    }
    QObject::disconnect(created);
    return 0;
}

// A minimal transparent window of the overlay's size and flags, its native window made up front as the
// shell makes the overlay's: shown `shows` times, hidden in between.
int runFloor(int argc, char* argv[], int shows)
{
    QuickBench::useSurfaceWithoutVsync();
    QGuiApplication application(argc, argv);
    QQuickWindow window;
    window.setColor(Qt::transparent);
    window.setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint);
    window.setGeometry(QGuiApplication::primaryScreen()->geometry());
    window.create();
    pause(500);
    ShowClock clock(&window);
    for (int round = 0; round < shows; ++round) {
        clock.start();
        window.show();
        const bool shown = waitFor([&clock] { return clock.hasFrame(); });
        clock.stop();
        if (!shown) {
            QTextStream(stderr) << "floor show " << round << ": no frame swapped\n";
            return 1;
        }
        printResult(round, clock.frameMs(), clock.frameMs());
        window.hide();
        pause(300);
    }
    return 0;
}

struct Timing
{
    std::vector<double> frame;
    std::vector<double> ready;
};

struct Summary
{
    Timing first;
    Timing later;
    Timing requested;
};

// Runs this program as a child on the current display: kRounds fresh processes, the first of them
// showing the window 1 + kRounds times (and, for the overlay, kRounds more times by capture request).
std::optional<Summary> measure(const QString& kind, const QProcessEnvironment& environment)
{
    Summary summary;
    const bool overlay = kind == QLatin1String("--overlay");
    for (int process = 0; process < kRounds; ++process) {
        const int shows = process == 0 ? 1 + kRounds : 1;
        const int requests = process == 0 && overlay ? kRounds : 0;
        QProcess child;
        child.setProcessEnvironment(environment);
        QStringList arguments{kind, QString::number(shows)};
        if (overlay)
            arguments.append(QString::number(requests));
        child.start(QCoreApplication::applicationFilePath(), arguments);
        const bool finished = child.waitForFinished(240000);
        const QList<QByteArray> lines = child.readAllStandardOutput().split('\n');
        const qsizetype reported = std::count_if(lines.cbegin(), lines.cend(),
                                                 [](const QByteArray& line) { return line.startsWith(kResult); });
        if (!finished || reported != shows + requests) {
            QTextStream(stderr) << kind << " run " << process + 1 << " failed:\n" << child.readAllStandardError().right(3000)
                                << "\n";
            return std::nullopt;
        }
        // Every show was timed; an unclean end is told, not counted.
        if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
            QTextStream(stderr) << kind << " run " << process + 1 << " ended with status " << child.exitStatus()
                                << ", code " << child.exitCode() << " after its shows\n";
        for (const QByteArray& line : lines) {
            const QList<QByteArray> fields = line.trimmed().split(' ');
            if (fields.size() != 4 || fields.at(0) != kResult)
                continue;
            const int round = fields.at(1).toInt();
            Timing& timing = round < 0 ? summary.requested : round == 0 ? summary.first : summary.later;
            timing.frame.push_back(fields.at(2).toDouble());
            timing.ready.push_back(fields.at(3).toDouble());
        }
    }
    if (summary.first.frame.size() != size_t(kRounds) || summary.later.frame.size() != size_t(kRounds)
        || summary.requested.frame.size() != size_t(overlay ? kRounds : 0)) {
        QTextStream(stderr) << kind << ": some shows reported nothing\n";
        return std::nullopt;
    }
    return summary;
}

std::vector<double> differences(const Timing& timing)
{
    std::vector<double> values;
    for (size_t i = 0; i < timing.frame.size(); ++i)
        values.push_back(timing.ready[i] - timing.frame[i]);
    return values;
}

double maximum(const std::vector<double>& values)
{
    return *std::max_element(values.cbegin(), values.cend());
}

bool ownsCompositingSelection(xcb_connection_t* connection)
{
    const char* name = "_NET_WM_CM_S0";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    if (atom == nullptr)
        return false;
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
    const bool owned = owner != nullptr && owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    std::free(atom);
    return owned;
}

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2)
                                          : QStringLiteral("?");
}

class Report
{
public:
    Report()
        : m_out(stdout)
    {
        m_out.setRealNumberNotation(QTextStream::FixedNotation);
        m_out.setRealNumberPrecision(1);
    }

    void heading(const QString& text) { m_out << "\n" << text << "\n"; }

    void row(const QString& what, const std::vector<double>& values, const QString& goal = QString())
    {
        m_out << qSetFieldWidth(56) << Qt::left << what << qSetFieldWidth(0) << "median " << median(values)
              << " ms, max " << maximum(values) << " ms";
        if (!goal.isEmpty())
            m_out << "   " << goal;
        m_out << "\n";
    }

    QTextStream& out() { return m_out; }

private:
    QTextStream m_out;
};

QString ratioGoal(double value, double floor, double goal, const QString& extra = QString())
{
    const bool met = value <= goal * floor;
    return QStringLiteral("%1x the floor (goal at most %2x%3)%4")
        .arg(value / floor, 0, 'f', 2)
        .arg(goal)
        .arg(extra)
        .arg(met ? QString() : QStringLiteral("  MISSED"));
}

QString laterGoal(const Timing& later, const Summary& floor, bool fourK)
{
    const double laterMedian = median(later.frame);
    const QString peer = fourK ? QStringLiteral(", and under %1 ms%2")
                                     .arg(kPeerLaterShowMs)
                                     .arg(laterMedian < kPeerLaterShowMs ? QString() : QStringLiteral(": MISSED"))
                               : QString();
    return ratioGoal(laterMedian, median(floor.later.frame), kLaterShowGoal, peer);
}

void inputRow(Report& report, const QString& what, const Timing& timing)
{
    const std::vector<double> gaps = differences(timing);
    report.row(what + QStringLiteral(": input after first frame"), gaps,
               QStringLiteral("(goal within %1 ms%2)")
                   .arg(kInputAfterFrameMs)
                   .arg(median(gaps) <= kInputAfterFrameMs ? QString() : QStringLiteral(": MISSED")));
}

void reportOverlay(Report& report, const Summary& overlay, const Summary& floor, bool fourK)
{
    report.row(QStringLiteral("show steps, first show to first frame"), overlay.first.frame,
               ratioGoal(median(overlay.first.frame), median(floor.first.frame), kFirstShowGoal));
    report.row(QStringLiteral("show steps, first show to input enabled"), overlay.first.ready);
    inputRow(report, QStringLiteral("show steps, first show"), overlay.first);
    report.row(QStringLiteral("show steps, later shows to first frame"), overlay.later.frame,
               laterGoal(overlay.later, floor, fourK));
    report.row(QStringLiteral("show steps, later shows to input enabled"), overlay.later.ready);
    inputRow(report, QStringLiteral("show steps, later shows"), overlay.later);
    report.row(QStringLiteral("capture request, later shows to first frame"), overlay.requested.frame,
               laterGoal(overlay.requested, floor, fourK));
    report.row(QStringLiteral("capture request, later shows to input enabled"), overlay.requested.ready);
    inputRow(report, QStringLiteral("capture request, later shows"), overlay.requested);
}

// Which of the four cases to run: every one unless narrowed on the command line.
struct Cases
{
    QStringList screens{QStringLiteral("1920x1080"), QStringLiteral("3840x2160")};
    QList<bool> composited{false, true};
};

int runAll(const Cases& cases)
{
    Report report;
    report.out() << "kestrelio capture overlay show, Xvfb with openbox; load average at start " << loadAverage() << "\n";
    for (const QString& screen : cases.screens) {
        OwnDisplay display;
        if (!display.start(screen + QStringLiteral("x24"))) {
            QTextStream(stderr) << "Xvfb or openbox did not start\n";
            return 1;
        }
        MapWatch watch;
        if (!watch.isValid() || !watch.waitForWindowManager()) {
            QTextStream(stderr) << "no window manager on " << display.name() << "\n";
            return 1;
        }
        for (const bool composited : cases.composited) {
            QProcess compositor;
            if (composited) {
                compositor.start(QStringLiteral("xcompmgr"), {});
                if (!waitFor([&] { return ownsCompositingSelection(watch.connection()); }, 10000)) {
                    QTextStream(stderr) << "xcompmgr did not take the compositing selection\n";
                    return 1;
                }
            }
            ProgramFolders folders;
            QProcessEnvironment environment = folders.environment();
            environment.remove(QStringLiteral("KESTRELIO_LOG_LEVEL"));
            const std::optional<Summary> floor = measure(QStringLiteral("--floor"), environment);
            const std::optional<Summary> overlay = measure(QStringLiteral("--overlay"), environment);
            if (compositor.state() != QProcess::NotRunning) {
                compositor.kill();
                compositor.waitForFinished(5000);
            }
            if (!floor || !overlay)
                return 1;
            report.heading(QStringLiteral("%1, %2 (load average %3)")
                               .arg(screen, composited ? QStringLiteral("with xcompmgr") : QStringLiteral("no compositor"),
                                    loadAverage()));
            report.row(QStringLiteral("floor: never-shown window to first frame"), floor->first.frame);
            report.row(QStringLiteral("floor: re-shown window to first frame"), floor->later.frame);
            const bool fourK = screen.startsWith(QLatin1String("3840"));
            reportOverlay(report, *overlay, *floor, fourK);
        }
    }
    return 0;
}

}

int main(int argc, char* argv[])
{
    if (argc == 3 && std::strcmp(argv[1], "--floor") == 0)
        return runFloor(argc, argv, std::atoi(argv[2]));
    if (argc == 4 && std::strcmp(argv[1], "--overlay") == 0)
        return runOverlay(argc, argv, std::atoi(argv[2]), std::atoi(argv[3]));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption screen(QStringLiteral("screen"), QStringLiteral("Only this screen size."),
                                    QStringLiteral("1920x1080|3840x2160"));
    const QCommandLineOption compositor(QStringLiteral("compositor"), QStringLiteral("Only with or without xcompmgr."),
                                        QStringLiteral("on|off"));
    parser.addOptions({screen, compositor});
    parser.process(application);
    Cases cases;
    if (parser.isSet(screen))
        cases.screens = {parser.value(screen)};
    if (parser.isSet(compositor))
        cases.composited = {parser.value(compositor) == QLatin1String("on")};
    return runAll(cases);
}
