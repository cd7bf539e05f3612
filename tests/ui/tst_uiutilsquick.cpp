#include "logprobe.h"
#include "quicktestsetup.h"

#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

// The components' settings in a private folder, debug lines on, and a probe that reads them.
class Setup : public QuickTestSetup
{
    Q_OBJECT

protected:
    void prepare() override
    {
        qputenv("KESTRELIO_LOG_LEVEL", "debug");
    }

    void expose(QQmlEngine* engine) override
    {
        engine->rootContext()->setContextProperty(QStringLiteral("logProbe"), &m_logProbe);
    }

private:
    LogProbe m_logProbe;
};

QUICK_TEST_MAIN_WITH_SETUP(uiutils, Setup)
#include "tst_uiutilsquick.moc"
