#include "animationclockcontrol.h"
#include "recordinganalytics.h"
#include "quicktestsetup.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSize>
#include <QTemporaryDir>
#include <QTest>

#include <QtQuickTest>

// What the bars' tests read back from the system (the image on the clipboard, as another application would
// paste it), and an animation clock that a test may hold and move by hand.
class SideBarProbe : public AnimationClockControl
{
    Q_OBJECT

public:
    using AnimationClockControl::AnimationClockControl;

    // Through xclip, which asks this process for the PNG while the event loop runs.
    Q_INVOKABLE QSize clipboardImageSize() const
    {
        QProcess xclip;
        xclip.start(QStringLiteral("xclip"), {"-selection", "clipboard", "-t", "image/png", "-o"});
        if (!QTest::qWaitFor([&] { return xclip.state() == QProcess::NotRunning; }, 30000)) {
            xclip.kill();
            xclip.waitForFinished();
            return {};
        }
        const QByteArray png = xclip.exitCode() == 0 ? xclip.readAllStandardOutput() : QByteArray();
        return QImage::fromData(png, "PNG").size();
    }
    Q_INVOKABLE void clearClipboard() const { QGuiApplication::clipboard()->clear(); }
};

// A private settings folder, hover on every platform, a recording analytics service and the probe.
class Setup : public QuickTestSetup
{
    Q_OBJECT

protected:
    void prepare() override
    {
        // The offscreen platform reports no hover effects, which switches hover off in the controls.
        qputenv("QT_QUICK_CONTROLS_HOVER_ENABLED", "1");
    }

    void expose(QQmlEngine* engine) override
    {
        engine->rootContext()->setContextProperty(QStringLiteral("analytics"), &m_analytics);
        engine->rootContext()->setContextProperty(QStringLiteral("probe"), &m_probe);
    }

private:
    RecordingAnalytics m_analytics;
    SideBarProbe m_probe;
};

QUICK_TEST_MAIN_WITH_SETUP(sidebars, Setup)
#include "tst_sidebars.moc"
