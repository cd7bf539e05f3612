#include "animationclockcontrol.h"
#include "uitestsupport.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

// The splash window with a private settings folder and the stepping animation clock, which also drives
// its minimum-time timer.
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
        engine->rootContext()->setContextProperty(QStringLiteral("probe"), &m_probe);
    }

private:
    QTemporaryDir m_config;
    AnimationClockControl m_probe;
};

QUICK_TEST_MAIN_WITH_SETUP(splash, Setup)
#include "tst_splash.moc"
