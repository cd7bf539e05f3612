#include <QProcess>
#include <QTest>

// The permission-check mode runs before any application object exists, so it is tested on the
// real executable.
class TestCheckPermission : public QObject
{
    Q_OBJECT

private slots:
    void exitStatus_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("sessionType");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("accessibility") << QStringList{"--check-permission", "accessibility"} << "x11" << 0;
        QTest::newRow("screen recording on X11") << QStringList{"--check-permission", "screen-recording"} << "x11" << 0;
        QTest::newRow("screen recording on Wayland") << QStringList{"--check-permission", "screen-recording"} << "wayland" << 1;
        QTest::newRow("accessibility on Wayland") << QStringList{"--check-permission", "accessibility"} << "wayland" << 0;
        QTest::newRow("names are case-sensitive") << QStringList{"--check-permission", "Accessibility"} << "x11" << 2;
        QTest::newRow("empty name") << QStringList{"--check-permission", ""} << "x11" << 2;
    }

    void exitStatus()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, sessionType);
        QFETCH(int, exitCode);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_SESSION_TYPE"), sessionType);
        QCOMPARE(run(arguments, environment), exitCode);
    }

    void withoutADisplay_data()
    {
        QTest::addColumn<QString>("permission");
        QTest::newRow("accessibility") << "accessibility";
        QTest::newRow("screen recording") << "screen-recording";
    }

    void withoutADisplay()
    {
        QFETCH(QString, permission);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE"})
            environment.remove(QString::fromLatin1(name));
        QCOMPARE(run({QStringLiteral("--check-permission"), permission}, environment), 0);
    }

    void otherCommandLinesAreNotTheCheckMode_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("flag alone") << QStringList{"--check-permission"};
        QTest::newRow("extra argument") << QStringList{"--check-permission", "accessibility", "more"};
        QTest::newRow("flag second") << QStringList{"accessibility", "--check-permission"};
    }

    void otherCommandLinesAreNotTheCheckMode()
    {
        QFETCH(QStringList, arguments);
        QProcess process;
        process.start(QStringLiteral(KESTRELIO_EXECUTABLE), arguments);
        QVERIFY(process.waitForFinished(10000));
        QVERIFY(process.readAllStandardError().contains("application shell is not built yet"));
    }

private:
    static int run(const QStringList& arguments, const QProcessEnvironment& environment)
    {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(KESTRELIO_EXECUTABLE), arguments);
        if (!process.waitForFinished(10000))
            return -1;
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
};

QTEST_GUILESS_MAIN(TestCheckPermission)
#include "tst_checkpermission.moc"
