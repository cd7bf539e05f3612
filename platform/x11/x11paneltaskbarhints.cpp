#include "x11/x11paneltaskbarhints.h"

#include "x11/x11windowhints.h"

#include <QEvent>
#include <QWindow>

X11PanelTaskbarHints::X11PanelTaskbarHints(QObject* parent)
    : QObject(parent)
{
}

// A window's show event comes before Qt maps it, and Qt keeps the states it finds in the property.
bool X11PanelTaskbarHints::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Show || !watched->isWindowType())
        return false;
    auto* window = static_cast<QWindow*>(watched);
    if (window->type() != Qt::Tool || X11WindowHints::connection() == nullptr)
        return false;
    const xcb_window_t native = X11WindowHints::nativeWindow(window);
    if (native == XCB_WINDOW_NONE)
        return false;
    X11WindowHints::setNetWmState(native, "_NET_WM_STATE_SKIP_TASKBAR", true);
    X11WindowHints::setNetWmState(native, "_NET_WM_STATE_SKIP_PAGER", true);
    return false;
}
