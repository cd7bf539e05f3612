#include "logprobe.h"
#include "uitestsupport.h"

#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

// The components' settings in a private folder, debug lines on, and a probe that reads them.
class Setup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        if (!UiTest::usePrivateConfig(m_config))
            qFatal("Cannot prepare a temporary configuration folder");
        qputenv("KESTRELIO_LOG_LEVEL", "debug");
    }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine->rootContext()->setContextProperty(QStringLiteral("logProbe"), &m_logProbe);
    }

private:
    QTemporaryDir m_config;
    LogProbe m_logProbe;
};

QUICK_TEST_MAIN_WITH_SETUP(uiutils, Setup)
#include "tst_uiutilsquick.moc"
