/*
 * Reports permissions that cannot be granted, with one flag as its only changing state. The first
 * screen recording request sets that flag and moves the status from NotDetermined to Denied;
 * nothing resets it, so the change happens once per object. The settings calls open nothing, and
 * one of them logs the reason.
 */
#include "null/nullpermissionmanager.h"

#include "logger.h"

namespace {
const QString kCategory = QStringLiteral("NullPermissionManager");
}

NullPermissionManager::NullPermissionManager(const QString& reason, QObject* parent)
    : PlatformPermissionManager(parent)
    , m_reason(reason)
{
}

QString NullPermissionManager::reason() const
{
    return m_reason;
}

PermissionStatus NullPermissionManager::checkScreenRecording()
{
    return m_screenRecordingRequested ? Denied : NotDetermined;
}

// Accessibility stands for the global hotkeys, and no hotkey can be grabbed in such a session.
PermissionStatus NullPermissionManager::checkAccessibility()
{
    return Denied;
}

bool NullPermissionManager::preflightScreenRecording()
{
    return false;
}

void NullPermissionManager::requestPermissions()
{
    // Accessibility is left out, as its status is Denied from the start and a request for it does
    // nothing.
    requestScreenRecording();
}

QString NullPermissionManager::getPermissionInstructions()
{
    return m_reason;
}

bool NullPermissionManager::canCaptureWithoutPermission()
{
    return false;
}

void NullPermissionManager::openSystemPreferences()
{
    KLOG_INFO(kCategory, QStringLiteral("No settings pane can grant screen recording: %1").arg(m_reason));
}

// Nobody can be asked: the request only records that it was made, so the status turns Denied.
void NullPermissionManager::requestScreenRecording()
{
    // Later requests return here, so listeners get the two signals once only.
    if (m_screenRecordingRequested)
        return;
    // The flag is set before the signals, so a slot that calls checkScreenRecording() already gets
    // Denied.
    m_screenRecordingRequested = true;
    emit permissionStatusChanged(Denied);
    emit permissionRevoked();
}

void NullPermissionManager::requestAccessibility() {}

void NullPermissionManager::openAccessibilitySettings() {}

void NullPermissionManager::openExtensionsSettings() {}

void NullPermissionManager::openKeyboardShortcutsSettings() {}

// Needs no object and ignores the request flag. The comparison is exact and case-sensitive:
// "accessibility" gives 1, but "Accessibility" gives 2.
int NullPermissionManager::checkInThisProcess(const char* name)
{
    enum { IsNotGranted = 1, UnknownPermission = 2 };
    const QLatin1String permission(name != nullptr ? name : "");
    if (permission == QLatin1String("accessibility") || permission == QLatin1String("screen-recording"))
        return IsNotGranted;
    return UnknownPermission;
}
