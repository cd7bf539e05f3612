/*
 * Gives fixed answers without contacting the X server: the status checks report granted, the
 * request calls log or do nothing, and the calls for a settings pane only log that there is none.
 * The object keeps no state between calls, so they may come in any order.
 */
#include "x11/x11permissionmanager.h"

#include "logger.h"

#include <QCoreApplication>

namespace {

const QString kCategory = QStringLiteral("X11PermissionManager");

// The desktop has no settings pane for these permissions.
void reportPaneUnavailable(const char* pane)
{
    KLOG_INFO(kCategory, QStringLiteral("The %1 settings pane is unavailable on this desktop").arg(QLatin1String(pane)));
}

}

// X11 lets every client grab keys and read the screen: both permissions are always held.
X11PermissionManager::X11PermissionManager(QObject* parent)
    : PlatformPermissionManager(parent)
{
}

PermissionStatus X11PermissionManager::checkScreenRecording()
{
    return Granted;
}

PermissionStatus X11PermissionManager::checkAccessibility()
{
    return Granted;
}

bool X11PermissionManager::preflightScreenRecording()
{
    return true;
}

void X11PermissionManager::requestPermissions()
{
    KLOG_DEBUG(kCategory, QStringLiteral("Nothing to request: X11 asks no permission"));
}

QString X11PermissionManager::getPermissionInstructions()
{
    return tr("Kestrelio needs no screen recording or accessibility permission on X11.");
}

bool X11PermissionManager::canCaptureWithoutPermission()
{
    return true;
}

void X11PermissionManager::openSystemPreferences()
{
    reportPaneUnavailable("screen recording");
}

// Empty because there is nothing to grant: the matching status checks already report Granted
// before any request.
void X11PermissionManager::requestScreenRecording() {}

void X11PermissionManager::requestAccessibility() {}

void X11PermissionManager::openAccessibilitySettings()
{
    reportPaneUnavailable("accessibility");
}

void X11PermissionManager::openExtensionsSettings()
{
    reportPaneUnavailable("login items and extensions");
}

void X11PermissionManager::openKeyboardShortcutsSettings()
{
    reportPaneUnavailable("keyboard shortcuts");
}

int X11PermissionManager::checkInThisProcess(const char* name)
{
    enum { IsGranted = 0, UnknownPermission = 2 };
    // The comparison is case-sensitive, so "accessibility" gives 0 while "Accessibility" gives 2.
    const QLatin1String permission(name != nullptr ? name : "");
    if (permission == QLatin1String("accessibility") || permission == QLatin1String("screen-recording"))
        return IsGranted;
    return UnknownPermission;
}

QString X11PermissionManager::accessibilityPermissionName()
{
    // Looked up in the PermissionCard context; tr() would search under this class's name and miss
    // a translation filed there.
    return QCoreApplication::translate("PermissionCard", "Accessibility");
}
