/*
 * Sends keys and pointer actions to whichever window the X server has active or under the pointer,
 * and reads that active window's name and frame. Every call runs xdotool as its own process, and
 * positions are root pixels, so points inside a window are found from its geometry first.
 */
#pragma once

#include "x11queries.h"
#include "xdotool.h"

#include <QMap>
#include <QPoint>
#include <QRect>
#include <QStringList>
#include <QTest>

// A user's keys and pointer on the real program's windows, through xdotool on the test's X server.
namespace EditorInput {

// The first command leaves the window it found for the second to use; trimming drops the line end.
inline QString activeWindowName()
{
    return X11TestSupport::commandOutput(QStringLiteral("xdotool"),
                                         {QStringLiteral("getactivewindow"), QStringLiteral("getwindowname")})
        .trimmed();
}

// The active window's frame in root pixels.
inline QRect activeWindowGeometry()
{
    const QString shell = X11TestSupport::commandOutput(QStringLiteral("xdotool"),
                                                        {QStringLiteral("getactivewindow"),
                                                         QStringLiteral("getwindowgeometry"), QStringLiteral("--shell")});
    // Lines of the form X=10 are kept and others skipped. A missing key reads as 0, so output
    // without these keys gives an empty rectangle at 0,0.
    QMap<QString, int> values;
    for (const QString& line : shell.split(QLatin1Char('\n'))) {
        const QStringList pair = line.split(QLatin1Char('='));
        if (pair.size() == 2)
            values.insert(pair.at(0), pair.at(1).toInt());
    }
    return QRect(values.value(QStringLiteral("X")), values.value(QStringLiteral("Y")),
                 values.value(QStringLiteral("WIDTH")), values.value(QStringLiteral("HEIGHT")));
}

inline bool key(const QString& keys)
{
    return xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60"), keys});
}

inline bool type(const QString& text)
{
    return xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
}

inline bool drag(const QPoint& from, const QPoint& to)
{
    const auto move = [](const QPoint& at) {
        return xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
    };
    bool sent = move(from) && xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    // Moves in eight steps so that the program sees a path and not one jump. Multiplying before
    // dividing keeps the fraction: from 0,0 to 80,40, step 1 is at 10,5 and step 8 exactly at the
    // end.
    for (int step = 1; step <= 8; ++step) {
        QTest::qWait(20);
        sent = sent && move(from + (to - from) * step / 8);
    }
    return sent && xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
}

inline bool click(const QPoint& at)
{
    return xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                    QStringLiteral("click"), QStringLiteral("1")});
}

} // namespace EditorInput
