#include "x11/x11permissionmanager.h"

#include "linux/linuxsession.h"
#include "logger.h"

#include <QCoreApplication>

namespace {

const QString kCategory = QStringLiteral("X11PermissionManager");

// X11 lets every client grab keys and read the screen.
bool screenRecordingGranted()
{
    return !LinuxSession::isWayland();
}

bool accessibilityGranted()
{
    return true;
}

PermissionStatus statusOf(bool granted, bool requested)
{
    if (granted)
        return Granted;
    return requested ? Denied : NotDetermined;
}

// The desktop has no settings pane for these permissions.
void reportPaneUnavailable(const char* pane)
{
    KLOG_INFO(kCategory, QStringLiteral("The %1 settings pane is unavailable on this desktop").arg(QLatin1String(pane)));
}

}

X11PermissionManager::X11PermissionManager(QObject* parent)
    : PlatformPermissionManager(parent)
{
    KLOG_DEBUG(kCategory, QStringLiteral("Constructor called"));
    checkPermissionStatus();
}

PermissionStatus X11PermissionManager::checkScreenRecording()
{
    KLOG_DEBUG(kCategory, QStringLiteral("checkScreenRecording() called"));
    const PermissionStatus status = statusOf(screenRecordingGranted(), m_screenRecordingRequested);
    KLOG_DEBUG(kCategory, QStringLiteral("Screen recording status: %1").arg(int(status)));
    return status;
}

PermissionStatus X11PermissionManager::checkAccessibility()
{
    KLOG_DEBUG(kCategory, QStringLiteral("checkAccessibility() called"));
    const PermissionStatus status = statusOf(accessibilityGranted(), false);
    KLOG_DEBUG(kCategory, QStringLiteral("Accessibility status: %1").arg(int(status)));
    return status;
}

bool X11PermissionManager::preflightScreenRecording()
{
    return screenRecordingGranted();
}

void X11PermissionManager::requestPermissions()
{
    KLOG_INFO(kCategory, QStringLiteral("Requesting permissions..."));
    requestScreenRecordingPermission();
    requestAccessibilityPermission();
}

QString X11PermissionManager::getPermissionInstructions()
{
    if (screenRecordingGranted())
        return QStringLiteral("kestrelio needs no screen recording or accessibility permission on X11.");
    return QStringLiteral("Screen capture needs an X11 session: Wayland gives no application the whole screen. "
                          "Please log in to an X11 (Xorg) session to capture with kestrelio.");
}

bool X11PermissionManager::canCaptureWithoutPermission()
{
    return screenRecordingGranted();
}

void X11PermissionManager::openSystemPreferences()
{
    reportPaneUnavailable("screen recording");
}

void X11PermissionManager::requestScreenRecording()
{
    requestScreenRecordingPermission();
}

void X11PermissionManager::requestAccessibility()
{
    requestAccessibilityPermission();
}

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

void X11PermissionManager::requestScreenRecordingPermission()
{
    KLOG_DEBUG(kCategory, QStringLiteral("requestScreenRecordingPermission() called"));
    m_screenRecordingRequested = true;
    // There is nobody to ask: the session either lets the program read the screen or it never will.
    const bool granted = screenRecordingGranted();
    KLOG_DEBUG(kCategory, QStringLiteral("Screen recording request returned: %1").arg(granted ? 1 : 0));
    if (!granted)
        KLOG_DEBUG(kCategory, QStringLiteral("Permission request returned false, screen capture needs an X11 session"));
}

void X11PermissionManager::requestAccessibilityPermission()
{
    KLOG_DEBUG(kCategory, QStringLiteral("requestAccessibilityPermission() called"));
    // X11 lets every client grab keys, so there is nothing to ask for and nothing to be refused.
    KLOG_DEBUG(kCategory, QStringLiteral("Accessibility trust returned: %1").arg(accessibilityGranted() ? 1 : 0));
}

void X11PermissionManager::checkPermissionStatus()
{
    const PermissionStatus screenRecording = statusOf(screenRecordingGranted(), m_screenRecordingRequested);
    const PermissionStatus accessibility = statusOf(accessibilityGranted(), false);
    if (screenRecording != m_screenRecordingStatus) {
        m_screenRecordingStatus = screenRecording;
        emit permissionStatusChanged(screenRecording);
        if (screenRecording == Denied)
            emit permissionRevoked();
        else if (screenRecording == Granted)
            emit permissionGranted();
    }
    if (accessibility != m_accessibilityStatus) {
        m_accessibilityStatus = accessibility;
        emit permissionStatusChanged(accessibility);
    }
}

int X11PermissionManager::checkInThisProcess(const char* name)
{
    enum { IsGranted = 0, IsNotGranted = 1, UnknownPermission = 2 };
    const QLatin1String permission(name != nullptr ? name : "");
    if (permission == QLatin1String("accessibility"))
        return accessibilityGranted() ? IsGranted : IsNotGranted;
    if (permission == QLatin1String("screen-recording"))
        return screenRecordingGranted() ? IsGranted : IsNotGranted;
    return UnknownPermission;
}

QString X11PermissionManager::accessibilityPermissionName()
{
    return QCoreApplication::translate("PermissionCard", "Accessibility");
}
