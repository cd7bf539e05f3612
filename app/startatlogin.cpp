#include "startatlogin.h"

#include "crossplatformmanager.h"
#include "settingsmanager.h"

#include <QWindow>

bool StartAtLogin::synchronize(SettingsManager* settings, CrossPlatformManager* platform)
{
    // The facade signals, and the setting writes, only on a change: the two connections do not loop.
    QObject::connect(platform, &CrossPlatformManager::startupEnabledChanged, settings,
                     [settings, platform] { settings->setStartWithSystem(platform->isStartupEnabled()); });
    const bool firstRun = settings->initializeStartWithSystemPreference();
    if (firstRun)
        platform->setStartupEnabled(settings->startWithSystem());
    else
        platform->refreshStartupEnabled();
    QObject::connect(settings, &SettingsManager::startWithSystemChanged, platform,
                     [settings, platform] { platform->setStartupEnabled(settings->startWithSystem()); },
                     Qt::DirectConnection);
    return firstRun;
}

void StartAtLogin::refreshWhenShown(QWindow* settingsWindow, CrossPlatformManager* platform)
{
    QObject::connect(settingsWindow, &QWindow::visibleChanged, settingsWindow,
                     [platform](bool visible) {
                         if (visible)
                             platform->refreshStartupEnabled();
                     }, Qt::DirectConnection);
}
