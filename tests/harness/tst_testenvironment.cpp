#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <csignal>

// The environment every registered test runs in: a temporary folder of its own, and a crash that ends the test
// program at once with its signal named.
class TestEnvironment : public QObject
{
    Q_OBJECT

private slots:
    void ownTemporaryFolder();
    void crashEndsAtOnce_data();
    void crashEndsAtOnce();
    // Run only as the child of crashEndsAtOnce, which names the signal to raise.
    void crash();
};

void TestEnvironment::ownTemporaryFolder()
{
    const QFileInfo folder(qEnvironmentVariable("TMPDIR"));
    QVERIFY(folder.isDir());
    QCOMPARE(QDir::tempPath(), folder.absoluteFilePath());
    QVERIFY(folder.absoluteFilePath() != QLatin1String("/tmp"));
}

void TestEnvironment::crashEndsAtOnce_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("abort") << SIGABRT;
    QTest::newRow("segmentation fault") << SIGSEGV;
    QTest::newRow("bus error") << SIGBUS;
}

void TestEnvironment::crashEndsAtOnce()
{
    QFETCH(int, signal);
    QCOMPARE(qEnvironmentVariable("QTEST_DISABLE_STACK_DUMP"), QStringLiteral("1"));
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KESTRELIO_TEST_CRASH_SIGNAL"), QString::number(signal));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    clock.start();
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("crash")});
    QVERIFY(child.waitForFinished(20000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    QVERIFY2(clock.elapsed() < 10000, qPrintable(output));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    QVERIFY2(output.contains(QStringLiteral("Received signal %1").arg(signal)), qPrintable(output));
    // No debugger was started on the crashed process.
    QVERIFY2(!output.contains(QStringLiteral("Stack trace")), qPrintable(output));
}

void TestEnvironment::crash()
{
    const int signal = qEnvironmentVariableIntValue("KESTRELIO_TEST_CRASH_SIGNAL");
    if (signal == 0)
        QSKIP("run by crashEndsAtOnce");
    std::raise(signal);
}

QTEST_GUILESS_MAIN(TestEnvironment)
#include "tst_testenvironment.moc"
