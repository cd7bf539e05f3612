#include "animationclockcontrol.h"
#include "appurls.h"
#include "diagnosticsservice.h"
#include "fixturesetup.h"
#include "recordinganalytics.h"
#include "settingsmanager.h"
#include "testaddresses.h"
#include "titlebars/shellrecorders.h"
#include "urlcatcher.h"
#include "websitelinks.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>
#include <QtQuickTest>
#include <memory>

namespace {

DiagnosticsService::SupportSite supportSite()
{
    const AppUrls urls;
    return DiagnosticsService::SupportSite{urls.supportUrl(), urls.docsUrl(), urls.roadmapUrl()};
}

}

// The About and Help pages' surroundings: recording window manager, updater and analytics, the real link
// opener with its analytics, the real diagnostics on the settings store (no running channel, so the
// summary follows the chosen one), and catchers for the web and mail addresses handed to the desktop.
// KESTRELIO_TEST_UPDATER ("absent", "null") and KESTRELIO_TEST_RUNNING_CHANNEL ("absent") leave those
// context objects out. The stepping clock drives the pages' timers.
class PageFixture : public AnimationClockControl
{
    Q_OBJECT
    Q_PROPERTY(QObject* updater READ updater CONSTANT)
    Q_PROPERTY(QObject* windowManager READ windowManager CONSTANT)

public:
    PageFixture()
        : m_addresses(TestAddresses::install())
        , m_links(QUrl(m_addresses.website))
        , m_diagnostics(SettingsManager::instance(), nullptr, QString(), nullptr, supportSite())
    {
        m_links.setAnalyticsService(&m_analytics);
    }

    void expose(QQmlEngine* engine)
    {
        QQmlContext* context = engine->rootContext();
        context->setContextProperty(QStringLiteral("fixture"), this);
        context->setContextProperty(QStringLiteral("analytics"), &m_analytics);
        context->setContextProperty(QStringLiteral("windowManager"), &m_windowManager);
        context->setContextProperty(QStringLiteral("websiteLinks"), &m_links);
        context->setContextProperty(QStringLiteral("diagnosticsService"), &m_diagnostics);
        const QByteArray updater = qgetenv("KESTRELIO_TEST_UPDATER");
        if (updater == "null")
            context->setContextProperty(QStringLiteral("appUpdater"), nullptr);
        else if (updater != "absent")
            context->setContextProperty(QStringLiteral("appUpdater"), &m_updater);
        if (qgetenv("KESTRELIO_TEST_RUNNING_CHANNEL") != "absent")
            context->setContextProperty(QStringLiteral("runningUpdateChannel"), QStringLiteral("stable"));
    }

    QObject* updater() { return &m_updater; }
    QObject* windowManager() { return &m_windowManager; }

    Q_INVOKABLE QVariant stored(const QString& key) const { return QSettings().value(key); }

    Q_INVOKABLE QString clipboardText() const { return QGuiApplication::clipboard()->text(); }
    Q_INVOKABLE void clearClipboard() const { QGuiApplication::clipboard()->clear(); }
    Q_INVOKABLE QString report() const { return m_diagnostics.report(); }

    // The web and mail addresses handed to the desktop since the last call, in order of scheme.
    Q_INVOKABLE QStringList takeOpened()
    {
        QStringList texts;
        for (UrlCatcher* catcher : {&m_https, &m_mailto}) {
            for (const QUrl& url : std::as_const(catcher->opened))
                texts.append(url.toString());
            catcher->opened.clear();
        }
        return texts;
    }

private:
    const AppUrls::Addresses m_addresses;
    RecordingAnalytics m_analytics;
    RecordingWindowManager m_windowManager;
    RecordingUpdater m_updater;
    WebsiteLinks m_links;
    DiagnosticsService m_diagnostics;
    UrlCatcher m_https{QStringLiteral("https")};
    UrlCatcher m_mailto{QStringLiteral("mailto")};
};

using Setup = FixtureSetup<PageFixture>;

QUICK_TEST_MAIN_WITH_SETUP(supportpages, Setup)
#include "tst_supportpages.moc"
