#pragma once

#include "x11/xcbconnection.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QMutex>

#include <xcb/damage.h>

// Tells whether the screen may have changed since it was last read, from the server's damage reports:
// the root's and every top-level window's, so that drawing hidden under windows a grab leaves out
// counts too, and from every map, unmap, move, restack and wallpaper change. It watches on a connection
// of its own between start() and stop() only.
class XcbScreenDamage
{
public:
    static constexpr int kSetupTimeoutMs = 2000;

    XcbScreenDamage();

    bool isAvailable() const { return m_extension != nullptr; }

    // Begins watching; the first look after it reports a change, and so does every look when the
    // windows could not be listed before the deadline.
    void start(QDeadlineTimer deadline);
    void stop();
    // True when anything changed since the last look that returned true, also when the damage
    // extension is missing, nothing is watched or the server does not answer before the deadline. The
    // reports taken are cleared before it returns, so a read that follows sees at least those changes.
    bool takeChanges(QDeadlineTimer deadline);

private:
    Q_DISABLE_COPY_MOVE(XcbScreenDamage)

    void watch(xcb_window_t window);
    void forget(xcb_window_t window);
    void apply(const xcb_generic_event_t* event);
    bool roundTrip(QDeadlineTimer deadline);

    XcbConnection m_connection;
    const xcb_query_extension_reply_t* m_extension = nullptr;
    xcb_atom_t m_wallpaperAtom = XCB_ATOM_NONE;
    QMutex m_mutex;
    QHash<xcb_window_t, xcb_damage_damage_t> m_damages;
    bool m_watching = false;
    bool m_complete = false; // every top-level window watched
    bool m_changed = true;
};
