#include "animationclockcontrol.h"
#include "crossplatformmanager.h"
#ifdef ONBOARDING_FAKE_PORTAL
#include "fakeappearanceportal.h"
#include "privatesessionbus.h"
#endif
#include "fixturesetup.h"
#include "platformcaptureengine.h"
#include "platformhotkeymanager.h"
#include "platformpermissionmanager.h"
#include "platformtextdetector.h"
#include "recordinganalytics.h"
#include "settingsmanager.h"
#include "startatlogin.h"
#include "testaddresses.h"
#include "urlcatcher.h"
#include "websitelinks.h"

#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QtQuickTest>

#include <memory>
#include <utility>

// What the onboarding window asks of the window manager, in order.
class OnboardingWindowManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList calls READ calls NOTIFY callsChanged)

public:
    QStringList calls() const { return m_calls; }
    Q_INVOKABLE void clear()
    {
        m_calls.clear();
        emit callsChanged();
    }
    Q_INVOKABLE void showFirstCapturePrompt() { record(QStringLiteral("showFirstCapturePrompt")); }
    Q_INVOKABLE void destroyOnboardingWindow() { record(QStringLiteral("destroyOnboardingWindow")); }

signals:
    void callsChanged();

private:
    void record(const QString& call)
    {
        m_calls.append(call);
        emit callsChanged();
    }

    QStringList m_calls;
};

#ifdef ONBOARDING_FAKE_PORTAL
// A desktop portal on a session bus of the test's own, without the appearance "reduced-motion" key, as
// Debian 12's: GNOME's animations setting alone states the motion preference. Up before anything uses the bus.
class PortalDesktop
{
public:
    PortalDesktop()
        : m_address(startPrivateSessionBus(m_bus))
    {
        if (m_address.isEmpty())
            qFatal("dbus-daemon is needed for this test");
        m_portal = std::make_unique<FakeAppearancePortal>(m_address);
        m_portal->setHasReducedMotion(false);
        m_portal->setAnimationsEnabled(false, false);
        if (!m_portal->publish())
            qFatal("the fake portal could not be published");
    }

    ~PortalDesktop()
    {
        m_portal.reset();
        m_bus.terminate();
        m_bus.waitForFinished();
    }

    FakeAppearancePortal& portal() { return *m_portal; }

private:
    QProcess m_bus;
    QString m_address;
    std::unique_ptr<FakeAppearancePortal> m_portal;
};
#endif

// The onboarding window's surroundings: the recording window manager and analytics, the real link
// opener (its web addresses caught), the login item kept by the settings in a private configuration
// folder, and the stepping animation clock.
class OnboardingFixture : public AnimationClockControl
{
    Q_OBJECT

public:
    OnboardingFixture()
        : m_links(QUrl(TestAddresses::install().website))
        , m_platform(CrossPlatformManager::PlatformObjects{})
    {
        m_links.setAnalyticsService(&m_analytics);
        QObject::connect(&m_links, &WebsiteLinks::documentRequested, this,
                         [this](const QUrl& document) { m_documents.append(document.toString()); });
        StartAtLogin::synchronize(SettingsManager::instance(), &m_platform);
    }

#ifdef ONBOARDING_FAKE_PORTAL
    // Turns the desktop's animations on or off and announces it, as GNOME's settings do.
    Q_INVOKABLE void setDesktopAnimations(bool enabled) { m_desktop.portal().setAnimationsEnabled(enabled); }
#endif

    void expose(QQmlEngine* engine)
    {
        QQmlContext* context = engine->rootContext();
        context->setContextProperty(QStringLiteral("fixture"), this);
        context->setContextProperty(QStringLiteral("analytics"), &m_analytics);
        context->setContextProperty(QStringLiteral("windowManager"), &m_windowManager);
        context->setContextProperty(QStringLiteral("websiteLinks"), &m_links);
    }

    // A setting as its text in the store, empty when it is absent.
    Q_INVOKABLE QString stored(const QString& key) const { return QSettings().value(key).toString(); }
    Q_INVOKABLE void forget(const QString& key) const { QSettings().remove(key); }
    // Back to a first run: nothing accepted, no answer, sharing and start at login on.
    Q_INVOKABLE void resetSettings()
    {
        SettingsManager* settings = SettingsManager::instance();
        settings->setLegalAccepted(false);
        settings->setOnboardingDontShowAgain(false);
        settings->setOnboardingReferralSource(QString());
        settings->setAnalyticsEnabled(true);
        settings->setStartWithSystem(true);
        QSettings().remove(QStringLiteral("legal/acceptedDate"));
        m_analytics.enable();
        m_analytics.clear();
        m_windowManager.clear();
        m_https.opened.clear();
    }
    Q_INVOKABLE QVariantList events() const { return m_analytics.events(); }
    Q_INVOKABLE QStringList managerCalls() const { return m_windowManager.calls(); }
    Q_INVOKABLE QStringList takeOpened()
    {
        QStringList texts;
        for (const QUrl& url : std::as_const(m_https.opened))
            texts.append(url.toString());
        m_https.opened.clear();
        return texts;
    }
    // The documents the program carries that a link asked for since the last call.
    Q_INVOKABLE QStringList takeDocuments() { return std::exchange(m_documents, {}); }
    Q_INVOKABLE bool autostartExists() const
    {
        return QFile::exists(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/autostart/kestrelio.desktop"));
    }
    // A key press the way a held key repeats it.
    Q_INVOKABLE void pressKey(QQuickWindow* window, int key, bool autoRepeat) const
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), autoRepeat);
        QCoreApplication::sendEvent(window, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(), autoRepeat);
        QCoreApplication::sendEvent(window, &release);
    }
    // The mouse keeps its passive grabbers after a release, with the window that took them: Qt 6.4 hands
    // the next press to that window's delivery, even when the grabber has gone with its item and the press
    // is meant for another window, which then never sees it. A click on a test's temporary item in the
    // test's own window is forgotten this way before a test clicks in a window of its own.
    Q_INVOKABLE void forgetPointerGrabs() const
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(), QPointF(), Qt::NoButton, Qt::NoButton, Qt::NoModifier,
                         QPointingDevice::primaryPointingDevice());
        move.clearPassiveGrabbers(move.point(0));
    }

private:
#ifdef ONBOARDING_FAKE_PORTAL
    PortalDesktop m_desktop;
#endif
    RecordingAnalytics m_analytics;
    OnboardingWindowManager m_windowManager;
    WebsiteLinks m_links;
    CrossPlatformManager m_platform;
    UrlCatcher m_https{QStringLiteral("https")};
    QStringList m_documents;
};

using Setup = FixtureSetup<OnboardingFixture>;

QUICK_TEST_MAIN_WITH_SETUP(onboarding, Setup)
#include "tst_onboarding.moc"
