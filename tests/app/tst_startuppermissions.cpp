/*
 * Tests how missing permissions are handled between the splash and the first window. A Startup
 * object builds the QML windows, a window manager and a platform whose permission answers the test
 * sets, then hands them to StartupPermissions. The window tests mostly call start(), which reports
 * and arms, dismiss the splash, and look at which window is visible. A later grant is played by
 * setting a field and emitting the platform's signal. The choice of window also depends on the
 * shared SettingsManager instance, so its flags are reset before each test.
 */
#include "uitestsupport.h"
#include "crossplatformmanager.h"
#include "logger.h"
#include "platformcaptureengine.h"
#include "platformhotkeymanager.h"
#include "platformtextdetector.h"
#include "recordinganalytics.h"
#include "scriptedpermissions.h"
#include "settingsmanager.h"
#include "startuppermissions.h"
#include "windowmanager.h"

#include <QQmlContext>
#include <QSettings>
#include <QTest>
#include <QWindow>

using WindowType = WindowManager::WindowType;

namespace {

// The start-up permission handling on a window manager with the module's windows, a platform that
// needs permissions and a splash on screen, as the composition root wires it.
struct Startup
{
    Startup(PermissionStatus screenRecording, PermissionStatus accessibility)
        : engine(UiTest::makeEngine())
    {
        Logger::s_logLevel = Logger::Debug;
        auto scripted = std::make_unique<ScriptedPermissions>();
        // The plain pointer is kept because ownership moves into the platform just below. Tests
        // change the answers through it after start-up, and it is valid as long as the platform
        // lives.
        permissions = scripted.get();
        permissions->screenRecording = screenRecording;
        permissions->accessibility = accessibility;
        CrossPlatformManager::PlatformObjects objects;
        objects.permissionManager = std::move(scripted);
        platform = std::make_unique<CrossPlatformManager>(std::move(objects));
        manager.setPlatformManager(platform.get());
        manager.setEngine(engine.get());
        manager.setAnalyticsService(&analytics);
        // Both names are set before the windows below are created, since QML bindings that use
        // them are evaluated during create().
        engine->rootContext()->setContextProperty(QStringLiteral("windowManager"), &manager);
        engine->rootContext()->setContextProperty(QStringLiteral("platformManager"), platform.get());
        for (const auto& [type, path] : {std::pair{WindowType::Permissions, "ui/PermissionsWindow.qml"},
                                         std::pair{WindowType::Changelog, "ui/Changelog.qml"},
                                         std::pair{WindowType::Splash, "ui/Splash.qml"}}) {
            QQmlComponent component(engine.get(), QUrl(QStringLiteral("qrc:/qt/qml/com/orvendale/components/") + path));
            QObject* root = component.create();
            // create() leaves the root object to the caller. With the engine as parent, the
            // windows go when the engine does, so windowTitled() does not find those of an earlier
            // test.
            root->setParent(engine.get());
            manager.setWindowRoot(type, root);
            if (type == WindowType::Splash)
                splash = root;
        }
        manager.setPermissionsWindowSupported(platform->needsPermissions());
        manager.setSplashActive(true);
        // Made last, so the handler is given a manager that already knows its windows and has the
        // splash marked as active.
        handler = std::make_unique<StartupPermissions>(platform.get(), &manager, SettingsManager::instance(), &analytics);
    }

    ~Startup()
    {
        // The handler goes first, as it was given plain pointers to the platform, the manager and
        // the analytics. The onboarding window is then dropped and pending deferred deletes are
        // delivered here, while the engine and the manager are still alive.
        handler.reset();
        manager.destroyOnboardingWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void start()
    {
        handler->report();
        handler->arm();
    }

    // Invokes dismissed on the splash's root by name, because C++ holds the QML object as a plain
    // QObject. If the name no longer matched, the call would fail at run time with a warning and
    // not at compile time.
    void dismissSplash() { QMetaObject::invokeMethod(splash, "dismissed"); }

    QStringList mainLines() const
    {
        QStringList found;
        // Keeps the level with the message: from "[WARN ] [Main] Permissions needed:" mid(1, 5)
        // takes "WARN " and the section takes the text, giving "WARN ] Permissions needed:". The
        // level fills five characters, so debug lines begin with "DEBUG] ".
        for (const QString& line : log.linesOf(QStringLiteral("Main")))
            found.append(line.mid(1, 5) + QStringLiteral("] ") + line.section(QStringLiteral("] "), 2));
        return found;
    }

    // Declared first, so it is constructed before the other members and destroyed after them, and
    // it catches what they log while being built or torn down. The engine comes next and thereby
    // outlives the manager and the handler that work with its windows.
    UiTest::LogCollector log;
    std::unique_ptr<QQmlEngine> engine;
    ScriptedPermissions* permissions = nullptr;
    std::unique_ptr<CrossPlatformManager> platform;
    RecordingAnalytics analytics;
    WindowManager manager;
    std::unique_ptr<StartupPermissions> handler;
    QObject* splash = nullptr;
};

// Finds hidden windows as well, since topLevelWindows() lists them too. The first match is
// returned, or null when no title fits.
QWindow* windowTitled(const QString& title)
{
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->title() == title)
            return window;
    }
    return nullptr;
}

bool permissionsWindowVisible()
{
    // A window that does not exist and one that is hidden both give false.
    QWindow* window = windowTitled(QStringLiteral("Permissions"));
    return window && window->isVisible();
}

}

class TestStartupPermissions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(UiTest::usePrivateConfig(m_config)); }

    void init()
    {
        // The shared instance keeps its values from one test to the next. With both flags false
        // the choice falls on onboarding, which the tests use as the sign that a first window was
        // chosen.
        SettingsManager::instance()->setLegalAccepted(false);
        SettingsManager::instance()->setOnboardingDontShowAgain(false);
    }

    // The report of both permissions: its log lines and the analytics values.
    void report_data()
    {
        // The status columns hold the enum values as int. report() casts them back for Startup and
        // also looks for the plain numbers in the debug lines.
        QTest::addColumn<int>("screenRecording");
        QTest::addColumn<int>("accessibility");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("values");
        const QStringList head{"INFO ] Platform: Linux"};
        QTest::newRow("both granted")
            << int(Granted) << int(Granted) << head + QStringList{"INFO ] All required permissions granted!"}
            << QStringList{"granted", "granted"};
        QTest::newRow("screen recording not determined")
            << int(NotDetermined) << int(Granted)
            << head + QStringList{"WARN ] Permissions needed:", "WARN ]   - Screen Recording"}
            << QStringList{"undetermined", "granted"};
        // Denied adds one line to what an undetermined permission logs: the platform's
        // instructions.
        QTest::newRow("screen recording denied")
            << int(Denied) << int(Granted)
            << head + QStringList{"WARN ] Permissions needed:", "WARN ]   - Screen Recording",
                                  "WARN ] Permission instructions: Open the privacy settings"}
            << QStringList{"denied", "granted"};
        QTest::newRow("accessibility missing")
            << int(Granted) << int(NotDetermined)
            << head + QStringList{"WARN ] Permissions needed:", "WARN ]   - Accessibility (for global hotkeys)"}
            << QStringList{"granted", "undetermined"};
        QTest::newRow("not required counts as granted, reported undetermined")
            << int(NotRequired) << int(NotRequired) << head + QStringList{"INFO ] All required permissions granted!"}
            << QStringList{"undetermined", "undetermined"};
    }

    void report()
    {
        QFETCH(int, screenRecording);
        QFETCH(int, accessibility);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, values);
        Startup startup{PermissionStatus(screenRecording), PermissionStatus(accessibility)};
        startup.handler->report();
        const QStringList written = startup.mainLines();
        QStringList withoutDebug;
        // Debug lines are set aside so that the rest can be compared whole and in order. The two
        // that matter are looked up below, wherever they stand among other debug lines.
        for (const QString& line : written) {
            if (!line.startsWith(QStringLiteral("DEBUG")))
                withoutDebug.append(line);
        }
        QCOMPARE(withoutDebug, lines);
        QVERIFY(written.contains(QStringLiteral("DEBUG] Screen recording permission: %1").arg(screenRecording)));
        QVERIFY(written.contains(QStringLiteral("DEBUG] Accessibility permission: %1").arg(accessibility)));
        // Both statuses travel in a single event. Checking the size first also keeps first() off
        // an empty list, since a failed QCOMPARE returns from the test.
        QCOMPARE(startup.analytics.events().size(), 1);
        const RecordingAnalytics::Event& event = startup.analytics.events().first();
        QCOMPARE(event.name, QStringLiteral("permissions_status"));
        QCOMPARE(event.segmentation.value("screen_recording").toString(), values.at(0));
        QCOMPARE(event.segmentation.value("accessibility").toString(), values.at(1));
    }

    void allGrantedGoesStraightToTheFirstWindow()
    {
        Startup startup(Granted, Granted);
        startup.start();
        // Even with nothing missing, no first window comes up while the splash is active; its
        // dismissal is what brings one.
        QVERIFY(!startup.manager.isOnboardingVisible());
        startup.dismissSplash();
        QVERIFY(startup.manager.isOnboardingVisible());
        QVERIFY(!permissionsWindowVisible());
        QCOMPARE(startup.permissions->requests, 0);
    }

    void aMissingPermissionShowsThePermissionsWindowAfterTheSplash()
    {
        Startup startup(NotDetermined, Granted);
        startup.start();
        QVERIFY(!permissionsWindowVisible());
        startup.dismissSplash();
        QVERIFY(permissionsWindowVisible());
        QVERIFY(startup.handler->isShowingStartupWindow());
        // One request has been made by the time the window is up. With both permissions granted,
        // the test above expects none.
        QCOMPARE(startup.permissions->requests, 1);
        QVERIFY(!startup.manager.isOnboardingVisible());
        QVERIFY(startup.mainLines().contains(
            QStringLiteral("INFO ] Permissions missing, showing permissions window after splash")));
    }

    // How the start-up permissions window is left: granting both closes it, one alone does not;
    // dismissing it goes on to the first window whatever is granted.
    void leavingThePermissionsWindow_data()
    {
        QTest::addColumn<bool>("grantScreenRecording");
        QTest::addColumn<bool>("grantAccessibility");
        QTest::addColumn<bool>("dismiss");
        QTest::addColumn<bool>("left");
        QTest::newRow("both granted") << true << true << false << true;
        QTest::newRow("only screen recording granted") << true << false << false << false;
        QTest::newRow("dismissed without granting") << false << false << true << true;
    }

    void leavingThePermissionsWindow()
    {
        QFETCH(bool, grantScreenRecording);
        QFETCH(bool, grantAccessibility);
        QFETCH(bool, dismiss);
        QFETCH(bool, left);
        // Both permissions start undetermined, so granting screen recording alone leaves
        // accessibility missing and the window has to stay.
        Startup startup(NotDetermined, NotDetermined);
        startup.start();
        startup.dismissSplash();
        QVERIFY(permissionsWindowVisible());
        if (grantScreenRecording)
            startup.permissions->screenRecording = Granted;
        if (grantAccessibility)
            startup.permissions->accessibility = Granted;
        // Setting the fields above notifies no one, so the test emits the signal itself to make
        // the handler look again. In the dismissed row it is emitted with nothing granted, and
        // leaving is then up to the dismissal.
        emit startup.platform->permissionsChanged();
        if (dismiss)
            startup.manager.notifyPermissionsDismissed();
        QCOMPARE(permissionsWindowVisible(), !left);
        QCOMPARE(startup.manager.isOnboardingVisible(), left);
        QCOMPARE(startup.handler->isShowingStartupWindow(), !left);
    }

    void aPermissionsWindowOpenedLaterChoosesNoFirstWindow()
    {
        Startup startup(NotDetermined, Granted);
        startup.start();
        startup.dismissSplash();
        // The dismissal ends the start-up round and brings up onboarding. That window is then
        // destroyed, deferred delete included, so that the isOnboardingVisible() check at the end
        // can react just to a window chosen afterwards.
        startup.manager.notifyPermissionsDismissed();
        QVERIFY(startup.manager.isOnboardingVisible());
        startup.manager.destroyOnboardingWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        startup.manager.showPermissionsWindow(QStringLiteral("screenRecording"));
        QVERIFY(permissionsWindowVisible());
        // The grant and the dismissal that leave the start-up window change nothing here: the
        // handler's round is over, so this window stays open and no first window is chosen.
        startup.permissions->screenRecording = Granted;
        emit startup.platform->permissionsChanged();
        startup.manager.notifyPermissionsDismissed();
        QVERIFY(!startup.manager.isOnboardingVisible());
        QVERIFY(permissionsWindowVisible());
    }

    // Which window comes first, and the changelog of this build counted as seen in every case.
    void chooseFirstWindow_data()
    {
        // Terms not accepted or onboarding not dismissed lead to onboarding, even with an older
        // changelog unseen, as the second and third rows show. Once both are settled the build
        // decides: 1800 is behind this build's 1875 and shows the changelog, while 1875 shows
        // nothing.
        QTest::addColumn<bool>("legalAccepted");
        QTest::addColumn<bool>("onboardingDismissed");
        QTest::addColumn<QString>("lastSeenBuild");
        QTest::addColumn<bool>("onboarding");
        QTest::addColumn<bool>("changelog");
        QTest::newRow("first run") << false << false << QString() << true << false;
        QTest::newRow("legal not accepted, onboarding dismissed") << false << true << "1800" << true << false;
        QTest::newRow("onboarding not dismissed") << true << false << "1800" << true << false;
        QTest::newRow("changelog of an older build unseen") << true << true << "1800" << false << true;
        QTest::newRow("everything seen") << true << true << "1875" << false << false;
    }

    void chooseFirstWindow()
    {
        QFETCH(bool, legalAccepted);
        QFETCH(bool, onboardingDismissed);
        QFETCH(QString, lastSeenBuild);
        QFETCH(bool, onboarding);
        QFETCH(bool, changelog);
        SettingsManager* settings = SettingsManager::instance();
        settings->setLegalAccepted(legalAccepted);
        settings->setOnboardingDontShowAgain(onboardingDismissed);
        QSettings().setValue(SettingsManager::CHANGELOG_LAST_SEEN_BUILD_KEY, lastSeenBuild);
        Startup startup(Granted, Granted);
        // start() is not called here, so the handler is never armed and the choice comes from the
        // direct call below.
        startup.dismissSplash();
        StartupPermissions::chooseFirstWindow(&startup.manager, settings);
        QCOMPARE(startup.manager.isOnboardingVisible(), onboarding);
        QWindow* changelogWindow = windowTitled(QStringLiteral("Changelog"));
        // Startup creates the changelog window in each row, so it has to be found even where it is
        // not shown; the choice appears in its visibility.
        QVERIFY(changelogWindow);
        QCOMPARE(changelogWindow->isVisible(), changelog);
        // 1875 is stored also where onboarding came up instead, so a first run is not followed by
        // the changelog at the next start of the same build.
        QCOMPARE(QSettings().value(SettingsManager::CHANGELOG_LAST_SEEN_BUILD_KEY).toString(), QStringLiteral("1875"));
    }

private:
    QTemporaryDir m_config;
};

QTEST_MAIN(TestStartupPermissions)
#include "tst_startuppermissions.moc"
