#pragma once

// What the benchmarks that drive the real program by its screen share: a wait on the event loop, the
// root's pixels as a user sees them, and a process started until lines appear in its output.
#include "x11/xcbconnection.h"
#include "x11/xcbscreengrabber.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <functional>

inline void pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// What a user sees: the root's pixels, read through the program's own shared-memory grab.
class ScreenWatch
{
public:
    ScreenWatch()
        : m_grabber(&m_connection)
    {
    }

    bool isValid() const { return m_connection.isValid(); }

    // Paints the desktop in one colour, so that any window shown over it changes pixels.
    void paintDesktop(uint32_t pixel)
    {
        xcb_change_window_attributes(m_connection.get(), m_connection.root(), XCB_CW_BACK_PIXEL, &pixel);
        xcb_clear_area(m_connection.get(), 0, m_connection.root(), 0, 0, 0, 0);
        sync();
    }

    QImage screen() { return m_grabber.grab(m_grabber.rootGeometry(), false); }

    // Waits until the screen differs from `before` (or, with `differs` false, shows it again).
    bool waitFor(const QImage& before, bool differs, int timeoutMs = 15000)
    {
        return waitUntil([&](const QImage& now) { return (now != before) == differs; }, timeoutMs);
    }
    // Waits until the screen satisfies the test.
    bool waitUntil(const std::function<bool(const QImage&)>& shows, int timeoutMs = 15000)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs) {
            if (shows(screen()))
                return true;
        }
        return false;
    }

private:
    void sync()
    {
        std::free(xcb_get_input_focus_reply(m_connection.get(), xcb_get_input_focus(m_connection.get()), nullptr));
    }

    XcbConnection m_connection;
    XcbScreenGrabber m_grabber;
};

// A process whose merged output is collected until a line appears.
inline bool startAndWaitFor(QProcess& process, const QString& program, const QStringList& arguments,
                     const QProcessEnvironment& environment, const QStringList& lines)
{
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    QByteArray output;
    QElapsedTimer clock;
    clock.start();
    const auto seenAll = [&] {
        return std::all_of(lines.cbegin(), lines.cend(), [&](const QString& line) { return output.contains(line.toUtf8()); });
    };
    while (!seenAll() && clock.elapsed() < 30000 && process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(50);
        output += process.readAll();
    }
    if (!seenAll())
        QTextStream(stderr) << QFileInfo(program).fileName() << " did not get ready:\n" << output.right(3000) << "\n";
    return seenAll();
}

// The program started with its splash gone and its preview folder made: the state a user leaves it in.
inline bool startProgramToIdle(QProcess& process, const QString& program, const QProcessEnvironment& environment)
{
    return startAndWaitFor(process, program, {}, environment,
                           {QStringLiteral("Splash dismissed, flushing pending window actions"),
                            QStringLiteral("Created PreviewFolder window instance")});
}
