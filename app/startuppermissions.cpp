/*
 * Reports the state of two system permissions, then picks the first window once the splash has
 * gone. After arm(), control comes back through the splash callback and two window or platform
 * signals, which all end in chooseFirstWindow(). m_startupWindowShown ties them together: it is
 * true while the permissions window opened here is up, so signals that arrive at other times
 * change nothing, and the first window is chosen once.
 */
#include "startuppermissions.h"

#include "analyticsevents.h"
#include "analyticsservice.h"
#include "crossplatformmanager.h"
#include "logger.h"
#include "settingsmanager.h"
#include "windowmanager.h"

#include <QPointer>

namespace {

const QString kCategory = QStringLiteral("Main");

// A status other than these two is not reported as missing, even though it is not Granted either.
bool isMissing(PermissionStatus status)
{
    return status == PermissionStatus::Denied || status == PermissionStatus::NotDetermined;
}

QString analyticsValue(PermissionStatus status)
{
    switch (status) {
    case PermissionStatus::Granted:
        return AnalyticsEvents::ValGranted;
    case PermissionStatus::Denied:
        return AnalyticsEvents::ValDenied;
    default:
        return AnalyticsEvents::ValUndetermined;
    }
}

}

StartupPermissions::StartupPermissions(CrossPlatformManager* platform, WindowManager* windowManager,
                                       SettingsManager* settings, AnalyticsService* analytics, QObject* parent)
    : QObject(parent)
    , m_platform(platform)
    , m_windowManager(windowManager)
    , m_settings(settings)
    , m_analytics(analytics)
{
}

void StartupPermissions::report()
{
    KLOG_INFO(kCategory, QStringLiteral("Platform: %1").arg(m_platform->getPlatformName()));
    const PermissionStatus screenRecording = m_platform->checkScreenRecording();
    const PermissionStatus accessibility = m_platform->checkAccessibility();
    KLOG_DEBUG(kCategory, QStringLiteral("Screen recording permission: %1").arg(int(screenRecording)));
    KLOG_DEBUG(kCategory, QStringLiteral("Accessibility permission: %1").arg(int(accessibility)));
    // Analytics may be null; the log lines are written all the same.
    if (m_analytics) {
        m_analytics->recordEvent(AnalyticsEvents::PermissionsStatus,
                                 {{AnalyticsEvents::KeyScreenRecording, analyticsValue(screenRecording)},
                                  {AnalyticsEvents::KeyAccessibility, analyticsValue(accessibility)}});
    }

    if (!m_platform->needsPermissions()) {
        KLOG_INFO(kCategory, QStringLiteral("No permissions needed on this platform/version"));
        return;
    }
    if (!isMissing(screenRecording) && !isMissing(accessibility)) {
        KLOG_INFO(kCategory, QStringLiteral("All required permissions granted!"));
        return;
    }
    KLOG_WARN(kCategory, QStringLiteral("Permissions needed:"));
    if (isMissing(screenRecording))
        KLOG_WARN(kCategory, QStringLiteral("  - Screen Recording"));
    if (isMissing(accessibility))
        KLOG_WARN(kCategory, QStringLiteral("  - Accessibility (for global hotkeys)"));
    // Instructions are logged for an outright denial; a permission that is merely undetermined is
    // listed above without them.
    if (screenRecording == PermissionStatus::Denied || accessibility == PermissionStatus::Denied)
        KLOG_WARN(kCategory, QStringLiteral("Permission instructions: %1").arg(m_platform->getPermissionInstructions()));
}

void StartupPermissions::arm()
{
    m_startupWindowShown = false;
    connect(m_platform, &CrossPlatformManager::permissionsChanged, this, &StartupPermissions::onPermissionsChanged,
            Qt::DirectConnection);
    connect(m_windowManager, &WindowManager::permissionsDismissed, this,
            &StartupPermissions::onPermissionsDismissed, Qt::DirectConnection);
    // The window manager holds the callback, which may outlive this object; the QPointer turns
    // null on destruction and the call then does nothing.
    m_windowManager->runAfterStartupSplash([self = QPointer<StartupPermissions>(this)] {
        if (self)
            self->runAfterSplash();
    });
}

void StartupPermissions::chooseFirstWindow(WindowManager* windowManager, SettingsManager* settings)
{
    if (!settings->legalAccepted() || !settings->onboardingDontShowAgain())
        windowManager->showWindow(WindowManager::WindowType::Onboarding);
    else if (settings->hasUnseenChangelog())
        windowManager->showWindow(WindowManager::WindowType::Changelog);
    // Marked on every path, so a changelog passed over in favour of the onboarding does not appear
    // at the next start either.
    settings->markChangelogSeen();
}

void StartupPermissions::runAfterSplash()
{
    if (!m_platform->needsPermissions() || bothGranted()) {
        chooseFirstWindow(m_windowManager, m_settings);
        return;
    }
    KLOG_INFO(kCategory, QStringLiteral("Permissions missing, showing permissions window after splash"));
    // Set before the window is shown and the permissions are requested, because both signals are
    // connected directly: one emitted during these calls runs its slot at once and must find the
    // flag set.
    m_startupWindowShown = true;
    m_windowManager->showPermissionsWindow(QString());
    m_platform->requestPermissions();
    // Covers permissions that are granted by now without a signal. If a slot has already left the
    // window during the request, the flag is false and the first window is not chosen twice.
    if (bothGranted() && m_startupWindowShown)
        leaveStartupWindow();
}

bool StartupPermissions::bothGranted() const
{
    return m_platform->hasScreenRecordingPermission() && m_platform->hasAccessibilityPermission();
}

void StartupPermissions::leaveStartupWindow()
{
    // Cleared before hiding: should hiding the window emit permissionsDismissed, the slot finds
    // false and does not enter here again.
    m_startupWindowShown = false;
    m_windowManager->hideWindow(WindowManager::WindowType::Permissions);
    chooseFirstWindow(m_windowManager, m_settings);
}

void StartupPermissions::onPermissionsChanged()
{
    if (m_startupWindowShown && bothGranted())
        leaveStartupWindow();
}

void StartupPermissions::onPermissionsDismissed()
{
    // Dismissal moves on even with permissions still missing, so the user is not held at this
    // window.
    if (m_startupWindowShown)
        leaveStartupWindow();
}
