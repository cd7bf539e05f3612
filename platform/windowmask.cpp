#include "windowmask.h"

#include <QRectF>

WindowMask::WindowMask(QObject* parent)
    : QObject(parent)
{
}

WindowMask::~WindowMask()
{
    release();
}

void WindowMask::setWindow(QWindow* window)
{
    if (m_window == window)
        return;
    release();
    m_window = window;
    apply();
    emit windowChanged();
}

void WindowMask::setRects(const QVariantList& rects)
{
    if (m_rects == rects)
        return;
    m_rects = rects;
    apply();
    emit rectsChanged();
}

void WindowMask::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    apply();
    emit activeChanged();
}

QRegion WindowMask::regionOf(const QVariantList& rects)
{
    QRegion region;
    for (const QVariant& value : rects) {
        const QRect rect = value.toRectF().toAlignedRect();
        if (!rect.isEmpty())
            region += rect;
    }
    return region.isEmpty() ? QRegion(-1, -1, 1, 1) : region;
}

void WindowMask::apply()
{
    if (!m_active || !m_window) {
        release();
        return;
    }
    m_window->setMask(regionOf(m_rects));
    m_masked = m_window;
}

void WindowMask::release()
{
    if (m_masked)
        m_masked->setMask(QRegion());
    m_masked = nullptr;
}
