#include "animationclockcontrol.h"
#include "uitestsupport.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>

#include <QtQuickTest>

// A private settings folder, the UI modules from the resources and the stepping animation clock as `clock`,
// held from the start: installed after the first window, it would find the scene graph's own driver in place.
class Setup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        if (!UiTest::usePrivateConfig(m_config))
            qFatal("Cannot prepare a temporary configuration folder");
        m_clock.holdAnimationClock();
    }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine->rootContext()->setContextProperty(QStringLiteral("clock"), &m_clock);
    }

private:
    QTemporaryDir m_config;
    AnimationClockControl m_clock;
};

QUICK_TEST_MAIN_WITH_SETUP(countdown, Setup)
#include "tst_countdownui.moc"
