#include "annotationfactory.h"

#include <QObject>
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
};

QUICK_TEST_MAIN_WITH_SETUP(strokerendererqml, Setup)
#include "tst_strokerendererqml.moc"
