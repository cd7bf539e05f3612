#include "windowinputregion.h"

#include "windowmask.h"
#include "x11/x11windowhelpers.h"

#include <QPlatformSurfaceEvent>

WindowInputRegion::WindowInputRegion(QObject* parent)
    : QObject(parent)
{
}

WindowInputRegion::~WindowInputRegion()
{
    release();
}

void WindowInputRegion::setWindow(QWindow* window)
{
    if (m_window == window)
        return;
    release();
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (m_window)
        m_window->installEventFilter(this);
    apply();
    emit windowChanged();
}

void WindowInputRegion::setRects(const QVariantList& rects)
{
    if (m_rects == rects)
        return;
    m_rects = rects;
    apply();
    emit rectsChanged();
}

void WindowInputRegion::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    apply();
    emit activeChanged();
}

// A new native window takes the pointer everywhere until it is told otherwise.
bool WindowInputRegion::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::PlatformSurface
        && static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() == QPlatformSurfaceEvent::SurfaceCreated)
        apply();
    return false;
}

void WindowInputRegion::apply()
{
    if (!m_active || !m_window) {
        release();
        return;
    }
    X11WindowHelpers::setWindowInputRegion(m_window, WindowMask::regionOf(m_rects));
    m_limited = m_window;
}

void WindowInputRegion::release()
{
    if (m_limited)
        X11WindowHelpers::clearWindowInputRegion(m_limited);
    m_limited = nullptr;
}
