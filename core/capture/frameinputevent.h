#pragma once

#include <QList>
#include <QPoint>

// The input state at the moment a frame was grabbed.
struct FrameInputEvent
{
    QPoint mousePosition; // global logical coordinates
    int buttons = 0; // Qt mouse-button bits: left 1, right 2, middle 4
    int modifiers = 0; // Qt keyboard-modifier bits
    QList<int> keysDown; // virtual key codes 0..127, ascending
};
