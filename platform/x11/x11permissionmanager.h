#pragma once

#include "platformpermissionmanager.h"

#include <QString>

// The permission-check mode: the program started as "kestrelio --check-permission NAME" checks one
// permission in a fresh process and exits with the result.
inline constexpr char kCheckPermissionFlag[] = "--check-permission";

// Screen recording and accessibility on the desktop the program runs on. X11 asks no permission for
// either; a Wayland session gives no client the whole screen, so screen recording is never held
// there. A permission not held is NotDetermined until this process has asked for it, then Denied.
class X11PermissionManager : public PlatformPermissionManager
{
    Q_OBJECT

public:
    explicit X11PermissionManager(QObject* parent = nullptr);

    PermissionStatus checkScreenRecording() override;
    PermissionStatus checkAccessibility() override;
    bool preflightScreenRecording() override;
    void requestPermissions() override;
    QString getPermissionInstructions() override;
    bool canCaptureWithoutPermission() override;
    void openSystemPreferences() override;
    void requestScreenRecording() override;
    void requestAccessibility() override;
    void openAccessibilitySettings() override;
    void openExtensionsSettings() override;
    void openKeyboardShortcutsSettings() override;

    void requestScreenRecordingPermission();
    void requestAccessibilityPermission();

    // 0 when the named permission ("accessibility" or "screen-recording") is granted, 1 when it is not,
    // 2 for any other name (compared exactly). Runs before any application object exists.
    static int checkInThisProcess(const char* name);
    // The name under which the system lists the accessibility permission, translated.
    static QString accessibilityPermissionName();

public slots:
    // Re-reads both permissions and signals what changed since the last call.
    void checkPermissionStatus();

private:
    PermissionStatus m_screenRecordingStatus = NotDetermined;
    PermissionStatus m_accessibilityStatus = NotDetermined;
    bool m_screenRecordingRequested = false;
};
