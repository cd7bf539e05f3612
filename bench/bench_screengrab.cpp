// Full-screen grab rate of the X11 capture path at 1920x1080 and 3840x2160, beside ImageMagick's
// `import -window root` and the memory bandwidth of one frame copy. Each size is measured on an Xvfb
// server of that size that the program starts itself; --current-display measures the X server of
// $DISPLAY instead.
#include "x11/xcbconnection.h"
#include "x11/xcbscreengrabber.h"
#include "x11/x11captureengine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstring>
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

    X11CaptureEngine engine;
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
