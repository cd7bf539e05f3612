#pragma once

// What the benchmarks that run the program's composition root in a process of their own share: waiting
// on the event loop and for the splash, the root's context objects, the compositing manager's selection
// and the machine's load. The application is set up as the shell sets itself up, through
// ShellMain::setUpApplication().
#include "applicationroot.h"
#include "windowmanager.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QTextStream>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <functional>

namespace ShellBench {

constexpr int kTimeoutMs = 30000;

inline void pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

inline bool waitFor(const std::function<bool()>& condition, int timeoutMs = kTimeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

template <typename T>
T* contextObject(QQmlApplicationEngine* engine, const char* name)
{
    return qobject_cast<T*>(engine->rootContext()->contextProperty(QLatin1String(name)).value<QObject*>());
}

// Once the root's start-up splash has gone; false, with a line on stderr, when it never does.
inline bool waitForSplashDismissed(ApplicationRoot& root)
{
    bool splashDone = false;
    root.windowManager()->runAfterStartupSplash([&splashDone] { splashDone = true; });
    if (waitFor([&splashDone] { return splashDone; }))
        return true;
    QTextStream(stderr) << "the splash was not dismissed\n";
    return false;
}

// Whether a compositing manager holds the selection of screen 0.
inline bool ownsCompositingSelection(xcb_connection_t* connection)
{
    const char* name = "_NET_WM_CM_S0";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    if (atom == nullptr)
        return false;
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
    const bool owned = owner != nullptr && owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    std::free(atom);
    return owned;
}

inline QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2)
                                          : QStringLiteral("?");
}

} // namespace ShellBench
