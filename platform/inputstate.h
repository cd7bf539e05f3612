#pragma once

#include <QList>
#include <QPoint>

// The pointer and keyboard as the session reports them at one moment. Empty without a display.
struct InputState
{
    QPoint pointerPosition; // global logical coordinates
    int buttons = 0; // Qt mouse-button bits: left 1, right 2, middle 4
    QList<int> keysDown; // keys held, as evdev key codes, ascending
};
