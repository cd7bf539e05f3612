#pragma once

#include <QString>

#include <memory>

class EyedropperGrab;
class PlatformCaptureEngine;
class PlatformHotkeyManager;
class PlatformPermissionManager;
class PlatformTextDetector;

// The permission-check mode: the program started as "kestrelio --check-permission NAME" checks one
// permission in a fresh process and exits with the result.
inline constexpr char kCheckPermissionFlag[] = "--check-permission";

// Chooses the backend of each platform interface: X11 when an X server answers on $DISPLAY outside a
// Wayland session, the null backends (which say why they are unavailable) otherwise. The environment
// variable KESTRELIO_PLATFORM ("x11" or "null") overrides the choice. Each object has no parent and
// belongs to the caller.
class PlatformFactory
{
public:
    enum class Backend { X11, Null };

    static Backend backend();
    // Why the null backends were chosen; empty when X11 was.
    static QString unavailableReason();

    static std::unique_ptr<PlatformHotkeyManager> createHotkeyManager();
    static std::unique_ptr<PlatformPermissionManager> createPermissionManager();
    static std::unique_ptr<PlatformCaptureEngine> createCaptureEngine();
    static std::unique_ptr<PlatformTextDetector> createTextDetector();
    // The X11 grab needs Qt to run on the xcb platform too.
    static std::unique_ptr<EyedropperGrab> createEyedropperGrab();

    // The check mode's exit status: 0 when the named permission ("accessibility" or "screen-recording")
    // is granted, 1 when it is not (with the reason in *reason), 2 for any other name. Runs before any
    // application object exists.
    static int checkPermissionInThisProcess(const char* name, QString* reason);
};
