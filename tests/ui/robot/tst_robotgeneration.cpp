#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

QStringList filesUnder(const QString& folder)
{
    QStringList result;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        result.append(QDir(folder).relativeFilePath(it.next()));
    result.sort();
    return result;
}

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The committed robot is what the generator makes of the description: regenerated into a temporary folder,
// every file comes out the same, and the module's file list names exactly the files there are.
class RobotGenerationTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void regeneratedFilesMatchTheCommittedOnes_data();
    void regeneratedFilesMatchTheCommittedOnes();
    void theFileListNamesEveryFile();
    void aMissingDescriptionFailsWithAReason();

private:
    QTemporaryDir m_output;
    QStringList m_committed;
};

void RobotGenerationTest::initTestCase()
{
    QVERIFY(m_output.isValid());
    QProcess generator;
    generator.start(QStringLiteral(ROBOTGEN_PATH), {QStringLiteral(ROBOT_DESCRIPTION), m_output.path()});
    QVERIFY(generator.waitForFinished(120000));
    QVERIFY2(generator.exitCode() == 0, generator.readAllStandardError().constData());
    m_committed = filesUnder(QStringLiteral(COMMITTED_ROBOT));
    m_committed.removeAll(QStringLiteral("robot.cmake"));
    QCOMPARE(filesUnder(m_output.path()), m_committed);
}

void RobotGenerationTest::regeneratedFilesMatchTheCommittedOnes_data()
{
    QTest::addColumn<QString>("file");
    for (const QString& file : std::as_const(m_committed))
        QTest::newRow(qPrintable(file)) << file;
}

void RobotGenerationTest::regeneratedFilesMatchTheCommittedOnes()
{
    QFETCH(QString, file);
    const QString committed = QDir(QStringLiteral(COMMITTED_ROBOT)).filePath(file);
    const QString regenerated = QDir(m_output.path()).filePath(file);
    if (file.endsWith(u".png")) {
        // Images compare by pixels: another zlib may pack the same pixels differently.
        const QImage a(committed), b(regenerated);
        QVERIFY(!a.isNull() && !b.isNull());
        QCOMPARE(a.convertToFormat(QImage::Format_ARGB32), b.convertToFormat(QImage::Format_ARGB32));
    } else {
        QVERIFY2(contentsOf(committed) == contentsOf(regenerated), qPrintable(file + QStringLiteral(" differs; run scripts/generate-robot.sh")));
    }
}

void RobotGenerationTest::theFileListNamesEveryFile()
{
    const QString list = QString::fromUtf8(contentsOf(QDir(QStringLiteral(COMMITTED_ROBOT)).filePath(QStringLiteral("robot.cmake"))));
    QStringList listed;
    const QRegularExpression entry(QStringLiteral("^\\s+ui/robot/(\\S+)$"), QRegularExpression::MultilineOption);
    for (auto it = entry.globalMatch(list); it.hasNext();)
        listed.append(it.next().captured(1));
    listed.sort();
    QCOMPARE(listed, m_committed);
}

void RobotGenerationTest::aMissingDescriptionFailsWithAReason()
{
    QTemporaryDir output;
    QProcess generator;
    generator.start(QStringLiteral(ROBOTGEN_PATH), {output.filePath(QStringLiteral("missing.json")), output.path()});
    QVERIFY(generator.waitForFinished(30000));
    QCOMPARE(generator.exitCode(), 1);
    QVERIFY(generator.readAllStandardError().contains("missing.json"));
    QVERIFY(filesUnder(output.path()).isEmpty());
}

QTEST_GUILESS_MAIN(RobotGenerationTest)
#include "tst_robotgeneration.moc"
