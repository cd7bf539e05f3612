#pragma once

#include "analyticsservice.h"

#include <QPointer>
#include <QString>
#include <QVariantMap>

class CaptureHistoryImageProvider;
class CaptureHistoryModel;
class CaptureImageProvider;
class CaptureInitializer;
class CaptureLifecycle;
class CodeScanSession;
class CrossPlatformManager;
class DocumentManager;
class OcrService;
class QObject;
class ScrollSession;
class SettingsManager;
class WindowManager;

// The long-lived objects the road of one capture goes through, held by its handlers for the life of
// the program. The two overlay roots are those the UI engine loaded, null when loading failed.
struct CaptureFlowServices
{
    SettingsManager* settings = nullptr;
    CrossPlatformManager* platform = nullptr;
    DocumentManager* documentManager = nullptr;
    WindowManager* windowManager = nullptr;
    CaptureInitializer* initializer = nullptr;
    CaptureLifecycle* lifecycle = nullptr;
    ScrollSession* scrollSession = nullptr;
    CodeScanSession* codeScanSession = nullptr;
    OcrService* ocrService = nullptr;
    CaptureHistoryModel* captureHistory = nullptr;
    CaptureHistoryImageProvider* captureHistoryImageProvider = nullptr;
    CaptureImageProvider* captureImageProvider = nullptr;
    // Gone before the other objects at teardown.
    QPointer<AnalyticsService> analytics;
    QPointer<QObject> captureRoot;
    QPointer<QObject> scrollingCaptureRoot;

    // Records the event when there is an analytics service.
    void record(const QString& event, const QVariantMap& properties) const;
};
