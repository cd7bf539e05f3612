#include "animationclockcontrol.h"
#include "codehistorymodel.h"
#include "crossplatformmanager.h"
#include "diagnosticsservice.h"
#include "fakecaptureengine.h"
#include "hotkeydef.h"
#include "hotkeyregistrationstatus.h"
#include "platformcaptureengine.h"
#include "platformhotkeymanager.h"
#include "platformpermissionmanager.h"
#include "platformtextdetector.h"
#include "recordinganalytics.h"
#include "scriptedpermissions.h"
#include "sessionfixture.h"
#include "settingsmanager.h"
#include "quicktestsetup.h"
#include "uitestsupport.h"
#include "windowmanager.h"

#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtQuickTest>

// Answers the settings window's one question to the recognition service; the test sets the answer.
class OcrServiceStandIn : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE bool isAvailable() const { return m_available; }
    bool m_available = false;
};

// The settings window's surroundings as the shell wires them: the real window manager and settings store on
// a private configuration folder, a platform facade on scripted permissions and a scripted capture engine
// (or one on the null backends), the scanned-code history in a private data folder, real documents for the
// editor session, the stepping animation clock, and the answers the test chooses.
class SettingsFixture : public AnimationClockControl
{
    Q_OBJECT

public:
    explicit SettingsFixture(const QTemporaryDir& config, QObject* parent = nullptr)
        : AnimationClockControl(parent)
        , m_config(config)
        , m_platform(scriptedObjects())
        , m_nullPlatform(CrossPlatformManager::PlatformObjects{})
    {
        m_manager.setPlatformManager(&m_platform);
        m_manager.setAnalyticsService(&m_analytics);
    }

    void expose(QQmlEngine* engine)
    {
        m_engine = engine;
        m_manager.setEngine(engine);
        // Handed to QML by platform(): without a parent, the engine would take it over.
        QQmlEngine::setObjectOwnership(&m_platform, QQmlEngine::CppOwnership);
        QQmlEngine::setObjectOwnership(&m_nullPlatform, QQmlEngine::CppOwnership);
        QQmlContext* context = engine->rootContext();
        context->setContextProperty(QStringLiteral("fixture"), this);
        context->setContextProperty(QStringLiteral("analytics"), &m_analytics);
        context->setContextProperty(QStringLiteral("windowManager"), &m_manager);
        context->setContextProperty(QStringLiteral("platformManager"), &m_platform);
        context->setContextProperty(QStringLiteral("hotkeyStatus"), &m_hotkeyStatus);
        context->setContextProperty(QStringLiteral("ocrService"), &m_ocr);
        context->setContextProperty(QStringLiteral("diagnosticsService"), &m_diagnostics);
        context->setContextProperty(QStringLiteral("isDebugBuild"), false);
        context->setContextProperty(QStringLiteral("session"), &m_session);
        context->setContextProperty(QStringLiteral("codeHistoryModel"), &m_codeHistory);
    }

    // The number of codes the history file on disk holds; -1 when there is no readable file.
    Q_INVOKABLE int storedCodeCount() const
    {
        QFile file(codeHistoryPath());
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
        return document.isArray() ? int(document.array().size()) : -1;
    }

    // For windows made from now on.
    Q_INVOKABLE void setOcrAvailable(bool available) { m_ocr.m_available = available; }
    Q_INVOKABLE void setDebugBuild(bool debug)
    {
        m_engine->rootContext()->setContextProperty(QStringLiteral("isDebugBuild"), debug);
    }

    Q_INVOKABLE void registerSettings(QObject* root)
    {
        m_manager.setWindowRoot(WindowManager::WindowType::Settings, root);
    }
    // A stand-in for the permissions window, which takes the step to focus.
    Q_INVOKABLE void registerPermissions(QObject* root)
    {
        m_manager.setPermissionsWindowSupported(root != nullptr);
        m_manager.setWindowRoot(WindowManager::WindowType::Permissions, root);
    }
    Q_INVOKABLE void showSettings() { m_manager.showWindow(WindowManager::WindowType::Settings); }
    Q_INVOKABLE void showSettingsAtTab(const QString& tabId) { m_manager.showSettingsAtTab(tabId); }

    Q_INVOKABLE QObject* platform() { return &m_platform; }

    // One pixel of a grabbed image.
    Q_INVOKABLE QColor pixel(const QVariant& image, int x, int y) const { return image.value<QImage>().pixelColor(x, y); }

    // For windows made from now on: the facade on the null backends, or back on the scripted one.
    Q_INVOKABLE void useNullBackends(bool useNull)
    {
        m_engine->rootContext()->setContextProperty(QStringLiteral("platformManager"),
                                                    useNull ? &m_nullPlatform : &m_platform);
    }

    // What the scripted permission manager answers from now on; nothing is announced.
    Q_INVOKABLE void scriptPermissions(bool screenRecording, bool accessibility)
    {
        m_permissions->screenRecording = screenRecording ? Granted : Denied;
        m_permissions->accessibility = accessibility ? Granted : Denied;
    }
    Q_INVOKABLE int settingsOpenings() const { return m_permissions->settingsOpenings; }
    Q_INVOKABLE int accessibilityRequests() const { return m_permissions->accessibilityRequests; }

    // The outcome of a hotkey's last registration, as the shell would record it.
    Q_INVOKABLE void scriptRegistration(const QString& id, bool registered)
    {
        m_hotkeyStatus.recordResult(id, true, registered);
    }

    // The capture engine's own report of losing or regaining screen recording.
    Q_INVOKABLE void reportScreenRecordingRevoked() { emit m_captureEngine->screenRecordingPermissionRevoked(); }
    Q_INVOKABLE void reportScreenRecordingRestored() { emit m_captureEngine->screenRecordingPermissionRestored(); }

    // Empties the store, as on a first start.
    Q_INVOKABLE void clearStore()
    {
        QSettings settings;
        settings.clear();
        settings.sync();
        SettingsManager::instance()->resetToDefaults();
        for (const HotkeyDef& row : allHotkeys())
            m_hotkeyStatus.recordResult(row.id, true, true);
    }

    // Writes a raw value past the store's setters.
    Q_INVOKABLE void storeRaw(const QString& key, const QVariant& value)
    {
        QSettings settings;
        settings.setValue(key, value);
        settings.sync();
    }

    // A key's text as kestrelio.conf on disk holds it; empty when the file has no such key.
    Q_INVOKABLE QString storedText(const QString& key) const { return UiTest::storedConfigText(m_config, key); }

private:
    static QString codeHistoryPath()
    {
        return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
            + QStringLiteral("/code_history.json");
    }

    CrossPlatformManager::PlatformObjects scriptedObjects()
    {
        CrossPlatformManager::PlatformObjects objects;
        auto permissions = std::make_unique<ScriptedPermissions>();
        m_permissions = permissions.get();
        objects.permissionManager = std::move(permissions);
        auto captureEngine = std::make_unique<FakeCaptureEngine>();
        m_captureEngine = captureEngine.get();
        objects.captureEngine = std::move(captureEngine);
        return objects;
    }

    const QTemporaryDir& m_config;
    QQmlEngine* m_engine = nullptr;
    ScriptedPermissions* m_permissions = nullptr;
    FakeCaptureEngine* m_captureEngine = nullptr;
    CrossPlatformManager m_platform;
    CrossPlatformManager m_nullPlatform;
    RecordingAnalytics m_analytics;
    OcrServiceStandIn m_ocr;
    HotkeyRegistrationStatus m_hotkeyStatus;
    DiagnosticsService m_diagnostics{SettingsManager::instance(), &m_platform, QString()};
    WindowManager m_manager;
    SessionFixture m_session;
    CodeHistoryModel m_codeHistory{codeHistoryPath()};
};

class Setup : public QuickTestSetup
{
    Q_OBJECT

protected:
    void finish() override { m_fixture.reset(); }

    void prepare() override
    {
        if (!m_data.isValid())
            qFatal("Cannot prepare a temporary data folder");
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.path()));
        m_fixture = std::make_unique<SettingsFixture>(configFolder());
    }

    void expose(QQmlEngine* engine) override
    {
        m_fixture->expose(engine);
    }

private:
    QTemporaryDir m_data;
    std::unique_ptr<SettingsFixture> m_fixture;
};

QUICK_TEST_MAIN_WITH_SETUP(settings, Setup)
#include "tst_settings.moc"
