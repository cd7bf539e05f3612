// The editor's first open in a fresh process beside later opens, as a user meets them, on an Xvfb server
// of 1920x1080 with openbox that the benchmark starts itself, over a plain coloured desktop. The program
// starts cold (fresh HOME and XDG folders, so Qt's and Mesa's shader caches are empty) and idles after its
// splash and prewarms; then a second `kestrelio capture.kescapture` hands a saved one-frame document over, timed from its spawn to
// the image's colour at the centre of the screen (the editor's canvas drawn), and the editor is closed
// through the window manager until the desktop shows again. Each of --runs processes (3 unless told) opens
// the document --opens times (6 unless told): the first open of each process beside the median of the later
// ones; goal: the first within 1.5x. The later opens are reopens after a close, of two documents in turn,
// each of its own colour: every screen from the spawn on is read, and a reopen reports when the window
// first covered the desktop, how long it showed neither its document nor the desktop, and whether it ever
// showed the other document (goal: its own document in its first shown frame). The program's RSS is read
// after each close: goal, 20 opens and closes within 5 MiB of the first (`--runs 1 --opens 20`). Its floor,
// in the same run: a process of this benchmark that shows, hides and deletes a bare Qt Quick window of the
// same surface format as often. `--performance-mode` turns the setting on that keeps the editor window hidden
// between opens instead of deleting it.
#include "annotationfactory.h"
#include "document.h"
#include "logger.h"
#include "owndisplay.h"
#include "screenwatch.h"
#include "storedframecapture.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QSurfaceFormat>
#include <QTemporaryDir>
#include <QTextStream>

#include <array>

namespace {

const QString kProgram = QStringLiteral(KESTRELIO_EXECUTABLE);
constexpr int kTimeoutMs = 30000;
constexpr uint32_t kDesktop = 0x6080a0;
// The two documents' colours, opened in turn.
const std::array<QColor, 2> kImageColours{QColor(0xe0, 0x70, 0x20), QColor(0x20, 0xa0, 0x70)};

QRgb centreOf(const QImage& screen)
{
    return screen.pixel(screen.width() / 2, screen.height() / 2);
}

bool isColour(QRgb pixel, const QColor& colour)
{
    return std::abs(qRed(pixel) - colour.red()) < 12 && std::abs(qGreen(pixel) - colour.green()) < 12
        && std::abs(qBlue(pixel) - colour.blue()) < 12;
}

// A saved document of one 1600x900 frame of one colour with a darker border, so the canvas is seen
// wherever the editor fits it.
QString writeDocument(const QString& folder, const QColor& colour, const QString& name)
{
    QImage image(1600, 900, QImage::Format_RGB32);
    image.fill(colour);
    QPainter painter(&image);
    painter.setPen(QPen(colour.darker(160), 24));
    painter.drawRect(image.rect().adjusted(12, 12, -12, -12));
    painter.end();
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".kescapture");
    Document document(storedFrameCapture(image));
    QEventLoop loop;
    bool saved = false;
    QObject::connect(&document, &Document::documentSaved, &loop, [&saved] { saved = true; });
    QObject::connect(&document, &Document::documentSaveCompleted, &loop, &QEventLoop::quit);
    document.saveWithThumbnailAsync(nullptr, path);
    loop.exec();
    return saved ? path : QString();
}

bool showsDesktop(const QImage& screen)
{
    return !screen.isNull() && (centreOf(screen) & 0xffffff) == kDesktop;
}

// What the screens of one open showed, in ms from the spawn of the hand-over.
struct OpenScreens
{
    bool shown = false;
    double contentMs = 0;       // the document's own colour at the centre
    double coveredMs = -1;      // the desktop first covered
    bool otherDocument = false; // the other document's colour seen
};

OpenScreens watchOpen(ScreenWatch& screen, const QColor& own, const QColor& other, const QElapsedTimer& clock)
{
    OpenScreens seen;
    while (clock.elapsed() < kTimeoutMs) {
        const QImage now = screen.screen();
        if (now.isNull())
            continue;
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        const QRgb centre = centreOf(now);
        if (seen.coveredMs < 0 && (centre & 0xffffff) != kDesktop)
            seen.coveredMs = ms;
        if (isColour(centre, own)) {
            seen.shown = true;
            seen.contentMs = ms;
            return seen;
        }
        seen.otherDocument = seen.otherDocument || isColour(centre, other);
    }
    return seen;
}

// One process's opens in order: what their screens showed, and the RSS after each close.
struct ProcessOpens
{
    std::vector<OpenScreens> opens;
    std::vector<double> rssAfterClose;
};

std::optional<ProcessOpens> measureProcess(ScreenWatch& screen, const std::array<QString, 2>& documents, int opens,
                                           bool performanceMode)
{
    ProgramFolders folders;
    folders.seed({{QStringLiteral("system/startWithSystem"), false},
                  {QStringLiteral("appearance/performanceMode"), performanceMode}});
    const QProcessEnvironment environment = folders.environment();
    QProcess program;
    if (!startProgramToIdle(program, kProgram, environment))
        return std::nullopt;
    pause(3000);
    ProcessOpens opened;
    for (int i = 0; i < opens; ++i) {
        QProcess second;
        second.setProcessEnvironment(environment);
        QElapsedTimer clock;
        clock.start();
        second.start(kProgram, {documents[i % 2]});
        const OpenScreens seen = watchOpen(screen, kImageColours[i % 2], kImageColours[(i + 1) % 2], clock);
        opened.opens.push_back(seen);
        second.waitForFinished(kTimeoutMs);
        if (!seen.shown) {
            QTextStream(stderr) << "the editor did not show the image, open " << i + 1 << ":\n"
                                << program.readAll().right(4000) << "\n";
            return std::nullopt;
        }
        pause(1000);
        bool closed = false;
        for (int attempt = 0; attempt < 5 && !closed; ++attempt) {
            QProcess::execute(QStringLiteral("wmctrl"), {QStringLiteral("-c"), QStringLiteral(":ACTIVE:")});
            closed = screen.waitUntil(showsDesktop, kTimeoutMs / 5);
        }
        if (!closed) {
            QTextStream(stderr) << "the editor did not close, open " << i + 1 << ":\n" << program.readAll().right(4000) << "\n";
            return std::nullopt;
        }
        pause(1500);
        const auto memory = memoryOf(program.processId());
        if (!memory) {
            QTextStream(stderr) << "cannot read the program's memory after open " << i + 1 << "\n";
            return std::nullopt;
        }
        opened.rssAfterClose.push_back(memory->first);
    }
    program.kill();
    program.waitForFinished(5000);
    return opened;
}

// The floor's process (`--window-floor N`): N bare windows, each shown until it has drawn, then hidden and
// deleted; prints its RSS in MiB after each.
int runWindowFloor(int windows)
{
    QTextStream out(stdout);
    for (int i = 0; i < windows; ++i) {
        auto* window = new QQuickWindow;
        window->setColor(kImageColours[0]);
        window->resize(1600, 1000);
        QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
        window->show();
        if (!swapped.wait(kTimeoutMs))
            return 1;
        pause(1000);
        window->hide();
        window->releaseResources();
        window->deleteLater();
        pause(1500);
        const auto memory = memoryOf(QCoreApplication::applicationPid());
        if (!memory)
            return 1;
        out << memory->first << "\n";
        out.flush();
    }
    return 0;
}

// The floor's RSS after each window, read from its own process on the benchmark's server.
std::optional<std::vector<double>> measureWindowFloor(int windows)
{
    QProcess floor;
    QProcessEnvironment environment = ProgramFolders().environment();
    floor.setProcessEnvironment(environment);
    floor.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--window-floor"), QString::number(windows)});
    if (!floor.waitForFinished(windows * kTimeoutMs) || floor.exitCode() != 0)
        return std::nullopt;
    std::vector<double> rss;
    for (const QByteArray& line : floor.readAllStandardOutput().split('\n')) {
        if (!line.isEmpty())
            rss.push_back(line.toDouble());
    }
    if (rss.size() != std::size_t(windows))
        return std::nullopt;
    return rss;
}

int intOption(const QStringList& arguments, const QString& name, int fallback)
{
    const qsizetype at = arguments.indexOf(name);
    return at >= 0 && at + 1 < arguments.size() ? std::max(2, arguments.at(at + 1).toInt()) : fallback;
}

}

int main(int argc, char* argv[])
{
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setSamples(4);
    QSurfaceFormat::setDefaultFormat(format);
    const bool windowFloor = QByteArrayView(argc > 1 ? argv[1] : "") == "--window-floor";
    if (!windowFloor)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (windowFloor)
        return runWindowFloor(intOption(application.arguments(), QStringLiteral("--window-floor"), 2));
    AnnotationFactory::initialize();
    Logger::s_logLevel = Logger::Error;
    const int runs = intOption(application.arguments(), QStringLiteral("--runs"), 3);
    const int opens = intOption(application.arguments(), QStringLiteral("--opens"), 6);
    const bool performanceMode = application.arguments().contains(QStringLiteral("--performance-mode"));
    ManagedDisplay display;
    if (!display.start())
        return 1;
    ScreenWatch screen;
    if (!screen.isValid())
        return 1;
    screen.paintDesktop(kDesktop);
    QTemporaryDir folder;
    const std::array<QString, 2> documents{writeDocument(folder.path(), kImageColours[0], QStringLiteral("open-me")),
                                           writeDocument(folder.path(), kImageColours[1], QStringLiteral("then-me"))};
    if (documents[0].isEmpty() || documents[1].isEmpty())
        return 1;

    const std::optional<std::vector<double>> floorRss = measureWindowFloor(opens);
    if (!floorRss)
        return 1;
    std::vector<double> firsts, laters, growths, covered, uncovered;
    std::vector<double> lastRss;
    int reopens = 0;
    int otherDocumentShown = 0;
    for (int run = 0; run < runs; ++run) {
        const std::optional<ProcessOpens> opened = measureProcess(screen, documents, opens, performanceMode);
        if (!opened)
            return 1;
        firsts.push_back(opened->opens.front().contentMs);
        for (auto open = opened->opens.cbegin() + 1; open != opened->opens.cend(); ++open) {
            laters.push_back(open->contentMs);
            covered.push_back(open->coveredMs);
            uncovered.push_back(open->contentMs - open->coveredMs);
            ++reopens;
            otherDocumentShown += open->otherDocument ? 1 : 0;
        }
        growths.push_back(opened->rssAfterClose.back() - opened->rssAfterClose.front());
        lastRss = opened->rssAfterClose;
    }
    QTextStream out(stdout);
    out.setRealNumberNotation(QTextStream::FixedNotation);
    out.setRealNumberPrecision(1);
    out << "kestrelio editor open by a second start handing a saved document over, Xvfb 1920x1080 with openbox, cold caches"
        << (performanceMode ? ", performance mode (the editor window kept hidden between opens)" : "") << "\n";
    const double first = median(firsts);
    const double later = median(laters);
    out << qSetFieldWidth(44) << Qt::left << "first open in a process, median" << qSetFieldWidth(0) << first << " ms   (";
    for (const double ms : firsts)
        out << ms << " ";
    out << "ms)\n";
    out << qSetFieldWidth(44) << Qt::left << "later opens, median" << qSetFieldWidth(0) << later << " ms   max "
        << *std::max_element(laters.cbegin(), laters.cend()) << " ms\n";
    out << qSetFieldWidth(44) << Qt::left << "first open / later opens" << qSetFieldWidth(0) << first / later
        << "x (goal 1.5x)" << (first <= 1.5 * later ? "" : "  MISSED") << "\n";
    out << qSetFieldWidth(44) << Qt::left << "reopens: window first seen, median" << qSetFieldWidth(0)
        << median(covered) << " ms\n";
    const double longestUncovered = *std::max_element(uncovered.cbegin(), uncovered.cend());
    out << qSetFieldWidth(44) << Qt::left << "reopens: window seen before its document" << qSetFieldWidth(0)
        << "median " << median(uncovered) << " ms, max " << longestUncovered << " ms (goal: one frame)\n";
    out << qSetFieldWidth(44) << Qt::left << "reopens showing the other document" << qSetFieldWidth(0)
        << otherDocumentShown << " of " << reopens << (otherDocumentShown == 0 ? "" : "  MISSED") << "\n";
    const double growth = median(growths);
    const double perCycle = growth / (opens - 1);
    out << qSetFieldWidth(44) << Qt::left << "RSS after each close, last process, MiB" << qSetFieldWidth(0);
    for (const double rss : lastRss)
        out << rss << " ";
    out << "\n";
    out << qSetFieldWidth(44) << Qt::left << "RSS growth, first close to last, median" << qSetFieldWidth(0) << growth
        << " MiB over " << opens - 1 << " cycles (" << perCycle << " a cycle; goal: 20 cycles within 5 MiB"
        << (perCycle * 19 <= 5 ? "" : ", MISSED at this rate") << ")\n";
    const double floorGrowth = floorRss->back() - floorRss->front();
    out << qSetFieldWidth(44) << Qt::left << "floor: a bare window shown and deleted" << qSetFieldWidth(0) << floorGrowth
        << " MiB over " << opens - 1 << " cycles (" << floorGrowth / (opens - 1) << " a cycle)\n";
    return 0;
}
