#pragma once

#include "eyedroppergrab.h"

#include <QAbstractNativeEventFilter>
#include <QList>
#include <QTimer>

#include <chrono>

#include <xcb/xcb.h>

// An active pointer grab on the root window of Qt's own connection, with the eyedropper image as its
// cursor, and a passive grab of Escape: their events arrive through Qt's native event filter and are
// consumed there. The grab is given back on end(), on Escape, when the application loses the focus, at
// quit, by a watchdog when the pointer and keys have been idle for `idleLimit`, and on a crash.
class X11EyedropperGrab : public EyedropperGrab, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kDefaultIdleLimit{60000};

    explicit X11EyedropperGrab(std::chrono::milliseconds idleLimit = kDefaultIdleLimit, QObject* parent = nullptr);
    ~X11EyedropperGrab() override;

    bool begin() override;
    void end() override;
    bool isHeld() const override { return m_held; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void cancel();
    void grabEscape(xcb_connection_t* connection, xcb_window_t root);
    void ungrabEscape(xcb_connection_t* connection, xcb_window_t root);
    xcb_cursor_t cursor(xcb_connection_t* connection, xcb_window_t root);
    static QPointF toLogical(int x, int y);

    QTimer m_watchdog;
    xcb_cursor_t m_cursor = XCB_CURSOR_NONE;
    QList<xcb_keycode_t> m_escapeKeys;
    bool m_held = false;
    bool m_startedActive = false;
};
