/*
 * Reads build constants, Qt, the graphics information, the platform facade and the settings into
 * one snapshot, and passes it to the DiagnosticsReport functions. collect() is the single entry
 * for that: report() and both link methods call it anew, so nothing is cached between requests.
 * The collecting helpers each fill their own fields and leave the snapshot's defaults in place
 * when their source is not available, which the report then words as missing or not applicable.
 */
#include "diagnosticsservice.h"

#include "buildconfig.h"
#include "crossplatformmanager.h"
#include "diagnosticsreport.h"
#include "gpuinfo.h"
#include "machineidentifier.h"
#include "settingsmanager.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QSysInfo>

#include <utility>

DiagnosticsService::SupportSite DiagnosticsService::SupportSite::configured()
{
    // The constructor's default argument calls this, so a caller that passes its own site replaces
    // all three addresses at once.
    return SupportSite{QString::fromUtf8(BuildConfig::SupportUrl), QString::fromUtf8(BuildConfig::DocsUrl),
                       QString::fromUtf8(BuildConfig::RoadmapUrl)};
}

DiagnosticsService::DiagnosticsService(SettingsManager* settings, CrossPlatformManager* platform,
                                       const QString& runningUpdateChannel, QObject* parent, SupportSite site)
    : QObject(parent)
    , m_settings(settings)
    , m_platform(platform)
    , m_runningUpdateChannel(runningUpdateChannel)
    , m_site(std::move(site))
{
}

DiagnosticsSnapshot DiagnosticsService::collect() const
{
    DiagnosticsSnapshot snapshot;
    snapshot.appName = QStringLiteral("kestrelio");
    snapshot.buildNumber = QString::fromLatin1(BuildConfig::BuildNumber);
    snapshot.buildDate = QString::fromLatin1(BuildConfig::BuildDate);
    snapshot.prerelease = BuildConfig::Prerelease;
    // The version the program was compiled against; collectSystem() asks qVersion() for the
    // library loaded at run time, and the two can differ.
    snapshot.qtBuildVersion = QStringLiteral(QT_VERSION_STR);
    snapshot.runningUpdateChannel = m_runningUpdateChannel;
    collectSystem(snapshot);
    // The analytics device id: a digest, since the system's own id must not leave the computer.
    snapshot.machineId = MachineIdentifier::value();

    // These values are copied as they are now. When the API name is still empty, the report says
    // "not queried".
    const GPUInfo* gpu = GPUInfo::instance();
    snapshot.graphicsApi = gpu->graphicsApi();
    snapshot.deviceName = gpu->deviceName();
    snapshot.maxTextureSize = gpu->maxTextureSize();

    collectScreens(snapshot);
    collectPermissions(snapshot);
    // Without a settings store its fields keep their defaults. That includes the version text and
    // the chosen update channel, which come from the store and not from the build constants.
    if (m_settings)
        collectSettings(snapshot);
    return snapshot;
}

void DiagnosticsService::collectSystem(DiagnosticsSnapshot& snapshot) const
{
    snapshot.qtVersion = QString::fromLatin1(qVersion());
    snapshot.osName = QSysInfo::prettyProductName();
    snapshot.kernel = QStringLiteral("%1 %2").arg(QSysInfo::kernelType(), QSysInfo::kernelVersion());
    // The processor the program runs on and the one it was built for are kept apart, so the report
    // can show when they differ.
    snapshot.cpuArchitecture = QSysInfo::currentCpuArchitecture();
    snapshot.buildArchitecture = QSysInfo::buildCpuArchitecture();
    // The system's locale, not the default one a program can set for itself.
    snapshot.locale = QLocale::system().name();
}

void DiagnosticsService::collectScreens(DiagnosticsSnapshot& snapshot) const
{
    // QScreen needs a QGuiApplication. With a plain QCoreApplication, or none at all, the list
    // stays empty and the report prints "(none)".
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    const QScreen* primary = QGuiApplication::primaryScreen();
    for (const QScreen* screen : QGuiApplication::screens()) {
        // Qt gives the geometry in device-independent pixels: a panel of 2560 by 1440 at scale 2
        // is listed as 1280 by 720, with the scale beside it.
        const QRect geometry = screen->geometry();
        snapshot.screens.append({screen->name(), geometry.width(), geometry.height(), screen->devicePixelRatio(),
                                 screen->refreshRate(), screen == primary});
    }
}

void DiagnosticsService::collectPermissions(DiagnosticsSnapshot& snapshot) const
{
    // Returning early leaves permissionsApplicable false, and the report then ignores the two
    // permission flags. The platform is asked each time, so a permission granted while the program
    // runs shows in the next report.
    if (!m_platform || !m_platform->needsPermissions())
        return;
    snapshot.permissionsApplicable = true;
    snapshot.screenRecordingGranted = m_platform->hasScreenRecordingPermission();
    snapshot.accessibilityGranted = m_platform->hasAccessibilityPermission();
}

// Uses the settings store without a check, so it may be called only after collect() has found one.
void DiagnosticsService::collectSettings(DiagnosticsSnapshot& snapshot) const
{
    snapshot.appVersion = m_settings->displayVersion();
    snapshot.updateChannel = m_settings->updateChannel();
    snapshot.autoCheckUpdates = m_settings->autoCheckUpdates();
    snapshot.uiScale = m_settings->uiScale();
    snapshot.themeMode = m_settings->themeMode();
    snapshot.performanceMode = m_settings->performanceMode();
    snapshot.experimentalFeatures = m_settings->experimentalFeatures();
    snapshot.includeWindowShadows = m_settings->includeWindowShadows();
    snapshot.startWithSystem = m_settings->startWithSystem();
    snapshot.afterCaptureMode = m_settings->afterCaptureMode();
    // Replaces the home folder, which often contains the user's account name, before the path
    // enters the snapshot.
    snapshot.saveDirectory = DiagnosticsReport::sanitizePath(m_settings->saveDirectory(), QDir::homePath());
    snapshot.logLevel = m_settings->logLevel();
    // A map iterates in ascending key order.
    const QVariantMap hotkeys = m_settings->hotkeys();
    for (auto it = hotkeys.cbegin(); it != hotkeys.cend(); ++it)
        snapshot.hotkeys.append(QStringLiteral("%1=%2").arg(it.key(), it.value().toString()));
}

QString DiagnosticsService::report() const
{
    return DiagnosticsReport::text(collect());
}

QUrl DiagnosticsService::reportBugUrl() const
{
    // The link carries the short summary, not the full report. The feature request link differs
    // from this one only in its board.
    return DiagnosticsReport::createPostUrl(collect(), m_site.supportUrl, QString::fromLatin1(BuildConfig::BugReportBoard));
}

QUrl DiagnosticsService::requestFeatureUrl() const
{
    return DiagnosticsReport::createPostUrl(collect(), m_site.supportUrl,
                                            QString::fromLatin1(BuildConfig::FeatureRequestBoard));
}

void DiagnosticsService::copyReportToClipboard() const
{
    // Checked before anything is collected, since the clipboard belongs to the GUI application;
    // without one the call does nothing.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    clipboard->setText(report(), QClipboard::Clipboard);
}

QString DiagnosticsService::docsUrl() const
{
    return m_site.docsUrl;
}

QString DiagnosticsService::roadmapUrl() const
{
    return m_site.roadmapUrl;
}
