#pragma once

#include "captureflowservices.h"

#include <QPointer>

#include <memory>

class AnalyticsService;
class AppUpdater;
class BarcodeService;
class CaptureHistoryImageProvider;
class CaptureHistoryModel;
class CaptureImageProvider;
class CaptureInitializer;
class CaptureLifecycle;
class CodeHistoryModel;
class CodeScanImageProvider;
class CodeScanSession;
class CrossPlatformManager;
class DocumentManager;
class GlobalHotkeyWiring;
class HotkeyRegistrationStatus;
class MediaImageProvider;
class OcrService;
class QObject;
class QQmlApplicationEngine;
class QSettings;
class QWindow;
class ScrollPreviewImageProvider;
class ScrollRegionBridge;
class ScrollSession;
class SaveRecovery;
class SettingsManager;
class SingleInstanceProtocolHandler;
class StartupPermissions;
class TerminationSignals;
class TextDetectionCache;
class WebsiteLinks;
class BundledDocumentWindow;
class DesktopUrlHandler;
class WindowManager;

// The program's long-lived objects, created in a fixed order, bound to the UI engine and wired to
// each other. The members are declared in the order of creation, so they are destroyed in reverse.
class ApplicationRoot
{
public:
    // Builds everything up to the first turn of the event loop; the application object must exist. The
    // single-instance handler, when given, has its requests delivered once their handlers are connected.
    explicit ApplicationRoot(SingleInstanceProtocolHandler* singleInstance = nullptr);
    ~ApplicationRoot();

    // Runs the event loop and returns its exit code, which is not 0 when a capture could be written nowhere.
    int exec();

    WindowManager* windowManager() const { return m_windowManager.get(); }
    DocumentManager* documentManager() const { return m_documentManager.get(); }
    QQmlApplicationEngine* engine() const { return m_engine.get(); }

private:
    Q_DISABLE_COPY_MOVE(ApplicationRoot)

    void createServices();
    void bindEngine();
    void loadRootWindows();
    void connectSettings();
    void startAnalytics();
    void startUpdater();
    void prepareSplashAndCaptureOverlay();
    void connectCaptureFlow();
    void connectCaptureEvents();
    void connectPlatformOutcomes();
    void connectOpenRequests();
    CaptureFlowServices captureFlowServices() const;
    void reportPermissions();
    void warmUpCaptureStream();
    void registerGlobalHotkeys();
    void connectHotkeyEvents();
    void installCrashHooks();
    void postFirstTurn();

    SingleInstanceProtocolHandler* m_singleInstance = nullptr;
    SettingsManager* m_settings = nullptr;
    std::unique_ptr<CrossPlatformManager> m_platform;
    CaptureImageProvider* m_captureImageProvider = nullptr;
    MediaImageProvider* m_mediaImageProvider = nullptr;
    std::unique_ptr<DocumentManager> m_documentManager;
    std::unique_ptr<WindowManager> m_windowManager;
    std::unique_ptr<TerminationSignals> m_terminationSignals;
    std::unique_ptr<CaptureHistoryModel> m_captureHistory;
    std::unique_ptr<SaveRecovery> m_saveRecovery;
    std::unique_ptr<CodeHistoryModel> m_codeHistory;
    std::unique_ptr<HotkeyRegistrationStatus> m_hotkeyStatus;
    std::unique_ptr<TextDetectionCache> m_textDetectionCache;
    std::unique_ptr<OcrService> m_ocrService;
    std::unique_ptr<BarcodeService> m_barcodeService;
    std::unique_ptr<CaptureInitializer> m_captureInitializer;
    std::unique_ptr<CaptureLifecycle> m_captureLifecycle;
    ScrollPreviewImageProvider* m_scrollPreviewProvider = nullptr;
    std::unique_ptr<ScrollSession> m_scrollSession;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    CaptureHistoryImageProvider* m_captureHistoryImageProvider = nullptr;
    CodeScanImageProvider* m_codeScanImageProvider = nullptr;
    std::unique_ptr<CodeScanSession> m_codeScanSession;
    std::unique_ptr<WebsiteLinks> m_websiteLinks;
    std::unique_ptr<BundledDocumentWindow> m_bundledDocuments;
    std::unique_ptr<DesktopUrlHandler> m_urlHandler;
    QPointer<QObject> m_splash;
    QPointer<QObject> m_settingsRoot;
    QPointer<QObject> m_captureRoot;
    QPointer<QObject> m_scrollingCaptureRoot;
    QPointer<QObject> m_trayRoot;
    std::unique_ptr<AnalyticsService> m_analytics;
    std::unique_ptr<QSettings> m_firstLaunchSettings;
    std::unique_ptr<AppUpdater> m_updater;
    bool m_firstRun = false;
    int m_capturesLost = 0;
    std::unique_ptr<ScrollRegionBridge> m_scrollRegionBridge;
    std::unique_ptr<StartupPermissions> m_startupPermissions;
    std::unique_ptr<GlobalHotkeyWiring> m_hotkeyWiring;
};
