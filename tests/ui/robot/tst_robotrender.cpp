#include "uitestsupport.h"

#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

// Finds the UI modules in the resources and tells the test where to write its frames for a person to see.
class Setup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        if (!UiTest::usePrivateConfig(m_config))
            qFatal("Cannot prepare a temporary configuration folder");
    }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine->rootContext()->setContextProperty(QStringLiteral("robotFrameFolder"), QStringLiteral(ROBOT_FRAME_FOLDER));
    }

private:
    QTemporaryDir m_config;
};

QUICK_TEST_MAIN_WITH_SETUP(robotrender, Setup)
#include "tst_robotrender.moc"
