#include "annotationfactory.h"

#include <QObject>
#include <QQmlEngine>
#include <QtQuickTest>

// Registers the annotation types before any test runs, as the program's start-up does.
class Setup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable() { AnnotationFactory::initialize(); }
    // The base test case comes from the resources, where Qt 6.4 does not look for modules.
    void qmlEngineAvailable(QQmlEngine* engine) { engine->addImportPath(QStringLiteral("qrc:/qt/qml")); }
};

QUICK_TEST_MAIN_WITH_SETUP(annotationsqml, Setup)
#include "tst_annotationsqml.moc"
