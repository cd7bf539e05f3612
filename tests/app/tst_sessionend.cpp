#include "programrun.h"
#include "x11queries.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>

#include <csignal>

// The real program told to end by the session (a logout, Ctrl+C, a closed terminal) while a document
// has unsaved changes, on Xvfb with openbox: it runs its quit flow and ends cleanly within seconds.
class TestSessionEnd : public QObject
{
    Q_OBJECT

private slots:
    void aSignalRunsTheQuitFlow_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }

    void aSignalRunsTheQuitFlow()
    {
        QFETCH(int, signalNumber);
        ProgramRun program;
        const QString folder = program.path(QStringLiteral("captures"));
        QVERIFY(QDir().mkpath(folder));
        program.seedReturningUser({{QStringLiteral("capture/saveDirectory"), folder}});
        // An image opened from the command line is a document not yet saved anywhere.
        const QString image = program.path(QStringLiteral("picture.png"));
        QImage picture(320, 200, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QVERIFY(picture.save(image));
        program.start({image});
        QVERIFY2(program.waitForOutput(QStringLiteral("Showing editor for document: \"picture\""), 30000),
                 qPrintable(program.output()));
        // Start-up has ended once the capture overlay is prepared; a logout comes to an idle program.
        QVERIFY2(program.waitForOutput(QStringLiteral("Capture overlay rendered unseen before its first show"), 30000),
                 qPrintable(program.output()));
        // The editor carries the product mark as its icon.
        const QString editor = X11TestSupport::commandOutput(
            QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("^picture$")}).trimmed();
        QVERIFY(!editor.isEmpty());
        QVERIFY(X11TestSupport::commandOutput(QStringLiteral("xprop"), {QStringLiteral("-id"), editor.section(u'\n', 0, 0),
                                                                          QStringLiteral("_NET_WM_ICON")})
                    .contains(QLatin1String("Icon (128 x 128)")));
        const QString socket = program.path(QStringLiteral("runtime/com.orvendale.kestrelio"));
        QVERIFY(QFileInfo::exists(socket));
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/picture.kescapture")));

        QElapsedTimer ending;
        ending.start();
        QCOMPARE(::kill(pid_t(program.process().processId()), signalNumber), 0);
        QVERIFY2(program.waitForExit(8000), qPrintable(program.output()));
        QVERIFY2(ending.elapsed() < 5000, qPrintable(QString::number(ending.elapsed())));
        QCOMPARE(program.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.process().exitCode(), 0);
        QVERIFY2(program.output().contains(QStringLiteral("Session ending: saving changed documents, then quitting")),
                 qPrintable(program.output()));

        const QString saved = folder + QStringLiteral("/picture.kescapture");
        QVERIFY2(QFileInfo::exists(saved), qPrintable(program.output()));
        QCOMPARE(QProcess::execute(QStringLiteral("unzip"), {QStringLiteral("-tqq"), saved}), 0);
        QVERIFY(!QFileInfo::exists(socket));
        QCOMPARE(QDir(program.path(QStringLiteral("runtime"))).entryList(QDir::Files | QDir::System), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestSessionEnd)
#include "tst_sessionend.moc"
