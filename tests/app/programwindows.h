#pragma once

#include "programrun.h"
#include "x11queries.h"

#include <QElapsedTimer>
#include <QRect>
#include <QRegularExpression>
#include <QTest>

// The real program's windows as the X server shows them, found by their exact names.
namespace ProgramWindows {

// The geometry of the first mapped window of that exact name, or an empty rectangle.
inline QRect visibleWindowNamed(const QString& name)
{
    using X11TestSupport::commandOutput;
    const QString id = commandOutput(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                               QStringLiteral("--name"), QLatin1Char('^') + name + QLatin1Char('$')})
                           .section(QLatin1Char('\n'), 0, 0)
                           .trimmed();
    if (id.isEmpty())
        return {};
    const QString shell = commandOutput(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id});
    const auto value = [&shell](const char* key) {
        const QRegularExpression pattern(QStringLiteral("^%1=(-?\\d+)$").arg(QLatin1String(key)),
                                         QRegularExpression::MultilineOption);
        return pattern.match(shell).captured(1).toInt();
    };
    return QRect(value("X"), value("Y"), value("WIDTH"), value("HEIGHT"));
}

// The geometry of that window once it has stood still for a moment, or an empty rectangle after 30 s.
inline QRect settledWindowNamed(const QString& name)
{
    QElapsedTimer clock;
    clock.start();
    QRect last;
    while (clock.elapsed() < ProgramRun::kWindowTimeoutMs) {
        const QRect now = visibleWindowNamed(name);
        if (!now.isEmpty() && now == last)
            return now;
        last = now;
        QTest::qWait(300);
    }
    return {};
}

}
