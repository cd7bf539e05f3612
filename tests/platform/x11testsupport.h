#pragma once

#include "x11/qtx11connection.h"
#include "xdotool.h"

#include <QProcess>
#include <QStringList>
#include <QTest>
#include <QWindow>

#include <cstdlib>
#include <memory>

// What the X11 tests share: a second X client that holds a key grab, key presses through xdotool
// and the server's modifier state.
namespace X11TestSupport {

// Shows the window and activates it through the window manager, as the user switching to it would.
inline bool showAndActivate(QWindow* window)
{
    window->show();
    return QTest::qWaitForWindowExposed(window, 30000)
        && xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window->winId())})
        && QTest::qWaitForWindowActive(window, 30000);
}

// Starts the grabbing client and waits until the server has accepted its grab; null when it was
// refused. The client lets go when the process object is destroyed.
inline std::unique_ptr<QProcess> startGrabbingClient(const QString& modifiers, const QString& keysym)
{
    auto client = std::make_unique<QProcess>();
    client->start(QStringLiteral(X11_GRAB_CLIENT), {modifiers, keysym});
    if (!client->waitForStarted())
        return nullptr;
    while (!client->canReadLine()) {
        if (!client->waitForReadyRead(10000))
            return nullptr;
    }
    if (client->readLine().trimmed() != "grabbed")
        return nullptr;
    return client;
}

// The grabbing client holding Escape without modifiers.
inline std::unique_ptr<QProcess> startEscapeGrabbingClient()
{
    return startGrabbingClient(QStringLiteral("none"), QStringLiteral("Escape"));
}

inline void stopGrabbingClient(std::unique_ptr<QProcess>& client)
{
    if (client == nullptr)
        return;
    client->closeWriteChannel();
    if (!client->waitForFinished(10000))
        client->kill();
    client.reset();
}


inline bool pressKeys(const QString& combination)
{
    return xdotool({QStringLiteral("key"), combination});
}

// The server's current modifier and lock state.
inline quint16 modifierState()
{
    xcb_connection_t* connection = QtX11Connection::connection();
    const xcb_query_pointer_cookie_t cookie = xcb_query_pointer(connection, QtX11Connection::rootWindow());
    xcb_query_pointer_reply_t* reply = xcb_query_pointer_reply(connection, cookie, nullptr);
    if (reply == nullptr)
        return 0;
    const quint16 mask = reply->mask;
    std::free(reply);
    return mask;
}

}
