#include "animationclockcontrol.h"
#include "quicktestsetup.h"
#include "../controls/clipboardprobe.h"
#include "wheelsender.h"

#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

// A private settings folder, the UI modules from the resources, a way to read the system clipboard and
// wheel events from a mouse and from a touchpad, and the stepping animation clock.
class Setup : public QuickTestSetup
{
    Q_OBJECT

protected:
    void prepare() override
    {
        // The offscreen platform reports no hover effects, which switches hover off in the controls; xcb has them.
        qputenv("QT_QUICK_CONTROLS_HOVER_ENABLED", "1");
    }

    void expose(QQmlEngine* engine) override
    {
        engine->rootContext()->setContextProperty(QStringLiteral("clipboard"), &m_clipboard);
        engine->rootContext()->setContextProperty(QStringLiteral("wheelSender"), &m_wheelSender);
        engine->rootContext()->setContextProperty(QStringLiteral("clock"), &m_clock);
    }

private:
    ClipboardProbe m_clipboard;
    WheelSender m_wheelSender;
    AnimationClockControl m_clock;
};

QUICK_TEST_MAIN_WITH_SETUP(forms, Setup)
#include "tst_forms.moc"
