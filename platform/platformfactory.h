#pragma once

#include <memory>

class PlatformCaptureEngine;
class PlatformHotkeyManager;
class PlatformPermissionManager;
class PlatformTextDetector;

// Creates the platform's implementation of each platform interface. Each object has no parent and
// belongs to the caller.
class PlatformFactory
{
public:
    static std::unique_ptr<PlatformHotkeyManager> createHotkeyManager();
    static std::unique_ptr<PlatformPermissionManager> createPermissionManager();
    static std::unique_ptr<PlatformCaptureEngine> createCaptureEngine();
    static std::unique_ptr<PlatformTextDetector> createTextDetector();
};
