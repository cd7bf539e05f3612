/*
 * Ties the analytics session to the acceptance of the legal terms and to the analytics setting,
 * and forwards the events of other services to the analytics service. A shared flag, set while the
 * terms are pending, is read by both settings handlers, so whichever change comes last begins the
 * session. The first-launch record stands apart and keeps its own flag in the settings store.
 */
#include "launchanalytics.h"

#include "analyticsevents.h"
#include "analyticsservice.h"
#include "barcodeservice.h"
#include "buildinfo.h"
#include "ocrservice.h"
#include "settingsmanager.h"
#include "settingstracking.h"
#include "textdetectioncache.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QSysInfo>

#include <memory>

namespace {

const QString kFirstLaunchObserved = QStringLiteral("analytics/firstLaunchObserved");

QString screensText()
{
    QStringList screens;
    for (const QScreen* screen : QGuiApplication::screens()) {
        screens.append(QStringLiteral("%1x%2@%3x")
                           .arg(screen->size().width())
                           .arg(screen->size().height())
                           .arg(screen->devicePixelRatio(), 0, 'g', 6));
    }
    return screens.join(QLatin1Char(','));
}

// Used at launch, on acceptance and whenever the setting is turned on again, so the launch
// properties are set anew for each session.
void beginSession(AnalyticsService* analytics, const SettingsManager* settings)
{
    analytics->enable();
    analytics->startSession();
    LaunchAnalytics::setLaunchUserProperties(analytics, settings);
}

}

void LaunchAnalytics::start(AnalyticsService* analytics, SettingsManager* settings, OcrService* ocr,
                            BarcodeService* barcodes, TextDetectionCache* textDetection,
                            const std::function<void()>& recordLaunchEvents)
{
    // Cleared once the terms are accepted; a later reset of the acceptance does not stop the session.
    auto held = std::make_shared<bool>(!settings->legalAccepted());
    // The launch events are run even when sharing is off; only the session depends on it.
    const auto launch = [analytics, settings, recordLaunchEvents](bool sharing) {
        if (sharing)
            beginSession(analytics, settings);
        if (recordLaunchEvents)
            recordLaunchEvents();
    };
    if (!*held)
        launch(analytics->isEnabled());
    // Every connection that reaches the service goes with it. Direct, so that what the acceptance
    // records next goes out in the session it starts.
    QObject::connect(settings, &SettingsManager::legalAcceptedChanged, analytics, [settings, held, launch] {
        // Only the first acceptance passes. Clearing the flag before launching keeps a later reset
        // and renewed acceptance from running the launch events twice.
        if (!*held || !settings->legalAccepted())
            return;
        *held = false;
        // The setting is asked, not the service: turning it on while the terms were pending did
        // not enable the service.
        launch(settings->analyticsEnabled());
    }, Qt::DirectConnection);
    // Turning the setting off takes effect even while the terms are pending; turning it on then
    // does nothing, and the acceptance handler picks it up.
    QObject::connect(settings, &SettingsManager::analyticsEnabledChanged, analytics, [analytics, settings, held] {
        if (!settings->analyticsEnabled())
            analytics->disable();
        else if (!*held)
            beginSession(analytics, settings);
    }, Qt::DirectConnection);
    connectSettingsTracking(settings, analytics);
    QObject::connect(ocr, &OcrService::ocrAnalyticsEvent, analytics,
                     [analytics](const QString& name, const QVariantMap& properties) {
                         analytics->recordEvent(name, properties);
                     }, Qt::DirectConnection);
    QObject::connect(barcodes, &BarcodeService::analyticsEvent, analytics,
                     [analytics](const QString& name, const QVariantMap& properties) {
                         analytics->recordEvent(name, properties);
                     }, Qt::DirectConnection);
    QObject::connect(textDetection, &TextDetectionCache::detectionCompleted, analytics,
                     [analytics](int, int lineCount) {
                         analytics->recordEvent(AnalyticsEvents::TextDetectionUsed,
                                                {{AnalyticsEvents::KeyLinesFound, QString::number(lineCount)}});
                     }, Qt::DirectConnection);
    // Direct, because the event loop is ending and a queued call might never be delivered.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, analytics, [analytics] { analytics->endSession(); },
                     Qt::DirectConnection);
}

void LaunchAnalytics::setLaunchUserProperties(AnalyticsService* analytics, const SettingsManager* settings)
{
    analytics->setUserProperty(AnalyticsEvents::PropAppVersion, QLatin1String(BuildInfo::Version));
    analytics->setUserProperty(AnalyticsEvents::PropOs, QSysInfo::productType());
    analytics->setUserProperty(AnalyticsEvents::PropOsVersion, QSysInfo::productVersion());
    analytics->setUserProperty(AnalyticsEvents::PropScreenCount, QString::number(QGuiApplication::screens().size()));
    analytics->setUserProperty(AnalyticsEvents::PropScreens, screensText());
    analytics->setUserProperty(AnalyticsEvents::PropLaunchAtStartup,
                               settings->startWithSystem() ? QStringLiteral("true") : QStringLiteral("false"));
}

// The flag is stored before the conditions are checked, so the one chance is used up either way: a
// first run with analytics off sends nothing, and turning it on later does not make up for it.
void LaunchAnalytics::recordFirstLaunch(QSettings& store, bool firstRun, const QString& platform,
                                        AnalyticsService* analytics)
{
    if (store.value(kFirstLaunchObserved, false).toBool())
        return;
    store.setValue(kFirstLaunchObserved, true);
    // Written out at once, so that a crash soon after does not make the next start count as the
    // first.
    store.sync();
    if (firstRun && analytics != nullptr && analytics->isEnabled())
        analytics->recordEvent(AnalyticsEvents::FirstLaunch, {{AnalyticsEvents::KeyPlatform, platform}});
}
