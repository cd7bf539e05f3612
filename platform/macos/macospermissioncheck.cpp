#include "macos/macospermissioncheck.h"

#include "linux/linuxsession.h"

#include <cstring>

int macosCheckPermissionInThisProcess(const char* name)
{
    enum { Granted = 0, NotGranted = 1, UnknownPermission = 2 };
    if (name == nullptr)
        return UnknownPermission;
    // X11 asks no permission for key grabs or screen grabs; Wayland allows no screen grabs at all.
    if (std::strcmp(name, "accessibility") == 0)
        return Granted;
    if (std::strcmp(name, "screen-recording") == 0)
        return LinuxSession::isWayland() ? NotGranted : Granted;
    return UnknownPermission;
}
