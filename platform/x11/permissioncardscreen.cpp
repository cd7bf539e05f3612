/*
 * Converts between Qt's y-down desktop coordinates and the y-up ones used for placing cards, and
 * finds the screen a rectangle belongs to.
 */
#include "x11/permissioncardscreen.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

// A point on the shared edge of two screens belongs to the one on its right or above it.
bool holds(const QRectF& frame, const QPointF& point)
{
    return point.x() >= frame.left() && point.x() < frame.right() && point.y() >= frame.top() && point.y() < frame.bottom();
}

}

QRectF flipToScreenCoordinates(const QRectF& rect)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    // The flip is its own inverse, so it serves both directions: with a height of 1080, a
    // rectangle 200 tall at y 100 goes to 780 and back to 100.
    return flipToScreenCoordinates(rect, screens.isEmpty() ? 0.0 : screens.first()->geometry().height());
}

QRectF screenFrame(const QScreen* screen)
{
    return flipToScreenCoordinates(QRectF(screen->geometry()));
}

QRectF visibleFrame(const QScreen* screen)
{
    return flipToScreenCoordinates(QRectF(screen->availableGeometry()));
}

QScreen* screenForRect(const QRectF& rect)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (QScreen* screen : screens) {
        // The centre decides first, so a rectangle across two screens goes to the one holding its
        // middle; mere overlap counts only afterwards.
        if (holds(screenFrame(screen), rect.center()))
            return screen;
    }
    for (QScreen* screen : screens) {
        if (screenFrame(screen).intersects(rect))
            return screen;
    }
    return QGuiApplication::primaryScreen();
}

QRectF cardFrameForWindow(const PermissionCardLayout& layout, const QRectF& windowBounds)
{
    const QRectF window = flipToScreenCoordinates(windowBounds);
    const QScreen* screen = screenForRect(window);
    // With no screen at all, the window's own bounds serve as the visible area.
    return placeCard(window, screen ? visibleFrame(screen) : window, layout.rowWidth);
}
