#include "animationclockcontrol.h"
#include "quicktestsetup.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

// The splash window with a private settings folder and the stepping animation clock, which also drives
// its minimum-time timer.
class Setup : public QuickTestSetup
{
    Q_OBJECT

protected:
    void expose(QQmlEngine* engine) override
    {
        engine->rootContext()->setContextProperty(QStringLiteral("probe"), &m_probe);
    }

private:
    AnimationClockControl m_probe;
};

QUICK_TEST_MAIN_WITH_SETUP(splash, Setup)
#include "tst_splash.moc"
