#pragma once

#include <QProcess>
#include <QString>

// Starts a session bus of the test's own and points this process at it. Call it before anything in the
// process has used the session bus. Returns the bus address, empty when no bus could be started.
inline QString startPrivateSessionBus(QProcess& daemon)
{
    daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                 QStringLiteral("--print-address=1")});
    if (!daemon.waitForStarted() || !daemon.waitForReadyRead(10000))
        return {};
    const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
    return address;
}
