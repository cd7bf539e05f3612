#include "gatedstillprovider.h"
#include "quicktestsetup.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>

#include <QtQuickTest>

// A private settings folder, the UI modules from the resources and a "capture" image provider whose stills
// the test holds back and releases through `stills`.
class Setup : public QuickTestSetup
{
    Q_OBJECT

protected:
    void expose(QQmlEngine* engine) override
    {
        engine->addImageProvider(QStringLiteral("capture"), new GatedStillProvider(&m_gate));
        engine->rootContext()->setContextProperty(QStringLiteral("stills"), &m_gate);
    }

private:
    StillGate m_gate;
};

QUICK_TEST_MAIN_WITH_SETUP(capturepreview, Setup)
#include "tst_capturepreviewui.moc"
