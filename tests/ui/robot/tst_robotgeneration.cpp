#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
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
// every file comes out the same, and the module's file list names exactly the files there are; a description
// whose clips do not hold together is refused with the reason.
class RobotGenerationTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void regeneratedFilesMatchTheCommittedOnes_data();
    void regeneratedFilesMatchTheCommittedOnes();
    void theFileListNamesEveryFile();
    void aMissingDescriptionFailsWithAReason();
    void aFaultyClipFailsWithAReason_data();
    void aFaultyClipFailsWithAReason();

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

void RobotGenerationTest::aFaultyClipFailsWithAReason_data()
{
    // One member of one clip replaced, and what the generator says of it.
    QTest::addColumn<int>("clip");
    QTest::addColumn<QString>("member");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("reason");
    QTest::newRow("length other than the motion's") << 2 << QStringLiteral("length") << QByteArray("1800")
                                                    << QByteArray("Idle is 1800 ms long, its motion 1792 ms");
    QTest::newRow("clip out of its place") << 3 << QStringLiteral("number") << QByteArray("4") << QByteArray("clip Wave stands at 3");
    QTest::newRow("group listed twice") << 12 << QStringLiteral("fromFiles") << QByteArray("\"heart s, belly_Gears r, heart s\"")
                                        << QByteArray("heart scale listed twice");
    QTest::newRow("unknown target") << 12 << QStringLiteral("inline") << QByteArray("\"tail r\"") << QByteArray("unknown target tail");
    QTest::newRow("motion without a file-backed group")
        << 12 << QStringLiteral("fromFiles") << QByteArray("\"belly_Gears r\"") << QByteArray("heart scale moves without a file-backed group");
    QTest::newRow("key poses that go back")
        << 12 << QStringLiteral("motion") << QByteArray(R"([{"targets": "heart", "scale": [[0, 1, 1, 1], [128, 1, 1, 1], [64, 1, 1, 1]]}])")
        << QByteArray("heart scale: key poses start at step 0 and rise by whole steps");
    QTest::newRow("a track moved twice")
        << 12 << QStringLiteral("motion")
        << QByteArray(R"([{"targets": "heart heart", "scale": [[0, 1, 1, 1], [128, 1, 1, 1]]}])") << QByteArray("heart scale moves twice");
    QTest::newRow("a single key pose") << 12 << QStringLiteral("motion") << QByteArray(R"([{"targets": "heart", "scale": [[0, 1, 1, 1]]}])")
                                       << QByteArray("heart scale: a track needs two key poses");
}

void RobotGenerationTest::aFaultyClipFailsWithAReason()
{
    QFETCH(int, clip);
    QFETCH(QString, member);
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, reason);
    QJsonObject description = QJsonDocument::fromJson(contentsOf(QStringLiteral(ROBOT_DESCRIPTION))).object();
    QJsonArray clips = description.value(u"clips").toArray();
    QJsonObject faulty = clips.at(clip).toObject();
    faulty.insert(member, QJsonDocument::fromJson("[" + value + "]").array().first());
    clips.replace(clip, faulty);
    description.insert(QStringLiteral("clips"), clips);

    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("robot.json")));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(description).toJson()) > 0);
    file.close();
    QProcess generator;
    generator.start(QStringLiteral(ROBOTGEN_PATH), {file.fileName(), folder.filePath(QStringLiteral("out"))});
    QVERIFY(generator.waitForFinished(30000));
    QCOMPARE(generator.exitCode(), 1);
    const QByteArray error = generator.readAllStandardError();
    QVERIFY2(error.contains(reason), error.constData());
    QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("out"))));
}

QTEST_GUILESS_MAIN(RobotGenerationTest)
#include "tst_robotgeneration.moc"
