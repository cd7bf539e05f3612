/*
 * Runs the real executable with a changed environment and judges it by exit code and standard
 * error. The rows of exitStatus expect 0 for a granted permission, 1 for a refused one with its
 * reason on standard error, and 2 for a name that is not recognised. The second test covers
 * command lines that only resemble the check, which must start the program normally.
 */
#include "programrun.h"

#include <QProcess>
#include <QTest>

// The permission-check mode runs before any application object exists, so it is tested on the
// real executable.
class TestCheckPermission : public QObject
{
    Q_OBJECT

private slots:
    // Each row changes the environment ("NAME=value" sets, "-NAME" removes) of a run under X11.
    void exitStatus_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("reason");
        // DISPLAY is left as inherited, while the two removals keep the host's own session from
        // changing the outcome.
        const QStringList onX11{"XDG_SESSION_TYPE=x11", "-WAYLAND_DISPLAY", "-KESTRELIO_PLATFORM"};
        // DISPLAY stays set here too, so these rows show that a Wayland session is refused even
        // when an X display is at hand.
        const QStringList onWayland{"XDG_SESSION_TYPE=wayland"};
        const QStringList waylandWithoutDisplay{"-DISPLAY", "-XDG_SESSION_TYPE", "WAYLAND_DISPLAY=wayland-0"};
        const QStringList noDisplay{"-DISPLAY", "-WAYLAND_DISPLAY", "-XDG_SESSION_TYPE"};
        // Changes are applied in order, so this setting wins over the removal of the same name
        // earlier in the list.
        const QStringList forcedNull = onX11 + QStringList{"KESTRELIO_PLATFORM=null"};
        const QStringList screenRecording{"--check-permission", "screen-recording"};
        const QStringList accessibility{"--check-permission", "accessibility"};
        QTest::newRow("accessibility") << accessibility << onX11 << 0 << QString();
        QTest::newRow("screen recording on X11") << screenRecording << onX11 << 0 << QString();
        QTest::newRow("screen recording on Wayland") << screenRecording << onWayland << 1 << "Screen capture needs an X11 session; this session is Wayland.";
        QTest::newRow("accessibility on Wayland") << accessibility << onWayland << 1 << "Global hotkeys need an X11 session; this session is Wayland.";
        QTest::newRow("WAYLAND_DISPLAY without DISPLAY") << screenRecording << waylandWithoutDisplay << 1 << "Screen capture needs an X11 session; this session is Wayland.";
        QTest::newRow("no display: screen recording") << screenRecording << noDisplay << 1 << "Screen capture needs an X11 session; no X display is open.";
        QTest::newRow("no display: accessibility") << accessibility << noDisplay << 1 << "Global hotkeys need an X11 session; no X display is open.";
        QTest::newRow("null backends forced under X11") << screenRecording << forcedNull << 1 << "Screen capture is turned off for this session.";
        // With both causes present, the Wayland reason is the one reported.
        QTest::newRow("null backends forced on Wayland") << accessibility << onWayland + QStringList{"KESTRELIO_PLATFORM=null"} << 1 << "Global hotkeys need an X11 session; this session is Wayland.";
        // An unrecognised name is told apart by its exit code alone, and standard error stays
        // empty.
        QTest::newRow("names are case-sensitive") << QStringList{"--check-permission", "Accessibility"} << onX11 << 2 << QString();
        QTest::newRow("empty name") << QStringList{"--check-permission", ""} << onX11 << 2 << QString();
    }

    void exitStatus()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, environment);
        QFETCH(int, exitCode);
        QFETCH(QString, reason);
        // The X11 rows inherit this variable, so without it they would be testing the case of no
        // display.
        QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "runs under Xvfb");
        QProcessEnvironment changed = QProcessEnvironment::systemEnvironment();
        for (const QString& change : std::as_const(environment)) {
            // "-DISPLAY" removes DISPLAY. Otherwise the text is split at the first equals sign
            // only, so a value may contain more of them.
            if (change.startsWith(QLatin1Char('-')))
                changed.remove(change.mid(1));
            else
                changed.insert(change.section(QLatin1Char('='), 0, 0), change.section(QLatin1Char('='), 1));
        }
        QProcess process;
        process.setProcessEnvironment(changed);
        process.start(QStringLiteral(KESTRELIO_EXECUTABLE), arguments);
        // Also false when the executable could not be started.
        QVERIFY(process.waitForFinished(10000));
        // Checked first because the exit code means nothing after a crash.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), exitCode);
        const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
        if (reason.isEmpty()) {
            // Any output at all fails these rows, including a stray library warning.
            QVERIFY2(errors.isEmpty(), qPrintable(errors));
        } else {
            QVERIFY2(errors.contains(QStringLiteral(" not granted: ")), qPrintable(errors));
            QVERIFY2(errors.contains(reason), qPrintable(errors));
        }
    }

    void otherCommandLinesAreNotTheCheckMode_data()
    {
        // The check needs its flag first and exactly one name after it; each row breaks one part
        // of that.
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("flag alone") << QStringList{"--check-permission"};
        QTest::newRow("extra argument") << QStringList{"--check-permission", "accessibility", "more"};
        QTest::newRow("flag second") << QStringList{"accessibility", "--check-permission"};
    }

    // The program starts as it always does and keeps running.
    void otherCommandLinesAreNotTheCheckMode()
    {
        QFETCH(QStringList, arguments);
        ProgramRun run;
        run.start(arguments);
        // This line of output shows that startup went past the point where the check mode would
        // have ended the process.
        QVERIFY2(run.waitForOutput(QStringLiteral("[Main] Platform: Linux")), qPrintable(run.output()));
        QVERIFY(run.output().contains(QStringLiteral("[Main] Starting kestrelio v1.3.3")));
        QCOMPARE(run.process().state(), QProcess::Running);
    }
};

// The test itself only starts processes and opens no window, so it needs no GUI application.
QTEST_GUILESS_MAIN(TestCheckPermission)
#include "tst_checkpermission.moc"
