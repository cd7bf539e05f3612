#pragma once

#include <QObject>

class AnalyticsService;
class CrossPlatformManager;
class SettingsManager;
class WindowManager;

// The start-up report of the two system permissions and the first window once the splash is gone:
// the permissions window while a permission is missing, then the onboarding or the changelog when due.
class StartupPermissions : public QObject
{
    Q_OBJECT

public:
    StartupPermissions(CrossPlatformManager* platform, WindowManager* windowManager, SettingsManager* settings,
                       AnalyticsService* analytics, QObject* parent = nullptr);

    // Logs the platform and both permissions and records them.
    void report();
    // Watches the start-up permissions window and queues the first-window choice after the splash.
    void arm();
    // True while the permissions window shown after the splash has not been left.
    bool isShowingStartupWindow() const { return m_startupWindowShown; }

    // Onboarding until the legal terms are accepted and it was dismissed for good, else the changelog
    // when it has unseen entries; the changelog of this build counts as seen afterwards.
    static void chooseFirstWindow(WindowManager* windowManager, SettingsManager* settings);

private:
    void runAfterSplash();
    bool bothGranted() const;
    void leaveStartupWindow();
    void onPermissionsChanged();
    void onPermissionsDismissed();

    CrossPlatformManager* m_platform;
    WindowManager* m_windowManager;
    SettingsManager* m_settings;
    AnalyticsService* m_analytics;
    bool m_startupWindowShown = false;
};
