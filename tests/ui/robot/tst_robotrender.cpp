#include "quicktestsetup.h"

#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

// Finds the UI modules in the resources and tells the test where to write its frames for a person to see.
class Setup : public QuickTestSetup
{
    Q_OBJECT

protected:
    void expose(QQmlEngine* engine) override
    {
        engine->rootContext()->setContextProperty(QStringLiteral("robotFrameFolder"), QStringLiteral(ROBOT_FRAME_FOLDER));
    }
};

QUICK_TEST_MAIN_WITH_SETUP(robotrender, Setup)
#include "tst_robotrender.moc"
