#include "uitestsupport.h"
#include "applicationroot.h"
#include "buildconfig.h"
#include "crossplatformmanager.h"
#include "document.h"
#include "documentmanager.h"
#include "exportactivity.h"
#include "logger.h"
#include "settingsmanager.h"
#include "windowmanager.h"

#include <QApplication>
#include <QPointer>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace {

// The X properties of a native window, as xprop prints them.
QString xprop(WId window)
{
    QProcess process;
    process.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window)});
    process.waitForFinished(5000);
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// Sticky: the state the client sets before mapping, or all desktops (0xFFFFFFFF) once the window
// manager has taken it in.
bool onAllDesktops(const QString& properties)
{
    return properties.contains(QStringLiteral("_NET_WM_STATE_STICKY"))
        || properties.contains(QStringLiteral("_NET_WM_DESKTOP(CARDINAL) = 4294967295"));
}

QWindow* windowNamed(const QString& name)
{
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->objectName() == name)
            return window;
    }
    return nullptr;
}

QWindow* windowTitled(const QString& title)
{
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->title() == title)
            return window;
    }
    return nullptr;
}

// Notes the first window that is shown and which windows existed at that moment.
class FirstShown : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && name.isEmpty() && watched->isWindowType()) {
            name = static_cast<QWindow*>(watched)->objectName();
            for (QWindow* window : QGuiApplication::topLevelWindows())
                windowsThen.append(window->objectName());
        }
        return false;
    }

    QString name;
    QStringList windowsThen;
};

// When the splash shows, while the other root files are still to load: an object of the engine's root
// context that binds to `analytics` and notes each value the binding takes.
class AnalyticsBinder : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || bound || !watched->isWindowType())
            return false;
        if (QQmlEngine* engine = qmlEngine(watched)) {
            QQmlComponent component(engine);
            component.setData(R"(import QtQml
QtObject {
    property var service: typeof analytics === "undefined" ? undefined : analytics
    property string seen: ""
    property string last: ""
    function note() {
        const now = service === undefined ? "undefined" : "service"
        if (now !== last)
            seen += now + ";"
        last = now
    }
    onServiceChanged: note()
    Component.onCompleted: note()
})", QUrl());
            bound = component.create(engine->rootContext());
            if (bound)
                bound->setParent(engine);
        }
        return false;
    }

    // Goes with the engine.
    QPointer<QObject> bound;
};

}

// The composition root in this process on Xvfb with openbox: one root for the whole run, built as the
// program builds it, then quit and torn down.
class TestApplicationRoot : public QObject
{
    Q_OBJECT

public slots:
    void noteSplashReady()
    {
        if (m_splash->property("ready").toBool() && m_readyAtLine < 0)
            m_readyAtLine = int(m_log->lines.size());
    }

private slots:
    void initTestCase()
    {
        m_log = std::make_unique<UiTest::LogCollector>();
        QVERIFY(UiTest::usePrivateConfig(m_folder));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_folder.filePath(QStringLiteral("data"))));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_folder.filePath(QStringLiteral("cache"))));
        // Mesa writes its shader cache from a thread of its own, which would race the folder's removal at
        // exit while the editor drawn unseen at start-up still compiles.
        qputenv("MESA_SHADER_CACHE_DISABLE", "true");
        qputenv("KESTRELIO_3D_DEBUG", QByteArray());
        Logger::s_logLevel = Logger::Debug;
        qApp->installEventFilter(&m_firstShown);
        qApp->installEventFilter(&m_analyticsBinder);
        m_root = std::make_unique<ApplicationRoot>();
        qApp->removeEventFilter(&m_analyticsBinder);
        qApp->removeEventFilter(&m_firstShown);
        m_splash = windowNamed(QStringLiteral("splash"));
        QVERIFY(m_splash);
        connect(m_splash, SIGNAL(readyChanged()), this, SLOT(noteSplashReady()));
    }

    // Shown before the other root files are loaded.
    void theSplashComesFirst()
    {
        QCOMPARE(m_firstShown.name, QStringLiteral("splash"));
        QCOMPARE(m_firstShown.windowsThen, QStringList{QStringLiteral("splash")});
    }

    void theFirstTurnMarksTheSplashReadyBeforeThePrewarms()
    {
        QTRY_VERIFY(m_readyAtLine >= 0);
        QTRY_VERIFY(lineIndex(QStringLiteral("Prewarming preview folder window")) >= 0);
        QVERIFY(lineIndex(QStringLiteral("Prewarming editor window")) >= m_readyAtLine);
        QVERIFY(lineIndex(QStringLiteral("Prewarming editor window"))
                < lineIndex(QStringLiteral("Prewarming preview folder window")));
    }

    void rootContextProperties()
    {
        QQmlContext* context = m_root->engine()->rootContext();
        for (const char* name : {"captureHistoryModel", "codeHistoryModel", "windowManager", "documentManager",
                                 "platformManager", "hotkeyStatus", "textDetectionCache", "ocrService", "barcodeService",
                                 "codeScanSession", "scrollSession", "captureLifecycle", "analytics", "websiteLinks",
                                 "changelogService", "remoteFileCache", "diagnosticsService", "captureInitializer"}) {
            QVERIFY2(context->contextProperty(QLatin1String(name)).value<QObject*>() != nullptr, name);
        }
        // An updater only where the build names an update feed.
        QVERIFY(context->contextProperty(QStringLiteral("appUpdater")).isValid());
        QCOMPARE(context->contextProperty(QStringLiteral("appUpdater")).value<QObject*>() != nullptr,
                 !QByteArray(BuildConfig::UpdateBaseUrl).isEmpty());
        QCOMPARE(context->contextProperty(QStringLiteral("documentManager")).value<QObject*>(),
                 m_root->documentManager());
        QCOMPARE(context->contextProperty(QStringLiteral("debug3DOverlay")), QVariant(true));
        // CMake's Debug build type, like a build of no type, compiles without NDEBUG; the others with it.
        const QLatin1String buildType(KESTRELIO_TEST_BUILD_TYPE);
        const bool debugBuild = buildType.isEmpty() || buildType == QLatin1String("Debug");
        QCOMPARE(context->contextProperty(QStringLiteral("isDebugBuild")), QVariant(debugBuild));
        QVERIFY(context->contextProperty(QStringLiteral("onboardingBenchmark")).isValid());
        QCOMPARE(context->contextProperty(QStringLiteral("onboardingBenchmark")).value<QObject*>(), nullptr);
        QCOMPARE(context->contextProperty(QStringLiteral("onboardingBenchmarkOptions")).toMap(), QVariantMap());
        for (const char* child : {"changelogService", "remoteFileCache", "diagnosticsService"})
            QCOMPARE(context->contextProperty(QLatin1String(child)).value<QObject*>()->parent(), m_root->engine());
    }

    // A first start in fresh folders records nothing while the terms are pending; their acceptance
    // records the first launch once, then the launch itself without properties.
    void theLaunchIsRecorded()
    {
        QCOMPARE(lineCount(QStringLiteral("[Analytics] Event: first_launch")), 0);
        QCOMPARE(lineCount(QStringLiteral("[Analytics] Event: app_launched")), 0);
        SettingsManager::instance()->acceptLegal();
        QCOMPARE(lineCount(QStringLiteral("[Analytics] Event: first_launch {platform=linux}")), 1);
        const int launched = lineIndex(QStringLiteral("[Analytics] Event: app_launched"));
        QVERIFY(launched > lineIndex(QStringLiteral("[Analytics] Event: first_launch")));
        QVERIFY2(m_log->lines.at(launched).text.endsWith(QLatin1String("Event: app_launched")),
                 qPrintable(m_log->lines.at(launched).text));
    }

    // The channel of the run stays until the next start, whatever the settings say meanwhile.
    void theRunningUpdateChannelIsFixed()
    {
        QQmlContext* context = m_root->engine()->rootContext();
        QCOMPARE(context->contextProperty(QStringLiteral("runningUpdateChannel")).toString(), QStringLiteral("stable"));
        SettingsManager::instance()->setUpdateChannel(QStringLiteral("beta"));
        QCOMPARE(context->contextProperty(QStringLiteral("runningUpdateChannel")).toString(), QStringLiteral("stable"));
        // The change is the updater's to log, where the build has one.
        QCOMPARE(lineIndex(QStringLiteral("User changed update channel to beta (applies after restart)")) >= 0,
                 !QByteArray(BuildConfig::UpdateBaseUrl).isEmpty());
        SettingsManager::instance()->setUpdateChannel(QStringLiteral("stable"));
    }

    // The legal texts the program carries open in a window of its own, the privacy statement saying what this
    // build sends; any other address through the system.
    void theLegalTextsOpenInAWindowOfTheProgram_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("excerpt");
        QTest::newRow("licence") << "qrc:/legal/eula.txt" << "End User License Agreement"
                                 << "GNU GENERAL PUBLIC LICENSE";
        QTest::newRow("terms") << "qrc:/legal/terms.txt" << "Terms of Service" << "without warranty of any kind";
        const bool sendsNothing = QByteArray(BuildConfig::AnalyticsServer).isEmpty()
            && QByteArray(BuildConfig::UpdateBaseUrl).isEmpty() && QByteArray(BuildConfig::StoreApiUrl).isEmpty()
            && QByteArray(BuildConfig::NewsletterSignupUrl).isEmpty();
        QTest::newRow("privacy") << "qrc:/legal/privacy.txt" << "Privacy Policy"
                                 << (sendsNothing ? "sends nothing over the network on its own" : "Kestrelio sends");
    }

    void theLegalTextsOpenInAWindowOfTheProgram()
    {
        QFETCH(QString, address);
        QFETCH(QString, title);
        QFETCH(QString, excerpt);
        auto* links = m_root->engine()->rootContext()->contextProperty(QStringLiteral("websiteLinks")).value<QObject*>();
        QVERIFY(links);
        bool opened = false;
        QVERIFY(QMetaObject::invokeMethod(links, "open", Q_RETURN_ARG(bool, opened), Q_ARG(QString, address),
                                          Q_ARG(QString, QStringLiteral("legal"))));
        QVERIFY(opened);
        QTRY_VERIFY(windowTitled(title) && windowTitled(title)->isVisible());
        const QString text = windowTitled(title)->property("documentText").toString();
        QVERIFY2(text.contains(excerpt), qPrintable(text.left(200)));
        windowTitled(title)->close();
    }

    // Published after the root files were loaded: what binds to it there sees undefined, then the service.
    void aRootBoundToAnalyticsSeesItLater()
    {
        QObject* bound = m_analyticsBinder.bound;
        QVERIFY(bound);
        QCOMPARE(bound->property("seen").toString(), QStringLiteral("undefined;service;"));
        QCOMPARE(bound->property("service").value<QObject*>(),
                 m_root->engine()->rootContext()->contextProperty(QStringLiteral("analytics")).value<QObject*>());
    }

    void aRunningExportMakesTheDocumentsBusy()
    {
        QQmlEngine* engine = m_root->engine();
        const int typeId = qmlTypeId("com.orvendale.export", 1, 0, "ExportManager");
        auto* exports = qobject_cast<ExportActivity*>(engine->singletonInstance<QObject*>(typeId));
        QVERIFY(exports);
        QVERIFY(!m_root->documentManager()->isBusy());
        exports->setExporting(true);
        QVERIFY(m_root->documentManager()->isBusy());
        exports->setExporting(false);
        QVERIFY(!m_root->documentManager()->isBusy());
    }

    // Native before its first show, sticky and excluded from capture, again after the facade re-creates
    // its native window; the GPU limits are read once by each window that renders: the overlay, and the
    // editor drawn unseen at start-up, whose first frame comes soon after the prewarms.
    void theCaptureOverlay()
    {
        QWindow* capture = windowNamed(QStringLiteral("captureOverlay"));
        QVERIFY(capture);
        QVERIFY(!capture->isVisible());
        QVERIFY(capture->handle() != nullptr);
        QVERIFY(onAllDesktops(xprop(capture->winId())));

        // The shell places the overlay before it shows it; an empty window would never render.
        capture->resize(160, 160);
        capture->show();
        QVERIFY(QTest::qWaitForWindowExposed(capture));
        QString properties = xprop(capture->winId());
        QVERIFY2(properties.contains(QStringLiteral("_KESTRELIO_EXCLUDED_FROM_CAPTURE")), qPrintable(properties));
        QTRY_VERIFY(onAllDesktops(xprop(capture->winId())));
        QTRY_COMPARE(lineCount(QStringLiteral("Detected GPU max texture size")), 2);

        auto* platform = qobject_cast<CrossPlatformManager*>(
            m_root->engine()->rootContext()->contextProperty(QStringLiteral("platformManager")).value<QObject*>());
        const WId before = capture->winId();
        // On every desktop, the overlay keeps its native window across hides: each show is a warm one.
        platform->recreateNativeWindowAfterHide(capture);
        capture->hide();
        QTest::qWait(50);
        QCOMPARE(capture->winId(), before);
        capture->show();
        QVERIFY(QTest::qWaitForWindowExposed(capture));
        properties = xprop(capture->winId());
        QVERIFY(properties.contains(QStringLiteral("_KESTRELIO_EXCLUDED_FROM_CAPTURE")));
        QTRY_VERIFY(onAllDesktops(xprop(capture->winId())));
        QTest::qWait(200);
        QCOMPARE(lineCount(QStringLiteral("Detected GPU max texture size")), 2);
        capture->hide();
    }

    // The tray's request goes through the root's request handler, decision and document wiring: a
    // screen capture is handed to the preview folder and its document saved.
    void aTrayCaptureRequestReachesThePreviewFolder()
    {
        SettingsManager::instance()->setLegalAccepted(true);
        SettingsManager::instance()->setAfterCaptureMode(QStringLiteral("preview"));
        SettingsManager::instance()->setSaveDirectory(m_folder.filePath(QStringLiteral("captures")));
        QObject* tray = nullptr;
        for (QObject* root : m_root->engine()->rootObjects()) {
            if (root->metaObject()->indexOfSignal("startCapture(int,QString)") >= 0)
                tray = root;
        }
        QVERIFY(tray);
        QSignalSpy handedOver(m_root->windowManager(), &WindowManager::captureCompleted);
        QVERIFY(QMetaObject::invokeMethod(tray, "startCapture", Q_ARG(int, 2), Q_ARG(QString, QStringLiteral("tray"))));
        QTRY_COMPARE_WITH_TIMEOUT(handedOver.count(), 1, 10000);
        auto* document = qobject_cast<Document*>(handedOver.first().first().value<QObject*>());
        QVERIFY(document);
        const QString path = document->filePath();
        QVERIFY(path.startsWith(m_folder.filePath(QStringLiteral("captures/"))));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(path), 10000);
        QVERIFY(lineIndex(QStringLiteral("Document path set at creation: \"%1\"").arg(path)) >= 0);
    }

    // Quitting closes and destroys the open documents while the UI engine still exists.
    void quittingDestroysTheDocumentsFirst()
    {
        QPointer<Document> first = m_root->documentManager()->createDocument();
        QPointer<Document> second = m_root->documentManager()->createDocument();
        QVERIFY(first && second);
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        QCOMPARE(m_root->exec(), 0);
        QVERIFY(first.isNull());
        QVERIFY(second.isNull());
        QVERIFY(m_root->engine() != nullptr);
        QVERIFY(lineIndex(QStringLiteral("[DocumentManager] Closing all documents")) >= 0);
    }

    // With the prewarmed editor, the preview folder and the first code-scan window alive.
    void teardownIsClean()
    {
        QTRY_VERIFY(windowNamed(QStringLiteral("previewFolder")));
        const qsizetype before = m_log->lines.size();
        m_root.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QStringList warnings;
        for (qsizetype i = before; i < m_log->lines.size(); ++i) {
            if (m_log->lines.at(i).type != QtDebugMsg)
                warnings.append(m_log->lines.at(i).text);
        }
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }

private:
    int lineIndex(const QString& text) const
    {
        for (qsizetype i = 0; i < m_log->lines.size(); ++i) {
            if (m_log->lines.at(i).text.contains(text))
                return int(i);
        }
        return -1;
    }

    int lineCount(const QString& text) const
    {
        int count = 0;
        for (const UiTest::LogLine& line : m_log->lines)
            count += line.text.contains(text) ? 1 : 0;
        return count;
    }

    QTemporaryDir m_folder;
    // Made once the test log is running, so that it sees every message.
    std::unique_ptr<UiTest::LogCollector> m_log;
    FirstShown m_firstShown;
    AnalyticsBinder m_analyticsBinder;
    std::unique_ptr<ApplicationRoot> m_root;
    QPointer<QWindow> m_splash;
    int m_readyAtLine = -1;
};

QTEST_MAIN(TestApplicationRoot)
#include "tst_applicationroot.moc"
