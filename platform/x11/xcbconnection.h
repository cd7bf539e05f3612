#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QHash>
#include <QMutex>
#include <QString>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

// xcb replies are malloc'ed and freed by the caller.
struct XcbFree
{
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using XcbReply = std::unique_ptr<T, XcbFree>;

// A private connection to the X server of $DISPLAY, usable from any thread: xcb serialises requests
// itself, and the atom cache has its own lock. Capture code owns one so that it never shares Qt's
// connection with the GUI thread.
class XcbConnection
{
public:
    XcbConnection();
    ~XcbConnection();

    bool isValid() const { return m_connection != nullptr; }
    xcb_connection_t* get() const { return m_connection; }
    xcb_window_t root() const { return m_screen ? m_screen->root : xcb_window_t(XCB_WINDOW_NONE); }
    const xcb_screen_t* screen() const { return m_screen; }
    int screenNumber() const { return m_screenNumber; }

    // Each waits for the server until the deadline at most; a lookup that runs out of time gives
    // XCB_ATOM_NONE or an empty value.
    xcb_atom_t atom(const char* name, QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));
    // The raw bytes of a window property, empty when it is missing or of another type.
    QByteArray property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                        QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));
    QString textProperty(xcb_window_t window, const char* name, QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));

private:
    Q_DISABLE_COPY_MOVE(XcbConnection)

    xcb_connection_t* m_connection = nullptr;
    const xcb_screen_t* m_screen = nullptr;
    int m_screenNumber = 0;
    QMutex m_atomMutex;
    QHash<QByteArray, xcb_atom_t> m_atoms;
};
