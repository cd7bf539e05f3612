// Started by the relaunch test under an awkward path: writes a line to the marker file named in
// KESTRELIO_RELAUNCH_MARKER and, on its first run only, asks the window manager to restart the program.
// A later run notes whether the process of the first run was still there when it started.
#include "windowmanager.h"

#include <QFile>
#include <QGuiApplication>
#include <QTimer>

#include <signal.h>

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    QFile marker(qEnvironmentVariable("KESTRELIO_RELAUNCH_MARKER"));
    const QByteArray earlierRun = marker.open(QIODevice::ReadOnly | QIODevice::Text) ? marker.readLine().trimmed() : QByteArray();
    marker.close();
    if (!marker.open(QIODevice::Append | QIODevice::Text))
        return 2;
    if (!earlierRun.isEmpty()) {
        const bool earlierRunThere = ::kill(pid_t(earlierRun.toLongLong()), 0) == 0;
        marker.write(earlierRunThere ? "started while the first run was there\n" : "started after the first run\n");
        return 0;
    }
    marker.write(QByteArray::number(QCoreApplication::applicationPid()) + '\n');
    marker.close();

    WindowManager manager;
    app.installEventFilter(&manager);
    QTimer::singleShot(0, &manager, &WindowManager::restartApplication);
    return app.exec();
}
