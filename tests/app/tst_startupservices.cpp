/*
 * Checks the services a start connects by recording what reaches their far ends: web links,
 * updater calls and analytics calls are collected in lists, HTTP goes to a loopback server, and
 * the login item is a file in a private config folder. A test typically builds a service, changes
 * a setting or emits a signal, and compares the list or the file. Settings are stored in that
 * folder and read back by later SettingsManager objects, which is how a first run and a later one
 * are played. init() deletes the store, so each test and data row starts afresh.
 */
#include "documentshelltestsupport.h"
#include "analyticsevents.h"
#include "annotationfactory.h"
#include "appupdater.h"
#include "appurls.h"
#include "buildconfig.h"
#include "barcodeservice.h"
#include "capturehistoryimageprovider.h"
#include "countlyanalyticsservice.h"
#include "documentupkeep.h"
#include "exportcache.h"
#include "launchanalytics.h"
#include "loopbackhttpserver.h"
#include "ocrservice.h"
#include "renderwindow.h"
#include "settingsmanager.h"
#include "startatlogin.h"
#include "textdetectioncache.h"
#include "updaterstart.h"
#include "websitelinks.h"

#include <QDesktopServices>
#include <QFile>
#include <QQmlComponent>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// Lets the struct travel in a QVariant, which addColumn() and QFETCH need for the rows of
// appUrls().
Q_DECLARE_METATYPE(AppUrls::Addresses)

namespace {

const QUrl kSite(QStringLiteral("https://orvendale.example/"));
// Ends with an equals sign because the tests append the source: "legal" gives utm_campaign=legal.
const QString kTags = QStringLiteral("utm_source=kestrelio&utm_medium=app&utm_campaign=");

// Takes the web links QDesktopServices would hand to the browser, while it lives; answers as told.
class WebCatcher : public QObject
{
    Q_OBJECT

public:
    WebCatcher()
    {
        // QDesktopServices keeps one handler per scheme, so both are claimed here, and a second
        // catcher alive at the same time would take them over. The slot is given as a string and
        // looked up when a link is opened, so a rename would show at run time.
        for (const QString& scheme : {QStringLiteral("https"), QStringLiteral("http")})
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~WebCatcher() override
    {
        // Gives both schemes back; links opened after this go to the system again.
        for (const QString& scheme : {QStringLiteral("https"), QStringLiteral("http")})
            QDesktopServices::unsetUrlHandler(scheme);
    }

    QList<QUrl> opened;

public slots:
    // openUrl() answers true once this slot has been invoked, so a caught link counts as opened
    // though no browser runs.
    void open(const QUrl& url) { opened.append(url); }
};

// Notes the session calls besides what the recording service keeps.
class SessionAnalytics : public RecordingAnalytics
{
public:
    QStringList calls;

    // The base call stays so that the recorder is really enabled, while startSession() and
    // endSession() are merely noted. Session calls and property keys share one list, which is what
    // lets a test check their order.
    void enable() override
    {
        calls << QStringLiteral("enable");
        RecordingAnalytics::enable();
    }
    void disable() override
    {
        calls << QStringLiteral("disable");
        RecordingAnalytics::disable();
    }
    void startSession() override { calls << QStringLiteral("startSession"); }
    void endSession() override { calls << QStringLiteral("endSession"); }
    void setUserProperty(const QString& key, const QString& value) override
    {
        calls << key;
        RecordingAnalytics::setUserProperty(key, value);
    }

    // Properties are kept as pairs in the order they were set, and a key can occur again. The loop
    // runs to the end without a break, so the last value wins; a key that was not set gives a null
    // string.
    QString userProperty(const QString& key) const
    {
        QString value;
        for (const auto& [name, text] : userProperties()) {
            if (name == key)
                value = text;
        }
        return value;
    }
};

// An updater that only notes what it is told.
class ScriptedUpdater : public AppUpdater
{
public:
    QList<bool> automaticChecks;

    void checkForUpdates() override {}
    // Each call adds an entry, so the list shows how often the setting was passed on as well as
    // its value.
    void setAutomaticChecksEnabled(bool enabled) override { automaticChecks.append(enabled); }
    bool canCheckForUpdates() const override { return true; }
};

// Searches the whole line, so a text beginning with "[INFO ] [Updater]" checks the level and the
// category along with the message.
bool logged(const UiTest::LogCollector& log, const QString& text)
{
    return std::any_of(log.lines.cbegin(), log.lines.cend(),
                       [&text](const UiTest::LogLine& line) { return line.text.contains(text); });
}

// This desktop file is the login item on Linux. The tests take its presence as registered, and
// delete it to play a user who removes the item outside the program.
QString autostartFile(const QTemporaryDir& config)
{
    return config.filePath(QStringLiteral("autostart/kestrelio.desktop"));
}

}

// The services a start wires: website links and addresses, start at login, the documents' upkeep,
// the launch analytics and the updater. Offscreen on two screens.
class TestStartupServices : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Comes first so that settings and login items are written to the temporary folder and not
        // to the user's own configuration.
        QVERIFY(UiTest::usePrivateConfig(m_config));
        AnnotationFactory::initialize();
    }

    void init()
    {
        // QTest calls init() before each data row as well. remove() returns false for a file that
        // is not there, which does not matter here.
        QFile::remove(m_config.filePath(QStringLiteral("orvendale/kestrelio.conf")));
        QFile::remove(autostartFile(m_config));
    }

    void website_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a page") << "/docs/kestrelio" << "changelog"
                                << "https://orvendale.example/docs/kestrelio?" + kTags + "changelog";
        // Old tags are dropped wherever they stand in the query, and the other parameters keep
        // their order: a=1&b=2 remains, then the three new tags follow at the end.
        QTest::newRow("tags already there")
            << "https://orvendale.example/x?a=1&utm_campaign=old&b=2&utm_source=me&utm_medium=mail" << "legal"
            << "https://orvendale.example/x?a=1&b=2&" + kTags + "legal";
        // An api path on the own site gets no tags, even though a source is given.
        QTest::newRow("an api path") << "/api/v1/store" << "onboarding" << "https://orvendale.example/api/v1/store";
        QTest::newRow("www over http") << "http://www.orvendale.example/x" << "settings_about"
                                       << "https://orvendale.example/x?" + kTags + "settings_about";
        QTest::newRow("relative") << "docs/legal/terms" << "legal"
                                  << "https://orvendale.example/docs/legal/terms?" + kTags + "legal";
        QTest::newRow("rooted") << "/docs/legal/terms" << "legal"
                                << "https://orvendale.example/docs/legal/terms?" + kTags + "legal";
        QTest::newRow("empty") << "" << "legal" << "";
        QTest::newRow("another site") << "https://example.org/x?utm_source=a" << "legal"
                                      << "https://example.org/x?utm_source=a";
        // This host merely begins with the own one. It has to match as a whole, so the link is
        // treated as foreign and left as it is, source or not.
        QTest::newRow("a look-alike host") << "https://orvendale.example.test/x" << "legal"
                                           << "https://orvendale.example.test/x";
        QTest::newRow("no source") << "https://orvendale.example/x" << "" << "https://orvendale.example/x";
        QTest::newRow("another scheme") << "mailto:support@orvendale.example" << "about"
                                        << "mailto:support@orvendale.example";
    }

    void website()
    {
        QFETCH(QString, path);
        QFETCH(QString, source);
        QFETCH(QString, expected);
        const WebsiteLinks links(kSite);
        QCOMPARE(links.website(path, source).toString(), expected);
    }

    void open_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("analyticsOn");
        QTest::addColumn<bool>("recorded");
        QTest::newRow("own page, analytics on") << "/docs/kestrelio" << "changelog" << true << true;
        QTest::newRow("own page, analytics off") << "/docs/kestrelio" << "changelog" << false << false;
        // Being on the own site is not enough for an event: an api path is opened, but not
        // recorded.
        QTest::newRow("an api path") << "/api/newsletter/signup" << "onboarding" << true << false;
        QTest::newRow("another site") << "https://example.org/" << "changelog" << true << false;
        QTest::newRow("no source") << "/docs/kestrelio" << "" << true << false;
    }

    // Opened and tagged whatever analytics says; recorded only for the own site with a source.
    void open()
    {
        QFETCH(QString, path);
        QFETCH(QString, source);
        QFETCH(bool, analyticsOn);
        QFETCH(bool, recorded);
        WebCatcher browser;
        RecordingAnalytics analytics;
        if (analyticsOn)
            analytics.enable();
        WebsiteLinks links(kSite);
        links.setAnalyticsService(&analytics);
        QVERIFY(links.open(path, source));
        // The expected address comes from website() itself, whose text the rows of the previous
        // test cover. This line checks that open() hands over that same link, and does so once.
        QCOMPARE(browser.opened, QList<QUrl>{links.website(path, source)});
        QCOMPARE(analytics.events().size(), recorded ? 1 : 0);
        if (recorded) {
            QCOMPARE(analytics.events().at(0).name, AnalyticsEvents::WebsiteLinkOpened);
            QCOMPARE(analytics.events().at(0).segmentation, (QVariantMap{{AnalyticsEvents::KeySource, source}}));
        }
    }

    void openAnswersWhatTheSystemSays()
    {
        WebCatcher browser;
        RecordingAnalytics analytics;
        analytics.enable();
        WebsiteLinks links(kSite);
        links.setAnalyticsService(&analytics);
        // An empty path gives an empty address. The test puts the same question to
        // QDesktopServices and compares, so it does not fix the answer but that open() passes it
        // on unchanged.
        QCOMPARE(links.open(QString(), QStringLiteral("legal")), QDesktopServices::openUrl(QUrl()));
        QVERIFY(browser.opened.isEmpty());
        QVERIFY(analytics.events().isEmpty());
        // A service that has gone records nothing.
        {
            // The recorder is destroyed at the end of this block while links still has it set. The
            // open() after the block has to cope with that and still open the page.
            RecordingAnalytics gone;
            gone.enable();
            links.setAnalyticsService(&gone);
        }
        QVERIFY(links.open(QStringLiteral("/docs/kestrelio"), QStringLiteral("legal")));
    }

    // The UI module's addresses: pages on the configured website, support on its own site, and the legal texts
    // the program carries where the build names no website.
    void appUrls_data()
    {
        QTest::addColumn<AppUrls::Addresses>("addresses");
        QTest::addColumn<QVariantMap>("expected");
        QTest::newRow("no addresses") << AppUrls::Addresses{} << QVariantMap{
            {"homeUrl", ""}, {"productUrl", ""}, {"docsUrl", ""}, {"faqUrl", ""},
            {"eulaUrl", "qrc:/legal/eula.txt"}, {"termsUrl", "qrc:/legal/terms.txt"},
            {"privacyUrl", "qrc:/legal/privacy.txt"}, {"supportUrl", ""}, {"roadmapUrl", ""}, {"supportEmail", ""},
            {"storeApiUrl", ""}, {"newsletterSignupUrl", ""}, {"xUrl", ""}, {"facebookUrl", ""}};
        // The site ends with a slash and the support address does not, so the expected pages read
        // docs/kestrelio after the one and /roadmap after the other.
        const QString site = QStringLiteral("http://127.0.0.1:8080/");
        const QString support = QStringLiteral("http://127.0.0.1:8081");
        // Filled by position, so the order here has to follow the struct. The Instagram, Threads
        // and LinkedIn addresses are set too, but the expected map does not ask for them.
        AppUrls::Addresses configured{site, support, QStringLiteral("help@site.test"), site + "api/store",
                                      site + "api/newsletter", QString(), site + "x", site + "instagram",
                                      site + "threads", site + "linkedin", site + "facebook"};
        QTest::newRow("loopback addresses") << configured << QVariantMap{
            {"homeUrl", site}, {"productUrl", site}, {"docsUrl", site + "docs/kestrelio"},
            {"faqUrl", site + "docs/kestrelio/faq"}, {"eulaUrl", site + "docs/legal/eula"},
            {"termsUrl", site + "docs/legal/terms"}, {"privacyUrl", site + "docs/legal/privacy"},
            {"supportUrl", support}, {"roadmapUrl", support + "/roadmap"}, {"supportEmail", "help@site.test"},
            {"storeApiUrl", site + "api/store"}, {"newsletterSignupUrl", site + "api/newsletter"},
            {"xUrl", site + "x"}, {"facebookUrl", site + "facebook"}};
    }

    void appUrls()
    {
        QFETCH(AppUrls::Addresses, addresses);
        QFETCH(QVariantMap, expected);
        // The addresses are global to the process, so they are set before QML creates the AppUrls
        // object. A new engine for each row means that no object from an earlier row is reused.
        AppUrls::setAddresses(addresses);
        auto engine = UiTest::makeEngine();
        QQmlComponent component(engine.get());
        component.setData("import QtQml\nimport com.orvendale.components\nQtObject { property QtObject urls: AppUrls }\n",
                          QUrl());
        std::unique_ptr<QObject> holder(component.create());
        // Restored before the first check, because a failed QVERIFY leaves the function at once
        // and would hand this row's addresses on to later tests.
        AppUrls::setAddresses(AppUrls::configured());
        QVERIFY2(holder, qPrintable(component.errorString()));
        const QObject* urls = holder->property("urls").value<QObject*>();
        QVERIFY(urls);
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QCOMPARE(urls->property(it.key().toLatin1()).toString(), it.value().toString());
    }

    // What a build of the default configuration names: nothing that points nowhere.
    void theDefaultAddressesPointNowhereMadeUp()
    {
        const AppUrls::Addresses addresses = AppUrls::configured();
        for (const QString& address : {addresses.website, addresses.support, addresses.supportEmail, addresses.x,
                                       addresses.instagram, addresses.threads, addresses.linkedIn, addresses.facebook}) {
            const QString host = address.contains(u'@') ? address.section(u'@', 1) : QUrl(address).host();
            QVERIFY2(!host.endsWith(QLatin1String(".example")) && !host.contains(QLatin1String(".example.")),
                     qPrintable(address));
        }
    }

    // The first run registers the login item once the terms are accepted; later the system's state
    // wins; each side follows the other with one write per change.
    void startAtLogin()
    {
        {
            // The block ends the first run: its objects are gone before laterRun is built, which
            // then starts from the stored settings.
            SettingsManager firstRun;
            CrossPlatformManager platform{CrossPlatformManager::PlatformObjects{}};
            // The answer tells a first run from a later one: true here, and false for the second
            // start below.
            QVERIFY(StartAtLogin::synchronize(&firstRun, &platform));
            // The system's state comes in later, through the event loop. The wait gives it time to
            // arrive, and the missing login item must not switch the setting off before the terms
            // are accepted.
            QTest::qWait(100);
            QVERIFY(firstRun.startWithSystem());
            QVERIFY(!QFile::exists(autostartFile(m_config)));
            firstRun.setLegalAccepted(true);
            QVERIFY(QFile::exists(autostartFile(m_config)));
            QTest::qWait(100);
            QVERIFY(firstRun.startWithSystem());
        }
        // Plays a login item removed while the program was not running. The stored setting is
        // still on, so the two sides disagree when the next run starts.
        QVERIFY(QFile::remove(autostartFile(m_config)));
        SettingsManager laterRun;
        SettingsManager* settings = &laterRun;
        QVERIFY(settings->startWithSystem());
        CrossPlatformManager platform{CrossPlatformManager::PlatformObjects{}};
        // Set up before synchronize(), so that the one change it causes is counted.
        QSignalSpy settingChanges(settings, &SettingsManager::startWithSystemChanged);
        QVERIFY(!StartAtLogin::synchronize(settings, &platform));
        QTRY_VERIFY(!settings->startWithSystem());
        QCOMPARE(settingChanges.count(), 1);

        // The setting drives the login item, once.
        QSignalSpy systemChanges(&platform, &CrossPlatformManager::startupEnabledChanged);
        settings->setStartWithSystem(true);
        QVERIFY(QFile::exists(autostartFile(m_config)));
        // Time for one side's change to echo back from the other. The setting has then changed
        // twice, off at the start and on just now, and the system once; a value written back a
        // second time would raise these counts.
        QTest::qWait(100);
        QCOMPARE(settingChanges.count(), 2);
        QCOMPARE(systemChanges.count(), 1);

        // Showing the settings window reads the system again.
        QWindow settingsWindow;
        StartAtLogin::refreshWhenShown(&settingsWindow, &platform);
        QVERIFY(QFile::remove(autostartFile(m_config)));
        // Deleting the file is not noticed by itself, so the setting stays on until the window is
        // shown.
        QTest::qWait(100);
        QVERIFY(settings->startWithSystem());
        settingsWindow.show();
        QTRY_VERIFY(!settings->startWithSystem());
        // The third change: off at the start, on by the test, off again now. The file must stay
        // away as well, since following the system must not register the item anew.
        QCOMPARE(settingChanges.count(), 3);
        QVERIFY(!QFile::exists(autostartFile(m_config)));
    }

    // A start after a first run that ended before the terms were accepted registers nothing and keeps
    // the setting, switched off or not, for the acceptance.
    void startAtLoginWaitsForTheTerms_data()
    {
        QTest::addColumn<bool>("start");
        QTest::newRow("left on") << true;
        QTest::newRow("switched off") << false;
    }

    void startAtLoginWaitsForTheTerms()
    {
        {
            // This first run synchronizes and ends without the terms being accepted. The next
            // start is therefore a later run, though no login item was ever registered.
            SettingsManager firstRun;
            CrossPlatformManager platform{CrossPlatformManager::PlatformObjects{}};
            QVERIFY(StartAtLogin::synchronize(&firstRun, &platform));
        }
        QFETCH(bool, start);
        SettingsManager laterRun;
        CrossPlatformManager platform{CrossPlatformManager::PlatformObjects{}};
        QVERIFY(!StartAtLogin::synchronize(&laterRun, &platform));
        laterRun.setStartWithSystem(start);
        // In startAtLogin() a missing login item switches the setting off in a later run. Here the
        // terms are still open, so after the same wait the value must be the one just set.
        QTest::qWait(100);
        QCOMPARE(laterRun.startWithSystem(), start);
        QVERIFY(!QFile::exists(autostartFile(m_config)));
        laterRun.setLegalAccepted(true);
        // Accepting the terms registers the item at once, and only where the setting is on.
        QCOMPARE(QFile::exists(autostartFile(m_config)), start);
        QTest::qWait(100);
        QCOMPARE(laterRun.startWithSystem(), start);
    }

    // A deleted capture closes its documents unless the editor shows it; a refused close stays refused.
    void aDeletedCaptureClosesItsDocuments()
    {
        DocumentShell shell;
        // The engine takes ownership of the provider in addImageProvider(), so the test does not
        // delete it.
        auto* thumbnails = new CaptureHistoryImageProvider;
        shell.shell.engine->addImageProvider(QStringLiteral("capturehistory"), thumbnails);
        const QString path = shell.folder.filePath(QStringLiteral("shot.kescapture"));
        QPointer<Document> closed = shell.importImage(QStringLiteral("closed"));
        // Names the same file as path, with a detour through sub/.. in it. The document has to be
        // found all the same, so the two paths cannot be compared letter by letter.
        closed->setFilePath(shell.folder.path() + QStringLiteral("/sub/../shot.kescapture"));
        QPointer<Document> shown = shell.importImage(QStringLiteral("shown"));
        shown->setFilePath(path);
        QPointer<Document> other = shell.importImage(QStringLiteral("other"));
        other->setFilePath(shell.folder.filePath(QStringLiteral("other.kescapture")));

        QQmlComponent component(shell.shell.engine.get());
        // A bare window with a document property plays the editor. Once it has its document, is
        // registered with the manager and is shown, isDocumentOpenInEditor() answers true, which
        // the test makes sure of before deleting the capture.
        component.setData("import QtQuick\nWindow { property QtObject document; width: 100; height: 100 }\n", QUrl());
        auto* editor = qobject_cast<QWindow*>(component.create());
        QVERIFY(editor);
        // QWindow has a setParent() of its own that takes a parent window and hides the one of
        // QObject. The cast reaches the latter and makes the engine the owner of the editor.
        static_cast<QObject*>(editor)->setParent(shell.shell.engine.get());
        editor->setProperty("document", QVariant::fromValue<QObject*>(shown));
        shell.shell.manager->setWindowRoot(WindowManager::WindowType::Editor, editor);
        editor->show();
        QVERIFY(shell.shell.manager->isDocumentOpenInEditor(shown));

        DocumentUpkeep::captureDeleted(path, thumbnails, &shell.documents, shell.shell.manager.get());
        // Delivers pending deferred deletes now, as no event loop runs here. The QPointer turns
        // null once its document has really been destroyed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(closed.isNull());
        QVERIFY(!shown.isNull());
        QVERIFY(!other.isNull());
        QCOMPARE(shell.documents.documents().size(), 2);
        editor->hide();
    }

    void aRefusedCloseIsNotRetried()
    {
        DocumentShell shell;
        auto* thumbnails = new CaptureHistoryImageProvider;
        shell.shell.engine->addImageProvider(QStringLiteral("capturehistory"), thumbnails);
        const QString path = shell.folder.filePath(QStringLiteral("saving.kescapture"));
        QPointer<Document> saving = shell.importImage(QStringLiteral("saving"));
        // Watches from before the save starts, so that its completion cannot be missed.
        QSignalSpy saved(saving.data(), &Document::documentSaveCompleted);
        saving->saveAsync(path);
        // The close has to meet a save that is still under way, since that is what makes the
        // document refuse it. If the save were already over, the test would prove nothing.
        QVERIFY(saving->isSaving());
        DocumentUpkeep::captureDeleted(path, thumbnails, &shell.documents, shell.shell.manager.get());
        QTRY_COMPARE(saved.count(), 1);
        // With the save finished, nothing stands in the way of closing any more. A close that had
        // been remembered would come through during this wait and clear the pointer.
        QTest::qWait(50);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!saving.isNull());
        QCOMPARE(shell.documents.documents().size(), 1);
    }

    void transparentExportInvalidatesEveryExportCache()
    {
        DocumentShell shell;
        // The image requests below render with an item of this window, so it is shown before they
        // are made.
        RenderWindow window;
        QVERIFY(window.show());
        const QList<Document*> documents = {shell.importImage(QStringLiteral("a")), shell.importImage(QStringLiteral("b"))};
        const ExportCache::ImageKey key{1.0, 1.0};
        // The images arrive later and the callback has nothing to do with them. The next loop
        // waits until both caches hold one; otherwise the last check could pass on caches that had
        // never been filled.
        for (Document* document : documents)
            document->exportCache()->requestImage(window.item(), key, [](const QImage&) {});
        for (Document* document : documents)
            QTRY_VERIFY(document->exportCache()->hasValidImage(key));
        DocumentUpkeep::invalidateExportCaches(&shell.documents);
        for (Document* document : documents)
            QVERIFY(!document->exportCache()->hasValidImage(key));
    }

    // Off at start-up with the terms accepted: no session; switched on: enable, session, then the launch
    // properties.
    void analyticsSession()
    {
        SettingsManager store;
        SettingsManager* settings = &store;
        settings->acceptLegal();
        settings->setAnalyticsEnabled(false);
        SessionAnalytics analytics;
        CrossPlatformManager platform{CrossPlatformManager::PlatformObjects{}};
        OcrService ocr(&platform, settings);
        // Built with an empty decoder, since nothing is scanned here: the test emits the service's
        // signal itself.
        BarcodeService barcodes(BarcodeService::Decoder{});
        TextDetectionCache textDetection(&platform);
        // With sharing off this makes no analytics call, but the setting is followed from here on.
        // Switching it on below starts the session without a second call of start().
        LaunchAnalytics::start(&analytics, settings, &ocr, &barcodes, &textDetection);
        QVERIFY(analytics.calls.isEmpty());
        QVERIFY(analytics.userProperties().isEmpty());

        settings->setAnalyticsEnabled(true);
        QCOMPARE(analytics.calls.mid(0, 2), (QStringList{QStringLiteral("enable"), QStringLiteral("startSession")}));
        // The keys follow startSession in exactly this order, with none noted ahead of it, so the
        // properties are set within the running session.
        QCOMPARE(analytics.calls.mid(2),
                 (QStringList{AnalyticsEvents::PropAppVersion, AnalyticsEvents::PropOs, AnalyticsEvents::PropOsVersion,
                              AnalyticsEvents::PropScreenCount, AnalyticsEvents::PropScreens,
                              AnalyticsEvents::PropLaunchAtStartup}));
        QCOMPARE(analytics.userProperty(AnalyticsEvents::PropAppVersion), QStringLiteral("1.3.3"));
        // Each screen is given as width, height and pixel ratio, and the two are joined by a
        // comma.
        QCOMPARE(analytics.userProperty(AnalyticsEvents::PropScreens), QStringLiteral("1512x982@2x,1920x1080@1x"));
        QCOMPARE(analytics.userProperty(AnalyticsEvents::PropScreenCount), QStringLiteral("2"));
        QCOMPARE(analytics.userProperty(AnalyticsEvents::PropLaunchAtStartup),
                 settings->startWithSystem() ? QStringLiteral("true") : QStringLiteral("false"));

        // The recognition services' events go on unchanged; the line count as text.
        emit ocr.ocrAnalyticsEvent(QStringLiteral("ocr_used"), {{QStringLiteral("lines"), QStringLiteral("4")}});
        emit barcodes.analyticsEvent(QStringLiteral("barcode_found"), {{QStringLiteral("format"), QStringLiteral("QR")}});
        // Of the two numbers only the second reaches analytics: 3 becomes the text "3" as the
        // lines found, and 7 does not appear in the event.
        emit textDetection.detectionCompleted(7, 3);
        QCOMPARE(analytics.events().size(), 3);
        QCOMPARE(analytics.events().at(0).name, QStringLiteral("ocr_used"));
        QCOMPARE(analytics.events().at(0).segmentation, (QVariantMap{{QStringLiteral("lines"), QStringLiteral("4")}}));
        QCOMPARE(analytics.events().at(1).segmentation, (QVariantMap{{QStringLiteral("format"), QStringLiteral("QR")}}));
        QCOMPARE(analytics.events().at(2).name, AnalyticsEvents::TextDetectionUsed);
        QCOMPARE(analytics.events().at(2).segmentation,
                 (QVariantMap{{AnalyticsEvents::KeyLinesFound, QStringLiteral("3")}}));

        analytics.calls.clear();
        settings->setAnalyticsEnabled(false);
        QCOMPARE(analytics.calls, QStringList{QStringLiteral("disable")});

        // At quit the session ends before what is connected later, the closing of the documents.
        connect(qApp, &QCoreApplication::aboutToQuit, &analytics,
                [&analytics] { analytics.calls << QStringLiteral("documents closed"); });
        // Direct slots run in the order they were connected, and start() made its connection
        // earlier, so endSession has to come first. Sharing is off by now, and the session is
        // still ended.
        analytics.calls.clear();
        // Goes through a timer so that quit() is called once exec() is running; called before
        // that, it would have no effect.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        QCOMPARE(QCoreApplication::exec(), 0);
        QCOMPARE(analytics.calls, (QStringList{QStringLiteral("endSession"), QStringLiteral("documents closed")}));
    }

    void analyticsWaitForTheTerms_data()
    {
        QTest::addColumn<bool>("sharing");
        QTest::newRow("sharing on") << true;
        QTest::newRow("sharing switched off before accepting") << false;
    }

    // On a first run the real service, wired as the shell wires it, sends nothing before the terms are
    // accepted; what was recorded before never leaves. The acceptance starts the session, and the survey
    // recorded right after goes out in it. With sharing switched off first, nothing ever leaves.
    void analyticsWaitForTheTerms()
    {
        QFETCH(bool, sharing);
        LoopbackHttpServer server;
        QVERIFY(server.listen());
        SettingsManager settings;
        QTemporaryDir folder;
        // A store of its own in a new folder, so the first-launch flag is not yet set and the
        // event can be recorded.
        QSettings firstLaunchStore(folder.filePath(QStringLiteral("first.conf")), QSettings::IniFormat);
        CountlyAnalyticsService analytics(QStringLiteral("0123456789abcdef0123456789abcdef01234567"),
                                          server.address(), QString(), QStringLiteral("machine-1"), nullptr,
                                          std::chrono::milliseconds(100));
        CrossPlatformManager platform{CrossPlatformManager::PlatformObjects{}};
        OcrService ocr(&platform, &settings);
        BarcodeService barcodes(BarcodeService::Decoder{});
        TextDetectionCache textDetection(&platform);
        // start() takes this callback and has to run it once sharing begins. Both of its events
        // are expected among what is sent, whereas events recorded before the acceptance are not.
        LaunchAnalytics::start(&analytics, &settings, &ocr, &barcodes, &textDetection, [&] {
            LaunchAnalytics::recordFirstLaunch(firstLaunchStore, true, QStringLiteral("linux"), &analytics);
            analytics.recordEvent(AnalyticsEvents::AppLaunched);
        });
        // Recorded too early on purpose: the event and the view have to be dropped, not held back
        // until the terms are accepted.
        analytics.recordEvent(AnalyticsEvents::PermissionsStatus, {{QStringLiteral("screen"), QStringLiteral("granted")}});
        analytics.openView(QStringLiteral("Splash"));
        // Four times the 100 ms given to the service above. By then not even a connection may have
        // been opened, which is stricter than finding no request.
        QTest::qWait(400);
        QCOMPARE(server.connectionCount(), 0);

        // The order matters: sharing goes off before the terms are accepted, so there is no moment
        // at which both would allow a session.
        if (!sharing)
            settings.setAnalyticsEnabled(false);
        settings.acceptLegal();
        analytics.recordEvent(AnalyticsEvents::OnboardingSurvey, {{AnalyticsEvents::KeyValue, QStringLiteral("Reddit")}});
        if (!sharing) {
            QTest::qWait(400);
            QCOMPARE(server.connectionCount(), 0);
            return;
        }
        // Puts the text together anew at each call, because QTRY_VERIFY asks again while further
        // requests come in. The forms are fully decoded, so event names can be searched for as
        // they are written.
        const auto sentText = [&server] {
            QString sent;
            for (const LoopbackHttpServer::Request& request : server.requests())
                sent += request.form().toString(QUrl::FullyDecoded);
            return sent;
        };
        QTRY_VERIFY_WITH_TIMEOUT(sentText().contains("onboarding_survey"), 30000);
        QCOMPARE(server.requests().first().formValue(QStringLiteral("begin_session")), QStringLiteral("1"));
        const QString sent = sentText();
        // The requests are joined in the server's order, so the lower position belongs to what was
        // sent first.
        QVERIFY(sent.indexOf("begin_session") < sent.indexOf("onboarding_survey"));
        QVERIFY(sent.contains("first_launch"));
        QVERIFY(sent.contains("app_launched"));
        QVERIFY(!sent.contains("permissions_status"));
        QVERIFY(!sent.contains("Splash"));
    }

    void firstLaunch_data()
    {
        QTest::addColumn<bool>("observedBefore");
        QTest::addColumn<bool>("firstRun");
        QTest::addColumn<bool>("analyticsOn");
        QTest::addColumn<bool>("recorded");
        QTest::newRow("first run, analytics on") << false << true << true << true;
        QTest::newRow("first run, analytics off") << false << true << false << false;
        QTest::newRow("a later run") << false << false << true << false;
        QTest::newRow("already observed") << true << true << true << false;
    }

    // At most once per settings store, and never while analytics was off; the flag is set either way.
    void firstLaunch()
    {
        QFETCH(bool, observedBefore);
        QFETCH(bool, firstRun);
        QFETCH(bool, analyticsOn);
        QFETCH(bool, recorded);
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("store.conf"));
        QSettings store(file, QSettings::IniFormat);
        // Marks the store as one that an earlier start has already used. The flag then outweighs
        // firstRun, which is still true in that row.
        if (observedBefore)
            store.setValue(QStringLiteral("analytics/firstLaunchObserved"), true);
        RecordingAnalytics analytics;
        if (analyticsOn)
            analytics.enable();
        LaunchAnalytics::recordFirstLaunch(store, firstRun, QStringLiteral("linux"), &analytics);
        QCOMPARE(analytics.events().size(), recorded ? 1 : 0);
        if (recorded) {
            QCOMPARE(analytics.events().at(0).name, AnalyticsEvents::FirstLaunch);
            QCOMPARE(analytics.events().at(0).segmentation,
                     (QVariantMap{{AnalyticsEvents::KeyPlatform, QStringLiteral("linux")}}));
        }
        // A second QSettings object on the same file sees the flag straight away, since Qt shares
        // a file's contents between such objects in one process.
        QVERIFY(QSettings(file, QSettings::IniFormat).value(QStringLiteral("analytics/firstLaunchObserved")).toBool());
        // In the first row this repeats the call with firstRun still true and analytics on, so it
        // is the stored flag alone that keeps the count at 1.
        LaunchAnalytics::recordFirstLaunch(store, firstRun, QStringLiteral("linux"), &analytics);
        QCOMPARE(analytics.events().size(), recorded ? 1 : 0);
    }

    void runningChannel_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("running");
        QTest::newRow("beta") << "beta" << "beta";
        // The stored value has to be exactly beta. A different spelling falls back to stable, just
        // as a missing key does.
        QTest::newRow("Beta") << "Beta" << "stable";
        QTest::newRow("stable") << "stable" << "stable";
        QTest::newRow("nothing") << "" << "stable";
    }

    void runningChannel()
    {
        QFETCH(QString, stored);
        QFETCH(QString, running);
        {
            // The block destroys this object, which writes the file, before SettingsManager reads
            // it.
            QSettings file(m_config.filePath(QStringLiteral("orvendale/kestrelio.conf")), QSettings::IniFormat);
            // The row with nothing leaves the key out of the file instead of storing an empty
            // text.
            if (!stored.isEmpty())
                file.setValue(SettingsManager::UPDATE_CHANNEL_KEY, stored);
        }
        const SettingsManager settings;
        QCOMPARE(UpdaterStart::runningChannel(&settings), running);
    }

    // Automatic checks follow their setting; a channel change is only noted; findings are recorded.
    void updaterWiring()
    {
        SettingsManager store;
        SettingsManager* settings = &store;
        // Set before connecting, so connect() has to pass the current value on by itself: the
        // updater's list then holds one true although no setting has changed.
        settings->setAutoCheckUpdates(true);
        // The shell's log collector is the one of this process.
        DocumentShell shell;
        const UiTest::LogCollector& log = shell.shell.log;
        RecordingAnalytics analytics;
        ScriptedUpdater updater;
        // The channel the program runs on is passed in separately from the setting, so the
        // property reported here does not move when the setting does.
        UpdaterStart::connect(&updater, settings, &analytics, shell.shell.manager.get(), QStringLiteral("stable"));
        QCOMPARE(updater.automaticChecks, QList<bool>{true});
        QCOMPARE(analytics.userProperties(),
                 (QList<std::pair<QString, QString>>{{QStringLiteral("auto_updates_enabled"), QStringLiteral("true")},
                                                     {QStringLiteral("channel"), QStringLiteral("stable")}}));

        settings->setAutoCheckUpdates(false);
        QCOMPARE(updater.automaticChecks, (QList<bool>{true, false}));
        QCOMPARE(analytics.userProperties().last(),
                 (std::pair<QString, QString>{QStringLiteral("auto_updates_enabled"), QStringLiteral("false")}));
        QVERIFY(logged(log, QStringLiteral("[INFO ] [Updater] User changed automatic updates to disabled")));

        // The new channel applies after a restart, so the event names beta while the channel
        // property still says stable. Comparing the number of properties before and after shows
        // that none was set.
        const qsizetype properties = analytics.userProperties().size();
        settings->setUpdateChannel(QStringLiteral("beta"));
        QVERIFY(logged(log, QStringLiteral("[INFO ] [Updater] User changed update channel to beta (applies after restart)")));
        QCOMPARE(analytics.events().size(), 1);
        QCOMPARE(analytics.events().at(0).name, AnalyticsEvents::UpdateChannelChanged);
        QCOMPARE(analytics.events().at(0).segmentation,
                 (QVariantMap{{AnalyticsEvents::KeyChannel, QStringLiteral("beta")}}));
        QCOMPARE(analytics.userProperties().size(), properties);

        analytics.clear();
        // The versions run from 1.4.0 to 1.4.3 in the order of the names below, so entry i of the
        // recorded events must carry 1.4.i. Two signals wired the wrong way round would show up in
        // the comparison.
        emit updater.updateFound(QStringLiteral("1.4.0"));
        emit updater.updateInstalling(QStringLiteral("1.4.1"));
        emit updater.updateSkipped(QStringLiteral("1.4.2"));
        emit updater.updatePostponed(QStringLiteral("1.4.3"));
        const QStringList names = {AnalyticsEvents::UpdateAvailableEvent, AnalyticsEvents::UpdateInstalled,
                                   AnalyticsEvents::UpdateSkipped, AnalyticsEvents::UpdatePostponed};
        QCOMPARE(analytics.events().size(), names.size());
        for (int i = 0; i < names.size(); ++i) {
            QCOMPARE(analytics.events().at(i).name, names.at(i));
            QCOMPARE(analytics.events().at(i).segmentation,
                     (QVariantMap{{AnalyticsEvents::KeyPlatform, QStringLiteral("linux")},
                                  {AnalyticsEvents::KeyVersion, QStringLiteral("1.4.%1").arg(i)}}));
        }

        // Ready to install at quit: the quit flow runs and, with nothing open, ends the event loop.
        QTimer::singleShot(0, &updater, [&updater] { emit updater.updateReadyToInstallOnQuit(); });
        // Ends the loop with code 1 after 10 seconds if the quit flow does not, so the test fails
        // on the return value below instead of hanging. The signal above goes through a timer for
        // a like reason: it has to be emitted while the loop is running.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        connect(&watchdog, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
        watchdog.start(10000);
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(logged(log, QStringLiteral("[INFO ] [Updater] Update ready to install \u2014 initiating app quit")));
    }

private:
    QTemporaryDir m_config;
};

QTEST_MAIN(TestStartupServices)
#include "tst_startupservices.moc"
