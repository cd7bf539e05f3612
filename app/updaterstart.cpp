/*
 * Settles which update channel a run uses and ties the updater to the settings, the analytics and
 * the window manager. The current settings are pushed out once, then signal handlers keep the
 * updater and the recorded user property in step with later changes. The handlers use the updater
 * as their context object, so they disappear with it, and they run directly inside the emitting
 * call.
 */
#include "updaterstart.h"

#include "analyticsevents.h"
#include "analyticsservice.h"
#include "appupdater.h"
#include "logger.h"
#include "settingsmanager.h"
#include "updatefeed.h"
#include "windowmanager.h"

namespace {

const QString kCategory = QStringLiteral("Updater");
const QString kAutoUpdatesEnabled = QStringLiteral("auto_updates_enabled");

QString trueOrFalse(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Reads the setting once and gives the same value to the updater and to the analytics property, so
// the two cannot disagree. It runs at start and again after each change of the setting.
void applyAutomaticChecks(AppUpdater* updater, const SettingsManager* settings, AnalyticsService* analytics)
{
    const bool automatic = settings->autoCheckUpdates();
    updater->setAutomaticChecksEnabled(automatic);
    analytics->setUserProperty(kAutoUpdatesEnabled, trueOrFalse(automatic));
}

void recordWithVersion(AnalyticsService* analytics, const QString& event, const QString& version)
{
    analytics->recordEvent(event, {{AnalyticsEvents::KeyPlatform, UpdateFeed::Platform},
                                   {AnalyticsEvents::KeyVersion, version}});
}

}

// A stored value that is empty or unknown falls back to stable, so "nightly" gives the stable
// channel.
QString UpdaterStart::runningChannel(const SettingsManager* settings)
{
    return settings->updateChannel() == SettingsManager::CHANNEL_BETA ? SettingsManager::CHANNEL_BETA
                                                                       : SettingsManager::CHANNEL_STABLE;
}

void UpdaterStart::connect(AppUpdater* updater, SettingsManager* settings, AnalyticsService* analytics,
                           WindowManager* windows, const QString& channel)
{
    // The change signal reports later changes only, so the starting value has to be applied here.
    applyAutomaticChecks(updater, settings, analytics);
    // The property takes the channel passed in for this run and is not updated by the handler
    // below, which records a new choice as an event instead.
    analytics->setUserProperty(AnalyticsEvents::KeyChannel, channel);

        // The updater goes before the analytics service: connections that reach either go with it.
    QObject::connect(settings, &SettingsManager::autoCheckUpdatesChanged, updater, [updater, settings, analytics] {
        KLOG_INFO(kCategory, QStringLiteral("User changed automatic updates to %1")
                                 .arg(settings->autoCheckUpdates() ? QStringLiteral("enabled")
                                                                   : QStringLiteral("disabled")));
        applyAutomaticChecks(updater, settings, analytics);
    }, Qt::DirectConnection);
    // The running updater keeps its feed until the next start.
    QObject::connect(settings, &SettingsManager::updateChannelChanged, updater, [settings, analytics] {
        const QString changed = settings->updateChannel();
        KLOG_INFO(kCategory, QStringLiteral("User changed update channel to %1 (applies after restart)").arg(changed));
        analytics->recordEvent(AnalyticsEvents::UpdateChannelChanged, {{AnalyticsEvents::KeyChannel, changed}});
    }, Qt::DirectConnection);
    QObject::connect(updater, &AppUpdater::updateReadyToInstallOnQuit, updater, [windows] {
        KLOG_INFO(kCategory, QStringLiteral("Update ready to install \u2014 initiating app quit"));
        windows->triggerEditorClose(true);
    }, Qt::DirectConnection);

    // These signals share one signature, a version string, so a further one of that kind needs
    // just a new row here.
    const std::pair<void (AppUpdater::*)(const QString&), const QString*> events[] = {
        {&AppUpdater::updateFound, &AnalyticsEvents::UpdateAvailableEvent},
        {&AppUpdater::updateInstalling, &AnalyticsEvents::UpdateInstalled},
        {&AppUpdater::updateSkipped, &AnalyticsEvents::UpdateSkipped},
        {&AppUpdater::updatePostponed, &AnalyticsEvents::UpdatePostponed},
    };
    for (const auto& [signal, event] : events) {
        // The event name is copied into the handler because the handler outlives this local table.
        QObject::connect(updater, signal, updater, [analytics, event = *event](const QString& version) {
            recordWithVersion(analytics, event, version);
        }, Qt::DirectConnection);
    }
}
