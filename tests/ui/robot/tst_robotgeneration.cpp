/*
 * Runs the generator as a separate process and judges it by its exit code, its error output and
 * the files it leaves. initTestCase() generates the robot once into m_output and lists the
 * committed files in m_committed; the comparison of files and the check of robot.cmake build on
 * these. The tests of refused input start their own process with a temporary folder of their own.
 * The build has to define ROBOTGEN_PATH, ROBOT_DESCRIPTION and COMMITTED_ROBOT as string literals.
 */
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "paintedimages.h"

namespace {

// Paths are relative to the folder, so the lists of two folders can be compared directly. They are
// sorted because QDirIterator promises no order.
QStringList filesUnder(const QString& folder)
{
    QStringList result;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        result.append(QDir(folder).relativeFilePath(it.next()));
    result.sort();
    return result;
}

// A file that cannot be opened gives the same empty array as an empty file.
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
    void mapsCompareWithinRoundingOnly_data();
    void mapsCompareWithinRoundingOnly();
    void theFileListNamesEveryFile();
    void aMissingDescriptionFailsWithAReason();
    void aFaultyClipFailsWithAReason_data();
    void aFaultyClipFailsWithAReason();

private:
    // Lives as long as the test object, so the generated files stay available to every test
    // function and are removed at the end.
    QTemporaryDir m_output;
    // Sorted paths relative to the committed folder, without robot.cmake. Filled in
    // initTestCase().
    QStringList m_committed;
};

// Qt Test calls this first and runs no test function if it fails, so the others can rely on both
// folders holding the same names.
void RobotGenerationTest::initTestCase()
{
    QVERIFY(m_output.isValid());
    QProcess generator;
    generator.start(QStringLiteral(ROBOTGEN_PATH), {QStringLiteral(ROBOT_DESCRIPTION), m_output.path()});
    // Also false when the program could not be started, not only when the two minutes run out.
    QVERIFY(generator.waitForFinished(120000));
    QVERIFY2(generator.exitCode() == 0, generator.readAllStandardError().constData());
    m_committed = filesUnder(QStringLiteral(COMMITTED_ROBOT));
    // The list is compared with the generator's output here and with the entries of robot.cmake
    // later, and that file belongs to neither; theFileListNamesEveryFile() checks it.
    m_committed.removeAll(QStringLiteral("robot.cmake"));
    QCOMPARE(filesUnder(m_output.path()), m_committed);
}

void RobotGenerationTest::regeneratedFilesMatchTheCommittedOnes_data()
{
    QTest::addColumn<QString>("file");
    // One row a file, so a failure names the file and the remaining ones are still compared. This
    // works because data functions run after initTestCase().
    for (const QString& file : std::as_const(m_committed))
        QTest::newRow(qPrintable(file)) << file;
}

void RobotGenerationTest::regeneratedFilesMatchTheCommittedOnes()
{
    QFETCH(QString, file);
    const QString committed = QDir(QStringLiteral(COMMITTED_ROBOT)).filePath(file);
    const QString regenerated = QDir(m_output.path()).filePath(file);
    if (file.endsWith(u".png")) {
        // Maps compare by their pixels (another zlib may pack the same pixels differently), as painted: Qt's raster
        // engine rounds an antialiased edge a level differently on another processor.
        const QImage a(committed), b(regenerated);
        QVERIFY(!a.isNull() && !b.isNull());
        // An empty text means the images agree; otherwise the comparison prints what differs.
        QCOMPARE(PaintedImages::difference(b, a), QString());
    } else {
        QVERIFY2(contentsOf(committed) == contentsOf(regenerated), qPrintable(file + QStringLiteral(" differs; run scripts/generate-robot.sh")));
    }
}

// How the maps compare: the rounding of another processor passes (20 pixels of the antialiased edges a level off in
// one channel, as one machine with AVX-512 made this map), a real change fails, however small its pixels' share or
// its difference.
void RobotGenerationTest::mapsCompareWithinRoundingOnly_data()
{
    // A change is a kind followed by its arguments, split at spaces by the test: "edges 20 2 all"
    // means 20 edge pixels, two levels, in all channels.
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("passes");
    QTest::newRow("the committed map") << "none" << true;
    QTest::newRow("20 pixels of edges a level off in one channel") << "edges 20 1" << true;
    QTest::newRow("20 pixels of edges two levels off in every channel") << "edges 20 2 all" << true;
    // The map has 1024 * 1024 = 1048576 pixels, a thousandth of which is 1048.576. So 1048 changed
    // pixels still pass and 1049 do not. The rows around these fix the other limit: two levels
    // pass, three fail even in a single pixel.
    QTest::newRow("0.1 % of the pixels a level off") << "pixels 1048 1" << true;
    QTest::newRow("one pixel more a level off") << "pixels 1049 1" << false;
    QTest::newRow("one pixel three levels off") << "pixels 1 3" << false;
    QTest::newRow("one mark repainted in another colour") << "mark #ff8a2b2b" << false;
    QTest::newRow("one mark repainted three levels lighter") << "mark #ff2e2e2e" << false;
    QTest::newRow("a column narrower") << "size 1023 1024" << false;
    QTest::newRow("half the size") << "size 512 512" << false;
    QTest::newRow("without its alpha channel") << "format" << false;
}

void RobotGenerationTest::mapsCompareWithinRoundingOnly()
{
    QFETCH(QString, change);
    QFETCH(bool, passes);
    const QImage map(QDir(QStringLiteral(COMMITTED_ROBOT)).filePath(QStringLiteral("maps/textureData24.png")));
    // The steps below rely on both checks: the pixel counts assume this size, and the casts to
    // QRgb need 32-bit pixels with straight alpha.
    QCOMPARE(map.size(), QSize(1024, 1024));
    QCOMPARE(map.format(), QImage::Format_ARGB32);

    const QStringList words = change.split(u' ');
    QImage changed = map.copy();
    const auto moveBy = [](QRgb pixel, int levels, bool all) {
        // Moves down where moving up would pass 255, so the difference is always the full number
        // of levels: 254 moved by 2 becomes 252, where clamping would change it by only 1.
        const auto moved = [levels](int channel) { return channel + levels <= 255 ? channel + levels : channel - levels; };
        return all ? qRgba(moved(qRed(pixel)), moved(qGreen(pixel)), moved(qBlue(pixel)), moved(qAlpha(pixel)))
                   : qRgba(qRed(pixel), moved(qGreen(pixel)), qBlue(pixel), qAlpha(pixel));
    };
    // "none" matches no branch and leaves the copy as it is.
    if (words.first() == u"edges") {
        // Pixels of the marks' antialiased edges, the ones a rounding moves, spread over the map.
        const int count = words.at(1).toInt();
        int moved = 0;
        // Takes at most one pixel from every seventh row. The 1024 rows give 147 tries for the 20
        // pixels wanted.
        for (int y = 0; y < changed.height() && moved < count; y += 7) {
            auto* row = reinterpret_cast<QRgb*>(changed.scanLine(y));
            for (int x = 0; x < changed.width(); ++x) {
                // Partly transparent pixels are the ones on an antialiased edge.
                if (qAlpha(row[x]) > 0 && qAlpha(row[x]) < 255) {
                    row[x] = moveBy(row[x], words.at(2).toInt(), words.size() > 3);
                    ++moved;
                    break;
                }
            }
        }
        // Too few edge pixels would make the change smaller than its row says, so that fails here.
        QCOMPARE(moved, count);
    } else if (words.first() == u"pixels") {
        auto* pixels = reinterpret_cast<QRgb*>(changed.bits());
        // The stride 997 spreads the pixels over the map without hitting one twice: the last index
        // for 1049 pixels is 1048 * 997 = 1044856, still below 1048576. Repeated hits would blur
        // the limit being tested.
        for (int i = 0; i < words.at(1).toInt(); ++i)
            pixels[i * 997 % (1024 * 1024)] = moveBy(pixels[i * 997 % (1024 * 1024)], words.at(2).toInt(), false);
    } else if (words.first() == u"mark") {
        // The first eye of the head's decal, a dark circle (the second mark of the atlas), in the colour given.
        QPainter painter(&changed);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(words.at(1)));
        // The circle is placed by fractions of 512 pixels, half the map's side: it starts at
        // (61.44, 112.64) and is 35.84 wide.
        painter.drawEllipse(QRectF(0.12 * 512, 0.22 * 512, 0.07 * 512, 0.07 * 512));
    } else if (words.first() == u"size") {
        changed = map.scaled(words.at(1).toInt(), words.at(2).toInt(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    } else if (words.first() == u"format") {
        // RGB32 keeps the size and drops the alpha.
        changed = map.convertToFormat(QImage::Format_RGB32);
    }

    const QString difference = PaintedImages::difference(changed, map);
    // Serves both kinds of row: a passing one needs an empty difference, a failing one needs some
    // text.
    QVERIFY2(difference.isEmpty() == passes, qPrintable(difference.isEmpty() ? QStringLiteral("passes") : difference));
}

void RobotGenerationTest::theFileListNamesEveryFile()
{
    const QString list = QString::fromUtf8(contentsOf(QDir(QStringLiteral(COMMITTED_ROBOT)).filePath(QStringLiteral("robot.cmake"))));
    QStringList listed;
    // Takes one path from each indented line: "  ui/robot/maps/textureData24.png" gives
    // "maps/textureData24.png", the form filesUnder() returns. Paths with spaces would not match.
    const QRegularExpression entry(QStringLiteral("^\\s+ui/robot/(\\S+)$"), QRegularExpression::MultilineOption);
    for (auto it = entry.globalMatch(list); it.hasNext();)
        listed.append(it.next().captured(1));
    listed.sort();
    // Lists are compared, not sets, so an entry named twice fails as well as a missing or surplus
    // one.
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
    // A refused run must leave nothing behind in an output folder that already exists.
    QVERIFY(filesUnder(output.path()).isEmpty());
}

void RobotGenerationTest::aFaultyClipFailsWithAReason_data()
{
    // One member of one clip replaced, and what the generator says of it.
    QTest::addColumn<int>("clip");
    // The clip is a position in the description's "clips" array, counted from 0. The value is raw
    // JSON, so a string brings its own quotes.
    QTest::addColumn<QString>("member");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("reason");
    QTest::newRow("length other than the motion's") << 2 << QStringLiteral("length") << QByteArray("1800")
                                                    << QByteArray("Idle is 1800 ms long, its motion 1792 ms");
    QTest::newRow("clip out of its place") << 3 << QStringLiteral("number") << QByteArray("4") << QByteArray("clip Wave stands at 3");
    QTest::newRow("group listed twice") << 12 << QStringLiteral("fromFiles") << QByteArray("\"heart s, belly_Gears r, heart s\"")
                                        << QByteArray("heart scale listed twice");
    QTest::newRow("unknown target") << 12 << QStringLiteral("inline") << QByteArray("\"tail r\"") << QByteArray("unknown target tail");
    // Leaving "heart s" out of fromFiles takes the file away from a track the clip's motion still
    // moves.
    QTest::newRow("motion without a file-backed group")
        << 12 << QStringLiteral("fromFiles") << QByteArray("\"belly_Gears r\"") << QByteArray("heart scale moves without a file-backed group");
    // The steps go 0, 128, 64; the third is the one that goes back.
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
    // The value is wrapped in an array because a QJsonDocument holds an array or an object, not a
    // bare value: 1800 is parsed as [1800] and taken out again. insert() replaces the member if it
    // exists.
    faulty.insert(member, QJsonDocument::fromJson("[" + value + "]").array().first());
    // Qt's JSON classes hand out copies, so the changed clip has to be put back into the array and
    // the array into the description.
    clips.replace(clip, faulty);
    description.insert(QStringLiteral("clips"), clips);

    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("robot.json")));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(description).toJson()) > 0);
    // Closing flushes the file, which must be complete before the generator opens it.
    file.close();
    QProcess generator;
    generator.start(QStringLiteral(ROBOTGEN_PATH), {file.fileName(), folder.filePath(QStringLiteral("out"))});
    QVERIFY(generator.waitForFinished(30000));
    QCOMPARE(generator.exitCode(), 1);
    const QByteArray error = generator.readAllStandardError();
    QVERIFY2(error.contains(reason), error.constData());
    // The output folder was not created beforehand, so its absence shows that the description was
    // refused before anything was written.
    QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("out"))));
}

// No window system is needed; QImage and a painter on an image work without a GUI application.
QTEST_GUILESS_MAIN(RobotGenerationTest)
#include "tst_robotgeneration.moc"
