#pragma once

// What kind of desktop session the program runs in, read from the environment so that it works
// before any application object exists.
namespace LinuxSession {

// Wayland gives no client the whole screen, so screen capture is unavailable there.
bool isWayland();

}
