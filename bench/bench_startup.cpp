// Program start-up as a user meets it, on an Xvfb server of 1920x1080 with openbox that the benchmark
// starts itself: the real program started cold 10 times with fresh folders and settings seeded so that
// only the splash shows. Per start: spawn to the first window mapped (checked to be the splash), spawn
// to the first turn's prewarms done (their log lines), and RSS and PSS 8 s after spawn. The floor, in
// the same run: bench_startupfloor, a Qt Quick program with the same surface format and Qt modules
// that maps one window and hides it again.
#include "owndisplay.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

constexpr int kStarts = 10;
constexpr int kIdleAfterMs = 8000;
constexpr int kTimeoutMs = 30000;
constexpr double kPeerIdleMiB = 30.0;
const QString kProgram = QStringLiteral(KESTRELIO_EXECUTABLE);
const QString kFloor = QStringLiteral(FLOOR_EXECUTABLE);

struct StartCost
{
    double windowMs = 0;
    double readyMs = 0;
    double rssMiB = 0;
    double pssMiB = 0;
};

// One cold start: the program's first mapped window must carry `title`, and `readyLine` must be
// logged; nothing else may map before the window.
std::optional<StartCost> measureStart(MapWatch& watch, const QString& program, const QString& title,
                                      const QString& readyLine, QString* failure)
{
    ProgramFolders folders;
    // A later start: the login item was settled by an earlier one.
    folders.seed({{QStringLiteral("system/startWithSystem"), false}});
    const QProcessEnvironment environment = folders.environment();

    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    watch.discardEvents();
    QElapsedTimer clock;
    clock.start();
    process.start(program, {});
    StartCost cost;
    bool mapped = false;
    bool ready = false;
    QByteArray output;
    while (!(mapped && ready) && clock.elapsed() < kTimeoutMs && process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(1);
        output += process.readAll();
        if (!ready && output.contains(readyLine.toUtf8())) {
            ready = true;
            cost.readyMs = double(clock.nsecsElapsed()) / 1e6;
        }
        const QStringList titles = watch.mappedTitles();
        if (!mapped && !titles.isEmpty()) {
            if (titles.first() != title) {
                *failure = QStringLiteral("first window mapped was \"%1\", not \"%2\"").arg(titles.first(), title);
                return std::nullopt;
            }
            mapped = true;
            cost.windowMs = double(clock.nsecsElapsed()) / 1e6;
        }
    }
    if (!mapped || !ready) {
        *failure = QStringLiteral("%1 not seen within %2 ms; output:\n%3")
                       .arg(mapped ? QStringLiteral("\"") + readyLine + QStringLiteral("\"") : QStringLiteral("window"))
                       .arg(kTimeoutMs)
                       .arg(QString::fromLocal8Bit(output.right(2000)));
        return std::nullopt;
    }
    while (clock.elapsed() < kIdleAfterMs && process.state() != QProcess::NotRunning)
        process.waitForFinished(int(kIdleAfterMs - clock.elapsed()));
    const auto memory = process.state() == QProcess::Running ? memoryOf(process.processId()) : std::nullopt;
    process.kill();
    process.waitForFinished(5000);
    if (!memory) {
        *failure = QStringLiteral("the process was not running %1 ms after spawn").arg(kIdleAfterMs);
        return std::nullopt;
    }
    cost.rssMiB = memory->first;
    cost.pssMiB = memory->second;
    return cost;
}

struct Series
{
    std::vector<double> window, ready, rss, pss;

    void add(const StartCost& cost)
    {
        window.push_back(cost.windowMs);
        ready.push_back(cost.readyMs);
        rss.push_back(cost.rssMiB);
        pss.push_back(cost.pssMiB);
    }
};

struct Subject
{
    QString program;
    QString title;
    QString readyLine;
    Series series;
};

// Floor and program take turns, so both meet the same load on the machine.
bool measureStarts(MapWatch& watch, std::vector<Subject*> subjects)
{
    for (int i = 0; i < kStarts; ++i) {
        for (Subject* subject : subjects) {
            QString failure;
            const std::optional<StartCost> cost =
                measureStart(watch, subject->program, subject->title, subject->readyLine, &failure);
            if (!cost) {
                QTextStream(stderr) << QFileInfo(subject->program).fileName() << ", start " << i + 1 << ": "
                                    << failure << "\n";
                return false;
            }
            subject->series.add(*cost);
        }
    }
    return true;
}

}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    ManagedDisplay display;
    if (!display.start())
        return 1;
    MapWatch& watch = display.watch();

    Subject floorSubject{kFloor, QStringLiteral("StartupFloor"), QStringLiteral("Floor window hidden"), {}};
    Subject programSubject{kProgram, QStringLiteral("Kestrelio"), QStringLiteral("Created PreviewFolder window instance"),
                           {}};
    if (!measureStarts(watch, {&floorSubject, &programSubject}))
        return 1;
    const Series& floor = floorSubject.series;
    const Series& program = programSubject.series;

    QTextStream out(stdout);
    out.setRealNumberNotation(QTextStream::FixedNotation);
    out.setRealNumberPrecision(1);
    const double floorWindow = median(floor.window);
    const auto row = [&](const char* what, double value, double base, double goal, const char* unit) {
        out << qSetFieldWidth(44) << Qt::left << what << qSetFieldWidth(0) << value << " " << unit << "   floor "
            << base << " " << unit << "   " << value / base << "x (goal " << goal << "x)"
            << (value <= goal * base ? "" : "  MISSED") << "\n";
    };
    out << "kestrelio start-up, " << kStarts << " cold starts each, medians, Xvfb 1920x1080 with openbox\n";
    row("spawn to first window (splash) mapped", median(program.window), floorWindow, 1.3, "ms");
    row("spawn to first turn's prewarms done", median(program.ready), floorWindow, 2.5, "ms");
    row("RSS 8 s after spawn", median(program.rss), median(floor.rss), 1.5, "MiB");
    out << qSetFieldWidth(44) << Qt::left << "PSS 8 s after spawn" << qSetFieldWidth(0) << median(program.pss)
        << " MiB   floor " << median(floor.pss) << " MiB\n";
    out << "for scale: a resident peer's idle background process uses " << kPeerIdleMiB << " MiB on this machine\n";
    return 0;
}
