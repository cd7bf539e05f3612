// Full-screen grab rate of the X11 capture path at 1920x1080 and 3840x2160, beside ImageMagick's
// `import -window root` and the memory bandwidth of one frame copy. The engine is also measured the way
// a live capture uses it: with a full-screen window of our own left out over one opaque window and over a
// desktop of wallpaper and several windows, and with a tool bar of ours left out, every grab checked
// against the pixels below them, the last four grabs held as a consumer would. Each size is measured on an
// Xvfb server of that size that the program starts itself; --current-display measures the X server of
// $DISPLAY instead.
#include "x11/xcbconnection.h"
#include "x11/xcbscreengrabber.h"
#include "x11/xcbwindowlist.h"
#include "x11/x11captureengine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QRasterWindow>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <QSet>

#include <sys/resource.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace {

const QString kCurrentDisplay = QStringLiteral("--current-display");

double perSecond(int count, const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i)
        work();
    return count * 1000.0 / qMax<qint64>(1, timer.elapsed());
}

const QColor kBelow(40, 120, 200);
const QColor kOwnUi(230, 60, 30);
const QColor kWallpaper(90, 160, 90);

// A frameless window of one colour where it is asked to be.
class ColourWindow : public QRasterWindow
{
public:
    ColourWindow(const QColor& colour, const QRect& geometry)
        : m_colour(colour)
    {
        setFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint | Qt::WindowStaysOnTopHint);
        setGeometry(geometry);
    }

    void setColour(const QColor& colour)
    {
        m_colour = colour;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(QRect(QPoint(), size()), m_colour); }

private:
    QColor m_colour;
};

// Shows the window and waits until the server has its pixels.
void showAndSettle(QWindow& window)
{
    window.show();
    QElapsedTimer timer;
    timer.start();
    while (!window.isExposed() && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    timer.restart();
    while (timer.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// True when the grab shows only the colour below our windows at a grid of points.
bool showsOnly(const QImage& image, const QColor& colour)
{
    if (image.isNull())
        return false;
    for (int y = 0; y < image.height(); y += 37) {
        for (int x = 0; x < image.width(); x += 41) {
            if ((image.pixel(x, y) & 0xffffff) != (colour.rgb() & 0xffffff))
                return false;
        }
    }
    return true;
}

// What wallpaper setters do: a pixmap of the root's size named by _XROOTPMAP_ID on the root.
void setWallpaper(XcbConnection* connection, const QColor& colour)
{
    xcb_connection_t* c = connection->get();
    const xcb_screen_t* screen = connection->screen();
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_create_pixmap(c, screen->root_depth, pixmap, screen->root, screen->width_in_pixels, screen->height_in_pixels);
    const xcb_gcontext_t gc = xcb_generate_id(c);
    const uint32_t foreground = colour.rgb() & 0xffffff;
    xcb_create_gc(c, gc, pixmap, XCB_GC_FOREGROUND, &foreground);
    const xcb_rectangle_t all{0, 0, screen->width_in_pixels, screen->height_in_pixels};
    xcb_poly_fill_rectangle(c, pixmap, gc, 1, &all);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, screen->root, connection->atom("_XROOTPMAP_ID"), XCB_ATOM_PIXMAP, 32, 1, &pixmap);
    xcb_free_gc(c, gc);
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

// Engine grabs per second with the window of ours left out; -1 when a grab is null or shows our window.
double excludedGrabs(X11CaptureEngine& engine, const QRect& ownWindow, int grabs)
{
    ColourWindow window(kOwnUi, ownWindow);
    showAndSettle(window);
    XcbConnection connection;
    XcbWindowList(&connection).setExcludedFromCapture(xcb_window_t(window.winId()), true);
    std::deque<QImage> held;
    bool correct = true;
    const double rate = perSecond(grabs, [&] {
        held.push_back(engine.captureFrameImage());
        correct = correct && showsOnly(held.back(), kBelow);
        if (held.size() > 4)
            held.pop_front();
    });
    XcbWindowList(&connection).setExcludedFromCapture(xcb_window_t(window.winId()), false);
    return correct ? rate : -1;
}

// Engine grabs per second with a full-screen window of ours left out over a desktop as a user's looks: the
// wallpaper and several windows of other sizes over it, every grab checked at a grid of points against
// the window or the wallpaper there; -1 when one shows anything else. The root shows the wallpaper too.
double excludedOverDesktop(X11CaptureEngine& engine, const QRect& root, int grabs)
{
    XcbConnection connection;
    setWallpaper(&connection, kWallpaper);
    const uint32_t background = kWallpaper.rgb() & 0xffffff;
    xcb_change_window_attributes(connection.get(), connection.root(), XCB_CW_BACK_PIXEL, &background);
    xcb_clear_area(connection.get(), 0, connection.root(), 0, 0, 0, 0);
    const QList<QRect> rects{QRect(40, 30, root.width() / 3, root.height() / 2),
                             QRect(root.width() / 2, 80, root.width() / 3, root.height() / 3),
                             QRect(root.width() / 4, root.height() / 2, root.width() / 2, root.height() / 3),
                             QRect(root.width() - 300, root.height() - 260, 260, 200),
                             QRect(20, root.height() - 120, 500, 100)};
    std::vector<std::unique_ptr<ColourWindow>> windows;
    for (const QRect& rect : rects) {
        windows.push_back(std::make_unique<ColourWindow>(kBelow, rect));
        windows.back()->show();
    }
    ColourWindow own(kOwnUi, root);
    showAndSettle(own);
    XcbWindowList(&connection).setExcludedFromCapture(xcb_window_t(own.winId()), true);
    const auto expected = [&rects](const QPoint& point) {
        const bool covered = std::any_of(rects.cbegin(), rects.cend(), [&](const QRect& r) { return r.contains(point); });
        return (covered ? kBelow : kWallpaper).rgb() & 0xffffff;
    };
    const auto correctGrab = [&](const QImage& image) {
        if (image.size() != root.size())
            return false;
        for (int y = 0; y < image.height(); y += 37) {
            for (int x = 0; x < image.width(); x += 41) {
                if ((image.pixel(x, y) & 0xffffff) != expected(QPoint(x, y)))
                    return false;
            }
        }
        return true;
    };
    std::deque<QImage> held;
    bool correct = true;
    const double rate = perSecond(grabs, [&] {
        held.push_back(engine.captureFrameImage());
        correct = correct && correctGrab(held.back());
        if (held.size() > 4)
            held.pop_front();
    });
    XcbWindowList(&connection).setExcludedFromCapture(xcb_window_t(own.winId()), false);
    return correct ? rate : -1;
}

double cpuMilliseconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

struct StreamFigures
{
    double framesPerSecond = -1; // new frames the stream published; -1 when one showed wrong pixels
    double cpuMsPerSecond = 0;   // this process's CPU time while it streamed
};

// Runs the stream for a while and counts the new frames it publishes. A changing screen has a small
// window of ours (not left out) flipping between two colours at every turn of the loop.
StreamFigures streamFigures(X11CaptureEngine& engine, const QRect& root, bool screenChanges, int milliseconds)
{
    const QColor flips[] = {QColor(250, 250, 250), QColor(10, 10, 10)};
    ColourWindow flipping(flips[0], QRect(root.topLeft(), QSize(64, 64)));
    if (screenChanges)
        showAndSettle(flipping);
    StreamFigures figures;
    if (!engine.switchToScreen(0))
        return figures;
    QSet<qint64> seen;
    bool correct = true;
    int turn = 0;
    const double cpuBefore = cpuMilliseconds();
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        if (screenChanges)
            flipping.setColour(flips[++turn % 2]);
        QCoreApplication::processEvents();
        QThread::msleep(2);
        const QImage frame = engine.getLatestFrame();
        if (seen.contains(frame.cacheKey()))
            continue;
        seen.insert(frame.cacheKey());
        const QRgb corner = frame.isNull() ? 0 : frame.pixel(10, 10) & 0xffffff;
        correct = correct && frame.size() == root.size() && (frame.pixel(root.width() - 10, root.height() - 10) & 0xffffff) == (kBelow.rgb() & 0xffffff)
            && (!screenChanges || corner == (flips[0].rgb() & 0xffffff) || corner == (flips[1].rgb() & 0xffffff));
    }
    const double elapsed = timer.elapsed();
    figures.cpuMsPerSecond = (cpuMilliseconds() - cpuBefore) * 1000.0 / elapsed;
    // The frame the stream started with is not one it published.
    figures.framesPerSecond = correct ? (seen.size() - 1) * 1000.0 / elapsed : -1;
    engine.stopCapture();
    engine.prepareForScreen(0);
    return figures;
}

// Desktop and below-window area grabs per second with many windows on the screen, each grab checked:
// the desktop shows only the wallpaper, the area below our top window only the windows under it.
struct ManyWindowFigures
{
    double desktop = -1;
    double areaBelow = -1;
    double areaFloor = -1; // the same area read from the root through shared memory
};

ManyWindowFigures manyWindowFigures(X11CaptureEngine& engine, XcbScreenGrabber& grabber, const QRect& root, int windows, int grabs)
{
    std::vector<std::unique_ptr<ColourWindow>> tiles;
    const int columns = 10;
    const QSize tile(root.width() / columns, root.height() / ((windows + columns - 1) / columns));
    for (int i = 0; i < windows; ++i) {
        tiles.push_back(std::make_unique<ColourWindow>(kBelow, QRect(QPoint((i % columns) * tile.width(), (i / columns) * tile.height()), tile)));
        tiles.back()->show();
    }
    const QRect area(root.center() - QPoint(400, 300), QSize(800, 600));
    ColourWindow top(kOwnUi, area);
    showAndSettle(top);
    XcbConnection connection;
    setWallpaper(&connection, kWallpaper);
    ManyWindowFigures figures;
    bool desktopCorrect = true;
    bool areaCorrect = true;
    const double desktop = perSecond(grabs, [&] { desktopCorrect = desktopCorrect && showsOnly(engine.captureDesktop(0), kWallpaper); });
    const double areaBelow = perSecond(grabs, [&] { areaCorrect = areaCorrect && showsOnly(engine.captureArea(area, true, &top), kBelow); });
    figures.desktop = desktopCorrect ? desktop : -1;
    figures.areaBelow = areaCorrect ? areaBelow : -1;
    figures.areaFloor = perSecond(grabs, [&] { grabber.grab(area, false); });
    return figures;
}

int measureCurrentDisplay(int argc, char* argv[], int grabs)
{
    QTemporaryDir configuration;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configuration.path()));
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);

    XcbConnection connection;
    XcbScreenGrabber grabber(&connection);
    const QRect root = grabber.rootGeometry();
    QTextStream out(stdout);
    out << "screen " << root.width() << "x" << root.height() << ", " << grabs << " grabs, shared memory "
        << (grabber.usesSharedMemory() ? "yes" : "no") << "\n\n";

    const size_t frameBytes = size_t(root.width()) * size_t(root.height()) * 4;
    std::vector<char> source(frameBytes, 1);
    std::vector<char> target(frameBytes);
    const double copies = perSecond(grabs, [&] { std::memcpy(target.data(), source.data(), frameBytes); });

    const double rootGrabs = perSecond(grabs, [&] { grabber.grab(root, false); });
    const double cursorGrabs = perSecond(grabs, [&] { grabber.grab(root, true); });

    ColourWindow below(kBelow, root);
    showAndSettle(below);
    X11CaptureEngine engine;
    engine.prepareForScreen(0);
    const double engineGrabs = perSecond(grabs, [&] { engine.captureFrameImage(); });
    const double fullScreenExcluded = excludedGrabs(engine, root, grabs);
    const double toolBarExcluded =
        excludedGrabs(engine, QRect(root.center().x() - 300, root.height() - 160, 600, 80), grabs);

    const StreamFigures changing = streamFigures(engine, root, true, 3000);
    const StreamFigures unchanged = streamFigures(engine, root, false, 3000);
    const double streamFloor = 1000.0 / (X11CaptureEngine::kStreamIntervalMs + 1000.0 / rootGrabs);
    const int manyWindows = 80;
    const ManyWindowFigures many = manyWindowFigures(engine, grabber, root, manyWindows, qMax(10, grabs / 4));
    below.hide();
    const double overDesktopExcluded = excludedOverDesktop(engine, root, grabs);

    const int imports = 5;
    const double importGrabs = perSecond(imports, [] {
        QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                                     QStringLiteral("-depth"), QStringLiteral("8"),
                                                     QStringLiteral("rgba:/dev/null")});
    });

    out << qSetFieldWidth(56) << Qt::left << "path" << qSetFieldWidth(0) << "per second\n";
    const auto row = [&out](const char* name, double rate) {
        out << qSetFieldWidth(56) << Qt::left << name << qSetFieldWidth(0)
            << (rate < 0 ? QStringLiteral("WRONG PIXELS") : QString::number(rate, 'f', 1)) << "\n";
    };
    row("memcpy of one frame (bandwidth limit)", copies);
    row("root grab, shared memory", rootGrabs);
    row("root grab with the cursor drawn in", cursorGrabs);
    row("engine prepared grab (captureFrameImage)", engineGrabs);
    row("engine grab, own full-screen window left out", fullScreenExcluded);
    row("engine grab, own 600x80 tool bar left out", toolBarExcluded);
    row("engine grab, own full-screen window left out, desktop", overDesktopExcluded);
    row("import -window root (ImageMagick)", importGrabs);
    out << "\nstream (one grab every " << X11CaptureEngine::kStreamIntervalMs << " ms after the last)\n";
    row("stream frames, screen changing", changing.framesPerSecond);
    row("stream floor: interval + one root grab", streamFloor);
    row("stream frames, unchanged screen", unchanged.framesPerSecond);
    row("stream CPU ms per second, screen changing", changing.cpuMsPerSecond);
    row("stream CPU ms per second, unchanged screen", unchanged.cpuMsPerSecond);
    out << "\n" << manyWindows << " windows on the screen\n";
    row("desktop capture", many.desktop);
    row("800x600 area below our top window", many.areaBelow);
    row("800x600 root read, shared memory (floor)", many.areaFloor);
    return 0;
}

// Starts an Xvfb server with one screen of that size; its display name, empty when it did not start.
QByteArray startXvfb(QProcess& server, const QString& size)
{
    server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                          QStringLiteral("0"), size + QStringLiteral("x24"), QStringLiteral("-nolisten"),
                                          QStringLiteral("tcp"), QStringLiteral("+extension"), QStringLiteral("Composite")});
    while (!server.canReadLine() && server.waitForReadyRead(10000)) {
    }
    const QByteArray number = server.readLine().trimmed();
    return number.isEmpty() ? QByteArray() : ":" + number;
}

// Runs this program with --current-display on a server of each size in turn.
int measureOwnServers(int argc, char* argv[], int grabs)
{
    QCoreApplication app(argc, argv);
    for (const QString& size : {QStringLiteral("1920x1080"), QStringLiteral("3840x2160")}) {
        QProcess server;
        const QByteArray display = startXvfb(server, size);
        if (display.isEmpty()) {
            QTextStream(stderr) << "Xvfb did not start for " << size << "\n";
            return 1;
        }
        QProcess measurement;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
        measurement.setProcessEnvironment(environment);
        measurement.setProcessChannelMode(QProcess::ForwardedChannels);
        measurement.start(QCoreApplication::applicationFilePath(), {kCurrentDisplay, QString::number(grabs)});
        measurement.waitForFinished(-1);
        server.kill();
        server.waitForFinished();
        if (measurement.exitStatus() != QProcess::NormalExit || measurement.exitCode() != 0)
            return 1;
        QTextStream(stdout) << "\n";
    }
    return 0;
}

}

int main(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const bool currentDisplay = arguments.removeAll(kCurrentDisplay) > 0;
    const int grabs = arguments.isEmpty() ? 200 : arguments.first().toInt();
    return currentDisplay ? measureCurrentDisplay(argc, argv, grabs) : measureOwnServers(argc, argv, grabs);
}
