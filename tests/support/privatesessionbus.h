#pragma once

#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>

// The arguments that start dbus-daemon as a private session bus on the tests' own configuration, which
// names no service folder: nothing on the machine is started by the bus.
inline QStringList privateSessionBusArguments()
{
    return {QStringLiteral("--config-file=" PRIVATE_SESSION_BUS_CONFIG), QStringLiteral("--nofork")};
}

// Starts a session bus of the test's own and points this process at it. Call it before anything in the
// process has used the session bus. Returns the bus address, empty when no bus could be started. Its socket
// lies in the test's temporary folder, which goes with the test, not in the shared /tmp.
inline QString startPrivateSessionBus(QProcess& daemon)
{
    daemon.start(QStringLiteral("dbus-daemon"), privateSessionBusArguments()
                                                    << QStringLiteral("--address=unix:tmpdir=") + QDir::tempPath()
                                                    << QStringLiteral("--print-address=1"));
    if (!daemon.waitForStarted() || !daemon.waitForReadyRead(10000))
        return {};
    const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
    return address;
}
