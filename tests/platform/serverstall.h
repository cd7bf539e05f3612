#pragma once

#include "x11/xcbconnection.h"

#include <QSemaphore>
#include <QThread>

#include <cstdlib>
#include <memory>

// Another X client holding the server grab: the server answers no other client until it lets go, on
// release() or at the end of its life, and after maxMs at the latest, so that a wait without limit
// cannot hang a test.
class ServerStall
{
public:
    explicit ServerStall(int maxMs = 8000)
        : m_thread(QThread::create([this, maxMs] { hold(maxMs); }))
    {
        m_thread->start();
        m_grabbed.acquire();
    }

    ~ServerStall()
    {
        release();
        m_thread->wait();
    }

    void release() { m_release.release(); }

private:
    void hold(int maxMs)
    {
        XcbConnection connection;
        xcb_connection_t* c = connection.get();
        xcb_grab_server(c);
        roundTrip(c);
        m_grabbed.release();
        m_release.tryAcquire(1, maxMs);
        xcb_ungrab_server(c);
        roundTrip(c);
    }

    static void roundTrip(xcb_connection_t* c) { std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); }

    QSemaphore m_grabbed;
    QSemaphore m_release;
    std::unique_ptr<QThread> m_thread;
};
