#pragma once

#include "permissionstatus.h"

#include <QObject>
#include <QString>

// The system permissions the program needs (screen recording and accessibility): their state, the
// requests for them and the system's settings panes.
class PlatformPermissionManager : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~PlatformPermissionManager() override = default;

    virtual PermissionStatus checkScreenRecording() = 0;
    virtual PermissionStatus checkAccessibility() = 0;
    // Whether screen recording is held, asking nobody.
    virtual bool preflightScreenRecording() = 0;
    virtual void requestPermissions() = 0;
    virtual QString getPermissionInstructions() = 0;
    virtual bool canCaptureWithoutPermission() = 0;
    virtual void openSystemPreferences() = 0;
    virtual void requestScreenRecording() = 0;
    virtual void requestAccessibility() = 0;
    virtual void openAccessibilitySettings() = 0;
    virtual void openExtensionsSettings() = 0;
    virtual void openKeyboardShortcutsSettings() = 0;

signals:
    void permissionStatusChanged(PermissionStatus status);
    void permissionGranted();
    void permissionRevoked();
};
