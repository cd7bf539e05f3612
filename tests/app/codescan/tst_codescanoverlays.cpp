/*
 * Runs the QML test cases through Qt Quick Test, which calls Setup once the application exists and
 * again when an engine is ready, so the fixture is built first and then exposed to QML as
 * "fixture".
 */
#include "codescanfixture.h"
#include "logger.h"
#include "uisurfaceformat.h"

#include <QCoreApplication>
#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQuickTest>

#include <memory>

// The overlays of a scripted scan with the real window manager, code service, code history and a
// recording analytics service, in private user folders.
class Setup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        // Set before the fixture is built, so that standard paths its services ask for lie under
        // the temporary home.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("config"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("data"))));
        QCoreApplication::setOrganizationName(QStringLiteral("orvendale"));
        QCoreApplication::setApplicationName(QStringLiteral("kestrelio"));
        Logger::s_logLevel = Logger::Warn;
        applyUiSurfaceFormat();
        m_fixture = std::make_unique<CodeScanFixture>();
    }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        // Qt Quick Test brings an engine for each QML test file, while the fixture stays the same,
        // so its records carry over until cleared.
        m_fixture->attach(engine);
        engine->rootContext()->setContextProperty(QStringLiteral("fixture"), m_fixture.get());
    }

private:
    QTemporaryDir m_home;
    std::unique_ptr<CodeScanFixture> m_fixture;
};

QUICK_TEST_MAIN_WITH_SETUP(codescanoverlays, Setup)
#include "tst_codescanoverlays.moc"
