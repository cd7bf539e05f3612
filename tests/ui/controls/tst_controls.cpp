#include "../uitestsupport.h"
#include "clipboardprobe.h"
#include "recordingwebsitelinks.h"

#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

// A private settings folder, the UI modules from the resources, a recording websiteLinks and a way to
// read the system clipboard.
class Setup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        if (!UiTest::usePrivateConfig(m_config))
            qFatal("Cannot prepare a temporary configuration folder");
        // The offscreen platform reports no hover effects, which switches hover off in the controls; xcb has them.
        qputenv("QT_QUICK_CONTROLS_HOVER_ENABLED", "1");
    }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine->rootContext()->setContextProperty(QStringLiteral("websiteLinks"), &m_websiteLinks);
        engine->rootContext()->setContextProperty(QStringLiteral("clipboard"), &m_clipboard);
    }

private:
    QTemporaryDir m_config;
    RecordingWebsiteLinks m_websiteLinks;
    ClipboardProbe m_clipboard;
};

QUICK_TEST_MAIN_WITH_SETUP(controls, Setup)
#include "tst_controls.moc"
