#pragma once

#include "windowsleavingscreen.h"
#include "x11/xcbeventwatcher.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QSet>
#include <QTimer>

#include <xcb/xcb.h>

#include <memory>

class QWindow;

// On X11 a window has left the screen once the top-level window holding it (the window manager's
// frame, or the window itself where it bypasses the manager) is unmapped or destroyed, as the server
// reports, and, under a compositing manager, once the root was drawn to again where it stood. Without
// one the screen beneath needs no repaint by other clients: the capture engine keeps every top-level
// window redirected, so the server redraws from their pixmaps at the unmap. A server that stays silent
// ends each wait after its timeout.
class X11ScreenLeave : public WindowsLeavingScreen
{
    Q_OBJECT

public:
    static constexpr int kUnmapTimeoutMs = 500;
    static constexpr int kRepaintTimeoutMs = 150;

    // Watches the windows from now on; call before hiding them.
    explicit X11ScreenLeave(const QList<QWindow*>& shown, QObject* parent = nullptr);

    bool await() override;

private:
    struct Watched
    {
        QPointer<QWindow> window;
        xcb_window_t frame = XCB_WINDOW_NONE;
    };

    void watch(const QList<QWindow*>& shown);
    bool selectRootDamage(QDeadlineTimer deadline);
    xcb_window_t topLevelOf(xcb_window_t window, QDeadlineTimer deadline) const;
    void handle(const xcb_generic_event_t* event);
    void evaluate();
    void finish();

    // Only on X11.
    std::unique_ptr<XcbEventWatcher> m_watcher;
    QList<Watched> m_watched;
    QList<xcb_window_t> m_targets;
    QHash<xcb_window_t, QRect> m_frameRects;
    QSet<xcb_window_t> m_gone;
    QRegion m_goneArea;
    bool m_compositing = false;
    bool m_repainted = false;
    bool m_awaiting = false;
    bool m_done = false;
    quint8 m_damageNotify = 0;
    QTimer m_unmapTimeout;
    QTimer m_repaintTimeout;
};
