#include "uitestsupport.h"

#include <QObject>
#include <QQmlEngine>
#include <QtQuickTest>

// Gives the components a private settings folder and finds the UI modules in the resources.
class Setup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        if (!UiTest::usePrivateConfig(m_config))
            qFatal("Cannot prepare a temporary configuration folder");
    }

    void qmlEngineAvailable(QQmlEngine* engine) { engine->addImportPath(QStringLiteral("qrc:/qt/qml")); }

private:
    QTemporaryDir m_config;
};

QUICK_TEST_MAIN_WITH_SETUP(ui, Setup)
#include "tst_uiquick.moc"
