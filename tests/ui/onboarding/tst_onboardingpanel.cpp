#include "animationclockcontrol.h"
#include "fixturesetup.h"
#include "recordinganalytics.h"
#include "settingsmanager.h"
#include "settingstracking.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QSettings>
#include <QtQuickTest>

// What the settings pages ask of the window manager, in order.
class PanelWindowManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString tabShortcuts READ tabShortcuts CONSTANT)

public:
    QString tabShortcuts() const { return QStringLiteral("shortcuts"); }
    QStringList calls;

    Q_INVOKABLE void showSettingsAtTab(const QString& tab) { calls.append(QStringLiteral("showSettingsAtTab ") + tab); }
    Q_INVOKABLE void showPermissionsWindow(const QString& key)
    {
        calls.append(QStringLiteral("showPermissionsWindow ") + key);
    }
};

// The settings panel's surroundings: the stepping clock, a recording window manager, and the settings
// tracking reporting to a recording analytics service as at start-up.
class PanelFixture : public AnimationClockControl
{
    Q_OBJECT
    // A property, not an invokable: an object returned from one would pass to the engine.
    Q_PROPERTY(QObject* windowManager READ windowManager CONSTANT)

public:
    PanelFixture() { connectSettingsTracking(SettingsManager::instance(), &m_analytics); }

    void expose(QQmlEngine* engine)
    {
        QQmlContext* context = engine->rootContext();
        context->setContextProperty(QStringLiteral("fixture"), this);
    }

    QObject* windowManager() { return &m_windowManager; }
    // Writes past the settings object, as an older or a damaged file would hold it.
    Q_INVOKABLE void storeSetting(const QString& key, const QVariant& value) { QSettings().setValue(key, value); }
    Q_INVOKABLE QStringList takeManagerCalls() { return std::exchange(m_windowManager.calls, {}); }
    Q_INVOKABLE QVariantList takeEvents()
    {
        const QVariantList events = m_analytics.events();
        m_analytics.clear();
        return events;
    }

private:
    RecordingAnalytics m_analytics;
    PanelWindowManager m_windowManager;
};

using Setup = FixtureSetup<PanelFixture>;

QUICK_TEST_MAIN_WITH_SETUP(onboardingpanel, Setup)
#include "tst_onboardingpanel.moc"
