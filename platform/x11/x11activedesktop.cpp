/*
 * Tells observers when the current desktop changes. One shared watch listens for property changes
 * on the root window over its own connection and calls the observers from handle(). observe()
 * returns the address of the stored observer as the handle, and removeObserver() uses it to find
 * the entry again.
 */
#include "x11/x11activedesktop.h"

#include "x11/qtx11connection.h"
#include "x11/xcbeventwatcher.h"

#include <QGuiApplication>
#include <QPointer>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

struct ActiveSpaceObserver
{
    QPointer<QObject> context;
    std::function<void()> onChange;
};

// A desktop switch is a change of _NET_CURRENT_DESKTOP on the root window. One connection of its own
// watches the root for every observer, so that adding one (every capture session does) costs no
// connection and no round trip.
class ActiveSpaceWatch : public XcbEventWatcher
{
public:
    // The watch is a child of qGuiApp, and the QPointer turns null when it is deleted. A failed
    // attempt is not kept, so the next call tries again.
    static ActiveSpaceWatch* instance()
    {
        static QPointer<ActiveSpaceWatch> watch;
        if (watch == nullptr && qGuiApp != nullptr) {
            auto* made = new ActiveSpaceWatch;
            if (made->isValid())
                watch = made;
            else
                delete made;
        }
        return watch;
    }

    ActiveSpaceObserver* add(QObject* context, std::function<void()> onChange)
    {
        // Each observer has its own allocation, so its address, which serves as the handle, stays
        // the same when the vector grows.
        m_observers.push_back(std::make_unique<ActiveSpaceObserver>(ActiveSpaceObserver{context, std::move(onChange)}));
        return m_observers.back().get();
    }

    void remove(ActiveSpaceObserver* observer)
    {
        std::erase_if(m_observers, [observer](const std::unique_ptr<ActiveSpaceObserver>& held) { return held.get() == observer; });
    }

private:
    ActiveSpaceWatch()
        : XcbEventWatcher([this](const xcb_generic_event_t* event) { handle(event); }, qGuiApp)
    {
        if (!isValid())
            return;
        XcbConnection* x11 = connection();
        m_currentDesktop = x11->atom("_NET_CURRENT_DESKTOP");
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(x11->get(), x11->root(), XCB_CW_EVENT_MASK, &mask);
        // Waiting for any reply makes sure that the server has handled the event mask before the
        // constructor returns. The reply itself is not needed and is freed.
        std::free(xcb_get_input_focus_reply(x11->get(), xcb_get_input_focus(x11->get()), nullptr));
        // While xcb waited for the reply it may have read events into its queue, and the socket
        // would not signal those again.
        drain();
    }

    bool isObserving(const ActiveSpaceObserver* observer) const
    {
        return std::any_of(m_observers.cbegin(), m_observers.cend(),
                           [observer](const std::unique_ptr<ActiveSpaceObserver>& held) { return held.get() == observer; });
    }

    void handle(const xcb_generic_event_t* event)
    {
        // The top bit marks events sent by another client; without masking it, a type of 28 would
        // arrive as 156 and be missed.
        if ((event->response_type & ~0x80) != XCB_PROPERTY_NOTIFY)
            return;
        const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (notify->window != connection()->root() || notify->atom != m_currentDesktop)
            return;
        // An observer may add or remove observers while it is told.
        std::vector<ActiveSpaceObserver*> told;
        for (const std::unique_ptr<ActiveSpaceObserver>& observer : m_observers)
            told.push_back(observer.get());
        for (ActiveSpaceObserver* observer : told) {
            // The check comes before the pointer is used, because an earlier callback may have
            // removed and freed this observer. One whose context is gone is passed over.
            if (isObserving(observer) && observer->context)
                observer->onChange();
        }
    }

    xcb_atom_t m_currentDesktop = XCB_ATOM_NONE;
    std::vector<std::unique_ptr<ActiveSpaceObserver>> m_observers;
};

}

void* X11ActiveDesktop::observe(QObject* context, std::function<void()> onChange)
{
    // Qt itself must run on xcb, although the watch then opens a connection of its own.
    if (context == nullptr || !onChange || QtX11Connection::connection() == nullptr)
        return nullptr;
    ActiveSpaceWatch* watch = ActiveSpaceWatch::instance();
    return watch ? watch->add(context, std::move(onChange)) : nullptr;
}

void X11ActiveDesktop::removeObserver(void* handle)
{
    if (handle == nullptr)
        return;
    // The handle is only compared with the stored addresses, not dereferenced, so one that is no
    // longer held has no effect.
    if (ActiveSpaceWatch* watch = ActiveSpaceWatch::instance())
        watch->remove(static_cast<ActiveSpaceObserver*>(handle));
}
