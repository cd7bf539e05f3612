#include "animationclockcontrol.h"
#include "annotationfactory.h"
#include "logprobe.h"
#include "recordinganalytics.h"
#include "sessionfixture.h"
#include "uisurfaceformat.h"
#include "uitestsupport.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

class Setup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        if (!UiTest::usePrivateConfig(m_config))
            qFatal("Cannot prepare a temporary configuration folder");
        AnnotationFactory::initialize();
        // The program's multisampled surface, which the layers of the tool bar container take on.
        if (qEnvironmentVariableIsSet("KESTRELIO_TEST_UI_SURFACE"))
            applyUiSurfaceFormat();
    }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine->rootContext()->setContextProperty(QStringLiteral("analytics"), &m_analytics);
        engine->rootContext()->setContextProperty(QStringLiteral("fixture"), &m_fixture);
        engine->rootContext()->setContextProperty(QStringLiteral("logProbe"), &m_logProbe);
        engine->rootContext()->setContextProperty(QStringLiteral("clock"), &m_clock);
    }

    void cleanupTestCase() { m_fixture.release(); }

private:
    QTemporaryDir m_config;
    RecordingAnalytics m_analytics;
    SessionFixture m_fixture;
    LogProbe m_logProbe;
    AnimationClockControl m_clock;
};

QUICK_TEST_MAIN_WITH_SETUP(editorsession, Setup)
#include "tst_editorsession.moc"
