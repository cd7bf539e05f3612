#include "annotationfactory.h"
#include "feedbackfixture.h"
#include "logger.h"
#include "privateuserfolders.h"
#include "uisurfaceformat.h"

#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

// A private settings and cache folder shared with the toast probe, the UI modules from the resources,
// the multisampled windows of the program, and the fixture.
class Setup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        if (!usePrivateUserFolders(m_home))
            qFatal("Cannot prepare the temporary user folders");
        QCoreApplication::setOrganizationName(QStringLiteral("orvendale"));
        QCoreApplication::setApplicationName(QStringLiteral("kestrelio"));
        Logger::s_logLevel = Logger::Warn;
        AnnotationFactory::initialize();
        applyUiSurfaceFormat();
        // The offscreen platform reports no hover effects, which switches hover off in the controls.
        qputenv("QT_QUICK_CONTROLS_HOVER_ENABLED", "1");
    }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine->rootContext()->setContextProperty(QStringLiteral("fixture"), &m_fixture);
    }

private:
    QTemporaryDir m_home;
    FeedbackFixture m_fixture;
};

QUICK_TEST_MAIN_WITH_SETUP(feedback, Setup)
#include "tst_feedback.moc"
