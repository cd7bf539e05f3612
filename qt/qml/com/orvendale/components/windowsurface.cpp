/*
 * Keeps the multisampling choice in the attached object of the window, whichever object the
 * property is read or set through. An item's own attached object stores no answer: it looks up its
 * current window, reads or writes that window's object through of(), and passes on its change
 * signal. When the item moves to another window, followWindow() renews that link.
 */
#include "windowsurface.h"

#include <QSurfaceFormat>
#include <QtQml/qqml.h>

#include <algorithm>

namespace {

// What a multisampled window gets when the program's default format has fewer.
constexpr int kSamples = 4;

} // namespace

WindowSurface::WindowSurface(QObject* attachee)
    : QObject(attachee)
    , m_window(qobject_cast<QQuickWindow*>(attachee))
    , m_item(qobject_cast<QQuickItem*>(attachee))
{
    if (m_item) {
        connect(m_item, &QQuickItem::windowChanged, this, &WindowSurface::followWindow);
        followWindow();
    }
}

WindowSurface* WindowSurface::qmlAttachedProperties(QObject* attachee)
{
    return new WindowSurface(attachee);
}

bool WindowSurface::multisampled() const
{
    QQuickWindow* target = window();
    // An item outside a window reads as multisampled, and setting the property there has no
    // effect.
    return target == nullptr || of(target)->m_multisampled;
}

void WindowSurface::setMultisampled(bool multisampled)
{
    QQuickWindow* target = window();
    if (target == nullptr)
        return;
    WindowSurface* surface = of(target);
    if (surface->m_multisampled == multisampled)
        return;
    surface->m_multisampled = multisampled;
    QSurfaceFormat format = target->requestedFormat();
    // A default of 8 samples stays 8, while a default of 0 becomes 4.
    format.setSamples(multisampled ? std::max(QSurfaceFormat::defaultFormat().samples(), kSamples) : 0);
    target->setFormat(format);
    // The items in the window follow its attached object.
    emit surface->multisampledChanged();
}

WindowSurface* WindowSurface::of(QQuickWindow* window)
{
    return qobject_cast<WindowSurface*>(qmlAttachedPropertiesObject<WindowSurface>(window));
}

QQuickWindow* WindowSurface::window() const
{
    return m_item ? m_item->window() : m_window.data();
}

// An item's answer follows the window it is in, and that window's attached object.
void WindowSurface::followWindow()
{
    // Without this the item would go on signalling changes of the window it left.
    disconnect(m_windowConnection);
    if (QQuickWindow* target = m_item->window()) {
        m_windowConnection = connect(of(target), &WindowSurface::multisampledChanged, this,
                                     &WindowSurface::multisampledChanged);
    }
    emit multisampledChanged();
}
