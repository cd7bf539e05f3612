/*
 * Mirrors the stored start-with-system setting and the platform's login item through a pair of
 * signal connections, one for each direction. synchronize() makes that pair at once or, while the
 * legal terms are still open, from a one-time handler on their acceptance, and then settles the
 * first value. refreshWhenShown() merely has the platform read its state again; a change found
 * there travels to the setting through the same pair.
 */
#include "startatlogin.h"

#include "crossplatformmanager.h"
#include "settingsmanager.h"

#include <QWindow>

#include <memory>

namespace {

void connectBothWays(SettingsManager* settings, CrossPlatformManager* platform)
{
    // The facade signals, and the setting writes, only on a change: the two connections do not loop.
    QObject::connect(platform, &CrossPlatformManager::startupEnabledChanged, settings,
                     [settings, platform] { settings->setStartWithSystem(platform->isStartupEnabled()); });
    QObject::connect(settings, &SettingsManager::startWithSystemChanged, platform,
                     [settings, platform] { platform->setStartupEnabled(settings->startWithSystem()); },
                     Qt::DirectConnection);
}

}

bool StartAtLogin::synchronize(SettingsManager* settings, CrossPlatformManager* platform)
{
    const bool firstRun = settings->initializeStartWithSystemPreference();
    if (settings->legalAccepted()) {
        connectBothWays(settings, platform);
        // The pair is connected before this point, so a difference that the refresh finds reaches
        // the setting through startupEnabledChanged.
        if (firstRun)
            platform->setStartupEnabled(settings->startWithSystem());
        else
            platform->refreshStartupEnabled();
        return firstRun;
    }
    // Nothing starts at login before the terms are accepted; then the setting, whatever it is by now, applies.
    auto accepted = std::make_shared<QMetaObject::Connection>();
    *accepted = QObject::connect(settings, &SettingsManager::legalAcceptedChanged, platform,
                                 [settings, platform, accepted] {
                                     if (!settings->legalAccepted())
                                         return;
                                     // The shared handle lets the handler end its own connection.
                                     // Without this, terms withdrawn and accepted again would
                                     // connect the pair a second time.
                                     QObject::disconnect(*accepted);
                                     connectBothWays(settings, platform);
                                     platform->setStartupEnabled(settings->startWithSystem());
                                 });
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
