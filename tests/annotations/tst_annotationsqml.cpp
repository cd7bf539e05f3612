#include "annotationfactory.h"

#include <QObject>
#include <QtQuickTest>

// Registers the annotation types before any test runs, as the program's start-up does.
class Setup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable() { AnnotationFactory::initialize(); }
};

QUICK_TEST_MAIN_WITH_SETUP(annotationsqml, Setup)
#include "tst_annotationsqml.moc"
