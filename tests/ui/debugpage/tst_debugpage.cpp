#include "crossplatformmanager.h"
#include "platformcaptureengine.h"
#include "platformhotkeymanager.h"
#include "platformpermissionmanager.h"
#include "platformtextdetector.h"
#include "recordinganalytics.h"
#include "settingsmanager.h"
#include "titlebars/shellrecorders.h"
#include "quicktestsetup.h"
#include "uitestsupport.h"
#include "x11testsupport.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QSettings>
#include <QTemporaryDir>
#include <QtQuickTest>

#include <memory>

// The Debug page's surroundings on a real X server: the X11 platform facade (or one on the null backends,
// which asks for permissions), a recording window manager and analytics, the settings store on a private
// folder, and a second X client that holds a key combination.
class DebugPageFixture : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject* windowManager READ windowManager CONSTANT)

public:
    DebugPageFixture()
        : m_nullPlatform(CrossPlatformManager::PlatformObjects{})
    {
    }

    void expose(QQmlEngine* engine)
    {
        m_engine = engine;
        QQmlContext* context = engine->rootContext();
        context->setContextProperty(QStringLiteral("fixture"), this);
        context->setContextProperty(QStringLiteral("analytics"), &m_analytics);
        context->setContextProperty(QStringLiteral("windowManager"), &m_windowManager);
        useNullBackends(false);
    }

    QObject* windowManager() { return &m_windowManager; }

    // For pages made from now on.
    Q_INVOKABLE void useNullBackends(bool useNull)
    {
        m_engine->rootContext()->setContextProperty(QStringLiteral("platformManager"),
                                                    useNull ? &m_nullPlatform : &m_x11Platform);
    }

    // Another client grabs the combination (xcb modifier names, a keysym) until released.
    Q_INVOKABLE bool holdCombination(const QString& modifiers, const QString& keysym)
    {
        m_holder = X11TestSupport::startGrabbingClient(modifiers, keysym);
        return m_holder != nullptr;
    }
    Q_INVOKABLE void releaseCombination() { X11TestSupport::stopGrabbingClient(m_holder); }

    Q_INVOKABLE QVariant stored(const QString& key) const { return QSettings().value(key); }
    Q_INVOKABLE QStringList storedKeys(const QString& group) const
    {
        QSettings settings;
        settings.beginGroup(group);
        return settings.allKeys();
    }
    // What a store made now, as at the next start, says of the fake update badge.
    Q_INVOKABLE bool newStoreFakesUpdate() const { return SettingsManager().debugFakeUpdate(); }

    // Lets go of the display before the application goes.
    void release() { releaseCombination(); }

private:
    QQmlEngine* m_engine = nullptr;
    CrossPlatformManager m_x11Platform;
    CrossPlatformManager m_nullPlatform;
    RecordingAnalytics m_analytics;
    RecordingWindowManager m_windowManager;
    std::unique_ptr<QProcess> m_holder;
};

class Setup : public QuickTestSetup
{
    Q_OBJECT

protected:
    void finish() override
    {
        m_fixture->release();
        m_fixture.reset();
    }

    void prepare() override
    {
        m_fixture = std::make_unique<DebugPageFixture>();
    }

    void expose(QQmlEngine* engine) override
    {
        m_fixture->expose(engine);
    }

private:
    std::unique_ptr<DebugPageFixture> m_fixture;
};

QUICK_TEST_MAIN_WITH_SETUP(debugpage, Setup)
#include "tst_debugpage.moc"
