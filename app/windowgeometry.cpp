/*
 * Places top-level windows and repeats each placement on the next event-loop turn. A placement is
 * stored in a per-window entry, a zero timer is started and the rectangle is applied at once; the
 * timer then takes the stored rectangle and applies it again. An application-wide event filter
 * also starts the timer when a Qt Quick window moves, resizes, shows or changes screen, and drops
 * the stored rectangle when a window hides.
 */
#include "windowgeometry.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QJSEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <cmath>
#include <utility>

WindowGeometry::WindowGeometry(QObject* parent)
    : QObject(parent)
{
}

WindowGeometry* WindowGeometry::instance()
{
    if (s_instance.isNull()) {
        s_instance = new WindowGeometry(QCoreApplication::instance());
        if (QCoreApplication::instance())
            QCoreApplication::instance()->installEventFilter(s_instance);
    }
    return s_instance;
}

WindowGeometry* WindowGeometry::create(QQmlEngine* qmlEngine, QJSEngine* jsEngine)
{
    Q_UNUSED(qmlEngine)
    Q_UNUSED(jsEngine)
    WindowGeometry* geometry = instance();
    // The application owns the instance as its child, so the QML engine must not delete it.
    QJSEngine::setObjectOwnership(geometry, QJSEngine::CppOwnership);
    return geometry;
}

// The reference points into the hash, so it must not be kept across code that may add or remove
// entries. The clean-up connection is made once, when the entry is inserted, and keeps a destroyed
// window's address from staying behind as a key.
WindowGeometry::Entry& WindowGeometry::entryFor(QWindow* window)
{
    auto found = m_entries.find(window);
    if (found == m_entries.end()) {
        found = m_entries.insert(window, Entry{});
        connect(window, &QObject::destroyed, this, [this, window] { m_entries.remove(window); });
    }
    return found.value();
}

void WindowGeometry::observe(QWindow* window)
{
    if (window)
        entryFor(window);
}

void WindowGeometry::place(QWindow* window, const QRect& geometry)
{
    settle(window, geometry, false);
}

void WindowGeometry::settle(QWindow* window, const QRect& geometry, bool keepsSize)
{
    if (window == nullptr || !geometry.isValid())
        return;
    Entry& entry = entryFor(window);
    entry.pendingRect = geometry;
    entry.keepsSize = keepsSize;
    // Scheduled before applying, so move and resize events caused by applying find the flag set
    // and start no second timer.
    schedule(window);
    apply(window, geometry);
}

void WindowGeometry::schedule(QWindow* window)
{
    if (window == nullptr)
        return;
    Entry& entry = entryFor(window);
    // Requests within one turn share a timer; the run uses the last rectangle stored.
    if (entry.scheduled)
        return;
    entry.scheduled = true;
    QTimer::singleShot(0, this, [this, guarded = QPointer<QWindow>(window)] {
        if (guarded)
            runScheduled(guarded);
    });
}

void WindowGeometry::runScheduled(QWindow* window)
{
    Entry& pending = entryFor(window);
    // Taken out before applying, so a rectangle found in the entry afterwards is a new request
    // made meanwhile.
    QRect rect = std::exchange(pending.pendingRect, QRect());
    // A centred window keeps the size its content has grown to since, about the same centre.
    if (rect.isValid() && pending.keepsSize) {
        // A 400x300 rectangle at (100, 100) has its centre at (299, 249); if the window has grown
        // to 400x500, it moves to (100, 0).
        const QPoint centre = rect.center();
        rect = QRect(QPoint(), window->size());
        rect.moveCenter(centre);
    }
    // Applying can run handlers that delete the window, so it is checked before the entry is
    // looked up afresh.
    QPointer<QWindow> guarded(window);
    if (rect.isValid())
        apply(window, rect);
    if (guarded.isNull())
        return;
    Entry& entry = entryFor(window);
    entry.scheduled = false;
    if (entry.pendingRect.isValid())
        schedule(window);
}

void WindowGeometry::apply(QWindow* window, const QRect& rect)
{
    if (window == nullptr)
        return;
    // Summed in 64 bits, since two large coordinates could overflow an int.
    const QPoint centre(int((qint64(rect.left()) + rect.right()) / 2), int((qint64(rect.top()) + rect.bottom()) / 2));
    if (!window->isVisible()) {
        if (QScreen* screen = QGuiApplication::screenAt(centre))
            window->setScreen(screen);
    }
    window->setPosition(rect.topLeft());
    window->resize(rect.size());
}

void WindowGeometry::centerAt(QWindow* window, const QPoint& globalPoint)
{
    if (window == nullptr)
        return;
    QScreen* screen = QGuiApplication::screenAt(globalPoint);
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    // Centres on the full screen, panels included: a 600x400 window on a 1920x1080 screen at the
    // origin goes to (660, 340).
    const QRect screenRect = screen->geometry();
    const QSize size = window->size();
    const QPoint topLeft = screenRect.topLeft()
        + QPoint(int(std::round((screenRect.width() - size.width()) * 0.5)),
                 int(std::round((screenRect.height() - size.height()) * 0.5)));
    if (size.width() >= 1 && size.height() >= 1)
        settle(window, QRect(topLeft, size), true);
}

void WindowGeometry::coverScreen(QWindow* window, int screenIndex)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (window == nullptr || screenIndex < 0 || screenIndex >= screens.size())
        return;
    const QRect geometry = screens.at(screenIndex)->geometry();
    // Equal minimum and maximum sizes pin the window to the screen's size.
    window->setMinimumSize(geometry.size());
    window->setMaximumSize(geometry.size());
    place(window, geometry);
}

QRect WindowGeometry::availableGeometry(QWindow* window) const
{
    QScreen* screen = window ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

bool WindowGeometry::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Hide:
        if (auto* window = qobject_cast<QWindow*>(watched)) {
            // Looks the entry up without creating one; a timer already running then finds no
            // rectangle and moves nothing.
            const auto found = m_entries.find(window);
            if (found != m_entries.end())
                found->pendingRect = QRect();
        }
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::ScreenChangeInternal: // a new screen may bring a new device pixel ratio
        if (auto* window = qobject_cast<QQuickWindow*>(watched))
            schedule(window);
        break;
    default:
        break;
    }
    return false;
}
