#include "x11/x11eyedroppergrab.h"

#include "logger.h"
#include "x11/qtx11connection.h"
#include "x11/x11grabcrashrelease.h"
#include "x11/xcbimagecursor.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <qpa/qplatformscreen.h>

#include <xcb/xcb_keysyms.h>

#include <cstdlib>
#include <memory>

namespace {

const QString kCategory = QStringLiteral("EyedropperGrab");
const QString kCursorImage = QStringLiteral(":/qt/qml/com/orvendale/components/assets/eyedropper_cursor.png");
constexpr xcb_keysym_t kEscapeKeysym = 0xff1b;
constexpr uint8_t kLeftButton = 1;
constexpr uint16_t kPointerEvents =
    XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE;
// Escape is grabbed with and without Caps Lock and Num Lock.
constexpr uint16_t kLockVariants[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};

QString grabStatusName(uint8_t status)
{
    switch (status) {
    case XCB_GRAB_STATUS_ALREADY_GRABBED:
        return QStringLiteral("another client holds the pointer");
    case XCB_GRAB_STATUS_FROZEN:
        return QStringLiteral("the pointer is frozen");
    case XCB_GRAB_STATUS_NOT_VIEWABLE:
        return QStringLiteral("the root window is not viewable");
    default:
        return QStringLiteral("status %1").arg(status);
    }
}

// The image is drawn at two pixels per point; the hot spot is its bottom-left pixel.
QImage cursorImage(qreal devicePixelRatio)
{
    const QImage image(kCursorImage);
    if (image.isNull())
        return image;
    const QSize size = (QSizeF(image.size()) * devicePixelRatio / 2.0).toSize().expandedTo(QSize(1, 1));
    return size == image.size() ? image : image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}

X11EyedropperGrab::X11EyedropperGrab(std::chrono::milliseconds idleLimit, QObject* parent)
    : EyedropperGrab(parent)
{
    m_watchdog.setSingleShot(true);
    m_watchdog.setInterval(idleLimit);
    connect(&m_watchdog, &QTimer::timeout, this, [this] {
        KLOG_WARN(kCategory, QStringLiteral("Pointer grab idle for %1 ms; released").arg(m_watchdog.interval()));
        cancel();
    });
    if (QtX11Connection::connection() != nullptr)
        QCoreApplication::instance()->installNativeEventFilter(this);
    if (qGuiApp != nullptr) {
        connect(qGuiApp, &QCoreApplication::aboutToQuit, this, &X11EyedropperGrab::end);
        connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (m_held && m_startedActive && state != Qt::ApplicationActive)
                cancel();
        });
    }
}

X11EyedropperGrab::~X11EyedropperGrab()
{
    end();
    if (xcb_connection_t* connection = QtX11Connection::connection(); connection != nullptr && m_cursor != XCB_CURSOR_NONE) {
        xcb_free_cursor(connection, m_cursor);
        xcb_flush(connection);
    }
}

bool X11EyedropperGrab::begin()
{
    xcb_connection_t* connection = QtX11Connection::connection();
    const xcb_window_t root = QtX11Connection::rootWindow();
    if (connection == nullptr || root == XCB_WINDOW_NONE)
        return false;
    if (m_held)
        return true;
    const xcb_grab_pointer_cookie_t cookie =
        xcb_grab_pointer(connection, 0, root, kPointerEvents, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_WINDOW_NONE,
                         cursor(connection, root), XCB_CURRENT_TIME);
    const std::unique_ptr<xcb_grab_pointer_reply_t, decltype(&std::free)> reply(
        xcb_grab_pointer_reply(connection, cookie, nullptr), &std::free);
    if (!reply || reply->status != XCB_GRAB_STATUS_SUCCESS) {
        KLOG_WARN(kCategory, QStringLiteral("Pointer grab refused: %1")
                                 .arg(reply ? grabStatusName(reply->status) : QStringLiteral("no reply")));
        return false;
    }
    grabEscape(connection, root);
    xcb_flush(connection);
    X11GrabCrashRelease::arm(xcb_get_file_descriptor(connection));
    m_held = true;
    m_startedActive = QGuiApplication::applicationState() == Qt::ApplicationActive;
    m_watchdog.start();
    return true;
}

void X11EyedropperGrab::end()
{
    if (!m_held)
        return;
    m_held = false;
    m_watchdog.stop();
    X11GrabCrashRelease::disarm();
    if (xcb_connection_t* connection = QtX11Connection::connection()) {
        xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
        ungrabEscape(connection, QtX11Connection::rootWindow());
        xcb_flush(connection);
    }
}

void X11EyedropperGrab::cancel()
{
    if (!m_held)
        return;
    end();
    emit cancelled();
}

bool X11EyedropperGrab::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result)
{
    Q_UNUSED(result)
    if (!m_held || eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const xcb_window_t root = QtX11Connection::rootWindow();
    const uint8_t type = event->response_type & ~0x80;
    switch (type) {
    case XCB_MOTION_NOTIFY: {
        const auto* motion = static_cast<const xcb_motion_notify_event_t*>(message);
        if (motion->event != root)
            return false;
        m_watchdog.start();
        emit moved(toLogical(motion->root_x, motion->root_y));
        return true;
    }
    case XCB_BUTTON_PRESS: {
        const auto* press = static_cast<const xcb_button_press_event_t*>(message);
        if (press->event != root)
            return false;
        m_watchdog.start();
        if (press->detail == kLeftButton)
            emit pressed(toLogical(press->root_x, press->root_y));
        return true;
    }
    case XCB_BUTTON_RELEASE:
        return static_cast<const xcb_button_release_event_t*>(message)->event == root;
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE: {
        const auto* key = static_cast<const xcb_key_press_event_t*>(message);
        if (key->event != root || !m_escapeKeys.contains(key->detail))
            return false;
        if (type == XCB_KEY_PRESS)
            cancel();
        return true;
    }
    default:
        return false;
    }
}

void X11EyedropperGrab::grabEscape(xcb_connection_t* connection, xcb_window_t root)
{
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection);
    m_escapeKeys.clear();
    if (xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, kEscapeKeysym)) {
        for (xcb_keycode_t* code = codes; *code != XCB_NO_SYMBOL; ++code)
            m_escapeKeys.append(*code);
        std::free(codes);
    }
    xcb_key_symbols_free(symbols);
    for (const xcb_keycode_t code : std::as_const(m_escapeKeys)) {
        for (const uint16_t variant : kLockVariants)
            xcb_grab_key(connection, 1, root, variant, code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    }
}

void X11EyedropperGrab::ungrabEscape(xcb_connection_t* connection, xcb_window_t root)
{
    for (const xcb_keycode_t code : std::as_const(m_escapeKeys)) {
        for (const uint16_t variant : kLockVariants)
            xcb_ungrab_key(connection, code, root, variant);
    }
    m_escapeKeys.clear();
}

xcb_cursor_t X11EyedropperGrab::cursor(xcb_connection_t* connection, xcb_window_t root)
{
    if (m_cursor == XCB_CURSOR_NONE) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const qreal ratio = screen != nullptr ? screen->devicePixelRatio() : 1.0;
        const QImage image = cursorImage(ratio);
        m_cursor = XcbImageCursor::create(connection, root, image, QPoint(0, image.height() - 1));
    }
    return m_cursor;
}

// Root pixels to Qt's global logical coordinates, through the screen that holds the point.
QPointF X11EyedropperGrab::toLogical(int x, int y)
{
    const QPoint native(x, y);
    for (QScreen* screen : QGuiApplication::screens()) {
        const QPlatformScreen* platform = screen->handle();
        if (platform == nullptr || !platform->geometry().contains(native))
            continue;
        const QPointF offset = QPointF(native - platform->geometry().topLeft()) / screen->devicePixelRatio();
        return QPointF(screen->geometry().topLeft()) + offset;
    }
    return QPointF(native);
}
