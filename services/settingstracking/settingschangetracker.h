#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class AnalyticsService;
class QTimer;
class SettingsManager;

// Watches one setting and reports it as "setting_changed" once it has been still for 500 ms, so a
// slider or a typed value gives one event with its final value.
class SettingsChangeTracker : public QObject
{
    Q_OBJECT

public slots:
    // Starts the wait, or starts it again while it runs.
    void onChanged();
    // Reports the value the setting holds now.
    void sendEvent();

public:
    static constexpr int QuietPeriodMs = 500;

    // `propertyName` is the store's own meta-data text and must outlive the tracker.
    SettingsChangeTracker(SettingsManager* settings, AnalyticsService* analytics, const char* propertyName,
                          const QString& settingName, QObject* parent = nullptr);

    // The reported name of a property: camelCase to snake_case, a run of capitals kept as one word.
    static QString settingName(QByteArrayView propertyName);

private:
    SettingsManager* m_settings = nullptr;
    QPointer<AnalyticsService> m_analytics;
    const char* m_propertyName = nullptr;
    QString m_settingName;
    QTimer* m_debounce = nullptr;
};
