#include "platformfactory.h"

#include "logger.h"
#include "x11/x11captureengine.h"
#include "x11/x11hotkeymanager.h"
#include "x11/x11permissionmanager.h"
#include "linux/tesseracttextdetector.h"

namespace {
const QString kCategory = QStringLiteral("PlatformFactory");
}

std::unique_ptr<PlatformHotkeyManager> PlatformFactory::createHotkeyManager()
{
    KLOG_DEBUG(kCategory, QStringLiteral("Creating X11 hotkey manager"));
    return std::make_unique<X11HotkeyManager>();
}

std::unique_ptr<PlatformPermissionManager> PlatformFactory::createPermissionManager()
{
    KLOG_DEBUG(kCategory, QStringLiteral("Creating X11 permission manager"));
    return std::make_unique<X11PermissionManager>();
}

std::unique_ptr<PlatformCaptureEngine> PlatformFactory::createCaptureEngine()
{
    KLOG_DEBUG(kCategory, QStringLiteral("Creating X11 capture engine"));
    return std::make_unique<X11CaptureEngine>();
}

std::unique_ptr<PlatformTextDetector> PlatformFactory::createTextDetector()
{
    KLOG_DEBUG(kCategory, QStringLiteral("Creating text detector (Tesseract)"));
    return std::make_unique<TesseractTextDetector>();
}
