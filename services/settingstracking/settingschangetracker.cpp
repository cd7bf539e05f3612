/*
 * Turns a burst of change signals into one analytics event. onChanged() restarts a single-shot
 * timer, and when that runs out sendEvent() reads the property by name and records its value.
 * settingName() is the helper that makes the snake_case name to report.
 */
#include "settingschangetracker.h"

#include "analyticsevents.h"
#include "analyticsservice.h"
#include "settingsmanager.h"

#include <QTimer>

namespace {

bool isUpper(char c)
{
    return c >= 'A' && c <= 'Z';
}

bool isLower(char c)
{
    return c >= 'a' && c <= 'z';
}

char toLower(char c)
{
    return isUpper(c) ? char(c - 'A' + 'a') : c;
}

}

SettingsChangeTracker::SettingsChangeTracker(SettingsManager* settings, AnalyticsService* analytics,
                                             const char* propertyName, const QString& settingName, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_analytics(analytics)
    , m_propertyName(propertyName)
    , m_settingName(settingName)
    , m_debounce(new QTimer(this))
{
    setObjectName(settingName);
    m_debounce->setSingleShot(true);
    m_debounce->setInterval(QuietPeriodMs);
    connect(m_debounce, &QTimer::timeout, this, &SettingsChangeTracker::sendEvent);
}

void SettingsChangeTracker::onChanged()
{
    m_debounce->start();
}

void SettingsChangeTracker::sendEvent()
{
    if (!m_analytics)
        return;
    // Read only now, through the meta-object, so the event carries the last value; a type with no
    // string conversion gives an empty text.
    const QString value = m_settings->property(m_propertyName).toString();
    m_analytics->recordEvent(AnalyticsEvents::SettingChanged,
                             {{AnalyticsEvents::KeySetting, m_settingName}, {AnalyticsEvents::KeyValue, value}});
}

QString SettingsChangeTracker::settingName(QByteArrayView propertyName)
{
    QString name;
    name.reserve(propertyName.size() + 4);
    for (qsizetype i = 0; i < propertyName.size(); ++i) {
        const char c = propertyName.at(i);
        if (i == 0 || !isUpper(c)) {
            name.append(QLatin1Char(toLower(c)));
            continue;
        }
        // A capital opens a word after a non-capital, or when it ends a run and a lower-case
        // letter follows: "ocrURLPath" becomes "ocr_url_path", where P starts a word but R and L
        // do not.
        const bool afterCapital = isUpper(propertyName.at(i - 1));
        const bool beforeLower = i + 1 < propertyName.size() && isLower(propertyName.at(i + 1));
        if (!afterCapital || beforeLower)
            name.append(QLatin1Char('_'));
        name.append(QLatin1Char(toLower(c)));
    }
    return name;
}
