// What the onboarding window keeps after it closes: the program's composition root on an Xvfb server of
// 1920x1080 with openbox that it starts itself, on xcb with OpenGL (llvmpipe), the default render loop.
// The onboarding is opened, its scene brought to "ready" and shown for 2 s, and closed as the window
// manager closes it, ten times in a row. Rows: resident memory at idle (the splash gone, before the first
// opening) and after the 1st, 5th and 10th close, each 3 s after the window was destroyed; the warnings
// printed during each opening. Goals: after each close within 60 MB of idle, after the 10th within 30 MB
// of the 1st, no warning.
// build/bench/bench_onboardingcycles [--cycles n]
#include "applicationroot.h"
#include "logger.h"
#include "memoryrelease.h"
#include "owndisplay.h"
#include "quickbenchstats.h"
#include "shellbench.h"
#include "shellmain.h"
#include "startupfonts.h"
#include "windowmanager.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QGuiApplication>
#include <QMutex>
#include <QPointer>
#include <QSet>
#include <QQuickWindow>
#include <QTextStream>

#include <atomic>
#include <cstring>

using namespace ShellBench;

namespace {

constexpr double kCloseGoalMb = 60;
constexpr double kDriftGoalMb = 30;
constexpr int kShownMs = 2000;
constexpr int kSettleMs = 3000;
const QList<int> kReported = {1, 5, 10};

std::atomic<int> s_warnings = 0;
QtMessageHandler s_previousHandler = nullptr;
QMutex s_seenMutex;
QSet<QString> s_seen;

void countWarning(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg || type == QtCriticalMsg) {
        ++s_warnings;
        const QMutexLocker locker(&s_seenMutex);
        // The program's own lines begin with their time.
        const QString text = message.startsWith(QLatin1Char('[')) ? message.section(QStringLiteral("] "), 1) : message;
        s_seen.insert(text.left(100));
    }
    if (s_previousHandler)
        s_previousHandler(type, context, message);
}

QQuickWindow* onboardingWindow()
{
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->property("stepScript").isValid())
            return qobject_cast<QQuickWindow*>(window);
    }
    return nullptr;
}

double residentMb()
{
    return memoryOf(QCoreApplication::applicationPid()).value_or(std::make_pair(-1.0, -1.0)).first;
}

// One opening: shown, its scene ready and shown a while, closed and destroyed. False, with a line on
// standard error, when a step never came.
bool cycle(ApplicationRoot& root)
{
    root.windowManager()->showWindow(WindowManager::WindowType::Onboarding);
    const QPointer<QQuickWindow> window = onboardingWindow();
    QObject* startup = window ? window->findChild<QObject*>(QStringLiteral("onboardingStartup")) : nullptr;
    if (startup == nullptr) {
        QTextStream(stderr) << "no onboarding window\n";
        return false;
    }
    if (!waitFor([&] { return startup->property("phase").toString() == QLatin1String("ready"); }, 300000)) {
        QTextStream(stderr) << "the scene never became ready\n";
        return false;
    }
    pause(kShownMs);
    window->close();
    if (!waitFor([&] { return window.isNull(); })) {
        QTextStream(stderr) << "the closed window was not destroyed\n";
        return false;
    }
    pause(kSettleMs);
    return true;
}

int runCycles(int argc, char* argv[], int cycles)
{
    QuickBench::useSurfaceWithoutVsync();
    QApplication application(argc, argv);
    ShellMain::setUpApplication();
    Logger::s_logLevel = Logger::Warn;
    StartupFonts::load();
    ApplicationRoot root;
    if (!waitForSplashDismissed(root))
        return 1;
    pause(kSettleMs);
    s_previousHandler = qInstallMessageHandler(countWarning);

    QTextStream out(stdout);
    out.setRealNumberNotation(QTextStream::FixedNotation);
    out.setRealNumberPrecision(1);
    const double idle = residentMb();
    out << "kestrelio onboarding open-close cycles, 1920x1080 Xvfb with openbox, render loop "
        << qEnvironmentVariable("QSG_RENDER_LOOP", QStringLiteral("default")) << "\n";
    out << QStringLiteral("  %1 %2 MB\n").arg(QStringLiteral("resident at idle"), -34).arg(idle, 7, 'f', 1);
    double first = 0;
    double largestAboveIdle = 0;
    int mostWarnings = 0;
    for (int i = 1; i <= cycles; ++i) {
        s_warnings = 0;
        if (!cycle(root))
            return 1;
        const double resident = residentMb();
        if (i == 1)
            first = resident;
        largestAboveIdle = qMax(largestAboveIdle, resident - idle);
        mostWarnings = qMax(mostWarnings, int(s_warnings));
        if (kReported.contains(i) || i == cycles)
            out << QStringLiteral("  %1 %2 MB   (%3 MB above idle, %4 warnings in the opening)\n")
                       .arg(QStringLiteral("resident after close %1").arg(i), -34)
                       .arg(resident, 7, 'f', 1)
                       .arg(resident - idle, 0, 'f', 1)
                       .arg(int(s_warnings));
        out.flush();
    }
    const double last = residentMb();
    out << QStringLiteral("goal: each close within %1 MB of idle (largest %2): %3\n")
               .arg(kCloseGoalMb).arg(largestAboveIdle, 0, 'f', 1)
               .arg(largestAboveIdle <= kCloseGoalMb ? QStringLiteral("met") : QStringLiteral("missed"));
    out << QStringLiteral("goal: close %1 within %2 MB of close 1 (%3): %4\n")
               .arg(cycles).arg(kDriftGoalMb).arg(last - first, 0, 'f', 1)
               .arg(last - first <= kDriftGoalMb ? QStringLiteral("met") : QStringLiteral("missed"));
    out << QStringLiteral("goal: no warning in an opening (most %1): %2\n")
               .arg(mostWarnings).arg(mostWarnings == 0 ? QStringLiteral("met") : QStringLiteral("missed"));
    for (const QString& warning : std::as_const(s_seen))
        out << "  warning: " << warning << "\n";
    qInstallMessageHandler(s_previousHandler);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    // As the program does, first thing: its heap holds what the onboarding leaves as the program's would.
    MemoryRelease::configureAllocator();
    if (argc >= 3 && std::strcmp(argv[1], "--child") == 0)
        return runCycles(argc, argv, qMax(1, std::atoi(argv[2])));
    int cycles = 10;
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication application(argc, argv);
        QCommandLineParser parser;
        parser.addHelpOption();
        const QCommandLineOption count(QStringLiteral("cycles"), QStringLiteral("Open-close cycles, 10 unless told."),
                                       QStringLiteral("n"), QStringLiteral("10"));
        parser.addOption(count);
        parser.process(application);
        cycles = qMax(1, parser.value(count).toInt());
    }
    ManagedDisplay display;
    if (!display.start())
        return 1;
    ProgramFolders folders;
    QProcessEnvironment environment = folders.environment();
    environment.remove(QStringLiteral("KESTRELIO_LOG_LEVEL"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QString::fromLocal8Bit(argv[0]), {QStringLiteral("--child"), QString::number(cycles)});
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        QTextStream(stderr) << "the cycles did not get through\n";
        return 1;
    }
    return 0;
}
