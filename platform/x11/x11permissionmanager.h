#pragma once

#include "platformpermissionmanager.h"

#include <QString>

// Screen recording and accessibility on X11, which asks no permission for either: both are granted.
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

    // The check mode's answer: 0 for "accessibility" and "screen-recording", 2 for any other name
    // (compared exactly). Runs before any application object exists.
    static int checkInThisProcess(const char* name);
    // The name under which the system lists the accessibility permission, translated.
    static QString accessibilityPermissionName();
};
