#include "animationclockcontrol.h"
#include "quicktestsetup.h"

#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

// Finds the UI modules in the resources, tells the test where to write its frames for a person to see and hands
// it the stepping animation clock.
class Setup : public QuickTestSetup
{
    Q_OBJECT

protected:
    void expose(QQmlEngine* engine) override
    {
        engine->rootContext()->setContextProperty(QStringLiteral("robotFrameFolder"), QStringLiteral(ROBOT_FRAME_FOLDER));
        engine->rootContext()->setContextProperty(QStringLiteral("clock"), &m_clock);
    }

private:
    AnimationClockControl m_clock;
};

QUICK_TEST_MAIN_WITH_SETUP(robotrender, Setup)
#include "tst_robotrender.moc"
