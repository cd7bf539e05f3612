/*
 * Runs the QML timeline tests with a fixture object that they reach under the name "fixture".
 */
#include "capturemodel.h"
#include "capturestorage.h"
#include "privateuserfolders.h"
#include "timelinefixture.h"
#include "uisurfaceformat.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

// The frame timeline on documents whose captures hold real frame files, in private user folders.
class Setup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        if (!usePrivateUserFolders(m_home))
            qFatal("Cannot prepare temporary user folders");
        CaptureStorage::applyImageAllocationLimit();
        applyUiSurfaceFormat();
    }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine->rootContext()->setContextProperty(QStringLiteral("fixture"), &m_fixture);
    }

    void cleanupTestCase()
    {
        // The wait comes first, so that documents are destroyed only after the captures'
        // background work has ended.
        CaptureModel::waitForBackgroundWork();
        m_fixture.release();
    }

private:
    // Declared before the fixture and so destroyed after it: the temporary folder outlives
    // documents still held.
    QTemporaryDir m_home;
    TimelineFixture m_fixture;
};

QUICK_TEST_MAIN_WITH_SETUP(timeline, Setup)
#include "tst_timeline.moc"
