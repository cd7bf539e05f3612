#pragma once

#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QStringList>
#include <QWindow>

// Window geometry as the X server reports it, through xwininfo.
namespace X11TestSupport {

// A tool's standard output, trimmed; what it printed within 10 s.
inline QString commandOutput(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The client area on the root window, as xwininfo reports it.
inline QRect xwininfoGeometry(QWindow* window)
{
    const QString info = commandOutput(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window->winId())});
    auto number = [&info](const char* label) {
        return QRegularExpression(QStringLiteral("%1:\\s+(-?\\d+)").arg(QLatin1String(label))).match(info).captured(1).toInt();
    };
    return {number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"), number("Height")};
}

}
