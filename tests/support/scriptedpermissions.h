/*
 * Replaces the system's permission handling with plain fields: the checks answer from statuses
 * that a test sets, and most requests only add to a counter.
 */
#pragma once

#include "platformpermissionmanager.h"

#include <QString>

// Permissions as the test sets them; counts the requests to the system and the openings of its settings.
class ScriptedPermissions : public PlatformPermissionManager
{
public:
    PermissionStatus checkScreenRecording() override { return screenRecording; }
    PermissionStatus checkAccessibility() override { return accessibility; }
    // Reads the same field as the check, so the two agree; a status other than Granted gives
    // false.
    bool preflightScreenRecording() override { return screenRecording == Granted; }
    // Counting leaves the statuses alone: a test that plays a user granting access sets the field
    // itself.
    void requestPermissions() override { ++requests; }
    QString getPermissionInstructions() override { return QStringLiteral("Open the privacy settings"); }
    bool canCaptureWithoutPermission() override { return false; }
    void openSystemPreferences() override { ++settingsOpenings; }
    void requestScreenRecording() override { ++screenRecordingRequests; }
    void requestAccessibility() override { ++accessibilityRequests; }
    // Leaves no trace in the counters.
    void openAccessibilitySettings() override {}
    void openExtensionsSettings() override { ++extensionsOpenings; }
    void openKeyboardShortcutsSettings() override {}

    PermissionStatus screenRecording = Granted;
    PermissionStatus accessibility = Granted;
    int requests = 0;
    int settingsOpenings = 0;
    int accessibilityRequests = 0;
    int screenRecordingRequests = 0;
    int extensionsOpenings = 0;
};
