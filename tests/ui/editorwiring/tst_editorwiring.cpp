#include "annotationfactory.h"
#include "capturemodel.h"
#include "capturestorage.h"
#include "logprobe.h"
#include "privateuserfolders.h"
#include "recordinganalytics.h"
#include "sessionfixture.h"
#include "timeline/timelinefixture.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

// The editor window's wiring of the bus, its services and its keys, on real documents and command stacks in
// private user folders, with a recording analytics service.
class Setup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        if (!usePrivateUserFolders(m_home))
            qFatal("Cannot prepare temporary user folders");
        CaptureStorage::applyImageAllocationLimit();
        // The editor's debug lines are part of what the tests read.
        qputenv("KESTRELIO_LOG_LEVEL", "debug");
        AnnotationFactory::initialize();
    }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlContext* context = engine->rootContext();
        context->setContextProperty(QStringLiteral("analytics"), &m_analytics);
        context->setContextProperty(QStringLiteral("fixture"), &m_fixture);
        context->setContextProperty(QStringLiteral("frames"), &m_frames);
        context->setContextProperty(QStringLiteral("logProbe"), &m_logProbe);
    }

    void cleanupTestCase()
    {
        CaptureModel::waitForBackgroundWork();
        m_fixture.release();
        m_frames.release();
    }

private:
    QTemporaryDir m_home;
    RecordingAnalytics m_analytics;
    SessionFixture m_fixture;
    TimelineFixture m_frames;
    LogProbe m_logProbe;
};

QUICK_TEST_MAIN_WITH_SETUP(editorwiring, Setup)
#include "tst_editorwiring.moc"
