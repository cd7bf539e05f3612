// Full-screen grab rate of the X11 capture path at 1920x1080 and 3840x2160, beside ImageMagick's
// `import -window root` and the memory bandwidth of one frame copy. The engine is also measured the way
// a live capture uses it: with a full-screen window of our own and with a tool bar of ours left out,
// every grab checked against the pixels below them, the last four grabs held as a consumer would. Each size is measured on an Xvfb
// server of that size that the program starts itself; --current-display measures the X server of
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

#include <cstring>
#include <deque>
#include <functional>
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
    row("import -window root (ImageMagick)", importGrabs);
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
