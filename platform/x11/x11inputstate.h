#pragma once

#include <QList>
#include <QPoint>

// The pointer and keyboard state of the X11 session, read from any thread through a connection of its own.
// Without an X server every field stays empty.
struct X11InputState
{
    QPoint pointerPosition; // root-window pixels
    int buttons = 0; // Qt mouse-button bits: left 1, right 2, middle 4
    QList<int> keysDown; // keys held, as evdev key codes, ascending

    static X11InputState read();
};
