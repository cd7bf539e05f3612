#pragma once

#include <QDateTime>
#include <QFile>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <functional>

// How long the real program's GUI thread stood still. At each tick the test hands the program's
// single-instance socket a link of the program's scheme whose action carries the time it was sent; the GUI
// thread logs the action as it runs it, which does nothing, with the time it got to it, and the longest gap
// between the two is the longest stall (the lines that log it earlier, as it arrives, are not as late).
namespace GuiStallProbe {

inline void send(const QString& socketPath)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(200))
        return;
    socket.write(QStringLiteral("kestrelio://stall-probe-%1").arg(QDateTime::currentMSecsSinceEpoch()).toUtf8());
    socket.waitForBytesWritten(200);
    socket.disconnectFromServer();
}

// The longest lateness among the probes the output logs, in milliseconds; -1 when it logs none.
inline qint64 longestStallMs(const QString& output)
{
    static const QRegularExpression line(
        QStringLiteral("\\[(\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d)\\][^\\n]*stall-probe-(\\d+)"));
    constexpr qint64 day = 24 * 3600 * 1000;
    qint64 longest = -1;
    for (auto it = line.globalMatch(output); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const qint64 logged = QTime::fromString(match.captured(1), QStringLiteral("hh:mm:ss.zzz")).msecsSinceStartOfDay();
        const qint64 sent = QDateTime::fromMSecsSinceEpoch(match.captured(2).toLongLong()).time().msecsSinceStartOfDay();
        longest = std::max(longest, ((logged - sent) % day + day) % day);
    }
    return longest;
}

// The stall of one program run through `run` (false when the run failed), and when it is not below `bound`,
// the shorter of it and a second run's: a busy machine stands the GUI thread still now and then by itself,
// while the program's own stalls come back in every run. -1 when a run failed.
inline qint64 shorterStall(const std::function<bool(qint64*)>& run, qint64 bound)
{
    qint64 stall = -1;
    if (!run(&stall))
        return -1;
    if (stall < bound)
        return stall;
    qint64 again = -1;
    return run(&again) ? std::min(stall, again) : -1;
}

}
