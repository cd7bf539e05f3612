/*
 * Holds the window, the rectangles and the active flag, and sends each change through update(),
 * which calls the subclass's apply() or release(). m_limited remembers which window was given a
 * region, so that one is released even after m_window has changed.
 */
#include "windowregion.h"

#include <QRectF>

WindowRegion::WindowRegion(QObject* parent)
    : QObject(parent)
{
}

void WindowRegion::setWindow(QWindow* window)
{
    if (m_window == window)
        return;
    releaseLimited();
    m_window = window;
    update();
    emit windowChanged();
}

void WindowRegion::setRects(const QVariantList& rects)
{
    if (m_rects == rects)
        return;
    m_rects = rects;
    update();
    emit rectsChanged();
}

void WindowRegion::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    update();
    emit activeChanged();
}

QRegion WindowRegion::regionOf(const QVariantList& rects)
{
    QRegion region;
    for (const QVariant& value : rects) {
        // A rectangle from x 0.5 with width 10 spans 0.5 to 10.5 and becomes 0 to 11.
        const QRect rect = value.toRectF().toAlignedRect();
        if (!rect.isEmpty())
            region += rect;
    }
    return region.isEmpty() ? QRegion(-1, -1, 1, 1) : region;
}

void WindowRegion::update()
{
    if (!m_active || !m_window) {
        releaseLimited();
        return;
    }
    apply(m_window);
    m_limited = m_window;
}

void WindowRegion::releaseLimited()
{
    // Runs with null too, so release() must accept it.
    release(m_limited);
    m_limited = nullptr;
}
