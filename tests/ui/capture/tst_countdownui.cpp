#include "animationclockcontrol.h"
#include "quicktestsetup.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>

#include <QtQuickTest>

// A private settings folder, the UI modules from the resources and the stepping animation clock as `clock`,
// held from the start: installed after the first window, it would find the scene graph's own driver in place.
class Setup : public QuickTestSetup
{
    Q_OBJECT

protected:
    void prepare() override
    {
        m_clock.holdAnimationClock();
    }

    void expose(QQmlEngine* engine) override
    {
        engine->rootContext()->setContextProperty(QStringLiteral("clock"), &m_clock);
    }

private:
    AnimationClockControl m_clock;
};

QUICK_TEST_MAIN_WITH_SETUP(countdown, Setup)
#include "tst_countdownui.moc"
