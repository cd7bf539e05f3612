// Full-screen grab rate of the X11 capture path, beside ImageMagick's `import -window root` and the
// memory bandwidth of one frame copy. Run it on an X server of the size to measure, for example:
//   KESTRELIO_XVFB_SCREEN=3840x2160x24 cmake/run-under-xvfb.sh build/bench/bench_screengrab
#include "linux/xcbconnection.h"
#include "linux/xcbscreengrabber.h"
#include "macos/macoscaptureengine.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstring>
#include <functional>
#include <vector>

namespace {

double perSecond(int count, const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i)
        work();
    return count * 1000.0 / qMax<qint64>(1, timer.elapsed());
}

}

int main(int argc, char* argv[])
{
    QTemporaryDir configuration;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configuration.path()));
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    const int grabs = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 200;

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

    MacOSCaptureEngine engine;
    engine.prepareForScreen(0);
    const double engineGrabs = perSecond(grabs, [&] { engine.captureFrameImage(); });

    const int imports = 5;
    const double importGrabs = perSecond(imports, [] {
        QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                                     QStringLiteral("-depth"), QStringLiteral("8"),
                                                     QStringLiteral("rgba:/dev/null")});
    });

    out << qSetFieldWidth(44) << Qt::left << "path" << qSetFieldWidth(0) << "per second\n";
    const auto row = [&out](const char* name, double rate) {
        out << qSetFieldWidth(44) << Qt::left << name << qSetFieldWidth(0) << QString::number(rate, 'f', 1) << "\n";
    };
    row("memcpy of one frame (bandwidth limit)", copies);
    row("root grab, shared memory", rootGrabs);
    row("root grab with the cursor drawn in", cursorGrabs);
    row("engine prepared grab (captureFrameImage)", engineGrabs);
    row("import -window root (ImageMagick)", importGrabs);
    return 0;
}
