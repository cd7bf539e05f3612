// Capture by hotkey as a user meets it, on an Xvfb server (1920x1080 unless --screen WxH) with openbox that
// the benchmark starts itself, over a plain coloured desktop, the program idle after its splash with seeded
// settings. Keys are sent through the X test extension from the benchmark, so no process start is timed.
// (1) Super+Shift+2 to the capture overlay's first frame on screen (the root's pixels change), then Escape
//     until the screen is as it was, 30 times: median and p95.
// (2) Super+Shift+1 to the .kescapture renamed into the save folder (seen through inotify), and on to that
//     file holding its frame as WebP (the first save holds a quick PNG), 10 times.
// (3) a second kestrelio without arguments, spawn to exit, 20 times.
// (4) RSS and PSS idle and after the ten captures of (2).
// Floors and peers, in the same run: (1) bench_capturelatencyfloor --overlay, which holds the same passive
// grab and shows a pre-made frameless full-screen window; (2) the benchmark's own shared-memory grab of the
// root window plus one PNG write at zlib level 1, the same grab plus the one-frame document written through
// the document library, and the capture tools of Debian that are installed (scrot, maim, ImageMagick's
// import) run as whole processes; (3) bench_capturelatencyfloor --exit, which makes a QApplication and ends.
#include "annotationfactory.h"
#include "document.h"
#include "logger.h"
#include "owndisplay.h"
#include "screenwatch.h"
#include "storedframecapture.h"
#include "ziparchive.h"
#include "x11/xcbconnection.h"
#include "x11/xcbscreengrabber.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileSystemWatcher>
#include <QGuiApplication>
#include <QImageWriter>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <xcb/xcb_keysyms.h>
#include <xcb/xproto.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kOverlayRounds = 30;
constexpr int kCaptureRounds = 10;
constexpr int kHandOverRounds = 20;
constexpr int kTimeoutMs = 15000;
constexpr double kPeerOverlayMs = 176.0;
const QString kProgram = QStringLiteral(KESTRELIO_EXECUTABLE);
const QString kFloor = QStringLiteral(FLOOR_EXECUTABLE);

constexpr xcb_keysym_t kSuperL = 0xffeb;
constexpr xcb_keysym_t kShiftL = 0xffe1;
constexpr xcb_keysym_t kEscape = 0xff1b;

// Key presses through the X test extension on a connection of the benchmark's own.
class KeySender
{
public:
    explicit KeySender(xcb_connection_t* connection)
        : m_connection(connection)
        , m_symbols(xcb_key_symbols_alloc(connection))
    {
    }
    ~KeySender() { xcb_key_symbols_free(m_symbols); }

    // Presses the keys in order and releases them in reverse.
    void press(std::initializer_list<xcb_keysym_t> keysyms)
    {
        QList<xcb_keycode_t> keycodes;
        for (const xcb_keysym_t keysym : keysyms) {
            xcb_keycode_t* found = xcb_key_symbols_get_keycode(m_symbols, keysym);
            keycodes.append(found != nullptr ? found[0] : 0);
            std::free(found);
        }
        for (const xcb_keycode_t keycode : keycodes)
            xcb_test_fake_input(m_connection, XCB_KEY_PRESS, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        for (auto it = keycodes.crbegin(); it != keycodes.crend(); ++it)
            xcb_test_fake_input(m_connection, XCB_KEY_RELEASE, *it, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(m_connection);
    }

private:
    xcb_connection_t* m_connection;
    xcb_key_symbols_t* m_symbols;
};

double percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    const size_t index = size_t(std::ceil(fraction * double(values.size()))) - 1;
    return values[std::min(index, values.size() - 1)];
}

// Overlay press to its first frame on screen, then Escape to the screen as it was, `rounds` times.
std::optional<std::vector<double>> measureOverlay(ScreenWatch& screen, KeySender& keys, const QString& what)
{
    std::vector<double> times;
    for (int i = 0; i < kOverlayRounds; ++i) {
        const QImage before = screen.screen();
        QElapsedTimer clock;
        clock.start();
        keys.press({kSuperL, kShiftL, xcb_keysym_t('2')});
        if (!screen.waitFor(before, true)) {
            QTextStream(stderr) << what << " did not show, round " << i + 1 << "\n";
            return std::nullopt;
        }
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
        // The first frame may come before the overlay holds the keyboard, and an Escape sent then goes
        // elsewhere: let it settle, and send Escape again until the screen is as it was.
        pause(500);
        bool gone = false;
        for (int attempt = 0; attempt < 5 && !gone; ++attempt) {
            keys.press({kEscape});
            gone = screen.waitFor(before, false, kTimeoutMs / 5);
        }
        if (!gone) {
            QTextStream(stderr) << what << " did not go on Escape, round " << i + 1 << "\n";
            return std::nullopt;
        }
        pause(300);
    }
    return times;
}

QSet<QString> documentsIn(const QString& folder)
{
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.kescapture")}, QDir::Files);
    return QSet<QString>(names.cbegin(), names.cend());
}

// Whether the document holds its frame as WebP, as the settings ask, rather than as a quick PNG.
bool holdsWebPFrame(const QString& path)
{
    ZipArchive archive;
    if (!archive.openForReading(path))
        return false;
    const QStringList names = archive.entryNames();
    return std::any_of(names.cbegin(), names.cend(), [](const QString& name) {
        return name.startsWith(QLatin1String("frames/")) && name.endsWith(QLatin1String(".webp"));
    });
}

struct CaptureTimes
{
    std::vector<double> saved;   // hotkey to a new document in the save folder
    std::vector<double> settled; // hotkey to that document holding its frame as WebP
};

// Super+Shift+1 to a new document in the save folder, and on to its frame as the settings ask, `rounds` times.
std::optional<CaptureTimes> measureCaptures(KeySender& keys, const QString& folder)
{
    QDir().mkpath(folder);
    QFileSystemWatcher watcher({folder});
    CaptureTimes times;
    for (int i = 0; i < kCaptureRounds; ++i) {
        const QSet<QString> before = documentsIn(folder);
        QString added;
        QEventLoop loop;
        QElapsedTimer clock;
        const auto check = [&] {
            if (added.isEmpty()) {
                const QSet<QString> now = documentsIn(folder) - before;
                if (now.isEmpty())
                    return;
                added = folder + QLatin1Char('/') + *now.cbegin();
                times.saved.push_back(double(clock.nsecsElapsed()) / 1e6);
            }
            if (holdsWebPFrame(added)) {
                times.settled.push_back(double(clock.nsecsElapsed()) / 1e6);
                loop.quit();
            }
        };
        const auto connection = QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, &loop, check);
        QTimer::singleShot(kTimeoutMs, &loop, &QEventLoop::quit);
        clock.start();
        keys.press({kSuperL, kShiftL, xcb_keysym_t('1')});
        loop.exec();
        QObject::disconnect(connection);
        if (added.isEmpty() || times.settled.size() != times.saved.size()) {
            QTextStream(stderr) << (added.isEmpty() ? "no document in " : "no WebP frame in the document in ") << folder
                                << ", capture " << i + 1 << "\n";
            return std::nullopt;
        }
        // The preview folder shows the capture and closes the saved document.
        pause(1500);
    }
    return times;
}

// The benchmark's own root grab and the same one-frame document written through the document library.
std::optional<std::vector<double>> measureDocumentFloor(const QString& folder)
{
    XcbConnection connection;
    XcbScreenGrabber grabber(&connection);
    std::vector<double> times;
    for (int i = 0; i < kCaptureRounds; ++i) {
        QElapsedTimer clock;
        clock.start();
        const QImage image = grabber.grab(grabber.rootGeometry(), false);
        Document document(storedFrameCapture(image));
        QEventLoop loop;
        bool saved = false;
        QObject::connect(&document, &Document::documentSaved, &loop, [&saved] { saved = true; });
        QObject::connect(&document, &Document::documentSaveCompleted, &loop, &QEventLoop::quit);
        document.saveWithThumbnailAsync(nullptr, QStringLiteral("%1/floor-%2.kescapture").arg(folder).arg(i));
        loop.exec();
        if (!saved || image.isNull()) {
            QTextStream(stderr) << "the floor's document was not written\n";
            return std::nullopt;
        }
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
        pause(300);
    }
    return times;
}

// The same grab and one lossless PNG write at zlib level 1 (Qt's PNG quality 80).
std::optional<std::vector<double>> measureLosslessFloor(const QString& folder)
{
    XcbConnection connection;
    XcbScreenGrabber grabber(&connection);
    std::vector<double> times;
    for (int i = 0; i < kCaptureRounds; ++i) {
        QElapsedTimer clock;
        clock.start();
        const QImage image = grabber.grab(grabber.rootGeometry(), false);
        QImageWriter writer(QStringLiteral("%1/lossless-%2.png").arg(folder).arg(i), "png");
        writer.setQuality(80);
        if (image.isNull() || !writer.write(image)) {
            QTextStream(stderr) << "the lossless floor was not written: " << writer.errorString() << "\n";
            return std::nullopt;
        }
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
        pause(300);
    }
    return times;
}

// Spawn to exit of one process.
double timeRun(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
               int* exitCode)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    process.waitForFinished(kTimeoutMs);
    *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return double(clock.nsecsElapsed()) / 1e6;
}


struct Peer
{
    QString name;
    QStringList arguments;  // %1 stands for the output file
};

// A whole-screen capture by each capture tool of Debian's that is installed, spawn to exit, each round
// writing a new file that must exist afterwards.
std::vector<std::pair<QString, double>> measurePeers(const QProcessEnvironment& environment, const QString& folder)
{
    const QList<Peer> peers = {{QStringLiteral("scrot"), {QStringLiteral("--overwrite"), QStringLiteral("%1")}},
                               {QStringLiteral("maim"), {QStringLiteral("%1")}},
                               {QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("%1")}}};
    std::vector<std::pair<QString, double>> medians;
    for (const Peer& peer : peers) {
        const QString program = QStandardPaths::findExecutable(peer.name);
        if (program.isEmpty()) {
            QTextStream(stdout) << "peer " << peer.name << " is not installed, left out\n";
            continue;
        }
        std::vector<double> times;
        for (int i = 0; i < kCaptureRounds; ++i) {
            const QString file = QStringLiteral("%1/%2-%3.png").arg(folder, peer.name).arg(i);
            QStringList arguments;
            for (const QString& argument : peer.arguments)
                arguments.append(argument == QLatin1String("%1") ? file : argument);
            int exitCode = 0;
            const double ms = timeRun(program, arguments, environment, &exitCode);
            if (exitCode != 0 || !QFileInfo::exists(file)) {
                QTextStream(stderr) << peer.name << " wrote no capture (exit " << exitCode << ")\n";
                times.clear();
                break;
            }
            times.push_back(ms);
            pause(300);
        }
        if (!times.empty())
            medians.emplace_back(peer.name, median(times));
    }
    return medians;
}
}

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    AnnotationFactory::initialize();
    Logger::s_logLevel = Logger::Error;
    QString screenSize = QStringLiteral("1920x1080");
    const QStringList arguments = application.arguments();
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--screen")); at >= 0 && at + 1 < arguments.size())
        screenSize = arguments.at(at + 1);
    ManagedDisplay display;
    if (!display.start(screenSize + QStringLiteral("x24")))
        return 1;
    MapWatch& watch = display.watch();
    KeySender keys(watch.connection());
    ScreenWatch screen;
    if (!screen.isValid())
        return 1;
    screen.paintDesktop(0x6080a0);
    ProgramFolders folders;
    const QString saveFolder = folders.path("captures");
    folders.seed({{QStringLiteral("capture/saveDirectory"), saveFolder},
                  {QStringLiteral("capture/afterCaptureMode"), QStringLiteral("preview")}});
    const QProcessEnvironment environment = folders.environment();

    // (1) floor: the floor program alone holds the grab while it runs.
    std::optional<std::vector<double>> overlayFloor;
    {
        QProcess floor;
        if (!startAndWaitFor(floor, kFloor, {QStringLiteral("--overlay")}, environment, {QStringLiteral("Floor ready")}))
            return 1;
        overlayFloor = measureOverlay(screen, keys, QStringLiteral("the floor's window"));
        floor.kill();
        floor.waitForFinished(5000);
    }
    if (!overlayFloor)
        return 1;

    QProcess program;
    if (!startAndWaitFor(program, kProgram, {}, environment,
                         {QStringLiteral("Hotkey [regionCapture] registered: Meta+Shift+2"),
                          QStringLiteral("Splash dismissed, flushing pending window actions")}))
        return 1;
    pause(3000);
    const auto afterStart = memoryOf(program.processId());
    const std::optional<std::vector<double>> overlay = measureOverlay(screen, keys, QStringLiteral("the capture overlay"));
    if (!overlay)
        return 1;
    pause(2000);
    const auto idle = memoryOf(program.processId());

    const std::optional<CaptureTimes> captures = measureCaptures(keys, saveFolder);
    if (!captures)
        return 1;
    QTemporaryDir floorFolder;
    const std::optional<std::vector<double>> documentFloor = measureDocumentFloor(floorFolder.path());
    const std::optional<std::vector<double>> losslessFloor = measureLosslessFloor(floorFolder.path());
    if (!documentFloor || !losslessFloor)
        return 1;
    const std::vector<std::pair<QString, double>> peers = measurePeers(environment, floorFolder.path());
    pause(3000);
    const auto afterCaptures = memoryOf(program.processId());

    std::vector<double> handOver, handOverFloor;
    for (int i = 0; i < kHandOverRounds; ++i) {
        int secondExit = 0;
        int floorExit = 0;
        handOver.push_back(timeRun(kProgram, {}, environment, &secondExit));
        handOverFloor.push_back(timeRun(kFloor, {QStringLiteral("--exit")}, environment, &floorExit));
        if (secondExit != 0 || floorExit != 0) {
            QTextStream(stderr) << "a second start ended with " << secondExit << ", the floor with " << floorExit << "\n";
            return 1;
        }
        // Each hand-over raises the quick access panel; give it time to settle.
        pause(300);
    }
    program.kill();
    program.waitForFinished(5000);
    if (!afterStart || !idle || !afterCaptures) {
        QTextStream(stderr) << "the program's memory could not be read\n";
        return 1;
    }

    QTextStream out(stdout);
    out.setRealNumberNotation(QTextStream::FixedNotation);
    out.setRealNumberPrecision(1);
    const auto row = [&](const char* what, double value, double base, double goal, const QString& extra) {
        out << qSetFieldWidth(48) << Qt::left << what << qSetFieldWidth(0) << value << " ms   floor " << base
            << " ms   " << value / base << "x (goal " << goal << "x" << extra << ")"
            << (value <= goal * base ? "" : "  MISSED") << "\n";
    };
    out << "kestrelio capture by hotkey, Xvfb " << screenSize << " with openbox\n";
    const double overlayMedian = median(*overlay);
    row("region hotkey to overlay on screen, median", overlayMedian, median(*overlayFloor), 1.5,
        QStringLiteral(", and under %1 ms%2").arg(kPeerOverlayMs).arg(overlayMedian < kPeerOverlayMs ? "" : ": MISSED"));
    out << qSetFieldWidth(48) << Qt::left << "region hotkey to overlay on screen, p95" << qSetFieldWidth(0)
        << percentile(*overlay, 0.95) << " ms   floor " << percentile(*overlayFloor, 0.95) << " ms\n";
    const double saved = median(captures->saved);
    row("screen hotkey to saved document, median", saved, median(*losslessFloor), 2.0,
        QStringLiteral(", one grab and a PNG write"));
    out << qSetFieldWidth(48) << Qt::left << "  then its frame as WebP in the file, median" << qSetFieldWidth(0)
        << median(captures->settled) << " ms\n";
    out << qSetFieldWidth(48) << Qt::left << "  floor: grab and the document library's save" << qSetFieldWidth(0)
        << median(*documentFloor) << " ms\n";
    const auto fastest = std::min_element(peers.cbegin(), peers.cend(),
                                          [](const auto& a, const auto& b) { return a.second < b.second; });
    for (const auto& [name, ms] : peers)
        out << qSetFieldWidth(48) << Qt::left << QStringLiteral("  peer: %1, whole process").arg(name)
            << qSetFieldWidth(0) << ms << " ms\n";
    if (fastest != peers.cend())
        out << qSetFieldWidth(48) << Qt::left << "screen hotkey to saved document / fastest peer" << qSetFieldWidth(0)
            << saved / fastest->second << "x (" << fastest->first << ", goal 1.2x)"
            << (saved <= 1.2 * fastest->second ? "" : "  MISSED") << "\n";
    row("second start handed over, median", median(handOver), median(handOverFloor), 1.5, QString());
    const double growth = afterCaptures->first - idle->first;
    out << qSetFieldWidth(48) << Qt::left << "RSS / PSS after start" << qSetFieldWidth(0) << afterStart->first
        << " / " << afterStart->second << " MiB\n";
    out << qSetFieldWidth(48) << Qt::left << "RSS / PSS idle (after the overlay rounds)" << qSetFieldWidth(0)
        << idle->first << " / " << idle->second << " MiB\n";
    out << qSetFieldWidth(48) << Qt::left << "RSS / PSS after ten captures" << qSetFieldWidth(0) << afterCaptures->first
        << " / " << afterCaptures->second << " MiB   +" << growth << " MiB (goal within 15 MB)"
        << (growth * 1.048576 <= 15.0 ? "" : "  MISSED") << "\n";
    return 0;
}
