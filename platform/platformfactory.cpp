#include "platformfactory.h"

#include "logger.h"
#include "macos/macoscaptureengine.h"
#include "macos/macoshotkeymanager.h"
#include "macos/macospermissionmanager.h"
#include "macos/macostextdetector.h"

namespace {
const QString kCategory = QStringLiteral("PlatformFactory");
}

std::unique_ptr<PlatformHotkeyManager> PlatformFactory::createHotkeyManager()
{
    KLOG_DEBUG(kCategory, QStringLiteral("Creating X11 hotkey manager"));
    return std::make_unique<MacOSHotkeyManager>();
}

std::unique_ptr<PlatformPermissionManager> PlatformFactory::createPermissionManager()
{
    KLOG_DEBUG(kCategory, QStringLiteral("Creating X11 permission manager"));
    return std::make_unique<MacOSPermissionManager>();
}

std::unique_ptr<PlatformCaptureEngine> PlatformFactory::createCaptureEngine()
{
    KLOG_DEBUG(kCategory, QStringLiteral("Creating X11 capture engine"));
    return std::make_unique<MacOSCaptureEngine>();
}

std::unique_ptr<PlatformTextDetector> PlatformFactory::createTextDetector()
{
    KLOG_DEBUG(kCategory, QStringLiteral("Creating text detector (Tesseract)"));
    return std::make_unique<MacOSTextDetector>();
}
