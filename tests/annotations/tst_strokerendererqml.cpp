#include "annotationfactory.h"

#include <QObject>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QtQuickTest>

class Setup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        AnnotationFactory::initialize();
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    }
    // The base test case comes from the resources, where Qt 6.4 does not look for modules.
    void qmlEngineAvailable(QQmlEngine* engine) { engine->addImportPath(QStringLiteral("qrc:/qt/qml")); }
};

QUICK_TEST_MAIN_WITH_SETUP(strokerendererqml, Setup)
#include "tst_strokerendererqml.moc"
