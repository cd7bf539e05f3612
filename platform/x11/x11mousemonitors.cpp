#include "x11/x11mousemonitors.h"

#include "x11/qtx11connection.h"
#include "x11/xcbeventwatcher.h"
#include "logger.h"

#include <QCursor>
#include <QTimer>

#include <xcb/xinput.h>

#include <memory>
#include <vector>

namespace {

const QString kCategory = QStringLiteral("MouseMonitors");

// X11 sends no motion events of other clients' windows; the pointer is polled instead, at the rate
// of a display refresh, only while someone watches.
constexpr int kPointerPollMs = 16;
constexpr uint32_t kLeftButton = 1;

struct MouseMovedMonitor
{
    GlobalMouseCallback callback;
    QTimer timer;
    QPoint lastPosition;
};

// Raw button events come from the devices themselves, whichever window is under the pointer and
// whoever holds a grab. They carry the physical button, before the pointer's button mapping (a
// left-handed mouse swaps 1 and 3), so the monitor keeps the mapping to find the logical button.
struct MousePressMonitor
{
    GlobalMouseCallback callback;
    std::unique_ptr<XcbEventWatcher> watcher;
    uint8_t inputOpcode = 0;
    std::vector<uint8_t> buttonMapping;
};

std::vector<uint8_t> readButtonMapping(XcbConnection* x11)
{
    xcb_connection_t* c = x11->get();
    const XcbReply<xcb_get_pointer_mapping_reply_t> reply(
        xcb_get_pointer_mapping_reply(c, xcb_get_pointer_mapping(c), nullptr));
    if (!reply)
        return {};
    const uint8_t* map = xcb_get_pointer_mapping_map(reply.get());
    return std::vector<uint8_t>(map, map + xcb_get_pointer_mapping_map_length(reply.get()));
}

uint32_t logicalButton(const std::vector<uint8_t>& mapping, uint32_t physical)
{
    return physical >= 1 && physical <= mapping.size() ? mapping[physical - 1] : physical;
}

bool selectRawButtonPresses(XcbConnection* x11, uint8_t* opcode)
{
    xcb_connection_t* c = x11->get();
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_input_id);
    if (extension == nullptr || !extension->present)
        return false;
    // From 2.1 on, raw events reach us even while another client holds a grab.
    const XcbReply<xcb_input_xi_query_version_reply_t> version(
        xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr));
    if (!version || version->major_version < 2)
        return false;
    struct
    {
        xcb_input_event_mask_t head;
        uint32_t mask;
    } mask = {{XCB_INPUT_DEVICE_ALL_MASTER, 1}, XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS};
    const xcb_void_cookie_t cookie = xcb_input_xi_select_events_checked(c, x11->root(), 1, &mask.head);
    const XcbReply<xcb_generic_error_t> error(xcb_request_check(c, cookie));
    if (error)
        return false;
    *opcode = extension->major_opcode;
    return true;
}

}

void* X11MouseMonitors::installMouseMovedMonitor(GlobalMouseCallback callback)
{
    if (!callback)
        return nullptr;
    auto* monitor = new MouseMovedMonitor;
    monitor->callback = std::move(callback);
    monitor->lastPosition = QCursor::pos();
    monitor->timer.setInterval(kPointerPollMs);
    QObject::connect(&monitor->timer, &QTimer::timeout, [monitor] {
        const QPoint position = QCursor::pos();
        if (position == monitor->lastPosition)
            return;
        monitor->lastPosition = position;
        monitor->callback(QPointF(position));
    });
    monitor->timer.start();
    return monitor;
}

void X11MouseMonitors::removeMouseMovedMonitor(void* handle)
{
    delete static_cast<MouseMovedMonitor*>(handle);
}

void* X11MouseMonitors::installMousePressMonitor(GlobalMouseCallback callback)
{
    if (!callback || QtX11Connection::connection() == nullptr)
        return nullptr;
    auto monitor = std::make_unique<MousePressMonitor>();
    monitor->callback = std::move(callback);
    MousePressMonitor* raw = monitor.get();
    monitor->watcher = std::make_unique<XcbEventWatcher>([raw](const xcb_generic_event_t* event) {
        const uint8_t type = event->response_type & ~0x80;
        // Every client hears of a new button mapping.
        if (type == XCB_MAPPING_NOTIFY) {
            if (reinterpret_cast<const xcb_mapping_notify_event_t*>(event)->request == XCB_MAPPING_POINTER)
                raw->buttonMapping = readButtonMapping(raw->watcher->connection());
            return;
        }
        if (type != XCB_GE_GENERIC)
            return;
        const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
        if (generic->extension != raw->inputOpcode || generic->event_type != XCB_INPUT_RAW_BUTTON_PRESS)
            return;
        const uint32_t physical = reinterpret_cast<const xcb_input_raw_button_press_event_t*>(event)->detail;
        if (logicalButton(raw->buttonMapping, physical) == kLeftButton)
            raw->callback(QPointF(QCursor::pos()));
    });
    if (!monitor->watcher->isValid() || !selectRawButtonPresses(monitor->watcher->connection(), &monitor->inputOpcode)) {
        KLOG_WARN(kCategory, QStringLiteral("XInput 2 raw button events are unavailable; no global mouse-press monitor"));
        return nullptr;
    }
    monitor->buttonMapping = readButtonMapping(monitor->watcher->connection());
    monitor->watcher->drain();
    return monitor.release();
}

void X11MouseMonitors::removeMousePressMonitor(void* handle)
{
    delete static_cast<MousePressMonitor*>(handle);
}
