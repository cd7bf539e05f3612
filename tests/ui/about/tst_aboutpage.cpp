/*
 * Runs the QML tests of the About page against recorders instead of the real services. Quick Test
 * drives Setup, which first redirects the configuration, then builds the fixture and publishes its
 * members as context properties of the engine. The QML side acts on the page and reads the effects
 * back through the "fixture" property.
 */
#include "recordinganalytics.h"
#include "titlebars/shellrecorders.h"
#include "uitestsupport.h"
#include "urlcatcher.h"
#include "websitelinks.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>
#include <QtQuickTest>
#include <memory>

// The About page's surroundings: recording window manager, updater and analytics, the real link opener
// with its analytics, and a catcher for the web addresses it hands to the desktop. KESTRELIO_TEST_UPDATER
// ("absent", "null") and KESTRELIO_TEST_RUNNING_CHANNEL ("absent") leave those context objects out.
class AboutFixture : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject* updater READ updater CONSTANT)
    Q_PROPERTY(QObject* windowManager READ windowManager CONSTANT)

public:
    // m_analytics is declared before m_links, so it outlives the object that holds its pointer.
    AboutFixture() { m_links.setAnalyticsService(&m_analytics); }

    void expose(QQmlEngine* engine)
    {
        QQmlContext* context = engine->rootContext();
        context->setContextProperty(QStringLiteral("fixture"), this);
        context->setContextProperty(QStringLiteral("analytics"), &m_analytics);
        context->setContextProperty(QStringLiteral("windowManager"), &m_windowManager);
        context->setContextProperty(QStringLiteral("websiteLinks"), &m_links);
        const QByteArray updater = qgetenv("KESTRELIO_TEST_UPDATER");
        // "null" defines the name with a null value, while "absent" leaves it undefined in QML. An
        // unset variable reads as empty, matches neither and exposes the recorder.
        if (updater == "null")
            context->setContextProperty(QStringLiteral("appUpdater"), nullptr);
        else if (updater != "absent")
            context->setContextProperty(QStringLiteral("appUpdater"), &m_updater);
        if (qgetenv("KESTRELIO_TEST_RUNNING_CHANNEL") != "absent")
            context->setContextProperty(QStringLiteral("runningUpdateChannel"), QStringLiteral("stable"));
    }

    // Returns the recorder even when appUpdater was left out or set to null.
    QObject* updater() { return &m_updater; }
    QObject* windowManager() { return &m_windowManager; }

    // A key that was never written gives an invalid QVariant, which QML sees as undefined.
    Q_INVOKABLE QVariant stored(const QString& key) const { return QSettings().value(key); }

    // The web addresses handed to the desktop since the last call.
    Q_INVOKABLE QStringList takeOpened()
    {
        QStringList texts;
        for (const QUrl& url : std::as_const(m_https.opened))
            texts.append(url.toString());
        // Clearing makes each call start afresh: after two opened links the first call returns two
        // texts, the next an empty list.
        m_https.opened.clear();
        return texts;
    }

private:
    RecordingAnalytics m_analytics;
    RecordingWindowManager m_windowManager;
    RecordingUpdater m_updater;
    WebsiteLinks m_links;
    UrlCatcher m_https{QStringLiteral("https")};
};

class Setup : public QObject
{
    Q_OBJECT

public slots:
    // Quick Test calls these slots by name, so they must keep their spelling. The private
    // configuration has to be in place before the fixture exists, so that its members cannot touch
    // the user's settings first.
    void applicationAvailable()
    {
        if (!UiTest::usePrivateConfig(m_config))
            qFatal("Cannot prepare a temporary configuration folder");
        m_fixture = std::make_unique<AboutFixture>();
    }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_fixture->expose(engine);
    }

    // Setup outlives the application object, so the fixture is destroyed here, while the
    // application still exists.
    void cleanupTestCase() { m_fixture.reset(); }

private:
    QTemporaryDir m_config;
    std::unique_ptr<AboutFixture> m_fixture;
};

QUICK_TEST_MAIN_WITH_SETUP(aboutpage, Setup)
#include "tst_aboutpage.moc"
