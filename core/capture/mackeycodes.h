#pragma once

#include <QList>

// Capture metadata stores the keys held in each frame as macOS virtual key codes (0..127); the
// platform reports evdev key codes. This is the one place that converts.
namespace MacKeyCodes {

// The virtual key code of an evdev key code, or -1 for a key without one.
int fromEvdev(int evdevCode);
// The keys that have a virtual key code, converted, ascending.
QList<int> fromEvdev(const QList<int>& evdevCodes);

}
