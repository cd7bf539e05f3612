#include "animationclockcontrol.h"
#include "annotationfactory.h"
#include "canvasfixture.h"
#include "canvasinput.h"
#include "capturestorage.h"
#include "recordinganalytics.h"
#include "textlinestandin.h"
#include "uisurfaceformat.h"
#include "quicktestsetup.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

// The editor canvas on real documents and capture images, with a recording analytics service, wheel and
// pinch input, a stand-in text line cache, the stepping animation clock and a private settings folder.
class Setup : public QuickTestSetup
{
    Q_OBJECT

protected:
    void finish() override { m_fixture.release(); }

    void prepare() override
    {
        CaptureStorage::applyImageAllocationLimit();
        applyUiSurfaceFormat();
        AnnotationFactory::initialize();
    }

    void expose(QQmlEngine* engine) override
    {
        m_fixture.registerImageProvider(engine);
        engine->rootContext()->setContextProperty(QStringLiteral("analytics"), &m_analytics);
        engine->rootContext()->setContextProperty(QStringLiteral("fixture"), &m_fixture);
        engine->rootContext()->setContextProperty(QStringLiteral("input"), &m_input);
        engine->rootContext()->setContextProperty(QStringLiteral("clock"), &m_clock);
        engine->rootContext()->setContextProperty(QStringLiteral("textDetectionCache"), &m_textLines);
    }

private:
    RecordingAnalytics m_analytics;
    CanvasFixture m_fixture;
    CanvasInput m_input;
    TextLineStandIn m_textLines;
    AnimationClockControl m_clock;
};

QUICK_TEST_MAIN_WITH_SETUP(canvas, Setup)
#include "tst_canvas.moc"
