#include "x11/permissioncardpanel.h"

#include "x11/x11windowhelpers.h"
#include "x11/permissioncardscreen.h"

#include "x11/x11windowhints.h"

#include <QQuickItem>

namespace {

void updateItems(QQuickItem* item)
{
    item->update();
    for (QQuickItem* child : item->childItems())
        updateItems(child);
}

}

// X11 has one layer of windows above the others: both card levels stay on top there.
PermissionCardPanel::PermissionCardPanel(const QRectF& frame, int level)
    : m_level(level)
{
    setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint
             | Qt::WindowStaysOnTopHint);
    QSurfaceFormat surfaceFormat = format();
    surfaceFormat.setAlphaBufferSize(8);
    setFormat(surfaceFormat);
    setColor(Qt::transparent);
    setFrame(frame);

    if (const xcb_window_t native = X11WindowHints::nativeWindow(this); native != XCB_WINDOW_NONE) {
        X11WindowHints::setNetWmState(native, "_NET_WM_STATE_SKIP_TASKBAR", true);
        X11WindowHints::setNetWmState(native, "_NET_WM_STATE_SKIP_PAGER", true);
    }
    X11WindowHelpers::setWindowJoinsAllSpaces(this, true);
    X11WindowHelpers::setWindowHasShadow(this, false);
}

QRectF PermissionCardPanel::frame() const
{
    return flipToScreenCoordinates(QRectF(geometry()));
}

void PermissionCardPanel::setFrame(const QRectF& frame)
{
    setGeometry(flipToScreenCoordinates(frame).toRect());
}

// The card's colours come from the palette when drawn: a new palette redraws them.
bool PermissionCardPanel::event(QEvent* event)
{
    if (event->type() == QEvent::ApplicationPaletteChange)
        updateItems(contentItem());
    return QQuickWindow::event(event);
}
