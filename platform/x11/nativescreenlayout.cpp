/*
 * Keeps a snapshot of the Qt screens, pairing each one's logical rectangle with its pixel
 * rectangle, and converts rectangles between the two systems. Screen signals lead to refresh(),
 * which builds a new list and swaps it in under the mutex. The getters and conversions take the
 * same mutex and work from the stored list, so they never touch a QScreen. Both conversions pick
 * one screen with nearest() and scale relative to its corner.
 */
#include "x11/nativescreenlayout.h"

#include <QGuiApplication>
#include <QScreen>
#include <qpa/qplatformscreen.h>

#include <cmath>

namespace {

// The returned pointer points into the list passed in, so callers keep the mutex locked while they
// use it. It is null only for an empty list. On equal distances the earlier screen wins.
const NativeScreen* nearest(const QList<NativeScreen>& screens, const QPoint& point, bool logical)
{
    const NativeScreen* best = nullptr;
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    for (const NativeScreen& screen : screens) {
        const QRect rect = logical ? screen.logical : screen.native;
        if (rect.contains(point))
            return &screen;
        // QRect's right() and bottom() are the last pixels inside. For a 1920x1080 screen at 0,0
        // and the point 1925,1083, dx is 6 and dy is 4, giving 52. The 64-bit type keeps the
        // squares from overflowing.
        const qint64 dx = qMax(qMax(rect.left() - point.x(), point.x() - rect.right()), 0);
        const qint64 dy = qMax(qMax(rect.top() - point.y(), point.y() - rect.bottom()), 0);
        if (dx * dx + dy * dy < bestDistance) {
            bestDistance = dx * dx + dy * dy;
            best = &screen;
        }
    }
    return best;
}

}

NativeScreenLayout::NativeScreenLayout(QObject* parent)
    : QObject(parent)
{
    refresh();
    for (QScreen* screen : QGuiApplication::screens())
        watch(screen);
    connect(qApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        watch(screen);
        refresh();
    });
    connect(qApp, &QGuiApplication::screenRemoved, this, &NativeScreenLayout::refresh);
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, &NativeScreenLayout::refresh);
}

void NativeScreenLayout::watch(QScreen* screen)
{
    connect(screen, &QScreen::geometryChanged, this, &NativeScreenLayout::refresh);
}

void NativeScreenLayout::refresh()
{
    QList<NativeScreen> screens;
    const QList<QScreen*> qtScreens = QGuiApplication::screens();
    for (QScreen* screen : qtScreens) {
        NativeScreen entry;
        entry.logical = screen->geometry();
        entry.devicePixelRatio = screen->devicePixelRatio();
        // Without a platform screen the pixel rectangle is estimated by scaling the logical one,
        // position included.
        entry.native = screen->handle() ? screen->handle()->geometry()
                                        : QRect(entry.logical.topLeft() * entry.devicePixelRatio,
                                                entry.logical.size() * entry.devicePixelRatio);
        screens.append(entry);
    }
    // The QScreen calls are finished by now, so readers wait just for the swap. List and primary
    // index change under one lock and always match.
    QMutexLocker locker(&m_mutex);
    m_screens = screens;
    // indexOf() gives -1 when there is no primary screen; the index then becomes 0.
    m_primaryIndex = qMax(0, int(qtScreens.indexOf(QGuiApplication::primaryScreen())));
}

QList<NativeScreen> NativeScreenLayout::screens() const
{
    QMutexLocker locker(&m_mutex);
    return m_screens;
}

NativeScreen NativeScreenLayout::screen(int index) const
{
    QMutexLocker locker(&m_mutex);
    if (m_screens.isEmpty())
        return {};
    return m_screens.value(index >= 0 && index < m_screens.size() ? index : m_primaryIndex);
}

int NativeScreenLayout::screenCount() const
{
    QMutexLocker locker(&m_mutex);
    return int(m_screens.size());
}

QRect NativeScreenLayout::toNative(const QRect& logical) const
{
    QMutexLocker locker(&m_mutex);
    const NativeScreen* screen = nearest(m_screens, logical.topLeft(), true);
    if (!screen)
        return logical;
    const qreal ratio = screen->devicePixelRatio;
    const QPoint offset = logical.topLeft() - screen->logical.topLeft();
    // Only the offset within the screen is scaled. With ratio 2, logical corner 1920,0 and native
    // corner 3840,0, the rectangle 1930,10 100x50 becomes 3860,20 200x100.
    return QRect(screen->native.topLeft() + QPoint(std::lround(offset.x() * ratio), std::lround(offset.y() * ratio)),
                 QSize(std::lround(logical.width() * ratio), std::lround(logical.height() * ratio)));
}

QRect NativeScreenLayout::toLogical(const QRect& native) const
{
    QMutexLocker locker(&m_mutex);
    const NativeScreen* screen = nearest(m_screens, native.topLeft(), false);
    if (!screen)
        return native;
    const qreal ratio = screen->devicePixelRatio;
    const QPoint offset = native.topLeft() - screen->native.topLeft();
    // Truncated toward zero, like the window server's own conversion to whole points.
    return QRect(screen->logical.topLeft() + QPoint(int(offset.x() / ratio), int(offset.y() / ratio)),
                 QSize(int(native.width() / ratio), int(native.height() / ratio)));
}
