#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

QStringList markerLines(const QString& path)
{
    QFile marker(path);
    if (!marker.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(marker.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

}

// A restart request with nothing unsaved: the program quits, and a detached shell helper starts it again
// once its process has gone, from a path that a shell would otherwise split or expand.
class TestRelaunch : public QObject
{
    Q_OBJECT

private slots:
    void theProgramStartsAgainOnceItHasExited()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString folder = root.filePath(QStringLiteral("it's $HOME \"here\""));
        QVERIFY(QDir().mkpath(folder));
        const QString program = folder + QStringLiteral("/relaunch fixture $1");
        QVERIFY(QFile::copy(QStringLiteral(RELAUNCH_FIXTURE), program));
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QString marker = root.filePath(QStringLiteral("marker"));

        QProcess first;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KESTRELIO_RELAUNCH_MARKER"), marker);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        first.setProcessEnvironment(environment);
        // The helper and the next run inherit the output: a file, not a pipe that closes with this process.
        const QString output = root.filePath(QStringLiteral("output"));
        first.setStandardOutputFile(output, QIODevice::Append);
        first.setStandardErrorFile(output, QIODevice::Append);
        first.start(program, {});
        QVERIFY(first.waitForFinished(20000));
        QCOMPARE(first.exitStatus(), QProcess::NormalExit);
        QCOMPARE(first.exitCode(), 0);
        QFile log(output);
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(log.readAll().contains("Relaunch helper spawned; current instance exiting"));

        QTRY_COMPARE_WITH_TIMEOUT(markerLines(marker).size(), 2, 20000);
        QCOMPARE(markerLines(marker).last(), QStringLiteral("started after the first run"));
        // The second run asks for nothing: the program is started again once only.
        QTest::qWait(1000);
        QCOMPARE(markerLines(marker).size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestRelaunch)
#include "tst_relaunch.moc"
