/*
 * Walks the store's meta-object and gives each notifying property that is not excluded a tracker
 * of its own, wired from the property's notify signal to onChanged(). Hotkeys take a separate
 * path: the hotkeyChanged signal goes to reportHotkey(), with no wait. A new property with a
 * notify signal is therefore reported unless its name is added to kExcludedProperties.
 */
#include "settingstracking.h"

#include "analyticsevents.h"
#include "analyticsservice.h"
#include "settingschangetracker.h"
#include "settingsmanager.h"

#include <QMetaProperty>
#include <QPointer>
#include <QSet>

namespace {

// Folders and file paths, colour lists, the user's own answer in onboarding (sent before the
// terms are accepted), the analytics switch and the hotkey map (reported one hotkey at a time).
const QSet<QByteArray> kExcludedProperties{
    "saveDirectory",    "saveDirectoryUrl",  "saveDirectoryBrowseUrl", "ocrTextEditorPath",
    "onboardingReferralSource", "favoriteColors", "colorHistory", "analyticsEnabled", "hotkeys",
};

void reportHotkey(AnalyticsService* analytics, const QString& id, const QString& sequence)
{
    // An empty sequence is sent as "unset", so a removed hotkey still has a readable value.
    analytics->recordEvent(AnalyticsEvents::SettingChanged,
                           {{AnalyticsEvents::KeySetting, QStringLiteral("hotkey.") + id},
                            {AnalyticsEvents::KeyValue, sequence.isEmpty() ? QStringLiteral("unset") : sequence}});
}

}

void connectSettingsTracking(SettingsManager* settings, AnalyticsService* analytics)
{
    const QMetaObject* trackerMeta = &SettingsChangeTracker::staticMetaObject;
    // Notify signals are known only at run time, so the slot is needed as a QMetaMethod too;
    // having no parameters, it fits any of them.
    const QMetaMethod onChanged = trackerMeta->method(trackerMeta->indexOfSlot("onChanged()"));
    const QMetaObject* meta = settings->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QByteArray name(property.name());
        if (!property.hasNotifySignal() || name == "objectName" || kExcludedProperties.contains(name))
            continue;
        auto* tracker = new SettingsChangeTracker(settings, analytics, property.name(),
                                                  SettingsChangeTracker::settingName(name), settings);
        QObject::connect(settings, property.notifySignal(), tracker, onChanged);
    }

    QObject::connect(settings, &SettingsManager::hotkeyChanged, settings,
                     [guarded = QPointer<AnalyticsService>(analytics)](const QString& id, const QString& sequence) {
                         // The guard covers a service destroyed before the store.
                         if (guarded)
                             reportHotkey(guarded, id, sequence);
                     });
}
