#pragma once

#include "x11/x11keycombination.h"

#include <QAbstractNativeEventFilter>
#include <QList>
#include <QObject>

#include <xcb/xcb.h>

struct _XCBKeySymbols;

// Passive key grabs on the root window: the process-wide owner of every global key combination
// this program holds. Each key of a combination is grabbed four times, so that it also works with Caps
// Lock (Lock) and Num Lock (Mod2) on, and the combination counts as held only once the server has
// accepted all grabs.
class X11KeyGrabber : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    enum class GrabResult {
        Grabbed,
        HeldByAnotherClient,
        NoKeyForKeysym,
        NoX11Connection,
        Refused,
    };
    Q_ENUM(GrabResult)

    // The grabber of the application's X11 connection, made on first use; null without one.
    static X11KeyGrabber* instance();

    ~X11KeyGrabber() override;

    // Grabs of the same combination are counted; only the first one talks to the server.
    GrabResult grab(const X11KeyCombination& combination);
    void release(const X11KeyCombination& combination);
    bool holds(const X11KeyCombination& combination) const;
    // Tries the grab and gives it back at once; a combination this process holds is no conflict.
    bool isHeldByAnotherClient(const X11KeyCombination& combination);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    void combinationPressed(const X11KeyCombination& combination);
    // The keyboard mapping changed and the combination could not be grabbed again.
    void grabLost(const X11KeyCombination& combination);

private:
    struct ActiveGrab
    {
        X11KeyCombination combination;
        QList<xcb_keycode_t> keycodes;
        int users = 0;
    };

    X11KeyGrabber(xcb_connection_t* connection, xcb_window_t root);

    bool handleKey(const xcb_key_press_event_t* key, bool press);

    QList<xcb_keycode_t> keycodesFor(const X11KeyCombination& combination) const;
    GrabResult grabKeycodes(const X11KeyCombination& combination, const QList<xcb_keycode_t>& keycodes);
    void ungrabKeycodes(const X11KeyCombination& combination, const QList<xcb_keycode_t>& keycodes);
    void regrabAfterMappingChange();

    xcb_connection_t* m_connection;
    xcb_window_t m_root;
    _XCBKeySymbols* m_keySymbols;
    QList<ActiveGrab> m_grabs;
    // A held key repeats as a release and a press with the same time; a hotkey fires once per press.
    xcb_keycode_t m_lastReleasedKeycode = 0;
    xcb_timestamp_t m_lastReleaseTime = 0;
};
