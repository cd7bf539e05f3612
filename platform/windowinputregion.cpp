/*
 * Sets an X11 input region on the window and, through an event filter, sets it again when the
 * window gets a new native surface.
 */
#include "windowinputregion.h"

#include "x11/x11windowhelpers.h"

#include <QPlatformSurfaceEvent>

WindowInputRegion::WindowInputRegion(QObject* parent)
    : WindowRegion(parent)
{
}

WindowInputRegion::~WindowInputRegion()
{
    // Called here rather than in the base destructor, where release() could no longer reach this
    // class.
    releaseLimited();
}

// A new native window takes the pointer everywhere until it is told otherwise.
bool WindowInputRegion::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window() && event->type() == QEvent::PlatformSurface
        && static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() == QPlatformSurfaceEvent::SurfaceCreated)
        update();
    return false;
}

void WindowInputRegion::apply(QWindow* window)
{
    // The filter moves only when the window changes, and stays installed while inactive, when
    // update() merely releases.
    if (m_watched != window) {
        if (m_watched)
            m_watched->removeEventFilter(this);
        m_watched = window;
        window->installEventFilter(this);
    }
    X11WindowHelpers::setWindowInputRegion(window, regionOf(rects()));
}

void WindowInputRegion::release(QWindow* window)
{
    if (window)
        X11WindowHelpers::clearWindowInputRegion(window);
}
