#include "x11/x11windowhelpers.h"

#include "x11/qtx11connection.h"
#include "x11/x11capturetracking.h"

#include "x11/x11windowhints.h"
#include "x11/xcbconnection.h"
#include "x11/xcbscreenunderwindow.h"
#include "x11/xcbwindowlist.h"
#include "logger.h"
#include "settingsmanager.h"

#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QPointer>
#include <QRegion>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <qpa/qplatformwindow.h>

#include <xcb/shape.h>

#include <cstring>
#include <vector>

namespace {

const QString kCategory = QStringLiteral("WindowHelpers");

// A window mapped unseen draws a frame once mapped: after a hide, whatever the program shows next (the
// editor after a capture) goes first.
constexpr int kMapUnseenAfterHideMs = 500;

// Window levels, kept per window for the placement description.
constexpr int kLevelNormal = 0;
constexpr int kLevelBelowPopupMenu = 100;
constexpr int kLevelOverlay = 102;
constexpr int kLevelAboveOverlay = 103;

// Collection behaviour bits: which desktops the window appears on.
constexpr quint32 kJoinsAllSpaces = 0x1;
constexpr quint32 kMovesToActiveSpace = 0x2;
constexpr quint32 kStationary = 0x10;
constexpr quint32 kFullScreenAuxiliary = 0x100;

constexpr quint32 kNonActivatingStyle = 0x80;

// Per-window state lives on the window itself, so it goes when the window goes.
constexpr const char* kLevelProperty = "_kestrelio_level";
constexpr const char* kBehaviorProperty = "_kestrelio_collectionBehavior";
constexpr const char* kStyleMaskProperty = "_kestrelio_styleMask";
constexpr const char* kSharingProperty = "_kestrelio_sharingType";
constexpr const char* kMovableProperty = "_kestrelio_movable";
constexpr const char* kShadowProperty = "_kestrelio_hasShadow";
constexpr const char* kAcceptsMouseMovedProperty = "_kestrelio_acceptsMouseMoved";
constexpr const char* kHidesOnDeactivateProperty = "_kestrelio_hidesOnDeactivate";
constexpr const char* kHiddenByDeactivationProperty = "_kestrelio_hiddenByDeactivation";
constexpr const char* kSavedZOrderProperty = "_kestrelio_savedZOrder";
constexpr const char* kAboveFullScreenProperty = "_kestrelio_aboveFullScreen";
constexpr const char* kMappedWhileHiddenProperty = "_kestrelio_mappedWhileHidden";
// The region the window takes the pointer in; unset for the whole window.
constexpr const char* kInputRegionProperty = "_kestrelio_inputRegion";
// A window the window manager manages, made to bypass it only while it is mapped unseen.
constexpr const char* kManagedWhenShownProperty = "_kestrelio_managedWhenShown";
// What was last written to the native window for a setting, with that window's id.
constexpr const char* kShadowWrittenProperty = "_kestrelio_shadowWritten";
constexpr const char* kMovableWrittenProperty = "_kestrelio_movableWritten";
constexpr const char* kBehaviorWrittenProperty = "_kestrelio_collectionBehaviorWritten";

template <typename T>
T stored(const QWindow* window, const char* name, T fallback)
{
    const QVariant value = window->property(name);
    return value.isValid() ? value.value<T>() : fallback;
}

// Notes that `value` now stands on the native window for the setting; false when it already did, so
// that an unchanged setting costs the X server nothing.
bool noteWritten(QWindow* window, const char* name, xcb_window_t native, quint64 value)
{
    const QVariantList written{quint64(native), value};
    if (window->property(name).toList() == written)
        return false;
    window->setProperty(name, written);
    return true;
}

// Qt writes the Motif hints again only when the window flags change.
void writeMovable(QWindow* window, xcb_window_t native, bool movable)
{
    if (noteWritten(window, kMovableWrittenProperty, native, quint64(window->flags().toInt()) << 1 | (movable ? 1 : 0)))
        X11WindowHints::setMovable(native, movable);
}

// Writes the window's input region, on Qt's connection after what Qt sent for the window. Qt sets the
// whole window as input each time click-through goes off, so this follows that.
void writeInputRegion(QWindow* window)
{
    xcb_connection_t* qt = QtX11Connection::connection();
    const xcb_query_extension_reply_t* shape = qt != nullptr ? xcb_get_extension_data(qt, &xcb_shape_id) : nullptr;
    if (window->handle() == nullptr || shape == nullptr || !shape->present
        || window->flags().testFlag(Qt::WindowTransparentForInput))
        return;
    const auto native = xcb_window_t(window->winId());
    const QVariant stored = window->property(kInputRegionProperty);
    if (!stored.isValid()) {
        xcb_shape_mask(qt, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, native, 0, 0, XCB_NONE);
    } else {
        const qreal ratio = window->devicePixelRatio();
        std::vector<xcb_rectangle_t> rects;
        for (const QRect& rect : stored.value<QRegion>()) {
            const QRect scaled = QRectF(QPointF(rect.topLeft()) * ratio, QSizeF(rect.size()) * ratio).toAlignedRect();
            rects.push_back({qint16(scaled.x()), qint16(scaled.y()), quint16(scaled.width()), quint16(scaled.height())});
        }
        xcb_shape_rectangles(qt, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, native, 0, 0,
                             quint32(rects.size()), rects.data());
    }
    xcb_flush(qt);
}

// Qt rewrites the Motif hints whenever the window flags change.
void setWindowFlag(QWindow* window, Qt::WindowType flag, bool on)
{
    if (window->flags().testFlag(flag) == on)
        return;
    window->setFlag(flag, on);
    if (!stored(window, kMovableProperty, true))
        writeMovable(window, X11WindowHints::nativeWindow(window), false);
}

// A window manager stacks a focused full-screen window above every window it manages, whatever their
// state, so the windows that must be above it are not managed at all: they stack where they raise
// themselves.
bool bypassesWindowManager(const QWindow* window)
{
    return stored(window, kLevelProperty, kLevelNormal) >= kLevelAboveOverlay
        || stored(window, kAboveFullScreenProperty, false);
}

// The program's visible windows above the overlay level go back on top of it.
void raiseWindowsAboveOverlay(const QWindow* overlay)
{
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (QWindow* window : windows) {
        if (window != overlay && window->isVisible() && window->handle() != nullptr
            && stored(window, kLevelProperty, kLevelNormal) >= kLevelAboveOverlay)
            window->raise();
    }
}

bool isMappedUnseen(const QWindow* window)
{
    return window->handle() != nullptr && XcbWindowList::isMappedUnseen(xcb_window_t(window->winId()));
}

// Only while no compositor runs: one would show, when the window gets its shape back, what it last drew.
bool staysMappedWhileHidden(const QWindow* window)
{
    return stored(window, kMappedWhileHiddenProperty, false) && !X11WindowHelpers::isCompositingActive();
}

// Qt's xcb writes a window's states on every show the way only an unmapped window takes them, and
// warns when it has seen the window mapped since its last hide. A window mapped unseen while hidden
// is told to Qt as unmapped (which also ends its exposure), and as mapped again once it shows (which
// exposes it as a map would): events of the window's own, after what Qt sent for the window.
void reportMapState(QWindow* window, bool mapped)
{
    xcb_connection_t* qt = QtX11Connection::connection();
    const auto native = xcb_window_t(window->winId());
    char event[32] = {};
    if (mapped) {
        xcb_map_notify_event_t notify{};
        notify.response_type = XCB_MAP_NOTIFY;
        notify.event = native;
        notify.window = native;
        notify.override_redirect = 1;
        std::memcpy(event, &notify, sizeof(notify));
    } else {
        xcb_unmap_notify_event_t notify{};
        notify.response_type = XCB_UNMAP_NOTIFY;
        notify.event = native;
        notify.window = native;
        std::memcpy(event, &notify, sizeof(notify));
    }
    xcb_send_event(qt, false, native, XCB_EVENT_MASK_STRUCTURE_NOTIFY, event);
}

// Maps a hidden top-level window with an empty shape, past the window manager as a show of a window
// that bypasses it does; one the window manager manages once shown is remembered as such.
bool mapUnseen(QWindow* window, bool managed)
{
    xcb_connection_t* qt = QtX11Connection::connection();
    if (qt == nullptr || window->isVisible() || window->parent() != nullptr || window->handle() == nullptr)
        return false;
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(qt, &xcb_shape_id);
    if (shape == nullptr || !shape->present)
        return false;
    window->setProperty(kManagedWhenShownProperty, managed);
    setWindowFlag(window, Qt::X11BypassWindowManagerHint, true);
    // On Qt's own connection, in order with what Qt sends for the window.
    const auto native = xcb_window_t(window->winId());
    xcb_shape_rectangles(qt, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED, native, 0, 0, 0,
                         nullptr);
    XcbWindowList::setMappedUnseen(native, true);
    xcb_map_window(qt, native);
    xcb_flush(qt);
    return true;
}

void mapUnseenWhileHidden(QWindow* window)
{
    if (!window->isVisible() && !isMappedUnseen(window) && staysMappedWhileHidden(window)
        && X11WindowHelpers::mapWindowUnseen(window)) {
        reportMapState(window, false);
        xcb_flush(QtX11Connection::connection());
    }
}

// Gives a window mapped unseen its own shape back: its mask, or none.
void restoreOwnShape(xcb_connection_t* qt, QWindow* window, xcb_window_t native)
{
    if (window->mask().isEmpty())
        xcb_shape_mask(qt, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, native, 0, 0, XCB_NONE);
    else
        window->setMask(window->mask());
}

// Unmaps a window mapped unseen that the window manager manages once shown and hands it back to it, so
// that a map (Qt's, when the window shows) goes to the window manager again.
void endManagedUnseenMapping(xcb_connection_t* qt, QWindow* window)
{
    const auto native = xcb_window_t(window->winId());
    window->setProperty(kManagedWhenShownProperty, false);
    if (XcbWindowList::isMappedUnseen(native)) {
        XcbWindowList::setMappedUnseen(native, false);
        xcb_unmap_window(qt, native);
    }
    restoreOwnShape(qt, window, native);
    setWindowFlag(window, Qt::X11BypassWindowManagerHint, false);
    xcb_flush(qt);
}

// Follows the shows of a window that bypasses the window manager. Qt sends the show event just before
// it maps the window, so until then the flag alone decides how it maps. A window above full-screen
// windows keeps the flag whoever set its flags since, and maps on top of everything, under the
// program's windows that stand above the overlay.
class WindowManagerBypass : public QObject
{
public:
    static WindowManagerBypass* of(QWindow* window)
    {
        QObject* bypass = window->property(kBypassProperty).value<QObject*>();
        if (bypass == nullptr) {
            bypass = new WindowManagerBypass(window);
            window->setProperty(kBypassProperty, QVariant::fromValue<QObject*>(bypass));
        }
        return static_cast<WindowManagerBypass*>(bypass);
    }

    // Whether the window was asked to map since it was last hidden.
    bool mapRequested() const { return m_mapRequested; }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_window)
            return false;
        if (event->type() == QEvent::Hide) {
            m_mapRequested = false;
            if (stored(m_window, kMappedWhileHiddenProperty, false))
                QTimer::singleShot(kMapUnseenAfterHideMs, this, [this] { mapUnseenWhileHidden(m_window); });
        } else if (event->type() == QEvent::Show) {
            m_mapRequested = true;
            if (stored(m_window, kAboveFullScreenProperty, false)) {
                setWindowFlag(m_window, Qt::X11BypassWindowManagerHint, true);
                m_window->raise();
                raiseWindowsAboveOverlay(m_window);
            }
            // Mapped already: the window shows by getting its shape back, Qt's map changes nothing.
            if (isMappedUnseen(m_window))
                X11WindowHelpers::endUnseenMapping(m_window);
        } else if (event->type() == QEvent::PlatformSurface
                   && static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType()
                       == QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed) {
            XcbWindowList::setMappedUnseen(xcb_window_t(m_window->winId()), false);
        }
        return false;
    }

private:
    static constexpr const char* kBypassProperty = "_kestrelio_windowManagerBypass";

    explicit WindowManagerBypass(QWindow* window)
        : QObject(window)
        , m_window(window)
        , m_mapRequested(window->isVisible())
    {
        window->installEventFilter(this);
    }

    QWindow* m_window;
    bool m_mapRequested;
};

// A window that must bypass the window manager but was already asked to map as a managed one is mapped
// unmanaged at once: one in the window manager's frame is taken out of it, and one whose map request
// may still wait for the window manager is mapped by us, as the window manager leaves an
// override-redirect window unmapped. One that no longer needs to bypass it stays unmanaged until it
// next maps.
void applyBypass(QWindow* window)
{
    const bool bypass = bypassesWindowManager(window);
    const bool mapRequested = WindowManagerBypass::of(window)->mapRequested();
    setWindowFlag(window, Qt::X11BypassWindowManagerHint, bypass);
    if (!bypass || !mapRequested || window->parent() != nullptr)
        return;
    const xcb_window_t native = X11WindowHints::nativeWindow(window);
    if (X11WindowHints::isInFrame(native) || !X11WindowHints::isMapped(native))
        X11WindowHints::remapUnmanaged(native);
}

void applyLevel(QWindow* window, int level)
{
    window->setProperty(kLevelProperty, level);
    setWindowFlag(window, Qt::WindowStaysOnTopHint, level > kLevelNormal);
    applyBypass(window);
    if (level >= kLevelAboveOverlay)
        window->raise();
}

void applyCollectionBehavior(QWindow* window, quint32 behavior)
{
    const quint32 previous = stored<quint32>(window, kBehaviorProperty, 0);
    window->setProperty(kBehaviorProperty, behavior);
    if (X11WindowHints::connection() == nullptr)
        return;
    // Nobody else changes the desktop hints of a window the window manager leaves alone: written once,
    // they stay, and hints left as they are need no wait for the server.
    if (!window->flags().testFlag(Qt::X11BypassWindowManagerHint))
        window->setProperty(kBehaviorWrittenProperty, QVariant());
    else if (!noteWritten(window, kBehaviorWrittenProperty, xcb_window_t(window->winId()), behavior))
        return;
    const xcb_window_t native = X11WindowHints::nativeWindow(window);
    const bool joinsAll = behavior & kJoinsAllSpaces;
    if (joinsAll || (previous & kJoinsAllSpaces))
        X11WindowHints::setNetWmState(native, "_NET_WM_STATE_STICKY", joinsAll);
    if (joinsAll)
        X11WindowHints::setWindowDesktop(native, X11WindowHints::kAllDesktops);
    else if ((previous & kJoinsAllSpaces) || (behavior & kMovesToActiveSpace))
        X11WindowHints::setWindowDesktop(native, X11WindowHints::currentDesktop());
}

// Hides the windows that asked for it while another application is active and shows them again
// when the program comes back.
void watchApplicationActivation()
{
    static bool watching = false;
    if (watching || qGuiApp == nullptr)
        return;
    watching = true;
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, qGuiApp, [](Qt::ApplicationState state) {
        const bool active = state == Qt::ApplicationActive;
        const QWindowList windows = QGuiApplication::topLevelWindows();
        for (QWindow* window : windows) {
            if (active && stored(window, kHiddenByDeactivationProperty, false)) {
                window->setProperty(kHiddenByDeactivationProperty, false);
                window->show();
            } else if (!active && state == Qt::ApplicationInactive && window->isVisible()
                       && stored(window, kHidesOnDeactivateProperty, false)) {
                window->setProperty(kHiddenByDeactivationProperty, true);
                window->hide();
            }
        }
    });
}

}

void X11WindowHelpers::excludeWindowFromCapture(QWindow* window)
{
    if (window == nullptr) {
        KLOG_WARN(kCategory, QStringLiteral("Cannot exclude null window from capture"));
        return;
    }
    const xcb_window_t native = X11WindowHints::nativeWindow(window);
    if (native == XCB_WINDOW_NONE) {
        KLOG_WARN(kCategory, QStringLiteral("Could not get the native window from QWindow"));
        return;
    }
    const bool capturable = SettingsManager::instance()->includeCaptureUi();
    XcbWindowList(X11WindowHints::connection()).setExcludedFromCapture(native, !capturable);
    window->setProperty(kSharingProperty, capturable ? 1 : 0);
    KLOG_INFO(kCategory, QStringLiteral("Window sharingType set to %1")
                             .arg(capturable ? QStringLiteral("ReadOnly") : QStringLiteral("None")));
    X11WindowHelpers::setWindowHasShadow(window, false);
    applyLevel(window, kLevelOverlay);
}

void X11WindowHelpers::setWindowClickThrough(QWindow* window, bool enabled)
{
    if (window == nullptr) {
        KLOG_WARN(kCategory, QStringLiteral("Cannot toggle click-through on null window"));
        return;
    }
    if (X11WindowHints::nativeWindow(window) == XCB_WINDOW_NONE) {
        KLOG_WARN(kCategory, QStringLiteral("Could not get the native window for click-through toggle"));
        return;
    }
    setWindowFlag(window, Qt::WindowTransparentForInput, enabled);
    writeInputRegion(window);
    X11CaptureTracking::refreshCursorTracking(window);
    KLOG_DEBUG(kCategory, QStringLiteral("Window click-through %1")
                              .arg(enabled ? QStringLiteral("enabled") : QStringLiteral("disabled")));
}

void X11WindowHelpers::setWindowInputRegion(QWindow* window, const QRegion& region)
{
    if (window == nullptr)
        return;
    window->setProperty(kInputRegionProperty, region);
    writeInputRegion(window);
}

void X11WindowHelpers::clearWindowInputRegion(QWindow* window)
{
    if (window == nullptr || !window->property(kInputRegionProperty).isValid())
        return;
    window->setProperty(kInputRegionProperty, QVariant());
    writeInputRegion(window);
}

void X11WindowHelpers::setWindowLevelAboveOverlay(QWindow* window)
{
    if (X11WindowHints::nativeWindow(window) != XCB_WINDOW_NONE)
        applyLevel(window, kLevelAboveOverlay);
}

void X11WindowHelpers::demoteWindowBelow(QWindow* window, QWindow* reference)
{
    if (window == nullptr || window->handle() == nullptr || X11WindowHints::nativeWindow(window) == XCB_WINDOW_NONE)
        return;
    applyLevel(window, kLevelNormal);
    if (reference != nullptr && reference->handle() != nullptr) {
        const xcb_window_t native = X11WindowHints::nativeWindow(window);
        const xcb_window_t below = X11WindowHints::nativeWindow(reference);
        // A window that bypassed the window manager stays out of its hands until it next maps.
        if (X11WindowHints::isMapped(native) && !X11WindowHints::isInFrame(native))
            X11WindowHints::stackUnmanagedBelow(native, below);
        else
            X11WindowHints::placeDirectlyBelow(native, below);
        KLOG_DEBUG(kCategory, QStringLiteral("Folder demoted to normal level, ordered below editor"));
    } else {
        KLOG_DEBUG(kCategory, QStringLiteral("Window demoted to normal level (no stackUnder reference)"));
    }
}

void X11WindowHelpers::setWindowLevelBelowPopupMenu(QWindow* window)
{
    if (X11WindowHints::nativeWindow(window) != XCB_WINDOW_NONE)
        applyLevel(window, kLevelBelowPopupMenu);
}

void X11WindowHelpers::setWindowHidesOnDeactivate(QWindow* window, bool hides)
{
    if (X11WindowHints::nativeWindow(window) == XCB_WINDOW_NONE)
        return;
    window->setProperty(kHidesOnDeactivateProperty, hides);
    if (!hides)
        window->setProperty(kHiddenByDeactivationProperty, false);
    watchApplicationActivation();
}

void X11WindowHelpers::setWindowJoinsAllSpaces(QWindow* window, bool enabled)
{
    if (window == nullptr || X11WindowHints::connection() == nullptr)
        return;
    const quint32 behavior = stored<quint32>(window, kBehaviorProperty, 0);
    const quint32 joinMask = kJoinsAllSpaces | kStationary | kFullScreenAuxiliary;
    applyCollectionBehavior(window, enabled ? (behavior & ~(joinMask | kMovesToActiveSpace)) | joinMask
                                            : behavior & ~joinMask);
    KLOG_DEBUG(kCategory, QStringLiteral("Window joinsAllSpaces %1")
                              .arg(enabled ? QStringLiteral("enabled") : QStringLiteral("disabled")));
}

void X11WindowHelpers::setWindowAboveFullScreenWindows(QWindow* window, bool above)
{
    if (X11WindowHints::nativeWindow(window) == XCB_WINDOW_NONE)
        return;
    window->setProperty(kAboveFullScreenProperty, above);
    applyBypass(window);
}

void X11WindowHelpers::setWindowMappedWhileHidden(QWindow* window, bool mapped)
{
    if (X11WindowHints::nativeWindow(window) == XCB_WINDOW_NONE)
        return;
    window->setProperty(kMappedWhileHiddenProperty, mapped);
    // Mapped after its next hide, by the filter that also sees the shows; a window that never rendered
    // is left alone until then.
    WindowManagerBypass::of(window);
    if (!mapped && !window->isVisible() && isMappedUnseen(window))
        endUnseenMapping(window);
}

bool X11WindowHelpers::joinsAllSpaces(const QWindow* window)
{
    return window != nullptr && (stored<quint32>(window, kBehaviorProperty, 0) & kJoinsAllSpaces) != 0;
}

bool X11WindowHelpers::isCompositingActive()
{
    XcbConnection* connection = X11WindowHints::connection();
    if (connection == nullptr || !connection->isValid())
        return false;
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(connection->screenNumber());
    const xcb_atom_t selection = connection->atom(name.constData());
    if (selection == XCB_ATOM_NONE)
        return false;
    const XcbReply<xcb_get_selection_owner_reply_t> reply(xcb_get_selection_owner_reply(
        connection->get(), xcb_get_selection_owner(connection->get(), selection), nullptr));
    return reply && reply->owner != XCB_WINDOW_NONE;
}

void X11WindowHelpers::setWindowMovesToActiveSpace(QWindow* window, bool enabled)
{
    if (X11WindowHints::nativeWindow(window) == XCB_WINDOW_NONE)
        return;
    const quint32 behavior = stored<quint32>(window, kBehaviorProperty, 0);
    applyCollectionBehavior(window, enabled
                                        ? (behavior & ~(kJoinsAllSpaces | kMovesToActiveSpace | kStationary)) | kMovesToActiveSpace
                                        : behavior & ~kMovesToActiveSpace);
    KLOG_DEBUG(kCategory, QStringLiteral("Window movesToActiveSpace %1")
                              .arg(enabled ? QStringLiteral("enabled") : QStringLiteral("disabled")));
}

QString X11WindowHelpers::describeWindowPlacement(QWindow* window)
{
    if (window == nullptr)
        return QStringLiteral("window=null");
    const xcb_window_t native = X11WindowHints::nativeWindow(window);
    if (native == XCB_WINDOW_NONE)
        return QStringLiteral("no native window");
    const QRect frame = window->frameGeometry();
    const auto flag = [](bool value) { return value ? 1 : 0; };
    return QStringLiteral("win#=%1 nsVisible=%2 onActiveSpace=%3 behavior=0x%4 styleMask=0x%5 level=%6 sharing=%7 "
                          "ignoresMouse=%8 hidesOnDeactivate=%9 key=%10 appActive=%11 frame=%12,%13 %14x%15 screen=%16")
        .arg(native)
        .arg(flag(window->isVisible()))
        .arg(flag(X11WindowHints::isOnCurrentDesktop(native)))
        .arg(stored<quint32>(window, kBehaviorProperty, 0), 0, 16)
        .arg(stored<quint32>(window, kStyleMaskProperty, 0), 0, 16)
        .arg(stored(window, kLevelProperty, kLevelNormal))
        .arg(stored(window, kSharingProperty, 1))
        .arg(flag(window->flags().testFlag(Qt::WindowTransparentForInput)))
        .arg(flag(stored(window, kHidesOnDeactivateProperty, false)))
        .arg(flag(window->isActive()))
        .arg(flag(QGuiApplication::applicationState() == Qt::ApplicationActive))
        .arg(frame.x())
        .arg(frame.y())
        .arg(frame.width())
        .arg(frame.height())
        .arg(window->screen() ? window->screen()->name() : QStringLiteral("none"));
}

void X11WindowHelpers::setWindowNonActivating(QWindow* window, bool enabled)
{
    if (X11WindowHints::nativeWindow(window) == XCB_WINDOW_NONE)
        return;
    if (window->type() != Qt::Tool) {
        KLOG_WARN(kCategory, QStringLiteral("Non-activating requested on a window that is not a panel (needs Qt::Tool) "
                                            "\u2014 ignoring"));
        return;
    }
    window->setProperty(kStyleMaskProperty, enabled ? kNonActivatingStyle : 0u);
    setWindowFlag(window, Qt::WindowDoesNotAcceptFocus, enabled);
    KLOG_DEBUG(kCategory, QStringLiteral("Window nonActivating %1")
                              .arg(enabled ? QStringLiteral("enabled") : QStringLiteral("disabled")));
}

void X11WindowHelpers::setWindowMovable(QWindow* window, bool movable)
{
    const xcb_window_t native = X11WindowHints::nativeWindow(window);
    if (native == XCB_WINDOW_NONE)
        return;
    window->setProperty(kMovableProperty, movable);
    writeMovable(window, native, movable);
}

void X11WindowHelpers::setWindowHasShadow(QWindow* window, bool hasShadow)
{
    const xcb_window_t native = X11WindowHints::nativeWindow(window);
    if (native == XCB_WINDOW_NONE)
        return;
    window->setProperty(kShadowProperty, hasShadow);
    // Shadows are drawn by the compositor; the compton/picom family reads this hint.
    if (noteWritten(window, kShadowWrittenProperty, native, hasShadow ? 1 : 0))
        X11WindowHints::setCardinal(native, "_COMPTON_SHADOW", hasShadow ? 1 : 0);
}

void X11WindowHelpers::setWindowAcceptsMouseMoved(QWindow* window, bool accepts)
{
    // Qt's X11 windows always select pointer motion; the flag is kept for the placement description.
    if (X11WindowHints::nativeWindow(window) != XCB_WINDOW_NONE)
        window->setProperty(kAcceptsMouseMovedProperty, accepts);
}

void X11WindowHelpers::setWindowIgnoresMouseEvents(QWindow* window, bool ignores)
{
    if (X11WindowHints::nativeWindow(window) == XCB_WINDOW_NONE)
        return;
    setWindowFlag(window, Qt::WindowTransparentForInput, ignores);
    writeInputRegion(window);
    X11CaptureTracking::refreshCursorTracking(window);
}

void X11WindowHelpers::saveWindowZOrder(QWindow* window)
{
    if (window == nullptr)
        return;
    const xcb_window_t native = X11WindowHints::nativeWindow(window);
    quint32 inFront = 0;
    if (native != XCB_WINDOW_NONE) {
        const QList<xcb_window_t> clients = X11WindowHints::clientsFrontToBack();
        const qsizetype position = clients.indexOf(native);
        if (position > 0)
            inFront = clients.at(position - 1);
    }
    window->setProperty(kSavedZOrderProperty, inFront);
}

void X11WindowHelpers::restoreWindowZOrder(QWindow* window)
{
    const xcb_window_t native = X11WindowHints::nativeWindow(window);
    if (native == XCB_WINDOW_NONE)
        return;
    X11WindowHints::restackBelow(native, stored<quint32>(window, kSavedZOrderProperty, 0));
}

void X11WindowHelpers::applySRGBColorSpace(QWindow* window)
{
    // The X server shows window pixels as they are, which for every program window means sRGB: there
    // is no colour space to attach to the surface.
    if (window == nullptr || window->handle() == nullptr)
        return;
    KLOG_DEBUG(kCategory, QStringLiteral("Window presented as sRGB; nothing to tag on X11"));
}

bool X11WindowHelpers::recreateHiddenWindow(QWindow* window)
{
    if (window == nullptr || window->isVisible() || window->parent() != nullptr)
        return false;
    const QRect geometry = window->geometry();
    const QPointer<QWindow> transientParent = window->transientParent();
    // On X11 a reparented window keeps its native window, so the platform window is rebuilt instead.
    window->destroy();
    window->create();
    window->setTransientParent(transientParent);
    window->setGeometry(geometry);
    return true;
}

bool X11WindowHelpers::mapWindowUnseen(QWindow* window)
{
    return window != nullptr && bypassesWindowManager(window) && mapUnseen(window, false);
}

bool X11WindowHelpers::mapManagedWindowUnseen(QWindow* window)
{
    return window != nullptr && !bypassesWindowManager(window)
        && !window->flags().testFlag(Qt::X11BypassWindowManagerHint) && mapUnseen(window, true);
}

void X11WindowHelpers::endUnseenMapping(QWindow* window)
{
    xcb_connection_t* qt = QtX11Connection::connection();
    if (qt == nullptr || window == nullptr || window->handle() == nullptr)
        return;
    if (stored(window, kManagedWhenShownProperty, false)) {
        endManagedUnseenMapping(qt, window);
        return;
    }
    if (!window->isVisible() && staysMappedWhileHidden(window)) {
        reportMapState(window, false);
        xcb_flush(qt);
        return;
    }
    const auto native = xcb_window_t(window->winId());
    // Shown now: until its first frame the window shows what the screen shows, not what it last drew.
    const bool shows = window->isVisible() && XcbWindowList::isMappedUnseen(native);
    XcbWindowList::setMappedUnseen(native, false);
    if (!window->isVisible())
        xcb_unmap_window(qt, native);
    else if (shows)
        XcbScreenUnderWindow::fill(qt, native, window->handle()->geometry());
    restoreOwnShape(qt, window, native);
    if (shows)
        reportMapState(window, true);
    xcb_flush(qt);
}
