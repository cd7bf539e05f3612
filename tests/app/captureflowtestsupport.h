#pragma once

#include "barcodeservice.h"
#include "capturecancellation.h"
#include "capturehistoryimageprovider.h"
#include "capturehistorymodel.h"
#include "captureflowservices.h"
#include "captureinitializer.h"
#include "capturelifecycle.h"
#include "capturemodel.h"
#include "capturerequests.h"
#include "capturestartdecision.h"
#include "codescanimageprovider.h"
#include "codescansession.h"
#include "documentshelltestsupport.h"
#include "documentwiring.h"
#include "fakecaptureengine.h"
#include "ocrservice.h"
#include "preparedrendercontext.h"
#include "scrollcapturehandoff.h"
#include "scrollpreviewimageprovider.h"
#include "scrollregionbridge.h"
#include "scrollsession.h"
#include "settingsmanager.h"
#include "uienginebinding.h"

#include <QFuture>
#include <QPromise>
#include <QQmlContext>
#include <QQuickWindow>

#include <optional>

// A capture teardown of the platform facade that the test holds open until it lets it finish.
class HeldTeardown
{
public:
    explicit HeldTeardown(CrossPlatformManager* facade)
    {
        m_promise.start();
        facade->setEngineStopFuture(m_promise.future());
    }
    ~HeldTeardown() { finish(); }

    void finish()
    {
        if (!m_finished) {
            m_finished = true;
            m_promise.finish();
        }
    }

private:
    QPromise<void> m_promise;
    bool m_finished = false;
};

// The road of one capture wired as the composition root wires it: a fake capture engine behind the
// facade, real documents, the capture and scrolling overlay roots, the capture initializer with its
// request handler, the lifecycle with its cancellation and the scroll hand-off, on a recording
// analytics service.
struct CaptureFlowFixture
{
    explicit CaptureFlowFixture(PlatformCaptureEngine* engine = nullptr)
        : captureEngine(engine ? nullptr : new FakeCaptureEngine)
        , facade(engine ? engine : captureEngine)
        , documents(&facade)
        , previewProvider(new ScrollPreviewImageProvider)
        , scrollSession(&facade, previewProvider)
        , barcodes(BarcodeService::Decoder{})
        , codeScanProvider(new CodeScanImageProvider)
        , codeScan(&facade, &barcodes, codeScanProvider, {})
        , captureHistory(SettingsManager::instance())
        , historyProvider(new CaptureHistoryImageProvider)
        , ocr(&facade, SettingsManager::instance())
    {
        documents.shell.engine->addImageProvider(QStringLiteral("capturehistory"), historyProvider);
        documents.shell.engine->addImageProvider(QStringLiteral("scrollPreview"), previewProvider);
        documents.shell.engine->addImageProvider(QStringLiteral("codescan"), codeScanProvider);
        scrollSession.setLifecycle(&lifecycle);
        QQmlContext* context = documents.shell.engine->rootContext();
        context->setContextProperty(QStringLiteral("platformManager"), &facade);
        context->setContextProperty(QStringLiteral("captureLifecycle"), &lifecycle);
        context->setContextProperty(QStringLiteral("captureInitializer"), &initializer);
        context->setContextProperty(QStringLiteral("codeScanSession"), &codeScan);
        context->setContextProperty(QStringLiteral("barcodeService"), &barcodes);
        captureRoot = documents.shell.registerRoot(WindowManager::WindowType::Capture, QStringLiteral("ui/Capture.qml"));
        // On X11 the overlay's native window is made and set up ahead as the program does it; the
        // offscreen platform would hold back its geometry until a first show.
        if (QWindow* window = overlay(); window && QGuiApplication::platformName() == QLatin1String("xcb")) {
            UiEngineBinding::prepareCaptureOverlay(window, &facade);
            // As the program does once idle: the overlay renders with a context made before its first show.
            PreparedRenderContext::adopt(qobject_cast<QQuickWindow*>(window));
        }
        scrollingRoot = documents.shell.load(QStringLiteral("ui/ScrollingCapture.qml"));
        SettingsManager::instance()->setLegalAccepted(true);

        const CaptureFlowServices flow = services();
        ScrollCaptureHandoff(flow).connect(&bridge);
        QObject::connect(manager(), &WindowManager::captureEscapePressed, &lifecycle, &CaptureLifecycle::cancel);
        QObject::connect(&lifecycle, &CaptureLifecycle::cancellationRequested, qApp,
                         [cancellation = CaptureCancellation(flow)](QObject* owner) { cancellation.handle(owner); });
        initializer.setRequestHandler(CaptureRequests::makeHandler(
            &facade, &lifecycle, &initializer, [decision = CaptureStartDecision(flow)](int mode, const QString& source) mutable {
                decision.decide(mode, source);
            }));
        // The history lists its folder on the pool; its rows are the folder's once that is in.
        if (!QTest::qWaitFor([this] { return !captureHistory.isScanning(); }, 10000))
            qWarning("The capture history is still listing its folder");
    }

    // The documents close while the engine's image providers, which their closing cleans, still exist,
    // as at the program's quit.
    // The capture's background work uses the facade: it ends before the facade goes.
    ~CaptureFlowFixture()
    {
        documents.documents.closeAllDocuments();
        CaptureModel::waitForBackgroundWork();
    }

    // Every document created from now on is wired to the program as the composition root wires it.
    void wireDocuments()
    {
        QObject::connect(&documents.documents, &DocumentManager::documentCreated, &documents.documents,
                         [wiring = DocumentWiring(services())](Document* document) {
                             wiring.wireCreatedDocument(document);
                         }, Qt::DirectConnection);
    }

    CaptureFlowServices services()
    {
        CaptureFlowServices flow;
        flow.settings = SettingsManager::instance();
        flow.platform = &facade;
        flow.documentManager = &documents.documents;
        flow.windowManager = manager();
        flow.initializer = &initializer;
        flow.lifecycle = &lifecycle;
        flow.scrollSession = &scrollSession;
        flow.codeScanSession = &codeScan;
        flow.analytics = &documents.shell.analytics;
        flow.ocrService = &ocr;
        flow.captureHistory = &captureHistory;
        flow.captureHistoryImageProvider = historyProvider;
        flow.captureImageProvider = &captureImages;
        flow.captureRoot = captureRoot;
        flow.scrollingCaptureRoot = scrollingRoot;
        return flow;
    }

    WindowManager* manager() const { return documents.shell.manager.get(); }
    RecordingAnalytics& analytics() { return documents.shell.analytics; }
    QWindow* overlay() const { return qobject_cast<QWindow*>(captureRoot); }
    QWindow* hud() const { return qobject_cast<QWindow*>(scrollingRoot); }
    Document* owner() const { return qobject_cast<Document*>(lifecycle.owner()); }

    // The events of that name, in order.
    QList<QVariantMap> events(const QString& name) const
    {
        QList<QVariantMap> found;
        for (const RecordingAnalytics::Event& event : documents.shell.analytics.events()) {
            if (event.name == name)
                found.append(event.segmentation);
        }
        return found;
    }

    // Lines of the category without their level and time stamp.
    QStringList lines(const QString& category = QStringLiteral("Main")) const
    {
        QStringList found;
        for (const QString& line : documents.shell.log.linesOf(category))
            found.append(line.section(QStringLiteral("] "), 2));
        return found;
    }

    FakeCaptureEngine* captureEngine;
    CrossPlatformManager facade;
    DocumentShell documents;
    CaptureInitializer initializer;
    CaptureLifecycle lifecycle;
    ScrollPreviewImageProvider* previewProvider;
    ScrollSession scrollSession;
    BarcodeService barcodes;
    CodeScanImageProvider* codeScanProvider;
    CodeScanSession codeScan;
    CaptureHistoryModel captureHistory;
    CaptureHistoryImageProvider* historyProvider;
    OcrService ocr;
    CaptureImageProvider captureImages;
    ScrollRegionBridge bridge;
    QObject* captureRoot = nullptr;
    QObject* scrollingRoot = nullptr;
};
