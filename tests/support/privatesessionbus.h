#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryFile>

// Starts a session bus of the test's own and points this process at it. Call it before anything in the
// process has used the session bus. Returns the bus address, empty when no bus could be started.
// The bus names no service folder: a call to a name no fake has taken fails at once, and never starts
// a service installed on the machine (a real portal, a file manager) that a fake could not displace.
inline QString startPrivateSessionBus(QProcess& daemon)
{
    QTemporaryFile config;
    if (!config.open())
        return {};
    config.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                 " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                 "<busconfig>\n"
                 "  <type>session</type>\n"
                 "  <listen>unix:tmpdir=/tmp</listen>\n"
                 "  <auth>EXTERNAL</auth>\n"
                 "  <policy context=\"default\">\n"
                 "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                 "    <allow eavesdrop=\"true\"/>\n"
                 "    <allow own=\"*\"/>\n"
                 "  </policy>\n"
                 "</busconfig>\n");
    config.close();
    daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + config.fileName(),
                                                 QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    // The daemon has read its configuration once it prints its address.
    if (!daemon.waitForStarted() || !daemon.waitForReadyRead(10000))
        return {};
    const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
    return address;
}
