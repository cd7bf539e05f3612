/*
 * Runs the Qt Quick tests named editorsession and gives their QML four helper objects. prepare()
 * sets up the annotation factory and, when an environment variable asks for it, the UI surface
 * format; expose() publishes the helpers by name, and finish() releases the fixture.
 */
#include "animationclockcontrol.h"
#include "annotationfactory.h"
#include "logprobe.h"
#include "recordinganalytics.h"
#include "sessionfixture.h"
#include "uisurfaceformat.h"
#include "quicktestsetup.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

class Setup : public QuickTestSetup
{
    Q_OBJECT

protected:
    void finish() override { m_fixture.release(); }

    void prepare() override
    {
        AnnotationFactory::initialize();
        // The program's multisampled surface, which the layers of the tool bar container take on.
        if (qEnvironmentVariableIsSet("KESTRELIO_TEST_UI_SURFACE"))
            applyUiSurfaceFormat();
    }

    void expose(QQmlEngine* engine) override
    {
        // The context keeps plain pointers and takes no ownership, so the helpers are members of
        // Setup and must outlive the engine.
        engine->rootContext()->setContextProperty(QStringLiteral("analytics"), &m_analytics);
        engine->rootContext()->setContextProperty(QStringLiteral("fixture"), &m_fixture);
        engine->rootContext()->setContextProperty(QStringLiteral("logProbe"), &m_logProbe);
        engine->rootContext()->setContextProperty(QStringLiteral("clock"), &m_clock);
    }

private:
    RecordingAnalytics m_analytics;
    SessionFixture m_fixture;
    LogProbe m_logProbe;
    AnimationClockControl m_clock;
};

QUICK_TEST_MAIN_WITH_SETUP(editorsession, Setup)
#include "tst_editorsession.moc"
