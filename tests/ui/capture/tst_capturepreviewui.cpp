#include "gatedstillprovider.h"
#include "uitestsupport.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>

#include <QtQuickTest>

// A private settings folder, the UI modules from the resources and a "capture" image provider whose stills
// the test holds back and releases through `stills`.
class Setup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        if (!UiTest::usePrivateConfig(m_config))
            qFatal("Cannot prepare a temporary configuration folder");
    }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine->addImageProvider(QStringLiteral("capture"), new GatedStillProvider(&m_gate));
        engine->rootContext()->setContextProperty(QStringLiteral("stills"), &m_gate);
    }

private:
    QTemporaryDir m_config;
    StillGate m_gate;
};

QUICK_TEST_MAIN_WITH_SETUP(capturepreview, Setup)
#include "tst_capturepreviewui.moc"
