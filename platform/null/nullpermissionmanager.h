#pragma once

#include "platformpermissionmanager.h"

#include <QString>

// The permissions of a session the program cannot capture: screen recording is never held (NotDetermined
// until asked for, then Denied) and the instructions give the reason; accessibility, which stands for the
// global hotkeys, is denied, as no hotkey can be grabbed.
class NullPermissionManager : public PlatformPermissionManager
{
    Q_OBJECT

public:
    explicit NullPermissionManager(const QString& reason, QObject* parent = nullptr);

    QString reason() const;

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

    // The check mode's answer: 1 for screen recording and accessibility, 2 for any other name.
    static int checkInThisProcess(const char* name);

private:
    QString m_reason;
    bool m_screenRecordingRequested = false;
};
