#pragma once

#include "x11/xcbconnection.h"

#include <QDeadlineTimer>
#include <QRegion>

#include <xcb/damage.h>
#include <xcb/xfixes.h>

#include <optional>

// The parts of the screen drawn to since they were last taken, from one damage object on the root:
// all drawing that reaches the screen passes through it, a client's own and the server's (exposures,
// moves, automatic compositing). It keeps a connection of its own that reads nothing else: on one that
// also read the screen with GetImage, Xvfb broke the stream, a report written into the middle of a reply
// (the software cursor is taken off the screen for the read). Used under its owner's lock only.
class XcbRootDamage
{
public:
    // Sets up within the deadline; a server that does not answer in time leaves it unavailable.
    explicit XcbRootDamage(QDeadlineTimer deadline);

    bool isAvailable() const { return m_damage != 0; }

    // Forgets what was drawn so far: a read sent after this returns sees all of it. False when the server
    // did not answer before the deadline.
    bool clear(QDeadlineTimer deadline);
    // What was drawn since the last take or clear, in root pixels, forgotten as it is taken; nothing when
    // unavailable or the server does not answer before the deadline.
    std::optional<QRegion> take(QDeadlineTimer deadline);

private:
    Q_DISABLE_COPY_MOVE(XcbRootDamage)

    void dropEvents();

    XcbConnection m_connection;
    // Both go with the connection.
    xcb_damage_damage_t m_damage = 0;
    xcb_xfixes_region_t m_region = 0;
};
