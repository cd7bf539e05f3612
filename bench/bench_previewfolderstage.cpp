// The preview folder in the program's composition root, on Xvfb servers with openbox of the benchmark's
// own at 1920x1080 and 3840x2160, each without and with the xcompmgr compositing manager (without one every
// settle also sets a window mask), on xcb with OpenGL and vertical sync off. The save folder holds more
// captures than the screen fans out, each with a thumbnail of screen-like content, so the fan shows as many
// cards as the screen fits.
// Measured: the intervals between swapped frames through rollover, expanded, condensed and again, and of the
// dimmed stage (the editor open) while a card moves; the GUI thread's time for one global cursor report
// with every card shown. The floor, in the same run and window: the resting stage redrawn every frame by a
// 1 px item animated out of sight. Goals: the animated median within 1.5x the floor's, the 95th
// percentile within 2x, and a cursor report under 1 ms.
// --screen 1920x1080 and --compositor off (or on) narrow the run to those cases.
#include "applicationroot.h"
#include "logger.h"
#include "owndisplay.h"
#include "quickbenchstats.h"
#include "restingticker.h"
#include "savefolder.h"
#include "screenlikeframe.h"
#include "shellbench.h"
#include "shellmain.h"
#include "startupfonts.h"
#include "windowmanager.h"

#include <QApplication>
#include <QBuffer>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QMutex>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTextStream>

#include <atomic>
#include <optional>
#include <utility>

using namespace ShellBench;

namespace {

// Links the two modes of this executable: runAll starts it again with --stage through
// measureStage, and runStage prints one line beginning with this word after its last check has
// passed. The parent skips any other output line, so the child may print more than its result.
const char* const kResult = "RESULT";
const QString kFolderName = QStringLiteral("previewFolder");
constexpr int kCaptures = 16;
constexpr int kCycles = 8;
// How long framesThrough records after each step. With 8 cycles, the three steps of the fan give 8
// x 3 x 320 = 7680 ms of recording and the two steps of the dimmed stage 5120 ms.
constexpr int kTransitionMs = 320;
constexpr int kCursorReports = 2000;
constexpr double kMedianGoal = 1.5;
constexpr double kP95Goal = 2.0;
constexpr double kCursorGoalMs = 1.0;

// The intervals between the frames the window swaps while it records, taken on the render thread.
class FrameIntervals
{
public:
    explicit FrameIntervals(QQuickWindow* window)
    {
        // The direct connection runs the handler on the thread that emits the swap, at the moment
        // of the swap. A queued one would wait for the GUI thread's event loop and measure its
        // delays as well.
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [this] {
            if (!m_recording)
                return;
            // Read before the lock, so that time spent waiting for the mutex does not count
            // towards the interval.
            const qint64 now = m_clock.nsecsElapsed();
            const QMutexLocker locker(&m_mutex);
            // The first swap of a recording has nothing before it and only sets the starting
            // point, so n swaps give n - 1 intervals. Swaps at 10, 14 and 19 ms give 4 and 5.
            if (m_last >= 0)
                m_intervals.append((now - m_last) / 1e6);
            m_last = now;
        }, Qt::DirectConnection);
        m_clock.start();
    }

    // Starts or stops a recording without clearing the intervals gathered so far; take() does
    // that. Call it from the GUI thread, around the stretch to be measured.
    void record(bool on)
    {
        m_recording = on;
        const QMutexLocker locker(&m_mutex);
        // Forgetting the last swap keeps the pause between two recordings from being counted as
        // one long frame. A swap that passed the flag test just before a stop finds -1 here and
        // adds no interval.
        m_last = -1;
    }

    QList<double> take()
    {
        const QMutexLocker locker(&m_mutex);
        // Hands over the list and leaves an empty one behind, so the steps of a run are not
        // counted twice.
        return std::exchange(m_intervals, {});
    }

private:
    QElapsedTimer m_clock;
    // Guards m_last and m_intervals, which the swap handler changes while the GUI thread resets or
    // takes them.
    QMutex m_mutex;
    // Atomic because the swap handler tests it before it takes the mutex.
    std::atomic<bool> m_recording = false;
    qint64 m_last = -1;
    QList<double> m_intervals;
};

// Runs the expression in the folder's own QML context with the folder as scope, so ids such as
// stage and properties such as folderState resolve as they do inside its file. An error is only
// printed: the caller gets whatever value came back, which is why runStage checks the resulting
// state after its steps.
QVariant evaluate(QObject* folder, const QString& expression)
{
    QQmlExpression expr(qmlContext(folder), folder, expression);
    const QVariant value = expr.evaluate();
    if (expr.hasError())
        QTextStream(stderr) << expression << ": " << expr.error().toString() << "\n";
    return value;
}

// Each step runs, then the window's frames are recorded while its animations play.
QList<double> framesThrough(QQuickWindow* folder, FrameIntervals& frames, const QStringList& steps)
{
    QList<double> intervals;
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        for (const QString& step : steps) {
            // Recording begins before the step, so the first frame the step causes can already
            // serve as a starting point.
            frames.record(true);
            evaluate(folder, step);
            pause(kTransitionMs);
            frames.record(false);
            intervals += frames.take();
        }
    }
    return intervals;
}

QString stats(const QList<double>& values)
{
    const QuickBench::Stats s = QuickBench::statsOf(values);
    return QStringLiteral("%1 %2").arg(s.median).arg(s.p95);
}

// A child process: the composition root idle after its splash, the folder shown with its cards.
int runStage(int argc, char* argv[])
{
    QuickBench::useSurfaceWithoutVsync();
    QApplication application(argc, argv);
    ShellMain::setUpApplication();
    Logger::s_logLevel = Logger::Warn;
    StartupFonts::load();
    ApplicationRoot root;
    if (!waitForSplashDismissed(root))
        return 1;
    root.windowManager()->showPreviewFolder();
    QQuickWindow* folder = nullptr;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->objectName() == kFolderName)
            folder = qobject_cast<QQuickWindow*>(window);
    }
    // Compares the cards present with the number the layout fans out, since that number depends on
    // the screen. The pointer is copied after the search above, and the null test below comes
    // first, so no expression is evaluated on a missing folder.
    const auto cardsShown = [folder] {
        return evaluate(folder, QStringLiteral("stage.cardStack.count === layout.expandedCardCount")).toBool();
    };
    if (folder == nullptr || !waitFor(cardsShown)) {
        QTextStream(stderr) << "the folder did not show its cards\n";
        return 1;
    }
    // Every thumbnail decoded and drawn once.
    evaluate(folder, QStringLiteral("stage.transitionTo('expanded')"));
    pause(1500);
    evaluate(folder, QStringLiteral("stage.transitionTo('condensed')"));
    pause(500);
    const int cards = evaluate(folder, QStringLiteral("stage.cardStack.count")).toInt();

    FrameIntervals frames(folder);
    const QList<double> animated = framesThrough(folder, frames, {QStringLiteral("stage.transitionTo('rollover')"),
                                                                  QStringLiteral("stage.transitionTo('expanded')"),
                                                                  QStringLiteral("stage.transitionTo('condensed')")});
    // The last step of the last cycle was condensed. Any other state means the transitions did not
    // run as asked, and the intervals would describe something else.
    if (evaluate(folder, QStringLiteral("folderState")).toString() != QLatin1String("condensed")) {
        QTextStream(stderr) << "the stage did not settle condensed\n";
        return 1;
    }

    evaluate(folder, QStringLiteral("_disabled = true"));
    pause(500);
    const QList<double> dimmed = framesThrough(folder, frames, {QStringLiteral("stage.transitionTo('rollover')"),
                                                                QStringLiteral("stage.transitionTo('condensed')")});
    // Checked while the stage is still disabled: without the flattened stage the intervals just
    // taken would not be those of the dimmed case.
    if (!evaluate(folder, QStringLiteral("dimmedStage.active")).toBool()) {
        QTextStream(stderr) << "the dimmed stage was not flattened\n";
        return 1;
    }
    // Back to the normal look before the floor is taken, so that the floor is the undimmed stage
    // at rest.
    evaluate(folder, QStringLiteral("_disabled = false"));
    pause(500);

    // The floor: the same window at rest, redrawn every frame.
    std::unique_ptr<QQuickItem> ticker = RestingTicker::start(folder);
    if (ticker == nullptr)
        return 1;
    pause(300);
    frames.record(true);
    // As long as the fan's recording, 7680 ms, but in one piece.
    pause(kCycles * 3 * kTransitionMs);
    frames.record(false);
    const QList<double> floor = frames.take();
    // Removed before the cursor reports, so its constant redraws do not run alongside them.
    ticker.reset();

    // Cursor reports inside the expanded fan, over the cards, with no change of stage.
    evaluate(folder, QStringLiteral("stage.transitionTo('expanded')"));
    pause(500);
    QObject* platform = contextObject<QObject>(root.engine(), "platformManager");
    // A point 40 px inside the third card, moved from the folder's coordinates to the screen's by
    // adding the window's position, because the reports are global.
    const QPointF top = evaluate(folder, QStringLiteral("Qt.point(folder.x + stage.cardStack.itemAt(2).x + 40, "
                                                        "folder.y + stage.cardStack.itemAt(2).y + 40)")).toPointF();
    QElapsedTimer cursorClock;
    cursorClock.start();
    // The offsets stay within 6 px across and 4 px down, and two reports in a row never name the
    // same point: report 9 is at (2, 4), report 10 at (3, 0). The pattern repeats after 35. The
    // direct call returns only when the work done in place is over, so the clock covers it.
    for (int i = 0; i < kCursorReports; ++i)
        QMetaObject::invokeMethod(platform, "globalMouseMoved", Qt::DirectConnection,
                                  Q_ARG(QPointF, top + QPointF(i % 7, i % 5)));
    const double perReportMs = cursorClock.nsecsElapsed() / 1e6 / kCursorReports;
    // A change of stage would have mixed the cost of a transition into the time per report.
    if (evaluate(folder, QStringLiteral("folderState")).toString() != QLatin1String("expanded")) {
        QTextStream(stderr) << "a cursor report changed the stage\n";
        return 1;
    }
    if (animated.isEmpty() || dimmed.isEmpty() || floor.isEmpty()) {
        QTextStream(stderr) << "no frames were swapped\n";
        return 1;
    }
    QTextStream(stdout) << kResult << " " << cards << " " << stats(animated) << " " << stats(dimmed) << " "
                        << stats(floor) << " " << perReportMs << Qt::endl;
    return 0;
}

// The order of the members matters: measureStage fills them by position from the line runStage
// prints.
struct StageResult
{
    int cards = 0;
    QuickBench::Stats animated;
    QuickBench::Stats dimmed;
    QuickBench::Stats floor;
    double cursorMs = 0;
};

// Runs one case in a fresh process and reads its figures back. Gives nothing when no complete
// result line arrives within 180 s; the child's standard error is then passed on. A child still
// running at that point is killed when its QProcess is destroyed.
std::optional<StageResult> measureStage(const QProcessEnvironment& environment)
{
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--stage")});
    const bool finished = child.waitForFinished(180000);
    const QString output = QString::fromLocal8Bit(child.readAllStandardOutput());
    for (const QString& line : output.split(QLatin1Char('\n'))) {
        const QStringList fields = line.split(QLatin1Char(' '));
        // Nine fields: the word, the card count, median and p95 for the fan, the dimmed stage and
        // the floor, and the milliseconds per cursor report.
        if (fields.value(0) != QLatin1String(kResult) || fields.size() != 9)
            continue;
        return StageResult{fields.at(1).toInt(), {fields.at(2).toDouble(), fields.at(3).toDouble()},
                           {fields.at(4).toDouble(), fields.at(5).toDouble()},
                           {fields.at(6).toDouble(), fields.at(7).toDouble()}, fields.at(8).toDouble()};
    }
    QTextStream(stderr) << (finished ? "the stage reported nothing:\n" : "the stage did not finish:\n")
                        << child.readAllStandardError();
    return std::nullopt;
}

// The captures of a save folder, newest last, each with a thumbnail of a screen at its own aspect.
bool writeCaptures(const QString& folder, const QSize& screen)
{
    if (!QDir().mkpath(folder))
        return false;
    // Fits the screen's shape into a 2048 px square: 1920x1080 and 3840x2160 both become
    // 2048x1152.
    const QSize thumbnail = screen.scaled(QSize(2048, 2048), Qt::KeepAspectRatio);
    for (int i = 0; i < kCaptures; ++i) {
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        screenLikeFrame(thumbnail, i).save(&buffer, "JPEG", 85);
        const QString path = QDir(folder).filePath(QStringLiteral("capture %1.kescapture").arg(i));
        // Spaces the modification times a second apart, all in the past: capture 0 is dated 16 s
        // ago and capture 15 one second ago. Files written in quick succession could otherwise be
        // hard to put in order.
        if (!SaveFolder::writeDocument(path, jpeg)
            || !SaveFolder::setModified(path, QDateTime::currentDateTime().addSecs(i - kCaptures)))
            return false;
    }
    return true;
}

// The limit itself still passes.
QString verdict(double value, double limit)
{
    return value <= limit ? QStringLiteral("ok") : QStringLiteral("OVER");
}

void report(QTextStream& out, const QString& heading, const StageResult& result)
{
    out << "\n" << heading << " (" << result.cards << " cards, load average " << loadAverage() << ")\n";
    // Prints one line of figures and, with goals, its ratios to the floor. With a floor of 4 ms
    // median and 5 ms p95 the limits are 6 and 10 ms, so a row of 5 and 11 ms reads x1.25 ok and
    // x2.20 OVER. The field width goes back to 0 after the label, or it would pad the numbers too.
    const auto row = [&](const QString& what, const QuickBench::Stats& stats, bool goals) {
        out << qSetFieldWidth(40) << Qt::left << what << qSetFieldWidth(0) << "median " << stats.median << " ms, p95 "
            << stats.p95 << " ms";
        if (goals)
            out << "   floor median " << result.floor.median << " p95 " << result.floor.p95 << "; median x"
                << stats.median / result.floor.median << " (goal " << kMedianGoal << ", "
                << verdict(stats.median, kMedianGoal * result.floor.median) << "), p95 x"
                << stats.p95 / result.floor.p95 << " (goal " << kP95Goal << ", "
                << verdict(stats.p95, kP95Goal * result.floor.p95) << ")";
        out << "\n";
    };
    row(QStringLiteral("floor: resting stage, every frame"), result.floor, false);
    row(QStringLiteral("fan through its states"), result.animated, true);
    row(QStringLiteral("dimmed stage, a card moving"), result.dimmed, true);
    out << qSetFieldWidth(40) << Qt::left << "one cursor report, all cards" << qSetFieldWidth(0) << result.cursorMs
        << " ms   (goal under " << kCursorGoalMs << " ms, " << verdict(result.cursorMs, kCursorGoalMs) << ")\n";
}

// One display serves both compositor cases of a screen size, while the folders, captures and child
// process are new for each case. The first failure ends the whole run.
int runAll(const QStringList& screens, const QList<bool>& composited)
{
    QTextStream out(stdout);
    out.setRealNumberNotation(QTextStream::FixedNotation);
    out.setRealNumberPrecision(2);
    out << "kestrelio preview folder stage, Xvfb with openbox, frame intervals with vertical sync off\n";
    for (const QString& screen : screens) {
        ManagedDisplay display;
        if (!display.start(screen + QStringLiteral("x24")))
            return 1;
        MapWatch& watch = display.watch();
        const QStringList size = screen.split(QLatin1Char('x'));
        for (const bool withCompositor : composited) {
            QProcess compositor;
            if (withCompositor) {
                compositor.start(QStringLiteral("xcompmgr"), {});
                // The child must not start before xcompmgr owns the selection, or the folder could
                // come up as if there were no compositor.
                if (!waitFor([&] { return ownsCompositingSelection(watch.connection()); }, 10000)) {
                    QTextStream(stderr) << "xcompmgr did not take the compositing selection\n";
                    return 1;
                }
            }
            ProgramFolders folders;
            const QString saves = folders.path("home") + QStringLiteral("/captures");
            if (!writeCaptures(saves, QSize(size.value(0).toInt(), size.value(1).toInt()))) {
                QTextStream(stderr) << "the captures could not be written\n";
                return 1;
            }
            // Points the program at the captures just written; this has to be in place before the
            // child starts.
            folders.seed({{QStringLiteral("capture/saveDirectory"), saves}});
            QProcessEnvironment environment = folders.environment();
            environment.remove(QStringLiteral("KESTRELIO_LOG_LEVEL"));
            const std::optional<StageResult> result = measureStage(environment);
            // Stopped before the next case, which may be one without a compositor on the same
            // display.
            if (compositor.state() != QProcess::NotRunning) {
                compositor.kill();
                compositor.waitForFinished(5000);
            }
            if (!result)
                return 1;
            report(out, QStringLiteral("%1, %2").arg(screen, withCompositor ? QStringLiteral("with xcompmgr")
                                                                           : QStringLiteral("no compositor")),
                   *result);
        }
    }
    return 0;
}

}

int main(int argc, char* argv[])
{
    // Decided before any application object exists, since runStage creates its own and a process
    // can hold only one.
    if (argc == 2 && std::strcmp(argv[1], "--stage") == 0)
        return runStage(argc, argv);
    // Set before the application object, which picks its platform when constructed. The parent
    // shows no window, so it needs no display of its own.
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
    QStringList screens{QStringLiteral("1920x1080"), QStringLiteral("3840x2160")};
    QList<bool> composited{false, true};
    if (parser.isSet(screen))
        screens = {parser.value(screen)};
    // Only the exact word on selects xcompmgr; --compositor off leaves the single case without it.
    if (parser.isSet(compositor))
        composited = {parser.value(compositor) == QLatin1String("on")};
    return runAll(screens, composited);
}
