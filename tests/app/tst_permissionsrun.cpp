#include "programrun.h"
#include "programwindows.h"
#include "xdotool.h"

#include <QRect>
#include <QTest>

using ProgramWindows::settledWindowNamed;
using ProgramWindows::visibleWindowNamed;

// The permissions window as a user of a Wayland session meets it (the null backends; the windows still
// draw through X): the start-up prompt after the splash, its close continuing the launch, and a
// capture from the quick access panel bringing it back instead of starting.
class TestPermissionsRun : public QObject
{
    Q_OBJECT

private slots:
    void theStartUpPromptInAWaylandSession()
    {
        ProgramRun program;
        program.environment().insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
        // The changelog of an older build is unseen: it is the first window once the prompt is closed.
        program.seed({{QStringLiteral("legal/accepted"), true},
                      {QStringLiteral("onboarding/dontShowAgain"), true},
                      {QStringLiteral("changelog/lastSeenBuild"), QStringLiteral("1800")}});
        program.start();
        QVERIFY2(program.waitForOutput(QStringLiteral("Permissions missing, showing permissions window after splash")),
                 qPrintable(program.output()));
        const QRect prompt = settledWindowNamed(QStringLiteral("Permissions"));
        QVERIFY2(!prompt.isEmpty(), qPrintable(program.output().right(2000)));
        QCOMPARE(prompt.size(), QSize(960, 530));
        QVERIFY(visibleWindowNamed(QStringLiteral("Changelog")).isEmpty());

        QVERIFY(QProcess::execute(QStringLiteral("wmctrl"), {QStringLiteral("-c"), QStringLiteral("Permissions")}) == 0);
        QTRY_VERIFY_WITH_TIMEOUT(visibleWindowNamed(QStringLiteral("Permissions")).isEmpty(), ProgramRun::kWindowTimeoutMs);
        QVERIFY2(!settledWindowNamed(QStringLiteral("Changelog")).isEmpty(), qPrintable(program.output().right(2000)));
        QCOMPARE(program.setting(QStringLiteral("changelog/lastSeenBuild")).toString(), QStringLiteral("1875"));

        // A second launch brings the quick access panel up: no hotkey can be grabbed in such a session.
        ProgramRun second;
        second.environment() = program.environment();
        second.start();
        QVERIFY2(second.waitForExit(), qPrintable(second.output()));
        const QRect panel = settledWindowNamed(QStringLiteral("Kestrelio Quick Access"));
        QVERIFY2(!panel.isEmpty(), qPrintable(program.output().right(2000)));
        // Past the panel's opening animation.
        QTest::qWait(1000);
        // The tiles stand 76 by 64 with 4 between them in a 3 by 3 grid round the panel's centre; Region
        // is the first.
        const QPoint region = panel.center() + QPoint(-80, -68);
        QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(region.x()), QString::number(region.y())}));
        QTest::qWait(300);
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
        QVERIFY2(program.waitForOutput(QStringLiteral("Screen recording permission not granted, showing permissions window")),
                 qPrintable(program.output().right(2000)));
        QVERIFY2(!settledWindowNamed(QStringLiteral("Permissions")).isEmpty(), qPrintable(program.output().right(2000)));
        QVERIFY(!program.output().contains(QStringLiteral("Capture overlay placement")));

        program.process().terminate();
        QVERIFY2(program.waitForExit(), qPrintable(program.output()));
        QCOMPARE(program.process().exitCode(), 0);
    }
};

QTEST_MAIN(TestPermissionsRun)
#include "tst_permissionsrun.moc"
