/*
 * Tests the crash hooks by letting a child process really crash. The parent starts its own
 * executable again with --crash-as and a scenario; main() sends that run to crashAs(), which
 * installs the hooks with a CrashPrinter and then ends in the chosen way. The parent reads the
 * report from the child's standard output and the ordinary message from its standard error.
 */
#include "crashhooks.h"
#include "recordinganalytics.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

#include <cstdio>
#include <stdexcept>

namespace {

// Reports each crash on standard output, where the parent reads it.
class CrashPrinter : public RecordingAnalytics
{
public:
    void recordCrash(const QString& message, const QString& details, bool fatal) override
    {
        std::printf("crash[%s][%s][%d]\n", qPrintable(message), qPrintable(details), int(fatal));
        // The process is about to abort, which does not flush stdio buffers, so without this the
        // report would be lost on its way through the pipe.
        std::fflush(stdout);
    }
};

// The child's part: one way of ending, with or without the hooks.
int crashAs(const QByteArray& scenario)
{
    CrashPrinter analytics;
    if (scenario != "fatal-before-install")
        CrashHooks::install(&analytics);
    if (scenario == "fatal-after-teardown")
        CrashHooks::forgetAnalytics();
    // Covers all three scenarios whose names begin with "fatal"; they differ only in the calls
    // made above.
    if (scenario.startsWith("fatal")) {
        // The logger gets no file, line or function, so the report must fall back to "unknown:0"
        // and "unknown". The %1 in the text shows that the message is not used as a format along
        // the way.
        QMessageLogger(nullptr, 0, nullptr).fatal("%s", "the %1 stays");
    } else if (scenario == "throw-standard") {
        // Nothing catches this, so the runtime calls std::terminate.
        throw std::runtime_error("boom");
    } else if (scenario == "throw-int") {
        throw 7;
    } else if (scenario == "terminate-after-teardown") {
        CrashHooks::forgetAnalytics();
        throw std::runtime_error("boom");
    } else if (scenario == "warning") {
        qWarning("only a warning");
        return 0;
    }
    // Reached only by an unknown scenario name or if a fatal message returned. It is a normal
    // exit, which the parent's crash check rejects.
    return 3;
}

}

class TestCrashHooks : public QObject
{
    Q_OBJECT

private slots:
    void reportsBeforeTheProcessEnds_data()
    {
        // An empty report means that no crash line may appear at all. An empty output sets no
        // condition, since every byte array contains the empty one.
        QTest::addColumn<QByteArray>("scenario");
        QTest::addColumn<QByteArray>("report");
        QTest::addColumn<QByteArray>("output");
        QTest::newRow("fatal message") << QByteArray("fatal")
                                       << QByteArray("crash[the %1 stays][File: unknown:0\nFunction: unknown][1]")
                                       << QByteArray("the %1 stays");
        QTest::newRow("standard exception") << QByteArray("throw-standard") << QByteArray("crash[boom][][1]")
                                            << QByteArray();
        // An int has no what() text, so a general message stands in its place.
        QTest::newRow("thrown int") << QByteArray("throw-int") << QByteArray("crash[Uncaught C++ exception][][1]")
                                    << QByteArray();
        QTest::newRow("fatal before the hooks") << QByteArray("fatal-before-install") << QByteArray()
                                                << QByteArray("the %1 stays");
        QTest::newRow("fatal after the service went") << QByteArray("fatal-after-teardown") << QByteArray()
                                                      << QByteArray("the %1 stays");
        QTest::newRow("exception after the service went") << QByteArray("terminate-after-teardown") << QByteArray()
                                                          << QByteArray();
    }

    void reportsBeforeTheProcessEnds()
    {
        QFETCH(QByteArray, scenario);
        QFETCH(QByteArray, report);
        QFETCH(QByteArray, output);
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--crash-as"), QString::fromLatin1(scenario)});
        QVERIFY(child.waitForFinished(20000));
        // The hooks may report, but the process must still end as a crash and not as an ordinary
        // exit.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        const QByteArray reported = child.readAllStandardOutput();
        if (report.isEmpty())
            QVERIFY2(!reported.contains("crash["), reported.constData());
        else
            QVERIFY2(reported.contains(report), reported.constData());
        QVERIFY2(child.readAllStandardError().contains(output), scenario.constData());
    }

    // Messages below fatal pass through unchanged and report nothing.
    void otherMessagesPassThrough()
    {
        // The child has the hooks installed here too, so this shows that a plain warning neither
        // ends the process nor produces a report.
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--crash-as"), QStringLiteral("warning")});
        QVERIFY(child.waitForFinished(20000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QVERIFY(!child.readAllStandardOutput().contains("crash["));
        QVERIFY(child.readAllStandardError().contains("only a warning"));
    }
};

int main(int argc, char* argv[])
{
    // Decided before QTest sees the arguments, as it would not know this option. The count is
    // tested first so that argv[1] and argv[2] are known to exist.
    if (argc == 3 && qstrcmp(argv[1], "--crash-as") == 0) {
        QCoreApplication app(argc, argv);
        return crashAs(argv[2]);
    }
    QCoreApplication app(argc, argv);
    TestCrashHooks test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_crashhooks.moc"
