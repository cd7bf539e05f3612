// Capture by hotkey as a user meets it, on an Xvfb server of 1920x1080 with openbox that the benchmark
// starts itself, the program idle after its splash with seeded settings. Keys are sent through the X test
// extension from the benchmark, so no process start is timed.
// (1) Super+Shift+2 to the capture overlay mapped, then Escape, 30 times: median and p95.
// (2) Super+Shift+1 to the .kescapture renamed into the save folder (seen through inotify), 10 times.
// (3) a second kestrelio without arguments, spawn to exit, 20 times.
// (4) RSS and PSS idle and after the ten captures of (2).
// Floors, in the same run: (1) bench_capturelatencyfloor --overlay, which holds the same passive grab and
// shows a pre-made frameless full-screen window; (2) the benchmark's own shared-memory grab of the root
// window plus the same one-frame document written through the document library; (3)
// bench_capturelatencyfloor --exit, which makes a QApplication and ends.
#include "annotationfactory.h"
#include "document.h"
#include "logger.h"
#include "owndisplay.h"
#include "storedframecapture.h"
#include "x11/xcbconnection.h"
#include "x11/xcbscreengrabber.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileSystemWatcher>
#include <QGuiApplication>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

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

void pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Waits until a window titled `title` maps (or unmaps) on the root.
bool waitForChange(MapWatch& watch, const QString& title, bool mapped, int timeoutMs = kTimeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        for (const MapWatch::Change& change : watch.changes()) {
            if (change.mapped == mapped && change.title == title)
                return true;
        }
        QThread::usleep(200);
    }
    return false;
}

// A process whose merged output is collected until a line appears.
bool startAndWaitFor(QProcess& process, const QString& program, const QStringList& arguments,
                     const QProcessEnvironment& environment, const QStringList& lines)
{
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    QByteArray output;
    QElapsedTimer clock;
    clock.start();
    const auto seenAll = [&] {
        return std::all_of(lines.cbegin(), lines.cend(), [&](const QString& line) { return output.contains(line.toUtf8()); });
    };
    while (!seenAll() && clock.elapsed() < 30000 && process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(50);
        output += process.readAll();
    }
    if (!seenAll())
        QTextStream(stderr) << QFileInfo(program).fileName() << " did not get ready:\n" << output.right(3000) << "\n";
    return seenAll();
}

// Overlay press to mapped, then Escape to unmapped, `rounds` times.
std::optional<std::vector<double>> measureOverlay(MapWatch& watch, KeySender& keys, const QString& title)
{
    std::vector<double> times;
    for (int i = 0; i < kOverlayRounds; ++i) {
        watch.discardEvents();
        QElapsedTimer clock;
        clock.start();
        keys.press({kSuperL, kShiftL, xcb_keysym_t('2')});
        if (!waitForChange(watch, title, true)) {
            QTextStream(stderr) << "\"" << title << "\" did not map, round " << i + 1 << "\n";
            return std::nullopt;
        }
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
        // An Escape sent before the overlay holds the keyboard goes elsewhere: send it again.
        bool unmapped = false;
        for (int attempt = 0; attempt < 5 && !unmapped; ++attempt) {
            keys.press({kEscape});
            unmapped = waitForChange(watch, title, false, kTimeoutMs / 5);
        }
        if (!unmapped) {
            QTextStream(stderr) << "\"" << title << "\" did not unmap on Escape, round " << i + 1 << "\n";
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

// Super+Shift+1 to a new document in the save folder, `rounds` times.
std::optional<std::vector<double>> measureCaptures(KeySender& keys, const QString& folder)
{
    QDir().mkpath(folder);
    QFileSystemWatcher watcher({folder});
    std::vector<double> times;
    for (int i = 0; i < kCaptureRounds; ++i) {
        const QSet<QString> before = documentsIn(folder);
        QEventLoop loop;
        const auto check = [&] {
            if (documentsIn(folder).size() > before.size())
                loop.quit();
        };
        const auto connection = QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, &loop, check);
        QTimer::singleShot(kTimeoutMs, &loop, &QEventLoop::quit);
        QElapsedTimer clock;
        clock.start();
        keys.press({kSuperL, kShiftL, xcb_keysym_t('1')});
        loop.exec();
        QObject::disconnect(connection);
        if (documentsIn(folder).size() <= before.size()) {
            QTextStream(stderr) << "no document in " << folder << ", capture " << i + 1 << "\n";
            return std::nullopt;
        }
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
        // The preview folder shows the capture and closes the saved document.
        pause(1500);
    }
    return times;
}

// The benchmark's own root grab and the same one-frame document written through the document library.
std::optional<std::vector<double>> measureCaptureFloor(const QString& folder)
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

}

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    AnnotationFactory::initialize();
    Logger::s_logLevel = Logger::Error;
    OwnDisplay display;
    if (!display.start()) {
        QTextStream(stderr) << "Xvfb or openbox did not start\n";
        return 1;
    }
    MapWatch watch;
    if (!watch.isValid() || !watch.waitForWindowManager()) {
        QTextStream(stderr) << "no window manager on " << display.name() << "\n";
        return 1;
    }
    KeySender keys(watch.connection());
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
        overlayFloor = measureOverlay(watch, keys, QStringLiteral("LatencyFloor"));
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
    const std::optional<std::vector<double>> overlay = measureOverlay(watch, keys, QStringLiteral("__kestrelio_capture__"));
    if (!overlay)
        return 1;
    pause(2000);
    const auto idle = memoryOf(program.processId());

    const std::optional<std::vector<double>> captures = measureCaptures(keys, saveFolder);
    if (!captures)
        return 1;
    QTemporaryDir floorFolder;
    const std::optional<std::vector<double>> captureFloor = measureCaptureFloor(floorFolder.path());
    if (!captureFloor)
        return 1;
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
    out << "kestrelio capture by hotkey, Xvfb 1920x1080 with openbox\n";
    const double overlayMedian = median(*overlay);
    row("region hotkey to overlay mapped, median", overlayMedian, median(*overlayFloor), 1.5,
        QStringLiteral(", and under %1 ms%2").arg(kPeerOverlayMs).arg(overlayMedian < kPeerOverlayMs ? "" : ": MISSED"));
    out << qSetFieldWidth(48) << Qt::left << "region hotkey to overlay mapped, p95" << qSetFieldWidth(0)
        << percentile(*overlay, 0.95) << " ms   floor " << percentile(*overlayFloor, 0.95) << " ms\n";
    row("screen hotkey to saved document, median", median(*captures), median(*captureFloor), 2.0, QString());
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
