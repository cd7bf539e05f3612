#include "animationclockcontrol.h"
#include "annotationfactory.h"
#include "recordinganalytics.h"
#include "sessionfixture.h"
#include "settingsmanager.h"
#include "settingstracking.h"
#include "quicktestsetup.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

// A private settings folder whose changes are reported to a recording analytics service as the program
// reports them, real documents with their command stacks and annotations, the stepping animation clock
// and the UI modules from the resources.
class Setup : public QuickTestSetup
{
    Q_OBJECT

protected:
    void finish() override { m_fixture.release(); }

    void prepare() override
    {
        connectSettingsTracking(SettingsManager::instance(), &m_analytics);
        AnnotationFactory::initialize();
    }

    void expose(QQmlEngine* engine) override
    {
        engine->rootContext()->setContextProperty(QStringLiteral("analytics"), &m_analytics);
        engine->rootContext()->setContextProperty(QStringLiteral("fixture"), &m_fixture);
        engine->rootContext()->setContextProperty(QStringLiteral("clock"), &m_clock);
    }

private:
    RecordingAnalytics m_analytics;
    SessionFixture m_fixture;
    AnimationClockControl m_clock;
};

QUICK_TEST_MAIN_WITH_SETUP(colorselector, Setup)
#include "tst_colorselectorui.moc"
