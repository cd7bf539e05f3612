/*
 * Emits left() once when windows being hidden are really gone from the X server's screen, or when
 * a wait times out. The constructor records the frame around each window and starts listening; the
 * caller then hides windows and calls await(), which takes those no longer visible as targets.
 * Incoming events update the set of gone frames and the repaint flag, and evaluate() checks them
 * against the targets.
 */
#include "x11/x11screenleave.h"

#include "x11/x11windowhelpers.h"
#include "x11/x11windowhints.h"
#include "x11/xcbwait.h"

#include <QWindow>

#include <xcb/damage.h>

#include <algorithm>

X11ScreenLeave::X11ScreenLeave(const QList<QWindow*>& shown, QObject* parent)
    : WindowsLeavingScreen(parent)
{
    m_unmapTimeout.setSingleShot(true);
    m_unmapTimeout.setInterval(kUnmapTimeoutMs);
    m_repaintTimeout.setSingleShot(true);
    m_repaintTimeout.setInterval(kRepaintTimeoutMs);
    connect(&m_unmapTimeout, &QTimer::timeout, this, &X11ScreenLeave::finish);
    connect(&m_repaintTimeout, &QTimer::timeout, this, &X11ScreenLeave::finish);
    // Each window gets an entry even without a connection or a frame: watch() relies on m_watched
    // having the same indexes as shown, and await() must still notice that such a window was
    // hidden.
    for (QWindow* window : shown)
        m_watched.append({window, XCB_WINDOW_NONE});
    if (X11WindowHints::connection() == nullptr)
        return;
    m_watcher = std::make_unique<XcbEventWatcher>([this](const xcb_generic_event_t* event) { handle(event); });
    // Without a watcher no frame is recorded and m_compositing stays false, so await() ends at its
    // first queued evaluate().
    if (m_watcher->isValid())
        watch(shown);
    else
        m_watcher.reset();
}

// Events are selected before the frames are looked up, so no unmap after the lookup goes unseen.
void X11ScreenLeave::watch(const QList<QWindow*>& shown)
{
    xcb_connection_t* c = m_watcher->connection()->get();
    // One deadline covers all the queries below, so a silent server costs about 500 ms in total,
    // not per window.
    const QDeadlineTimer deadline(kUnmapTimeoutMs);
    // On the root this mask reports only its direct children, which is why frames are tracked and
    // not the windows inside them.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, m_watcher->connection()->root(), XCB_CW_EVENT_MASK, &mask);
    m_compositing = X11WindowHelpers::isCompositingActive() && selectRootDamage(deadline);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const xcb_window_t native = X11WindowHints::nativeWindow(shown.at(i));
        const xcb_window_t frame = native == XCB_WINDOW_NONE ? native : topLevelOf(native, deadline);
        if (frame == XCB_WINDOW_NONE)
            continue;
        const auto attributes = XcbWait::reply<xcb_get_window_attributes_reply_t>(
            c, xcb_get_window_attributes(c, frame), deadline);
        const auto geometry = XcbWait::reply<xcb_get_geometry_reply_t>(c, xcb_get_geometry(c, frame), deadline);
        // A frame that is already unmapped will send no unmap report; leaving its entry at
        // XCB_WINDOW_NONE keeps await() from waiting for one.
        if (!attributes || !geometry || attributes->map_state == XCB_MAP_STATE_UNMAPPED)
            continue;
        // X geometry leaves the border out of the size: a width of 800 with a border of 2 covers
        // 804 pixels.
        const int border = 2 * geometry->border_width;
        m_frameRects.insert(frame, QRect(geometry->x, geometry->y, geometry->width + border, geometry->height + border));
        m_watched[i].frame = frame;
    }
    m_watcher->drain();
}

bool X11ScreenLeave::selectRootDamage(QDeadlineTimer deadline)
{
    xcb_connection_t* c = m_watcher->connection()->get();
    const xcb_query_extension_reply_t* damage = XcbWait::extension(c, &xcb_damage_id, deadline);
    if (damage == nullptr
        || !XcbWait::reply<xcb_damage_query_version_reply_t>(
            c, xcb_damage_query_version(c, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION), deadline))
        return false;
    // The server assigns extension event codes at run time. Zero, the initial value, means that no
    // damage is being reported.
    m_damageNotify = damage->first_event + XCB_DAMAGE_NOTIFY;
    // Raw rectangles report each drawing, even over an area already damaged, so nothing has to be
    // subtracted between reports.
    xcb_damage_create(c, xcb_generate_id(c), m_watcher->connection()->root(), XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    return true;
}

xcb_window_t X11ScreenLeave::topLevelOf(xcb_window_t window, QDeadlineTimer deadline) const
{
    xcb_connection_t* c = m_watcher->connection()->get();
    // For a client inside a frame, the first query yields the frame as parent; the second finds
    // the root above it and returns the frame. A failed query yields XCB_WINDOW_NONE.
    for (xcb_window_t current = window;;) {
        const auto tree = XcbWait::reply<xcb_query_tree_reply_t>(c, xcb_query_tree(c, current), deadline);
        if (!tree)
            return XCB_WINDOW_NONE;
        if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE)
            return current;
        current = tree->parent;
    }
}

bool X11ScreenLeave::await()
{
    bool someLeft = false;
    for (const Watched& watched : std::as_const(m_watched)) {
        // A window deleted since the constructor ran has a null pointer here and counts as having
        // left.
        if (watched.window && watched.window->isVisible())
            continue;
        someLeft = true;
        if (watched.frame != XCB_WINDOW_NONE)
            m_targets.append(watched.frame);
    }
    if (!someLeft)
        return false;
    if (m_watcher) {
        // Qt's unmaps reach the server before this round trip, whose answer follows their reports.
        X11WindowHints::syncWithQt();
        xcb_connection_t* c = m_watcher->connection()->get();
        XcbWait::reply<xcb_get_input_focus_reply_t>(c, xcb_get_input_focus(c), QDeadlineTimer(kUnmapTimeoutMs));
        m_watcher->drain();
    }
    // Set only after the drain, and the first evaluation is queued, so left() is not emitted from
    // inside await() even when every target is already gone.
    m_awaiting = true;
    m_unmapTimeout.start();
    QMetaObject::invokeMethod(this, &X11ScreenLeave::evaluate, Qt::QueuedConnection);
    return true;
}

void X11ScreenLeave::handle(const xcb_generic_event_t* event)
{
    // The top bit only marks events sent by another client, so it is masked off before comparing.
    const quint8 type = event->response_type & 0x7f;
    if (type == XCB_UNMAP_NOTIFY || type == XCB_DESTROY_NOTIFY) {
        // Both reports start with the event and window fields.
        const auto* unmap = reinterpret_cast<const xcb_unmap_notify_event_t*>(event);
        if (m_frameRects.contains(unmap->window) && !m_gone.contains(unmap->window)) {
            m_gone.insert(unmap->window);
            m_goneArea += m_frameRects.value(unmap->window);
            // Drawing seen before this unmap cannot have repainted what this frame covered, so a
            // new repaint is needed.
            m_repainted = false;
        }
    } else if (type == XCB_MAP_NOTIFY) {
        m_gone.remove(reinterpret_cast<const xcb_map_notify_event_t*>(event)->window);
    } else if (m_damageNotify != 0 && type == m_damageNotify) {
        const auto* damage = reinterpret_cast<const xcb_damage_notify_event_t*>(event);
        const QRect area(damage->area.x, damage->area.y, damage->area.width, damage->area.height);
        // m_goneArea is empty until the first unmap, so earlier damage does not count.
        m_repainted = m_repainted || m_goneArea.intersects(area);
    } else {
        return;
    }
    if (m_awaiting)
        evaluate();
}

void X11ScreenLeave::evaluate()
{
    if (m_done)
        return;
    // True for an empty target list too, so hidden windows without a known frame wait for no
    // unmap.
    const bool unmapped = std::all_of(m_targets.cbegin(), m_targets.cend(),
                                      [this](xcb_window_t frame) { return m_gone.contains(frame); });
    if (!unmapped)
        return;
    m_unmapTimeout.stop();
    if (!m_compositing || m_repainted) {
        // Not restarted while running, or a stream of unrelated events would keep pushing the
        // timeout back.
        finish();
    } else if (!m_repaintTimeout.isActive()) {
        m_repaintTimeout.start();
    }
}

void X11ScreenLeave::finish()
{
    if (m_done)
        return;
    // Set before the signal, so a late event, timer or queued evaluate() cannot emit it again.
    m_done = true;
    m_unmapTimeout.stop();
    m_repaintTimeout.stop();
    emit left();
}
