/*
 * Builds the application's services, loads the QML windows and wires both together before exec()
 * runs the event loop. The constructor's steps depend on their order, because later ones read
 * pointers and flags that earlier ones stored. captureFlowServices() gathers many of those
 * pointers into one struct, which the capture, scan, document and shell handlers receive as a
 * copy. Work that has to wait is posted to the event loop or held back until the startup splash is
 * over. At quit, a handler stores the number of captures lost for exec() to turn into an exit
 * code, and the destructor withdraws the analytics service from its users.
 */
#include "applicationroot.h"

#include "analyticsevents.h"
#include "analyticsservice.h"
#include "annotationfactory.h"
#include "appcastupdater.h"
#include "bundleddocumentwindow.h"
#include "desktopurlhandler.h"
#include "barcodeservice.h"
#include "buildconfig.h"
#include "capturecancellation.h"
#include "capturehistoryimageprovider.h"
#include "capturehistorymodel.h"
#include "captureimageprovider.h"
#include "captureinitializer.h"
#include "capturelifecycle.h"
#include "capturerequests.h"
#include "capturestartdecision.h"
#include "changelogservice.h"
#include "clipboardimagewriter.h"
#include "codehistorymodel.h"
#include "codescanimageprovider.h"
#include "codescansession.h"
#include "captureescapehotkey.h"
#include "countlyanalyticsservice.h"
#include "crashhooks.h"
#include "crossplatformmanager.h"
#include "diagnosticsservice.h"
#include "document.h"
#include "documentmanager.h"
#include "documentupkeep.h"
#include "documentwiring.h"
#include "globalhotkeywiring.h"
#include "hotkeyconflict.h"
#include "hotkeyregistrationstatus.h"
#include "launchanalytics.h"
#include "logger.h"
#include "mediaimageprovider.h"
#include "ocrservice.h"
#include "preparedrendercontext.h"
#include "quitcleanup.h"
#include "remotefilecache.h"
#include "saverecovery.h"
#include "scancodesoverlays.h"
#include "settingsfileformat.h"
#include "screenutils.h"
#include "scrollcapturehandoff.h"
#include "scrollpreviewimageprovider.h"
#include "scrollregionbridge.h"
#include "scrollsession.h"
#include "settingsmanager.h"
#include "shelleventhandlers.h"
#include "singleinstanceprotocolhandler.h"
#include "startatlogin.h"
#include "startuppermissions.h"
#include "terminationsignals.h"
#include "textdetectioncache.h"
#include "uienginebinding.h"
#include "updatefeed.h"
#include "updaterstart.h"
#include "websitelinks.h"
#include "windowagent.h"
#include "windowgeometry.h"
#include "windowmanager.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMetaObject>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QVariantMap>
#include <QWindow>

namespace {

const QString kCategory = QStringLiteral("Main");
// loadRootWindows() appends a relative path such as "ui/Splash.qml" straight after this, so the
// trailing slash has to stay.
const QString kRootPrefix = QStringLiteral("qrc:/qt/qml/com/orvendale/components/");
// Replaces an exit code of 0 only; an event loop that ended with another code keeps that code.
constexpr int kCapturesLostExitCode = 3;

// Makes the C++ window agent available to QML, so it has to run before the first window that
// imports QWindowKit is loaded.
void registerWindowKitTypes()
{
    // A function-local static is initialised once per process, so a second call registers nothing
    // again.
    static const bool registered = [] {
        qmlRegisterType<WindowAgent>("QWindowKit", 1, 0, "WindowAgent");
        return true;
    }();
    Q_UNUSED(registered)
}

}

ApplicationRoot::ApplicationRoot(SingleInstanceProtocolHandler* singleInstance)
    : m_singleInstance(singleInstance)
{
    // Comes first because bindEngine() hands the objects made here to QML and to the image
    // providers' engine.
    createServices();
    bindEngine();
    // Sets m_firstRun, which the callback passed on by startAnalytics() reads.
    connectSettings();
    // Has to precede each call of captureFlowServices(), which copies the analytics pointer as it
    // stands at that moment. The updater, the permission report and the crash hooks are given the
    // pointer too.
    startAnalytics();
    startUpdater();
    prepareSplashAndCaptureOverlay();
    connectCaptureFlow();
    reportPermissions();
    warmUpCaptureStream();
    // Creates the hotkey wiring that connectHotkeyEvents() uses without a null check, so the two
    // calls cannot be swapped.
    registerGlobalHotkeys();
    connectCaptureEvents();
    connectHotkeyEvents();
    connectPlatformOutcomes();
    connectOpenRequests();
    installCrashHooks();
    postFirstTurn();
}

// The body runs before the members are destroyed, so the engine and the window manager still exist
// here and can be told that the service is going. The objects that were handed the service at
// construction are reset before it.
ApplicationRoot::~ApplicationRoot()
{
    // Nothing may reach the analytics service once it has gone.
    m_startupPermissions.reset();
    m_updater.reset();
    m_firstLaunchSettings.reset();
    CrashHooks::forgetAnalytics();
    m_windowManager->setAnalyticsService(nullptr);
    // QML evaluated from here on reads null under this name, not an object that is being deleted.
    m_engine->rootContext()->setContextProperty(QStringLiteral("analytics"), static_cast<QObject*>(nullptr));
    m_analytics.reset();
    m_websiteLinks.reset();
    // The scroll session clears its previews when it goes; the provider belongs to the UI engine,
    // which goes first otherwise.
    m_scrollSession.reset();
}

int ApplicationRoot::exec()
{
    // The aboutToQuit handler connected in startAnalytics() runs before this call returns, so
    // m_capturesLost is final when it is read below. With two captures lost, a loop that returned
    // 0 gives 3, while a loop that returned 1 still gives 1.
    const int code = QApplication::exec();
    // A capture that could be written nowhere is never lost in silence.
    return code == 0 && m_capturesLost > 0 ? kCapturesLostExitCode : code;
}

// Creates the objects that need no QML engine. Most take raw pointers to ones made earlier, so the
// order here follows those dependencies, and the member order in the class has to match it for
// destruction to run the other way round.
void ApplicationRoot::createServices()
{
    AnnotationFactory::initialize();
    m_settings = SettingsManager::instance();
    m_settings->pinUpdateChannelToBuild();
    m_platform = std::make_unique<CrossPlatformManager>();
    // Left by a run that did not quit; this instance is the only one.
    ClipboardImageWriter::removeClipboardFiles();
    // The image providers are held as raw pointers because the QML engine takes ownership of them
    // in bindEngine(). Until then nothing else deletes them.
    m_captureImageProvider = new CaptureImageProvider;
    m_mediaImageProvider = new MediaImageProvider;
    m_documentManager = std::make_unique<DocumentManager>(m_platform.get());

    m_windowManager = std::make_unique<WindowManager>();
    m_windowManager->setDocumentManager(m_documentManager.get());
    m_windowManager->setPlatformManager(m_platform.get());
    m_windowManager->setImageProviders(m_captureImageProvider, m_mediaImageProvider);
    // A filter on the application object sees events before the objects they are meant for,
    // whichever window they belong to.
    qApp->installEventFilter(m_windowManager.get());
    m_terminationSignals = std::make_unique<TerminationSignals>();

    m_captureHistory = std::make_unique<CaptureHistoryModel>(m_settings);
    m_saveRecovery = std::make_unique<SaveRecovery>(m_documentManager.get(), m_windowManager.get(),
                                                    m_captureHistory.get(), m_settings);
    // Kept documents go where they belong first; the saves at the session's end then fall back on the folder.
    QObject::connect(m_terminationSignals.get(), &TerminationSignals::received, m_saveRecovery.get(),
                     &SaveRecovery::beginSessionEnd);
    // Qt calls the receivers of a signal in the order they were connected, so this connection has
    // to stay below the one to beginSessionEnd.
    QObject::connect(m_terminationSignals.get(), &TerminationSignals::received, m_windowManager.get(),
                     &WindowManager::quitForSessionEnd);
    // This location is built from the application and organization names, so both have to be set
    // before the root is constructed, or the history lands in another folder.
    m_codeHistory = std::make_unique<CodeHistoryModel>(
        QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/code_history.json"));
    // The signal connected below reports later changes only, so the stored value has to be applied
    // once by hand.
    m_codeHistory->setEnabled(m_settings->codeHistoryEnabled());
    // The model is the context object, so the connection ends with it and the captured raw pointer
    // is not used afterwards.
    QObject::connect(m_settings, &SettingsManager::codeHistoryEnabledChanged, m_codeHistory.get(),
                     [codeHistory = m_codeHistory.get(), settings = m_settings] {
                         codeHistory->setEnabled(settings->codeHistoryEnabled());
                     });

    m_hotkeyStatus = std::make_unique<HotkeyRegistrationStatus>();
    m_textDetectionCache = std::make_unique<TextDetectionCache>(m_platform.get());
    m_ocrService = std::make_unique<OcrService>(m_platform.get(), m_settings);
    m_barcodeService = std::make_unique<BarcodeService>(BarcodeService::Decoder{});
    m_captureInitializer = std::make_unique<CaptureInitializer>();
    // One lifecycle object is shared by the window manager, the escape hotkey, the scroll session
    // and the capture handlers, so a cancel raised by one of them reaches the same state as the
    // others use.
    m_captureLifecycle = std::make_unique<CaptureLifecycle>();
    m_windowManager->setCaptureLifecycle(m_captureLifecycle.get());
    installCaptureEscapeHotkey(m_captureLifecycle.get());

    // The session writes to a provider that the engine will own, which is why the destructor
    // resets the session while the engine is still there.
    m_scrollPreviewProvider = new ScrollPreviewImageProvider;
    m_scrollSession = std::make_unique<ScrollSession>(m_platform.get(), m_scrollPreviewProvider);
    m_scrollSession->setLifecycle(m_captureLifecycle.get());
    QObject::connect(m_platform.get(), &CrossPlatformManager::activeSpaceChanged, m_captureLifecycle.get(),
                     &CaptureLifecycle::activeSpaceChanged);
}

// Image providers and context properties are registered first and the windows loaded last, because
// bindings in the QML are evaluated during loading and look these names up then. Some properties,
// such as the analytics service and the updater, are set by later steps.
void ApplicationRoot::bindEngine()
{
    m_engine = std::make_unique<QQmlApplicationEngine>();
    m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    registerWindowKitTypes();

    // addImageProvider() passes ownership to the engine. The raw members are borrowed from here on
    // and dangle once the engine is destroyed.
    m_engine->addImageProvider(QStringLiteral("capture"), m_captureImageProvider);
    m_engine->addImageProvider(QStringLiteral("media"), m_mediaImageProvider);
    m_engine->addImageProvider(QStringLiteral("scrollPreview"), m_scrollPreviewProvider);
    m_captureHistoryImageProvider = new CaptureHistoryImageProvider;
    // An image provider can be asked for images outside the GUI thread. The queued connection
    // posts the call to the model's own thread, where it runs from the event loop and not inside
    // the provider's emit.
    QObject::connect(m_captureHistoryImageProvider, &CaptureHistoryImageProvider::sourceMissing,
                     m_captureHistory.get(), &CaptureHistoryModel::noteSourceMissing, Qt::QueuedConnection);
    m_engine->addImageProvider(QStringLiteral("capturehistory"), m_captureHistoryImageProvider);
    m_codeScanImageProvider = new CodeScanImageProvider;
    m_engine->addImageProvider(QStringLiteral("codescan"), m_codeScanImageProvider);
    m_codeScanSession = std::make_unique<CodeScanSession>(m_platform.get(), m_barcodeService.get(),
                                                          m_codeScanImageProvider);
    QObject::connect(m_codeScanSession.get(), &CodeScanSession::codeAutoCopied, m_codeHistory.get(),
                     &CodeHistoryModel::record);

    QQmlContext* context = m_engine->rootContext();
    context->setContextProperty(QStringLiteral("captureHistoryModel"), m_captureHistory.get());
    context->setContextProperty(QStringLiteral("codeHistoryModel"), m_codeHistory.get());
    // The provider is the context object because it goes with the engine, while the history model
    // lives longer. The connection ends with the provider, so the lambda cannot run with a deleted
    // one.
    QObject::connect(m_captureHistory.get(), &CaptureHistoryModel::captureDeleted, m_captureHistoryImageProvider,
                     [this](const QString& path) {
                         DocumentUpkeep::captureDeleted(path, m_captureHistoryImageProvider, m_documentManager.get(),
                                                        m_windowManager.get());
                     });
    context->setContextProperty(QStringLiteral("windowManager"), m_windowManager.get());
    context->setContextProperty(QStringLiteral("documentManager"), m_documentManager.get());
    qRegisterMetaType<HotkeyConflict>("HotkeyConflict");
    context->setContextProperty(QStringLiteral("platformManager"), m_platform.get());
    // Tests only that the variable exists: an empty value or "0" turns the overlay on as well.
    context->setContextProperty(QStringLiteral("debug3DOverlay"), qEnvironmentVariableIsSet("KESTRELIO_3D_DEBUG"));
    // Defined as null and as an empty map so that QML reading these names finds a value and does
    // not raise a reference error.
    context->setContextProperty(QStringLiteral("onboardingBenchmark"), static_cast<QObject*>(nullptr));
    context->setContextProperty(QStringLiteral("onboardingBenchmarkOptions"), QVariantMap());
    context->setContextProperty(QStringLiteral("hotkeyStatus"), m_hotkeyStatus.get());
    m_websiteLinks = std::make_unique<WebsiteLinks>();
    context->setContextProperty(QStringLiteral("websiteLinks"), m_websiteLinks.get());
    context->setContextProperty(QStringLiteral("isDebugBuild"), BuildConfig::DebugBuild);
    context->setContextProperty(QStringLiteral("textDetectionCache"), m_textDetectionCache.get());
    context->setContextProperty(QStringLiteral("ocrService"), m_ocrService.get());
    context->setContextProperty(QStringLiteral("barcodeService"), m_barcodeService.get());
    context->setContextProperty(QStringLiteral("codeScanSession"), m_codeScanSession.get());
    // Has the engine as its parent and is deleted with it, so no member keeps it. The remote file
    // cache below and the diagnostics service in startUpdater() are owned the same way.
    context->setContextProperty(QStringLiteral("changelogService"), new ChangelogService(m_engine.get()));
    context->setContextProperty(QStringLiteral("remoteFileCache"), new RemoteFileCache(m_engine.get()));
    context->setContextProperty(QStringLiteral("scrollSession"), m_scrollSession.get());
    context->setContextProperty(QStringLiteral("captureLifecycle"), m_captureLifecycle.get());

    loadRootWindows();
    UiEngineBinding::connectExportManager(m_engine.get(), m_documentManager.get());
}

// Loads the root QML objects and registers them with the window manager by type. Those needed
// again later are kept in QPointers, which turn null if QML or the engine deletes the object.
void ApplicationRoot::loadRootWindows()
{
    const auto load = [this](const char* file) {
        return UiEngineBinding::loadRootObject(m_engine.get(), kRootPrefix + QLatin1String(file));
    };

    // The splash first, on screen before anything else is loaded.
    m_splash = load("ui/Splash.qml");
    // A splash that did not load is skipped and startup goes on without it.
    if (m_splash) {
        m_windowManager->setWindowRoot(WindowManager::WindowType::Splash, m_splash);
        m_windowManager->setSplashActive(true);
        QMetaObject::invokeMethod(m_splash, "showCentered");
        // Loading the other windows blocks this thread, so the pending events are handled now to
        // let the splash appear. Handlers that run here meet a half-built root: the other window
        // roots, the analytics service and the hotkey wiring are still null.
        QCoreApplication::processEvents();
    }

    m_settingsRoot = load("ui/Settings.qml");
    m_trayRoot = load("ui/SystemTray.qml");
    // The returned root is dropped because nothing here refers to it later; the eyedropper overlay
    // below is treated alike.
    load("ui/components/QuitPrompt.qml");
    m_captureRoot = load("ui/Capture.qml");
    m_scrollingCaptureRoot = load("ui/ScrollingCapture.qml");
    QObject* permissionsRoot = load("ui/PermissionsWindow.qml");
    QObject* changelogRoot = load("ui/Changelog.qml");
    QObject* captureInfoRoot = load("ui/components/CaptureInfoOverlay.qml");
    load("ui/components/EyedropperOverlay.qml");

    m_windowManager->setWindowRoot(WindowManager::WindowType::Settings, m_settingsRoot);
    m_windowManager->setWindowRoot(WindowManager::WindowType::Capture, m_captureRoot);
    m_windowManager->setWindowRoot(WindowManager::WindowType::SystemTray, m_trayRoot);
    m_windowManager->setWindowRoot(WindowManager::WindowType::Permissions, permissionsRoot);
    m_windowManager->setWindowRoot(WindowManager::WindowType::CaptureInfoOverlay, captureInfoRoot);
    m_windowManager->setWindowRoot(WindowManager::WindowType::Changelog, changelogRoot);
    m_windowManager->setPermissionsWindowSupported(m_platform->needsPermissions());
    m_windowManager->setEngine(m_engine.get());
    m_windowManager->ensureCodeScanWindow(0);
}

void ApplicationRoot::connectSettings()
{
    // Remembered until launch analytics asks whether this is a first launch.
    m_firstRun = StartAtLogin::synchronize(m_settings, m_platform.get());
    // The setting affects how documents are exported, so results cached under the old value must
    // not be served after a change.
    QObject::connect(m_settings, &SettingsManager::exportTransparentChanged, m_documentManager.get(),
                     [documentManager = m_documentManager.get()] {
                         DocumentUpkeep::invalidateExportCaches(documentManager);
                     });
    // The cast gives null both for a root that did not load and for one that is not a window;
    // either way the refresh is left out.
    if (auto* settingsWindow = qobject_cast<QWindow*>(m_settingsRoot.data()))
        StartAtLogin::refreshWhenShown(settingsWindow, m_platform.get());
}

// Creates the service and hands it to QML, the window manager and the website links. Each new
// holder of this pointer also needs a place in the destructor.
void ApplicationRoot::startAnalytics()
{
    m_analytics = createAnalyticsService();
    m_engine->rootContext()->setContextProperty(QStringLiteral("analytics"), m_analytics.get());
    m_windowManager->setAnalyticsService(m_analytics.get());
    m_websiteLinks->setAnalyticsService(m_analytics.get());
    // Kept as a member because the callback below uses it through this and may not rely on a
    // local. The destructor drops it before the analytics service.
    m_firstLaunchSettings = std::make_unique<QSettings>();
    LaunchAnalytics::start(m_analytics.get(), m_settings, m_ocrService.get(), m_barcodeService.get(),
                           m_textDetectionCache.get(), [this] {
                               // The first launch is recorded ahead of the ordinary launch event,
                               // using the flag that connectSettings() stored.
                               LaunchAnalytics::recordFirstLaunch(*m_firstLaunchSettings, m_firstRun,
                                                                  UpdateFeed::Platform, m_analytics.get());
                               m_analytics->recordEvent(AnalyticsEvents::AppLaunched, {});
                           });
    // A direct connection runs the handler inside the aboutToQuit emission, while the services
    // still exist and before exec() reads the count.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp,
                     [this] {
                         // Recovery has to finish while the documents are still open; the next
                         // call closes them.
                         m_capturesLost = m_saveRecovery->finish();
                         QuitCleanup::closeDocumentsAndWait(m_documentManager.get());
                     }, Qt::DirectConnection);
}

void ApplicationRoot::startUpdater()
{
    // The channel is read once, so diagnostics, QML, the feed address and the updater all work
    // with the same value.
    const QString channel = UpdaterStart::runningChannel(m_settings);
    QQmlContext* context = m_engine->rootContext();
    context->setContextProperty(QStringLiteral("diagnosticsService"),
                                new DiagnosticsService(m_settings, m_platform.get(), channel, m_engine.get()));
    context->setContextProperty(QStringLiteral("runningUpdateChannel"), channel);
    // A build without an update feed has no updater, and the windows show no update control.
    const QString feed = UpdateFeed::address(channel);
    if (feed.isEmpty()) {
        // QML can test this name for null. m_updater stays empty, and resetting it in the
        // destructor then does nothing.
        context->setContextProperty(QStringLiteral("appUpdater"), static_cast<QObject*>(nullptr));
        return;
    }
    m_updater = std::make_unique<AppcastUpdater>(feed);
    context->setContextProperty(QStringLiteral("appUpdater"), m_updater.get());
    UpdaterStart::connect(m_updater.get(), m_settings, m_analytics.get(), m_windowManager.get(), channel);
}

void ApplicationRoot::prepareSplashAndCaptureOverlay()
{
    if (m_splash) {
        // A zero timer fires when control is back in the event loop, so the splash is told it is
        // ready only after the code that follows has had its turn. The splash is the timer's
        // context and is also held in a QPointer, so one closed meanwhile is left alone.
        QTimer::singleShot(0, m_splash, [splash = m_splash] {
            if (splash)
                splash->setProperty("ready", true);
        });
    }
    if (auto* captureWindow = qobject_cast<QWindow*>(m_captureRoot.data()))
        UiEngineBinding::prepareCaptureOverlay(captureWindow, m_platform.get());
}

// Joins the sources of capture requests to the code that decides on them. A request enters through
// the capture initializer, passes the handler set here and ends in CaptureStartDecision; a
// cancellation goes from the lifecycle to CaptureCancellation.
void ApplicationRoot::connectCaptureFlow()
{
    const CaptureFlowServices services = captureFlowServices();
    m_scrollRegionBridge = std::make_unique<ScrollRegionBridge>();
    ScrollCaptureHandoff(services).connect(m_scrollRegionBridge.get());
    // The lambda carries its own CaptureCancellation with a copy of the services, so it does not
    // depend on the local struct after this method returns.
    QObject::connect(m_captureLifecycle.get(), &CaptureLifecycle::cancellationRequested, qApp,
                     [cancellation = CaptureCancellation(services)](QObject* owner) { cancellation.handle(owner); });
    m_engine->rootContext()->setContextProperty(QStringLiteral("captureInitializer"), m_captureInitializer.get());
    // The decision object lives inside the handler. The lambda is mutable so that decide() may
    // change that captured copy.
    m_captureInitializer->setRequestHandler(CaptureRequests::makeHandler(
        m_platform.get(), m_captureLifecycle.get(), m_captureInitializer.get(),
        [decision = CaptureStartDecision(services)](int mode, const QString& source) mutable {
            decision.decide(mode, source);
        }));
    if (m_trayRoot) {
        // Signals declared in QML have no C++ member pointer, so the string form is needed. The
        // signatures are matched at run time: a renamed signal or changed parameter type still
        // compiles and then leaves the tray entry without effect, with a warning in the log.
        QObject::connect(m_trayRoot, SIGNAL(showWindow(int)), m_windowManager.get(), SLOT(showWindow(int)));
        QObject::connect(m_trayRoot, SIGNAL(startCapture(int,QString)), m_captureInitializer.get(),
                         SLOT(startCapture(int,QString)));
    }
}

// Runs after connectCaptureFlow(), so a hotkey that starts a capture finds the initializer's
// request handler in place.
void ApplicationRoot::registerGlobalHotkeys()
{
    GlobalHotkeyWiring::Services services;
    services.settings = m_settings;
    services.platform = m_platform.get();
    services.codeScanSession = m_codeScanSession.get();
    services.status = m_hotkeyStatus.get();
    services.shortcutOwner = qApp;
    // Kept as a member because connectHotkeyEvents() connects the change handlers on this same
    // object.
    m_hotkeyWiring = std::make_unique<GlobalHotkeyWiring>(services);
    m_hotkeyWiring->registerGlobalHotkeys(
        GlobalHotkeyWiring::actionTable(m_captureInitializer.get(), m_windowManager.get()));
}

void ApplicationRoot::connectCaptureEvents()
{
    QObject::connect(m_windowManager.get(), &WindowManager::captureEscapePressed, m_captureLifecycle.get(),
                     &CaptureLifecycle::cancel);
    ScanCodesOverlays(captureFlowServices()).connect();
    // With a direct connection the document is wired before the code that emitted documentCreated
    // continues, so its first changes already have listeners.
    QObject::connect(m_documentManager.get(), &DocumentManager::documentCreated, m_documentManager.get(),
                     [wiring = DocumentWiring(captureFlowServices())](Document* document) {
                         wiring.wireCreatedDocument(document);
                     }, Qt::DirectConnection);
    const ShellEventHandlers handlers(captureFlowServices(), m_mediaImageProvider, m_textDetectionCache.get());
    handlers.connectOpenRequests(m_singleInstance);
    // Has to follow connectOpenRequests(): a request released earlier would find no receiver. The
    // handler is optional, hence the check.
    if (m_singleInstance)
        m_singleInstance->setReady();
    handlers.connectDocumentChanges();
}

void ApplicationRoot::connectPlatformOutcomes()
{
    ShellEventHandlers(captureFlowServices(), m_mediaImageProvider, m_textDetectionCache.get())
        .connectPlatformOutcomes();
}

// The documents the program carries open in a window of its own; an address or folder that no application
// of the desktop takes is said so, not dropped.
void ApplicationRoot::connectOpenRequests()
{
    m_bundledDocuments = std::make_unique<BundledDocumentWindow>(m_windowManager.get());
    QObject::connect(m_websiteLinks.get(), &WebsiteLinks::documentRequested, m_bundledDocuments.get(),
                     &BundledDocumentWindow::show);
    m_urlHandler = std::make_unique<DesktopUrlHandler>();
    m_urlHandler->install();
    WindowManager* windows = m_windowManager.get();
    // The window manager is both captured and the context object, so the connection ends when it
    // is destroyed.
    QObject::connect(m_urlHandler.get(), &DesktopUrlHandler::openFailed, windows, [windows](const QUrl& url) {
        // True only for a local path that exists as a folder now. A local folder /tmp/shots gives
        // the file manager text, while a path that is missing or names a file gives the
        // application text.
        const bool folder = url.isLocalFile() && QFileInfo(url.toLocalFile()).isDir();
        // Local files are shown as plain paths. For other addresses toDisplayString() leaves out a
        // password, which must not appear in a notice.
        const QString shown = url.isLocalFile() ? url.toLocalFile() : url.toDisplayString();
        windows->flashNotice(folder ? QCoreApplication::translate("ApplicationRoot", "No file manager on this computer opens %1").arg(shown)
                                   : QCoreApplication::translate("ApplicationRoot", "No application on this computer opens %1").arg(shown));
    });
}

void ApplicationRoot::connectHotkeyEvents()
{
    m_hotkeyWiring->connectChangeHandlers();
}

// Returns non-owning pointers as they are at the time of the call. Copies already handed out do
// not follow later changes, so call this only once the engine, the windows and the analytics
// service exist.
CaptureFlowServices ApplicationRoot::captureFlowServices() const
{
    CaptureFlowServices services;
    services.settings = m_settings;
    services.platform = m_platform.get();
    services.documentManager = m_documentManager.get();
    services.windowManager = m_windowManager.get();
    services.initializer = m_captureInitializer.get();
    services.lifecycle = m_captureLifecycle.get();
    services.scrollSession = m_scrollSession.get();
    services.codeScanSession = m_codeScanSession.get();
    services.ocrService = m_ocrService.get();
    services.captureHistory = m_captureHistory.get();
    services.captureHistoryImageProvider = m_captureHistoryImageProvider;
    services.captureImageProvider = m_captureImageProvider;
    services.analytics = m_analytics.get();
    services.captureRoot = m_captureRoot;
    services.scrollingCaptureRoot = m_scrollingCaptureRoot;
    return services;
}

// Also shows what the settings file had to report, since both need the window manager and have to
// respect the splash.
void ApplicationRoot::reportPermissions()
{
    m_startupPermissions = std::make_unique<StartupPermissions>(m_platform.get(), m_windowManager.get(), m_settings,
                                                                m_analytics.get());
    m_startupPermissions->report();
    m_startupPermissions->arm();
    // An empty text means there is nothing to tell the user.
    if (const SettingsFileFormat::Notice notice = SettingsFileFormat::takeNotice(); !notice.text.isEmpty()) {
        const QString title = notice.reset ? QCoreApplication::translate("ApplicationRoot", "Settings Reset")
                                           : QCoreApplication::translate("ApplicationRoot", "Settings File");
        // Waits for the splash to end so that the two do not compete for the screen. The text is
        // copied into the lambda because the notice itself ends with the if statement.
        m_windowManager->runAfterStartupSplash([manager = QPointer<WindowManager>(m_windowManager.get()), title,
                                                text = notice.text] {
            if (manager)
                manager->showNotice(title, text);
        });
    }
}

void ApplicationRoot::warmUpCaptureStream()
{
    // Warms up when recording is already granted or when the platform asks for no permissions. If
    // permissions are needed and not yet granted, nothing is started here.
    if (m_platform->checkScreenRecording() == PermissionStatus::Granted || !m_platform->needsPermissions()) {
        KLOG_DEBUG(kCategory, QStringLiteral("Pre-warming capture stream..."));
        m_platform->warmupCaptureStream();
    }
}

void ApplicationRoot::installCrashHooks()
{
    // The hooks keep using the service after this call, so the destructor makes them forget it
    // before it is deleted.
    CrashHooks::install(m_analytics.get());
}

void ApplicationRoot::postFirstTurn()
{
    // The offer to recover kept captures waits for the splash, and the QPointer covers a recovery
    // object destroyed before then.
    m_windowManager->runAfterStartupSplash([recovery = QPointer<SaveRecovery>(m_saveRecovery.get())] {
        if (recovery)
            recovery->offerKept();
    });
    // The zero timer lets the constructor return before the editor and preview windows are
    // prepared. The nested timer puts the overlay's preparation in a later turn, so input and
    // painting can be handled in between.
    QTimer::singleShot(0, m_windowManager.get(), [windowManager = m_windowManager.get(), capture = m_captureRoot] {
        windowManager->prewarmEditorWindow();
        windowManager->prewarmPreviewFolderWindow();
        // Once the shell is idle: the overlay's first show then starts with its context made and its
        // drawing rendered once, unseen, on the screen under the pointer.
        QTimer::singleShot(0, windowManager, [capture] {
            auto* window = qobject_cast<QQuickWindow*>(capture.data());
            // Stops if the capture root has gone, is not a Quick window or its context could not
            // be adopted; the later steps need all three.
            if (window == nullptr || !PreparedRenderContext::adopt(window))
                return;
            const auto screen = int(QGuiApplication::screens().indexOf(ScreenUtils::screenAtCursor()));
            // The window takes its place on the screen before the rehearsal, so the drawing is
            // done at that screen's size.
            WindowGeometry::instance()->coverScreen(window, screen);
            // Found by object name anywhere below the window. If the QML has no such object, the
            // rehearsal is skipped.
            if (QObject* rehearsal = window->findChild<QObject*>(QStringLiteral("renderRehearsal")))
                QMetaObject::invokeMethod(rehearsal, "rehearse");
        });
    });
}
