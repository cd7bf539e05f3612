#pragma once

#include "x11/xcbconnection.h"

#include <QObject>

#include <functional>

class QSocketNotifier;

// A private X connection whose events are read on the GUI thread's event loop: the events selected
// on it reach the handler without touching Qt's own connection (event masks are per client, so
// selecting events here never changes what Qt receives).
class XcbEventWatcher : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<void(const xcb_generic_event_t* event)>;

    explicit XcbEventWatcher(Handler handler, QObject* parent = nullptr);

    bool isValid() const { return m_connection.isValid(); }
    XcbConnection* connection() { return &m_connection; }

    // Delivers the events that arrived so far; call after every request that waited for a reply,
    // since xcb may have queued events while it waited.
    void drain();

private:
    XcbConnection m_connection;
    Handler m_handler;
    QSocketNotifier* m_notifier = nullptr;
};
