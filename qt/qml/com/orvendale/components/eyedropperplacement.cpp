/*
 * Works out where a panel goes beside the pointer and moves a window there. movePanel gathers the
 * screens' geometries and passes them to place, which depends on its arguments alone: it picks a
 * screen, flips each axis separately, then clamps and rounds.
 */
#include "eyedropperplacement.h"

#include <QGuiApplication>
#include <QJSEngine>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace {

// QRect::right() is x + width - 1, so the edges are summed here instead; on the seam between two
// adjacent screens the point belongs to one of them, not both.
bool holds(const QRect& screen, QPointF point)
{
    return point.x() >= screen.x() && point.x() < screen.x() + screen.width() && point.y() >= screen.y()
        && point.y() < screen.y() + screen.height();
}

// Into [low, high], the low bound winning when the range is empty.
qreal clampLowFirst(qreal value, qreal low, qreal high)
{
    return std::max(low, std::min(value, high));
}

}

EyedropperPlacement* EyedropperPlacement::create(QQmlEngine*, QJSEngine*)
{
    static EyedropperPlacement* const instance = new EyedropperPlacement;
    QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    return instance;
}

QPoint EyedropperPlacement::place(QPointF pointer, QSizeF panel, qreal offset, const QList<QRect>& screens)
{
    qreal x = pointer.x() + offset;
    qreal y = pointer.y() + offset;
    if (!screens.isEmpty()) {
        const auto found = std::find_if(screens.cbegin(), screens.cend(),
                                        [pointer](const QRect& screen) { return holds(screen, pointer); });
        const QRect screen = found != screens.cend() ? *found : screens.first();
        const qreal right = screen.x() + screen.width();
        const qreal bottom = screen.y() + screen.height();
        // On a screen from 0 to 1920, a panel 200 wide with offset 16 at pointer x 1800 would end
        // at 2016, so it flips to 1800 - 200 - 16 = 1584.
        if (x + panel.width() > right)
            x = pointer.x() - panel.width() - offset;
        if (y + panel.height() > bottom)
            y = pointer.y() - panel.height() - offset;
        // A flip can pass the near edge, and a panel larger than the screen leaves an empty range;
        // its left edge then stays on the screen.
        x = clampLowFirst(x, screen.x(), right - panel.width());
        y = clampLowFirst(y, screen.y(), bottom - panel.height());
    }
    return QPoint(int(std::lround(x)), int(std::lround(y)));
}

void EyedropperPlacement::movePanel(QWindow* panel, QPointF pointer, qreal offset) const
{
    if (panel == nullptr)
        return;
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.append(screen->geometry());
    panel->setPosition(place(pointer, panel->size(), offset, screens));
}
