#include "x11/x11activedesktop.h"

#include "x11/qtx11connection.h"
#include "x11/xcbeventwatcher.h"

#include <QPointer>

#include <memory>

namespace {

// A desktop switch is a change of _NET_CURRENT_DESKTOP on the root window.
struct ActiveSpaceObserver
{
    QPointer<QObject> context;
    std::function<void()> onChange;
    xcb_atom_t currentDesktop = XCB_ATOM_NONE;
    std::unique_ptr<XcbEventWatcher> watcher;

    void handle(const xcb_generic_event_t* event)
    {
        if ((event->response_type & ~0x80) != XCB_PROPERTY_NOTIFY)
            return;
        const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (notify->window == watcher->connection()->root() && notify->atom == currentDesktop && context)
            onChange();
    }
};

}

void* X11ActiveDesktop::observe(QObject* context, std::function<void()> onChange)
{
    if (context == nullptr || !onChange || QtX11Connection::connection() == nullptr)
        return nullptr;
    auto observer = std::make_unique<ActiveSpaceObserver>();
    observer->context = context;
    observer->onChange = std::move(onChange);
    ActiveSpaceObserver* raw = observer.get();
    observer->watcher = std::make_unique<XcbEventWatcher>([raw](const xcb_generic_event_t* event) { raw->handle(event); });
    if (!observer->watcher->isValid())
        return nullptr;
    XcbConnection* x11 = observer->watcher->connection();
    observer->currentDesktop = x11->atom("_NET_CURRENT_DESKTOP");
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(x11->get(), x11->root(), XCB_CW_EVENT_MASK, &mask);
    std::free(xcb_get_input_focus_reply(x11->get(), xcb_get_input_focus(x11->get()), nullptr));
    observer->watcher->drain();
    return observer.release();
}

void X11ActiveDesktop::removeObserver(void* handle)
{
    delete static_cast<ActiveSpaceObserver*>(handle);
}
