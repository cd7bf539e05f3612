/*
 * Runs the Shortcuts page's Qt Quick tests against real key grabs on an X server. The QML side
 * drives a fixture object: it registers the hotkeys, sends key presses through xdotool and reads
 * back the capture requests that the hotkeys cause. Starting the wiring first tears down whatever
 * an earlier test left, and the same teardown serves the end of the run. The setup class creates
 * the fixture before exposing it to the engine.
 */
#include "captureinitializer.h"
#include "crossplatformmanager.h"
#include "globalhotkey.h"
#include "globalhotkeywiring.h"
#include "hotkeydef.h"
#include "hotkeyregistrationstatus.h"
#include "recordinganalytics.h"
#include "settingsmanager.h"
#include "quicktestsetup.h"
#include "uitestsupport.h"
#include "urlcatcher.h"
#include "windowmanager.h"
#include "x11testsupport.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QProcess>
#include <QRasterWindow>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <QtQuickTest>

#include <memory>

// Answers the Shortcuts page's one question to the recognition service.
class AvailableOcrService : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE bool isAvailable() const { return true; }
};

// The settings window's hotkeys as the shell wires them on a real X server: the platform facade, the
// hotkey wiring with its key grabs and the record of registrations, a capture initializer that keeps the
// requests, keys from xdotool, another client that holds a combination, and a second window to switch to.
class ShortcutsFixture : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantList captures READ captures NOTIFY capturesChanged)

public:
    // Keeps only a reference to the folder, which must therefore outlive the fixture.
    explicit ShortcutsFixture(const QTemporaryDir& config)
        : m_config(config)
    {
        // Requests are kept in order of arrival as maps with the keys mode and source, and the
        // signal makes QML bindings on captures read the list again.
        m_initializer.setRequestHandler([this](int mode, const QString& source) {
            m_captures.append(QVariantMap{{QStringLiteral("mode"), mode}, {QStringLiteral("source"), source}});
            emit capturesChanged();
        });
        m_windows.setPlatformManager(&m_platform);
        m_windows.setAnalyticsService(&m_analytics);
    }

    void expose(QQmlEngine* engine)
    {
        m_windows.setEngine(engine);
        // The context takes no ownership of these objects; they remain members of the fixture.
        QQmlContext* context = engine->rootContext();
        context->setContextProperty(QStringLiteral("fixture"), this);
        context->setContextProperty(QStringLiteral("analytics"), &m_analytics);
        context->setContextProperty(QStringLiteral("windowManager"), &m_windows);
        context->setContextProperty(QStringLiteral("platformManager"), &m_platform);
        context->setContextProperty(QStringLiteral("hotkeyStatus"), &m_status);
        context->setContextProperty(QStringLiteral("ocrService"), &m_ocr);
        context->setContextProperty(QStringLiteral("isDebugBuild"), false);
    }

    QVariantList captures() const { return m_captures; }

    // The default hotkeys, registered as at start-up.
    Q_INVOKABLE void startWiring()
    {
        // This also stops the client started by holdCombination(), so a test that needs a
        // combination held while the wiring runs must take it after this call.
        stopWiring();
        SettingsManager* settings = SettingsManager::instance();
        // The settings singleton outlives each test, so changes made by an earlier one are undone
        // here. Doing so before connectChangeHandlers() keeps these writes from reaching the new
        // wiring as changes.
        settings->setExperimentalFeatures(false);
        for (const HotkeyDef& row : allHotkeys())
            settings->setHotkey(row.id, row.defaultSequence);
        m_shortcutOwner = std::make_unique<QObject>();
        GlobalHotkeyWiring::Services services;
        services.settings = settings;
        services.platform = &m_platform;
        services.status = &m_status;
        services.shortcutOwner = m_shortcutOwner.get();
        m_wiring = std::make_unique<GlobalHotkeyWiring>(services);
        m_wiring->registerGlobalHotkeys(GlobalHotkeyWiring::actionTable(&m_initializer, &m_windows));
        m_wiring->connectChangeHandlers();
        // Registered apart from the action table, so pressing it adds nothing to captures.
        m_sentinel = std::make_unique<GlobalHotkey>(QKeySequence(QStringLiteral("Ctrl+Shift+F12")), true);
        m_captures.clear();
        emit capturesChanged();
    }

    Q_INVOKABLE void stopWiring()
    {
        // The wiring goes before the shortcut owner, because it was given a plain pointer to that
        // object. Resetting an empty pointer does nothing, so these resets also suit a first
        // start.
        m_sentinel.reset();
        m_wiring.reset();
        m_shortcutOwner.reset();
        m_platform.unregisterHotkey();
        X11TestSupport::stopGrabbingClient(m_holder);
    }

    Q_INVOKABLE void registerSettings(QObject* root) { m_windows.setWindowRoot(WindowManager::WindowType::Settings, root); }

    Q_INVOKABLE bool send(const QStringList& arguments) { return xdotool(arguments); }

    Q_INVOKABLE bool recording() const { return m_platform.isKeyRecording(); }

    // Presses the sentinel and waits for it: every press sent before it has arrived by then.
    Q_INVOKABLE bool pressSentinel()
    {
        // Without a registered sentinel no signal could come, so this fails at once instead of
        // waiting out the ten seconds.
        if (!m_sentinel || !m_sentinel->isRegistered())
            return false;
        // The spy is connected before the press so that it cannot miss the signal. Once this
        // returns true, an unchanged captures list shows that the earlier presses triggered no
        // capture.
        QSignalSpy activated(m_sentinel.get(), &GlobalHotkey::activated);
        return X11TestSupport::pressKeys(QStringLiteral("ctrl+shift+F12")) && activated.wait(10000);
    }

    // Another client grabs the combination first.
    Q_INVOKABLE bool holdCombination(const QString& modifiers, const QString& keysym)
    {
        m_holder = X11TestSupport::startGrabbingClient(modifiers, keysym);
        return m_holder != nullptr;
    }

    Q_INVOKABLE void releaseCombination() { X11TestSupport::stopGrabbingClient(m_holder); }

    Q_INVOKABLE bool activate(QWindow* window)
    {
        // Activation is only a request to the window system, so the result is awaited rather than
        // assumed.
        window->requestActivate();
        return QTest::qWaitForWindowActive(window, 30000);
    }

    // Activates a second window of the program through the window manager, as the user switching would.
    Q_INVOKABLE bool activateSecondWindow()
    {
        if (!m_second) {
            m_second = std::make_unique<QRasterWindow>();
            m_second->setGeometry(900, 600, 120, 80);
        }
        return X11TestSupport::showAndActivate(m_second.get());
    }

    // The text kestrelio.conf holds, and what a store opened anew on it reads.
    Q_INVOKABLE QString storedText(const QString& key) const { return UiTest::storedConfigText(m_config, key); }
    // A separate store object is used because the singleton could answer from values it holds in
    // memory.
    Q_INVOKABLE QString freshStoreHotkey(const QString& id) const { return SettingsManager().hotkey(id); }

    Q_INVOKABLE int openedLinks() const { return int(m_links.opened.size() + m_webLinks.opened.size()); }

    // Called by Setup::finish(). It ends the grabs and removes the second window while the fixture
    // itself stays alive.
    void release()
    {
        stopWiring();
        m_second.reset();
    }

signals:
    void capturesChanged();

private:
    const QTemporaryDir& m_config;
    CrossPlatformManager m_platform;
    RecordingAnalytics m_analytics;
    AvailableOcrService m_ocr;
    CaptureInitializer m_initializer;
    WindowManager m_windows;
    HotkeyRegistrationStatus m_status;
    // Members are destroyed in reverse order, so the wiring declared below goes before this owner
    // and before the status, windows, initializer and platform whose addresses it was given.
    std::unique_ptr<QObject> m_shortcutOwner;
    std::unique_ptr<GlobalHotkeyWiring> m_wiring;
    std::unique_ptr<GlobalHotkey> m_sentinel;
    std::unique_ptr<QProcess> m_holder;
    std::unique_ptr<QRasterWindow> m_second;
    QVariantList m_captures;
    UrlCatcher m_links{QStringLiteral("x-apple.systempreferences")};
    UrlCatcher m_webLinks{QStringLiteral("https")};
};

class Setup : public QuickTestSetup
{
    Q_OBJECT

protected:
    void finish() override { m_fixture->release(); }

    void prepare() override
    {
        // Both expose() and finish() dereference this pointer, so it must be set first.
        m_fixture = std::make_unique<ShortcutsFixture>(configFolder());
    }

    void expose(QQmlEngine* engine) override
    {
        m_fixture->expose(engine);
    }

private:
    std::unique_ptr<ShortcutsFixture> m_fixture;
};

QUICK_TEST_MAIN_WITH_SETUP(shortcutsx11, Setup)
#include "tst_shortcutsx11.moc"
