#pragma once

#include "x11/xcbconnection.h"
#include "x11/xcbwindowlist.h"

#include <QDeadlineTimer>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QRect>

#include <atomic>

class QSocketNotifier;

// The root's children as they are stacked, kept current from the server's structure events instead of
// a walk of the tree per grab. It reads them on a connection of its own: on the GUI thread's event
// loop as they arrive, and before every answer after one round trip, so that an answer never misses a
// change the server made before it was asked.
class XcbWindowStack : public QObject
{
    Q_OBJECT

public:
    static constexpr int kSetupTimeoutMs = 2000;

    // Constructed on a thread with an event loop (the GUI thread).
    explicit XcbWindowStack(QObject* parent = nullptr);

    bool isValid() const { return m_valid; }

    // The viewable frames bottom to top, marked as left out when they hold a window this process
    // tagged; empty when the server does not answer before the deadline.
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
    };

    static Entry unknownEntry(xcb_window_t window);
    void readEvents();
    void apply(const xcb_generic_event_t* event);
    void place(xcb_window_t window, const QRect& bounds, xcb_window_t above);
    qsizetype indexOf(xcb_window_t window) const;
    void readDetails(QDeadlineTimer deadline);

    XcbConnection m_connection;
    XcbWindowList m_list;
    QSocketNotifier* m_notifier = nullptr;
    QMutex m_mutex;
    QList<Entry> m_entries; // bottom to top
    std::atomic<bool> m_valid{false};
};
