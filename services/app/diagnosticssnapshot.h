#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What one diagnostics request found out about the program, the computer and the settings. A new
// snapshot is empty: texts empty, flags false, numbers 0, lists empty and the UI scale 1.
struct DiagnosticsSnapshot
{
    struct Screen
    {
        QString name;
        int width = 0;
        int height = 0;
        double devicePixelRatio = 1.0;
        double refreshRate = 0.0;
        bool primary = false;
    };

    QString appName;
    // "v", the version and " (build N)".
    QString appVersion;
    QString buildNumber;
    QString buildDate;
    bool prerelease = false;
    // The channel chosen in the settings, and the one the updater started with in this run.
    QString updateChannel;
    QString runningUpdateChannel;
    bool autoCheckUpdates = false;
    QString qtVersion;
    QString qtBuildVersion;
    QString osName;
    QString kernel;
    QString cpuArchitecture;
    QString buildArchitecture;
    QString locale;
    QString machineId;
    // Empty until the graphics capabilities were read from a window.
    QString graphicsApi;
    QString deviceName;
    int maxTextureSize = 0;
    QList<Screen> screens;
    bool permissionsApplicable = false;
    bool screenRecordingGranted = false;
    bool accessibilityGranted = false;
    double uiScale = 1.0;
    QString themeMode;
    bool performanceMode = false;
    bool experimentalFeatures = false;
    bool includeWindowShadows = false;
    bool startWithSystem = false;
    QString afterCaptureMode;
    // Already shortened to "~" under the home folder.
    QString saveDirectory;
    QString logLevel;
    // "id=sequence" per global hotkey.
    QStringList hotkeys;
};
