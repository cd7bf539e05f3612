#pragma once

#include <QString>

class AnalyticsService;
class AppUpdater;
class SettingsManager;
class WindowManager;

// The update channel a start runs on and the updater's wiring to the settings, the usage analytics
// and the quit flow.
namespace UpdaterStart {

// "beta" only for exactly that stored channel, else "stable"; fixed for the run.
QString runningChannel(const SettingsManager* settings);

// Automatic checks follow their setting; a channel change is noted for the next start; what the
// updater finds is recorded; an update ready at quit starts the quit flow.
void connect(AppUpdater* updater, SettingsManager* settings, AnalyticsService* analytics, WindowManager* windows,
             const QString& channel);

}
