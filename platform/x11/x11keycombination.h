#pragma once

#include <QKeySequence>
#include <QList>

#include <xcb/xcb.h>
#include <xcb/xproto.h>

// A key combination as X11 names it: one keysym and a mask of core modifiers (Shift, Control,
// Mod1 for Alt, Mod4 for Super, which Qt calls Meta).
struct X11KeyCombination
{
    xcb_keysym_t keysym = 0;
    quint16 modifiers = 0;

    bool isValid() const { return keysym != 0; }
    // The keysyms whose keys press this combination: its own, and for Return and the keypad's Enter,
    // which a hotkey text names alike, the other one as well.
    QList<xcb_keysym_t> keysyms() const;
    bool operator==(const X11KeyCombination& other) const = default;

    // The first key of the sequence; invalid for an empty sequence, a modifier key alone or a key
    // that has no keysym.
    static X11KeyCombination fromKeySequence(const QKeySequence& sequence);

    // The keysym of a Qt key code, 0 when there is none.
    static xcb_keysym_t keysymForQtKey(int qtKey);
    static quint16 x11Modifiers(Qt::KeyboardModifiers modifiers);
    // The Shift, Control, Alt and Meta flags of an event's state; locks and other modifiers are left out.
    static Qt::KeyboardModifiers qtModifiers(quint16 state);
};
