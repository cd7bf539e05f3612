#pragma once

#include <QString>

#include <functional>

class AnalyticsService;
class BarcodeService;
class OcrService;
class QSettings;
class SettingsManager;
class TextDetectionCache;

// The usage analytics of a start: the session and the launch properties, the recognition services'
// events and the first-launch flag.
namespace LaunchAnalytics {

// Starts the session when analytics is on, then runs recordLaunchEvents; follows the setting and passes
// the recognition services' events on; the session ends when the application quits. While the legal
// terms are pending nothing starts: the session and the launch events wait for their acceptance.
void start(AnalyticsService* analytics, SettingsManager* settings, OcrService* ocr, BarcodeService* barcodes,
           TextDetectionCache* textDetection, const std::function<void()>& recordLaunchEvents = {});

void setLaunchUserProperties(AnalyticsService* analytics, const SettingsManager* settings);

// Sends "first_launch" at most once per settings store, and only while analytics is on at a first run.
void recordFirstLaunch(QSettings& store, bool firstRun, const QString& platform, AnalyticsService* analytics);

}
