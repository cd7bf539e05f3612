#include "annotationfactory.h"
#include "editorfixture.h"
#include "logger.h"
#include "recordinganalytics.h"
#include "titlebars/shellrecorders.h"
#include "quicktestsetup.h"
#include "uitestsupport.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQuickTest>

// The editor window with the real window geometry service and document manager, recording window manager,
// capture initializer and analytics, and a code scanner when the run asks for one.
class Setup : public QuickTestSetup
{
    Q_OBJECT

protected:
    void finish() override { m_fixture.release(); }

    void prepare() override
    {
        AnnotationFactory::initialize();
        // The export manager tells at debug level what it was asked to warm.
        Logger::s_logLevel = Logger::Debug;
    }

    void expose(QQmlEngine* engine) override
    {
        // Documents end their capture's work on the pool, which logs at debug level as the next row starts.
        QMetaObject::invokeMethod(qApp, &UiTest::logOtherThreadsOnTheGuiThread, Qt::QueuedConnection);
        QQmlContext* context = engine->rootContext();
        context->setContextProperty(QStringLiteral("analytics"), &m_analytics);
        context->setContextProperty(QStringLiteral("windowManager"), &m_windowManager);
        context->setContextProperty(QStringLiteral("captureInitializer"), &m_captureInitializer);
        context->setContextProperty(QStringLiteral("documentManager"), m_fixture.documents());
        context->setContextProperty(QStringLiteral("fixture"), &m_fixture);
        if (qEnvironmentVariableIsSet("KESTRELIO_TEST_BARCODE"))
            context->setContextProperty(QStringLiteral("barcodeService"), &m_barcodeService);
    }

private:
    RecordingAnalytics m_analytics;
    RecordingWindowManager m_windowManager;
    RecordingCaptureInitializer m_captureInitializer;
    QObject m_barcodeService;
    EditorFixture m_fixture;
};

QUICK_TEST_MAIN_WITH_SETUP(editor, Setup)
#include "tst_editor.moc"
