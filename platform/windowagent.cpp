/*
 * Filters the events of one window and decides whether a mouse event belongs to the window's frame
 * or to its content. setup() picks the window and installs the filter; from then on presses go
 * through handlePress() and moves through handleMove(), both hit-testing in scene coordinates.
 * Returning true from the filter keeps an event from Qt Quick. The hand-move flag and the saved
 * cursor carry state from one event to the next.
 */
#include "windowagent.h"

#include "x11/x11windowhints.h"

#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

const QString kDarkMode = QStringLiteral("dark-mode");

Qt::CursorShape resizeCursorShape(Qt::Edges edges)
{
    if (edges == (Qt::TopEdge | Qt::LeftEdge) || edges == (Qt::BottomEdge | Qt::RightEdge))
        return Qt::SizeFDiagCursor;
    if (edges == (Qt::TopEdge | Qt::RightEdge) || edges == (Qt::BottomEdge | Qt::LeftEdge))
        return Qt::SizeBDiagCursor;
    if (edges & (Qt::LeftEdge | Qt::RightEdge))
        return Qt::SizeHorCursor;
    return Qt::SizeVerCursor;
}

bool contains(const QQuickItem* item, const QQuickWindow* window, const QPointF& scenePosition)
{
    // An item in another window has a different scene, so its coordinates would not match this
    // position; a destroyed item arrives here as null.
    return item != nullptr && item->window() == window && item->isVisible()
           && item->contains(item->mapFromScene(scenePosition));
}

}

WindowAgent::WindowAgent(QObject* parent)
    : QObject(parent)
{
}

WindowAgent::~WindowAgent()
{
    if (m_window)
        m_window->removeEventFilter(this);
}

bool WindowAgent::setup(QQuickWindow* window)
{
    if (window == nullptr)
        return false;
    // The agent serves one window: a repeat with the same one succeeds, another is refused as long
    // as the first exists.
    if (m_window)
        return m_window == window;
    m_window = window;
    if (!window->flags().testFlag(Qt::FramelessWindowHint))
        window->setFlags(window->flags() | Qt::FramelessWindowHint);
    window->installEventFilter(this);
    // Sends an attribute that was set before there was a window.
    applyWindowAttributes();
    return true;
}

void WindowAgent::setTitleBar(QQuickItem* item)
{
    m_titleBar = item;
}

QQuickItem* WindowAgent::systemButton(SystemButton button) const
{
    return m_systemButtons.value(button);
}

void WindowAgent::setSystemButton(SystemButton button, QQuickItem* item)
{
    if (button == Unknown)
        return;
    m_systemButtons.insert(button, item);
    if (item != nullptr)
        setHitTestVisible(item, true);
}

bool WindowAgent::isHitTestVisible(QQuickItem* item) const
{
    return item != nullptr && m_hitTestVisible.contains(item);
}

void WindowAgent::setHitTestVisible(QQuickItem* item, bool visible)
{
    if (item == nullptr)
        return;
    // Destroyed items have turned into null pointers and are swept out here; removing the item
    // itself keeps it from being listed twice.
    m_hitTestVisible.removeAll(nullptr);
    m_hitTestVisible.removeAll(item);
    if (visible)
        m_hitTestVisible.append(item);
}

QVariant WindowAgent::windowAttribute(const QString& key) const
{
    return m_attributes.value(key);
}

bool WindowAgent::setWindowAttribute(const QString& key, const QVariant& value)
{
    if (key != kDarkMode)
        return false;
    m_attributes.insert(key, value.toBool());
    applyWindowAttributes();
    return true;
}

void WindowAgent::applyWindowAttributes()
{
    if (!m_window || !m_attributes.contains(kDarkMode))
        return;
    const xcb_window_t native = X11WindowHints::nativeWindow(m_window);
    X11WindowHints::setUtf8String(native, "_GTK_THEME_VARIANT",
                                  m_attributes.value(kDarkMode).toBool() ? QByteArrayLiteral("dark")
                                                                         : QByteArrayLiteral("light"));
}

bool WindowAgent::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        return handlePress(static_cast<QMouseEvent*>(event));
    case QEvent::MouseMove:
        return handleMove(static_cast<QMouseEvent*>(event));
    case QEvent::Leave:
        restoreCursor();
        return false;
    case QEvent::MouseButtonRelease:
        if (m_movingByHand && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            m_movingByHand = false;
            // The press was kept from Qt Quick, so its release is too.
            return true;
        }
        return false;
    default:
        return false;
    }
}

bool WindowAgent::handlePress(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return false;
    const QPointF position = event->scenePosition();
    // The order matters: a registered item wins over the resize border, and the border over the
    // title bar, so a button in a corner stays clickable up to the edge.
    if (isOnHitTestVisibleItem(position))
        return false;
    const Qt::Edges edges = resizeEdges(position);
    if (edges != Qt::Edges())
        return m_window->startSystemResize(edges);
    if (!isInTitleBar(position))
        return false;
    if (!m_window->startSystemMove()) {
        m_movingByHand = true;
        // With the pointer at (500, 300) and the window at (400, 280) the offset is (100, 20); a
        // move to (510, 305) then puts the window at (410, 285).
        m_grabOffset = event->globalPosition().toPoint() - m_window->position();
    }
    return true;
}

bool WindowAgent::handleMove(QMouseEvent* event)
{
    if (!m_movingByHand)
        return event->buttons() == Qt::NoButton && showResizeCursor(event->scenePosition());
    // The release may have gone elsewhere; a move without the button held ends the drag instead of
    // dragging on.
    if (!event->buttons().testFlag(Qt::LeftButton)) {
        m_movingByHand = false;
        return false;
    }
    m_window->setPosition(event->globalPosition().toPoint() - m_grabOffset);
    return true;
}

// Qt Quick sets the window's cursor only when the item under the pointer changes, so the agent hides the
// moves at a border from it and puts its cursor back when the pointer leaves the border.
bool WindowAgent::showResizeCursor(const QPointF& position)
{
    const Qt::Edges edges = isOnHitTestVisibleItem(position) ? Qt::Edges() : resizeEdges(position);
    if (edges == Qt::Edges()) {
        restoreCursor();
        return false;
    }
    // Saved only on entering the border: on later moves the window's cursor is already the resize
    // cursor, and saving that would lose the item's.
    if (!m_resizeCursorShown) {
        m_itemCursor = m_window->cursor();
        m_resizeCursorShown = true;
    }
    m_window->setCursor(resizeCursorShape(edges));
    return true;
}

void WindowAgent::restoreCursor()
{
    if (!m_resizeCursorShown)
        return;
    m_resizeCursorShown = false;
    m_window->setCursor(m_itemCursor);
}

Qt::Edges WindowAgent::resizeEdges(const QPointF& position) const
{
    const Qt::WindowStates states = m_window->windowStates();
    if (states & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return {};
    // Equal limits mean a fixed size.
    if (m_window->minimumSize() == m_window->maximumSize())
        return {};
    Qt::Edges edges;
    // In a window 800 wide, x below 6 is the left edge and x from 794 the right; both axes
    // together give a corner, so (3, 3) is left and top.
    if (position.x() < kResizeBorder)
        edges |= Qt::LeftEdge;
    else if (position.x() >= m_window->width() - kResizeBorder)
        edges |= Qt::RightEdge;
    if (position.y() < kResizeBorder)
        edges |= Qt::TopEdge;
    else if (position.y() >= m_window->height() - kResizeBorder)
        edges |= Qt::BottomEdge;
    return edges;
}

bool WindowAgent::isInTitleBar(const QPointF& position) const
{
    return contains(m_titleBar, m_window, position);
}

bool WindowAgent::isOnHitTestVisibleItem(const QPointF& position) const
{
    for (const QPointer<QQuickItem>& item : m_hitTestVisible) {
        if (contains(item, m_window, position))
            return true;
    }
    return false;
}
