#pragma once

#include "programrun.h"
#include "x11queries.h"
#include "xdotool.h"

#include <QDeadlineTimer>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTest>

// The real program's editor as a new user reaches it (a PNG opened by a second launch), and the keyboard and
// the pointer that drive it, through the X server.
namespace ShotInEditor {

inline QString activeWindowName()
{
    return X11TestSupport::commandOutput(QStringLiteral("xdotool"),
                                         {QStringLiteral("getactivewindow"), QStringLiteral("getwindowname")});
}

inline quint32 activeWindow()
{
    return X11TestSupport::commandOutput(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}).toUInt();
}

inline bool key(const QString& keys)
{
    return xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60"), keys});
}

inline bool type(const QString& text)
{
    return xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
}

inline bool moveTo(QPoint at)
{
    return xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
}

// A click where the pointer has come to rest, as a user aims: hover effects and panels that move away
// from the pointer have followed it by then.
inline bool click(QPoint at)
{
    const bool moved = moveTo(at);
    QTest::qWait(200);
    return moved && xdotool({QStringLiteral("click"), QStringLiteral("1")});
}

inline bool drag(QPoint from, QPoint to)
{
    bool sent = moveTo(from) && xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    for (int step = 1; step <= 8; ++step) {
        QTest::qWait(20);
        sent = sent && moveTo(from + (to - from) * step / 8);
    }
    return sent && xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
}

// A drag with a drawing tool in force; true once the program has made the annotation, selected it and
// closed its undo step.
inline bool drawAnnotation(ProgramRun& program, QPoint from, QPoint to)
{
    const QString made = QStringLiteral("Event: annotation_created");
    const int before = program.output().count(made);
    return drag(from, to)
        && QTest::qWaitFor([&] { return program.output().count(made) > before; }, ProgramRun::kWindowTimeoutMs);
}

// The window's frame once the window manager has placed and sized it: the same in three readings taken
// 200 ms apart. Empty if it never comes to rest.
inline QRect settledFrame(quint32 window)
{
    const QDeadlineTimer deadline(ProgramRun::kWindowTimeoutMs);
    QRect previous;
    int still = 0;
    while (!deadline.hasExpired()) {
        const QRect frame = X11TestSupport::xwininfoGeometry(window);
        still = frame.isValid() && frame == previous ? still + 1 : 0;
        if (still == 2)
            return frame;
        previous = frame;
        QTest::qWait(200);
    }
    return {};
}

struct OpenedEditor
{
    quint32 window = 0;
    QRect frame;
    // Why the editor did not open, with the program's output; empty once it is open.
    QString failure;
};

// Starts the program on fresh folders, past its first-launch screens, with the save folder in its home,
// and opens `image` from that home as shot.png by a second launch.
inline OpenedEditor openShot(ProgramRun& program, const QImage& image)
{
    const QString home = program.path(QStringLiteral("home"));
    program.seedReturningUser({{QStringLiteral("capture/saveDirectory"), home + QStringLiteral("/Pictures/kestrelio")}});
    const QString png = home + QStringLiteral("/shot.png");
    if (!image.save(png))
        return {0, {}, QStringLiteral("cannot write ") + png};
    program.start();
    if (!program.waitForOutput(QStringLiteral("Splash dismissed, flushing pending window actions")))
        return {0, {}, program.output()};
    ProgramRun second;
    second.environment() = program.environment();
    second.start({png});
    if (!second.waitForExit() || !program.waitForOutput(QStringLiteral("Showing editor for document: \"shot")))
        return {0, {}, second.output() + program.output()};
    if (!QTest::qWaitFor([] { return activeWindowName() == QLatin1String("shot"); }, ProgramRun::kWindowTimeoutMs))
        return {0, {}, QStringLiteral("the editor did not become active; the active window is ") + activeWindowName()};
    const quint32 window = activeWindow();
    const QRect frame = settledFrame(window);
    if (!frame.isValid())
        return {window, {}, QStringLiteral("the editor's window never came to rest")};
    return {window, frame, {}};
}

} // namespace ShotInEditor
