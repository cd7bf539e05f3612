#pragma once

#include <QByteArray>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QSize>
#include <QStringList>
#include <QThread>
#include <QWindow>

#include "xclient.h"

// Window facts as the X server reports them, through its command-line tools.
namespace X11TestSupport {

// What a tool wrote to its standard output within 10 s, as it wrote it.
inline QByteArray commandBytes(const QString& program, const QStringList& arguments)
{
    QProcess process;
    runXClient(process, program, arguments, 10000);
    return process.readAllStandardOutput();
}

// A tool's standard output, trimmed; empty when it could not run.
inline QString commandOutput(const QString& program, const QStringList& arguments)
{
    return QString::fromUtf8(commandBytes(program, arguments)).trimmed();
}

// The titles of the managed windows now, as the window manager lists them.
inline QStringList windowTitles()
{
    QStringList titles;
    const QString listing = QString::fromLocal8Bit(commandBytes(QStringLiteral("wmctrl"), {QStringLiteral("-l")}));
    for (const QString& line : listing.split(QLatin1Char('\n'))) {
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.size() >= 4)
            titles.append(fields.mid(3).join(QLatin1Char(' ')));
    }
    return titles;
}

// The top-level window a click at the pointer would reach, as xdotool finds it.
inline quint32 windowUnderPointer()
{
    const QString shell = commandOutput(QStringLiteral("xdotool"), {QStringLiteral("getmouselocation"), QStringLiteral("--shell")});
    return QRegularExpression(QStringLiteral("WINDOW=(\\d+)")).match(shell).captured(1).toUInt();
}

inline QString windowIdArgument(const QWindow* window)
{
    return QString::number(window->winId());
}

// One property of the window as xprop prints it ("NAME(TYPE) = value").
inline QString xprop(const QWindow* window, const QString& property)
{
    return commandOutput(QStringLiteral("xprop"), {QStringLiteral("-id"), windowIdArgument(window), property});
}

// The size of one line of xprop's WM_NORMAL_HINTS ("program specified minimum size: 820 by 512", which is
// "minimum" or "maximum"); empty when the hints name none.
inline QSize normalHintsSize(const QString& hints, const QString& which)
{
    const QRegularExpression pattern(QStringLiteral("program specified %1 size: (\\d+) by (\\d+)").arg(which));
    const QRegularExpressionMatch match = pattern.match(hints);
    return match.hasMatch() ? QSize(match.captured(1).toInt(), match.captured(2).toInt()) : QSize();
}

// The theme variant the window tells the window manager ("dark" or "light"); empty before it has told one.
inline QString themeVariant(const QWindow* window)
{
    return xprop(window, QStringLiteral("_GTK_THEME_VARIANT")).section(QLatin1Char('"'), 1, 1);
}

// Position and size as xdotool reports them, in root coordinates; empty when it reports none.
inline QRect serverGeometry(const QWindow* window)
{
    const QString text
        = commandOutput(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), windowIdArgument(window)});
    const QRegularExpressionMatch position = QRegularExpression(QStringLiteral("Position: (-?\\d+),(-?\\d+)")).match(text);
    const QRegularExpressionMatch size = QRegularExpression(QStringLiteral("Geometry: (\\d+)x(\\d+)")).match(text);
    if (!position.hasMatch() || !size.hasMatch())
        return {};
    return QRect(position.captured(1).toInt(), position.captured(2).toInt(), size.captured(1).toInt(),
                 size.captured(2).toInt());
}

inline QRect geometryInXwininfo(const QString& info)
{
    auto number = [&info](const char* label) {
        return QRegularExpression(QStringLiteral("%1:\\s+(-?\\d+)").arg(QLatin1String(label))).match(info).captured(1).toInt();
    };
    return {number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"), number("Height")};
}

// The client area on the root window, as xwininfo reports it, of a window of any client.
inline QRect xwininfoGeometry(quint32 windowId)
{
    return geometryInXwininfo(commandOutput(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(windowId)}));
}

// The same, read in one query with the map state: empty unless the window is viewable then.
inline QRect viewableGeometry(quint32 windowId)
{
    const QString info = commandOutput(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(windowId)});
    return info.contains(QLatin1String("Map State: IsViewable")) ? geometryInXwininfo(info) : QRect();
}

inline QRect xwininfoGeometry(const QWindow* window)
{
    return xwininfoGeometry(quint32(window->winId()));
}

// A window of another client, an xmessage named `name` at 200 x 80 px at the point; true once the window
// manager lists it, within 30 s. The caller ends the process.
inline bool startOtherClient(QProcess& other, const QString& name, const QPoint& at)
{
    other.start(QStringLiteral("xmessage"), {QStringLiteral("-geometry"),
                                             QStringLiteral("200x80+%1+%2").arg(at.x()).arg(at.y()),
                                             QStringLiteral("-name"), name, QStringLiteral("other")});
    if (!other.waitForStarted())
        return false;
    for (int attempt = 0; attempt < 600; ++attempt) {
        if (commandOutput(QStringLiteral("wmctrl"), {QStringLiteral("-l")}).contains(name))
            return true;
        QThread::msleep(50);
    }
    return false;
}

}
