#pragma once

#include "x11/xcbconnection.h"
#include "x11/xcbwindowlist.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QRect>

#include <atomic>

class QSocketNotifier;

// The root's children as they are stacked, kept current from the server's structure events instead of
// a walk of the tree per grab. It reads them on a connection of its own: on the GUI thread's event
// loop as they arrive, and before every answer after one round trip, so that an answer never misses a
// change the server made before it was asked. Each frame's kind (desktop or dock) is read from the
// window inside it that carries WM_STATE, and read again when a window is reparented into the frame or a
// window in it changes WM_STATE or its type.
class XcbWindowStack : public QObject
{
    Q_OBJECT

public:
    static constexpr int kSetupTimeoutMs = 2000;

    // Constructed on a thread with an event loop (the GUI thread).
    explicit XcbWindowStack(QObject* parent = nullptr);

    bool isValid() const { return m_valid; }

    // The viewable frames bottom to top, marked as left out when they hold a window this process
    // tagged and with their kind; empty when the server does not answer before the deadline.
    QList<XcbStackedFrame> framesBottomToTop(QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));

private:
    struct Entry
    {
        xcb_window_t window = XCB_WINDOW_NONE;
        QRect bounds;
        bool mapped = false;
        bool known = false;      // class and depth read
        bool inputOnly = false;
        bool opaque = true;
        bool kindKnown = false; // client and type read
        bool desktopOrDock = false;
    };

    static Entry unknownEntry(xcb_window_t window);
    void readEvents();
    void apply(const xcb_generic_event_t* event);
    void place(xcb_window_t window, const QRect& bounds, xcb_window_t above);
    qsizetype indexOf(xcb_window_t window) const;
    void readDetails(QDeadlineTimer deadline);
    void readKinds(QDeadlineTimer deadline);
    xcb_window_t watchedClientOf(xcb_window_t frame, QDeadlineTimer deadline);
    void kindChangedUnder(xcb_window_t window);

    XcbConnection m_connection;
    XcbWindowList m_list;
    QSocketNotifier* m_notifier = nullptr;
    QMutex m_mutex;
    QList<Entry> m_entries; // bottom to top
    QHash<xcb_window_t, xcb_window_t> m_watchedFrames; // windows watched for property changes -> their frame
    QList<xcb_window_t> m_reparentedInto;              // parents whose frame's kind is read again
    xcb_atom_t m_wmState = XCB_ATOM_NONE;
    xcb_atom_t m_windowType = XCB_ATOM_NONE;
    std::atomic<bool> m_valid{false};
};
