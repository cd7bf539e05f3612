/*
 * Feeds damaged, oversized and odd capture archives to the document loader and checks what the
 * user is told, whether the document opens read-protected, and whether a later save leaves the
 * original bytes alone. The usual path is to take the entries of a good saved document, change
 * one, write them back as an archive and open that through load, which gathers the error messages.
 * A refused file is expected to give one error; a file that opens with losses gives no error but a
 * loadDamage message and read protection. Other tests cover saving, leftover temporary files and
 * frame folders, and time limits. Crafted archives go into m_dir, one folder that lasts for the
 * whole run.
 */
#include "annotation.h"
#include "annotationcomposition.h"
#include "annotationfactory.h"
#include "assetmanager.h"
#include "capturemetadatamap.h"
#include "document.h"
#include "documentserializer.h"
#include "documenttestsupport.h"
#include "logger.h"
#include "scratchspace.h"
#include "ziparchive.h"

#include <QBuffer>
#include <QCborArray>
#include <QCborValue>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSet>
#include <QtEndian>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <ctime>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace DocumentTestSupport;

// The CPU time this thread has used: unlike the wall clock, other work on a loaded machine does not
// stretch it.
double threadCpuMilliseconds()
{
    // The clock counts the calling thread alone, so work handed to another thread does not show in
    // the figure.
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // Seconds and nanoseconds are joined into milliseconds: 2 s and 500,000,000 ns give 2000 + 500
    // = 2500.
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1.0e6;
}

QByteArray cbor(const QCborMap& map)
{
    return QCborValue(map).toCbor();
}

// An empty file and one that cannot be opened look the same to the caller: both give an empty
// array.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Flips one byte inside the stored data of an entry, leaving its recorded CRC as it was.
bool corruptStoredEntry(const QString& path, const QByteArray& data)
{
    // Searching for the plain bytes works only while the entry lies uncompressed in the archive,
    // which is why damagedSection names the entry when it writes the file. If the bytes are not
    // found, the function returns false before the file is touched.
    QByteArray bytes = fileBytes(path);
    const qsizetype offset = bytes.indexOf(data);
    if (offset < 0)
        return false;
    // XOR with a value other than zero is sure to change the byte, and the length stays the same.
    // All offsets and sizes in the archive therefore still hold, and the checksum is the one thing
    // that no longer fits.
    bytes[offset + data.size() / 2] = char(bytes[offset + data.size() / 2] ^ 0x5a);
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Builds a small manifest for archives put together by hand. One version map, 1.1, serves both as
// the format version and as the lowest reader version.
QCborMap manifest()
{
    QCborMap version;
    version.insert(QStringLiteral("major"), 1);
    version.insert(QStringLiteral("minor"), 1);
    QCborMap map;
    map.insert(QStringLiteral("formatVersion"), version);
    map.insert(QStringLiteral("minReaderVersion"), version);
    return map;
}

// The two fields answer different questions: a damaged file that still opens has loaded set and
// errors empty, as its losses are reported by the document's loadDamage().
struct LoadResult
{
    bool loaded = false;
    QStringList errors;
};

LoadResult load(Document& document, const QString& path)
{
    DocumentSerializer serializer;
    LoadResult result;
    // Connected before the load so that messages sent while it runs are gathered in their order;
    // the signal's second argument is dropped.
    QObject::connect(&serializer, &DocumentSerializer::error,
                     [&result](const QString& message, const QString&) { result.errors.append(message); });
    result.loaded = serializer.loadDocument(&document, path);
    return result;
}

// The one message expected for each row of annotationRecordNotReadWhole, whichever level of the
// section was changed.
const QString kAnnotationFieldDamage = QStringLiteral(
    "Some annotations in this file hold content that could not be read and would be lost by saving over it");

// Expected when the manifest's bytes can be read but make no usable manifest: cut short, garbage
// or with repeated keys. A wrong checksum and an oversized manifest have messages of their own.
const QString kInvalidManifest =
    QStringLiteral("This capture has an invalid file manifest. Your capture has not been changed.");

}

// Functions ending in _data supply the rows for the function of the same name without that ending;
// QFETCH reads the columns by name and type, so both sides have to agree on them.
class TestDocumentDamage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        AnnotationFactory::initialize();
        Logger::s_logLevel = Logger::Critical;
    }

    // Qt Test calls this before each data row too, so a row does not go on to build paths in a
    // folder that could not be created.
    void init() { QVERIFY(m_dir.isValid()); }

    // Every section, damaged four ways. A damaged manifest fails the load; any other damaged section
    // opens read-protected, telling the user what was lost, and a save without confirmation leaves
    // the original file byte for byte as it was, while a save elsewhere goes ahead.
    void damagedSection_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("message");
        const QString capture = QStringLiteral("The captured image in this file is damaged and was not loaded");
        const QString annotations = QStringLiteral("Some annotations in this file are damaged and were not loaded");
        const QString assets = QStringLiteral("Some images in this file are damaged and were not loaded");
        const QString unreadable = QStringLiteral("Failed to read manifest from archive");
        const QString badChecksum =
            QStringLiteral("This file cannot be opened: the entry \"manifest.cbor\" is damaged: its checksum does not match");
        // Five kinds of damage on four sections make 20 rows. The manifest rows alone have opens
        // set to false, because nothing else in the archive can be trusted to make sense without
        // it.
        for (const char* damage : {"bad crc", "truncated", "garbage", "over cap", "repeated keys"}) {
            const bool badCrc = qstrcmp(damage, "bad crc") == 0;
            // The nested choice picks the message: the checksum text for "bad crc", the failure to
            // read for "over cap", and the invalid manifest text for the three kinds left.
            QTest::addRow("manifest, %s", damage)
                << "manifest.cbor" << damage << false
                << (badCrc ? badChecksum : qstrcmp(damage, "over cap") == 0 ? unreadable : kInvalidManifest);
            QTest::addRow("frame metadata, %s", damage) << "frames/metadata.cbor" << damage << true << capture;
            QTest::addRow("annotations, %s", damage) << "annotations.cbor" << damage << true << annotations;
            QTest::addRow("asset table, %s", damage) << "assets.cbor" << damage << true << assets;
        }
        // Without its frame files the capture cannot be written anywhere: the writer refuses a save that
        // would describe frames it does not hold.
        QTest::addRow("first frame file, bad crc") << "frames/0.png" << "bad crc" << true
                                                   << "Some frames of the capture in this file are damaged and were not loaded";
        // The section is a prefix here, not a whole name: the test damages the first entry found
        // in that folder.
        QTest::addRow("asset file, bad crc") << "assets/" << "bad crc" << true << assets;
        // What the loader cannot take whole is damage too, or the next save would drop it.
        QTest::addRow("frame list not a list") << "frames/metadata.cbor" << "retyped" << true << capture;
        QTest::addRow("asset id not text") << "assets.cbor" << "retyped" << true << assets;
        QTest::addRow("frame metadata missing") << "frames/metadata.cbor" << "removed" << true << capture;
        QTest::addRow("asset table missing") << "assets.cbor" << "removed" << true << assets;
        QTest::addRow("first frame file missing") << "frames/0.png" << "removed" << true
                                                  << "Missing frame files: 1 of 2";
    }

    void damagedSection()
    {
        QFETCH(QString, section);
        QFETCH(QString, damage);
        QFETCH(bool, opens);
        QFETCH(QString, message);
        Entries entries = savedEntries(m_dir.path());
        QVERIFY(!entries.isEmpty());
        // Matching by prefix lets a full name such as "assets.cbor" pick itself, while "assets/"
        // picks the first asset file.
        const auto target = std::find_if(entries.begin(), entries.end(),
                                         [&](const auto& entry) { return entry.first.startsWith(section); });
        QVERIFY(target != entries.end());
        // Both values are copied before the damage is done. Removing the entry makes target
        // invalid, and the checksum case later needs the untouched bytes to find them in the file.
        const QString name = target->first;
        const QByteArray original = target->second;
        // "bad crc" has no branch here, as it is applied to the finished file. Truncation keeps
        // the first half, so 101 bytes become 50. The garbage has an explicit length because it
        // contains a zero byte, where a plain C string would end. The padding is 65 << 20 =
        // 68,157,440 zero bytes, a large section that still deflates to very little.
        if (damage == QLatin1String("truncated"))
            target->second = original.left(original.size() / 2);
        else if (damage == QLatin1String("garbage"))
            target->second = QByteArray("\xff\xfe\x00 not a section at all", 25);
        else if (damage == QLatin1String("over cap"))
            target->second = cbor(QCborMap{{QStringLiteral("padding"), QByteArray(65 << 20, '\0')}});
        else if (damage == QLatin1String("repeated keys"))
            target->second = withRepeatedKeys(original);
        else if (damage == QLatin1String("retyped"))
            target->second = withRetypedField(original);
        else if (damage == QLatin1String("removed"))
            entries.erase(target);

        const QString path = m_dir.filePath(QStringLiteral("damaged.kescapture"));
        // Only the checksum case passes a name, so that this one entry can be found again by its
        // plain bytes.
        QVERIFY(writeArchive(path, entries, damage == QLatin1String("bad crc") ? name : QString()));
        if (damage == QLatin1String("bad crc"))
            QVERIFY(corruptStoredEntry(path, original));
        // Read once the damage is complete, as the reference for the comparisons after both saves.
        const QByteArray before = fileBytes(path);

        Document document(new CaptureModel);
        const LoadResult result = load(document, path);
        QCOMPARE(result.loaded, opens);
        // A refused file must give exactly the one message. There is no document to save, so the
        // rest of the test does not apply.
        if (!opens) {
            QCOMPARE(result.errors, QStringList{message});
            return;
        }
        QVERIFY(result.errors.isEmpty());
        QVERIFY(document.isReadProtected());
        QCOMPARE(document.loadDamage(), QStringList{message});

        // A save without a path aims at the loaded file. The refusal has to arrive as
        // damagedFileProtected and not as a request for another path, and isWritingFile() being
        // false straight afterwards shows that no write was started in the background.
        QSignalSpy protectedSpy(&document, &Document::damagedFileProtected);
        QSignalSpy saveAsSpy(&document, &Document::saveAsNeeded);
        document.saveAsync();
        QCOMPARE(protectedSpy.size(), 1);
        QCOMPARE(saveAsSpy.size(), 0);
        QVERIFY(!document.isWritingFile());
        QCOMPARE(fileBytes(path), before);

        QSignalSpy completedSpy(&document, &Document::documentSaveCompleted);
        QSignalSpy savedSpy(&document, &Document::documentSaved);
        document.saveAsync(m_dir.filePath(QStringLiteral("elsewhere.kescapture")));
        // The wait is for the completion signal, which comes whether the save worked or not.
        // Waiting for documentSaved would run into the timeout in the rows where a frame file is
        // lost.
        QVERIFY(completedSpy.wait(5000));
        // "frames/0" matches "frames/0.png" but not "frames/metadata.cbor". With the metadata
        // lost, a save elsewhere is expected to succeed and lift the protection; with a frame file
        // lost it must fail and the protection must stay.
        const bool framesLost = section.startsWith(QLatin1String("frames/0"));
        QCOMPARE(savedSpy.size(), framesLost ? 0 : 1);
        QCOMPARE(document.isReadProtected(), framesLost);
        QCOMPARE(fileBytes(path), before);
    }

    // A stored frame index outside the frames is taken as the nearest frame: every user of the index
    // (the frame palette among them) meets a frame that is there.
    void frameIndexOutsideTheFramesIsClamped_data()
    {
        // The saved document has two frames, so 0 and 1 are the valid indexes: larger values come
        // down to 1 and negative ones go up to 0.
        QTest::addColumn<QCborValue>("stored");
        QTest::addColumn<int>("expected");
        QTest::newRow("in range") << QCborValue(1) << 1;
        QTest::newRow("frame count") << QCborValue(2) << 1;
        QTest::newRow("a billion") << QCborValue(1.0e9) << 1;
        QTest::newRow("INT_MAX") << QCborValue(INT_MAX) << 1;
        // 1 << 40 is 1,099,511,627,776, whose low 32 bits are all zero. Cutting it down to an int
        // before clamping would give 0, not the expected 1. The cast comes before the shift
        // because an int cannot be shifted that far.
        QTest::newRow("past int") << QCborValue(qint64(1) << 40) << 1;
        QTest::newRow("negative") << QCborValue(-1) << 0;
    }

    void frameIndexOutsideTheFramesIsClamped()
    {
        QFETCH(QCborValue, stored);
        QFETCH(int, expected);
        Entries entries = savedEntries(m_dir.path());
        // The binding is by reference, so assigning to bytes changes the entry in the list that is
        // written below.
        for (auto& [name, bytes] : entries) {
            if (name != QLatin1String("frames/metadata.cbor"))
                continue;
            QCborMap metadata = QCborValue::fromCbor(bytes).toMap();
            // Replaces the stored index and leaves the rest of the metadata as it was read, so
            // nothing else can account for the result.
            metadata.insert(QStringLiteral("currentFrameIndex"), stored);
            bytes = cbor(metadata);
        }
        const QString path = m_dir.filePath(QStringLiteral("index.kescapture"));
        QVERIFY(writeArchive(path, entries));
        Document document(new CaptureModel);
        QVERIFY(load(document, path).loaded);
        // An index that had to be clamped does not count as damage: no content is lost, so the
        // document stays open for saving in place.
        QVERIFY(!document.isReadProtected());
        QCOMPARE(document.captureModel()->frameCount(), 2);
        QCOMPARE(document.captureModel()->currentFrameIndex(), expected);
    }

    // Saves killed at random moments leave no temporary beside the document: the file gets its name only
    // just before the rename that replaces the document, and the next save removes one a kill left there.
    void killedSavesLeaveNoTemporary()
    {
        // A folder of its own keeps the search for temporaries from meeting files that other tests
        // left in m_dir.
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("killed.kescapture"));
        // The frame folders the killed savers leave go with the test's own folder.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), folder.filePath(QStringLiteral("cache")));
        QSet<QString> left;
        for (int run = 0; run < 60; ++run) {
            QProcess saver;
            saver.setProcessEnvironment(environment);
            saver.start(QStringLiteral(SAVE_LOOP_FIXTURE), {path});
            // The first output shows that the saver is running. The delay of 0 to 59 ms after it
            // then spreads the kills over different moments of its work.
            QVERIFY(saver.waitForReadyRead(10000));
            QTest::qSleep(QRandomGenerator::global()->bounded(60));
            saver.kill();
            QVERIFY(saver.waitForFinished(5000));
            // QDir::Hidden adds names that begin with a dot. As left is a set, a leftover that is
            // still there in later runs counts once.
            for (const QString& name : QDir(folder.path()).entryList({QStringLiteral("*.tmp.*")}, QDir::Files | QDir::Hidden))
                left.insert(name);
        }
        // Only a kill between the two calls that name the file and rename it leaves one, as no save holds it.
        QVERIFY2(left.size() <= 3, qPrintable(QStringList(left.cbegin(), left.cend()).join(u' ')));
        Document document(new CaptureModel);
        DocumentSerializer serializer;
        // This save goes to another name in the same folder, so the empty listing that follows
        // shows that the clean-up covers the folder and not just temporaries of the file being
        // saved.
        QVERIFY(serializer.saveDocument(serializer.createSaveSnapshot(&document, QImage()),
                                        folder.filePath(QStringLiteral("other.kescapture"))));
        QCOMPARE(QDir(folder.path()).entryList({QStringLiteral("*.tmp.*")}, QDir::Files | QDir::Hidden), QStringList());
        Document reopened(new CaptureModel);
        // Whenever the kills struck, the file under the document's own name has to be whole.
        QVERIFY(load(reopened, path).loaded);
    }

    // A frame file the image reader does not know (an archive of archives eight deep, bytes of nothing)
    // shows as a blank frame: the document opens read-protected naming the frame, and a save in place
    // leaves the file as it was.
    void undecodableFrameIsNamed_data()
    {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("message");
        // Entry names count frames from 0 and messages count them from 1, so "frames/0.png" is
        // reported as frame 1.
        QTest::newRow("first frame, archives eight deep")
            << "frames/0.png" << "nested" << "Frame 1 of the capture in this file cannot be decoded and was not loaded";
        QTest::newRow("second frame, bad data")
            << "frames/1.png" << "garbage" << "Frame 2 of the capture in this file cannot be decoded and was not loaded";
    }

    void undecodableFrameIsNamed()
    {
        QFETCH(QString, frame);
        QFETCH(QString, content);
        QFETCH(QString, message);
        Entries entries = savedEntries(m_dir.path());
        const auto target = std::find_if(entries.begin(), entries.end(),
                                         [&](const auto& entry) { return entry.first == frame; });
        QVERIFY(target != entries.end());
        if (content == QLatin1String("garbage")) {
            target->second = QByteArray(4096, '\x5a');
        } else {
            // Each pass packs the bytes so far into a new archive as its single entry and takes
            // that archive as the next content. After eight passes the frame entry is a zip within
            // a zip, eight deep. The file is removed so that the next pass starts without it.
            for (int depth = 0; depth < 8; ++depth) {
                const QString nest = m_dir.filePath(QStringLiteral("nest.zip"));
                QVERIFY(writeArchive(nest, {{QStringLiteral("0.png"), target->second}}));
                target->second = fileBytes(nest);
                QVERIFY(QFile::remove(nest));
            }
        }
        const QString path = m_dir.filePath(QStringLiteral("undecodable.kescapture"));
        // The archive is written after the change, so its checksums fit the new bytes and the
        // decoding of the image is what fails.
        QVERIFY(writeArchive(path, entries));
        const QByteArray before = fileBytes(path);

        Document document(new CaptureModel);
        QVERIFY(load(document, path).loaded);
        QVERIFY(document.isReadProtected());
        QCOMPARE(document.loadDamage(), QStringList{message});
        QSignalSpy protectedSpy(&document, &Document::damagedFileProtected);
        document.saveAsync();
        QCOMPARE(protectedSpy.size(), 1);
        QCOMPARE(fileBytes(path), before);
    }

    // An annotation record the loader cannot take as it was stored (a field of another kind than the one
    // written for it, one no version wrote, a record without a readable id or out of the order) would be
    // dropped or changed by a save over the file: the document opens read-protected saying so, and a save
    // in place leaves every record byte for byte as it was.
    void annotationRecordNotReadWhole_data()
    {
        // The part column names the level to change: the annotation's own map, its record, its
        // composition, a whole record, an entry of the order, or the bundle around them. A field
        // beginning with "=" is taken by name; without it, the word stands for a kind of value to
        // look for.
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QCborValue>("value");
        QTest::newRow("text where a number belongs") << "annotation" << "number" << QCborValue(QStringLiteral("12"));
        QTest::newRow("number where text belongs") << "annotation" << "text" << QCborValue(12);
        QTest::newRow("number where a boolean belongs") << "annotation" << "bool" << QCborValue(1);
        QTest::newRow("map where a list belongs") << "annotation" << "array" << QCborValue(QCborMap{{1, 2}});
        QTest::newRow("list where a map belongs") << "annotation" << "map" << QCborValue(QCborArray{1, 2});
        // The name matches no existing field, so the value is added next to the others and does
        // not replace one.
        QTest::newRow("field no version wrote") << "annotation" << "=fieldFromLater" << QCborValue(1);
        QTest::newRow("annotation not a map") << "record" << "=annotation" << QCborValue(QStringLiteral("rectangle"));
        QTest::newRow("id not text") << "record" << "=id" << QCborValue(7);
        QTest::newRow("composition not a map") << "record" << "=composition" << QCborValue(QCborArray{});
        QTest::newRow("opacity as text") << "composition" << "=opacity" << QCborValue(QStringLiteral("half"));
        QTest::newRow("transform a map") << "composition" << "=transform" << QCborValue(QCborMap{{1, 2}});
        QTest::newRow("layer a fraction") << "composition" << "=layer" << QCborValue(1.5);
        QTest::newRow("record not a map") << "records" << "" << QCborValue(5);
        QTest::newRow("order entry not text") << "order" << "" << QCborValue(5);
        QTest::newRow("order not a list") << "bundle" << "=annotationOrder" << QCborValue(QCborMap{});
    }

    void annotationRecordNotReadWhole()
    {
        QFETCH(QString, part);
        QFETCH(QString, field);
        QFETCH(QCborValue, value);
        Entries entries = savedEntries(m_dir.path());
        const auto section = std::find_if(entries.begin(), entries.end(), [](const auto& entry) {
            return entry.first == QLatin1String("annotations.cbor");
        });
        QVERIFY(section != entries.end());
        // The CBOR containers are values, so these are copies. What is changed in them reaches the
        // file only after they are put back, level by level, further down.
        QCborMap bundle = QCborValue::fromCbor(section->second).toMap();
        QCborArray records = bundle.value(QStringLiteral("annotations")).toArray();
        QCborArray order = bundle.value(QStringLiteral("annotationOrder")).toArray();
        // The saved rectangle and counter, and a text annotation as this version writes it.
        const std::unique_ptr<Annotation> text(AnnotationFactory::instance()->createAnnotation(QStringLiteral("text")));
        records.append(QCborMap{{QStringLiteral("id"), QStringLiteral("text")},
                                {QStringLiteral("annotation"), text->toCbor()},
                                {QStringLiteral("composition"), AnnotationComposition().toCbor()}});
        order.append(QStringLiteral("text"));
        // The field named after "=", else the first of the map holding a value of that kind; empty without one.
        const auto fieldIn = [&field](const QCborMap& map) {
            if (field.startsWith(QLatin1Char('=')))
                return field.mid(1);
            for (auto it = map.cbegin(); it != map.cend(); ++it) {
                const QCborValue& held = it.value();
                // The "type" entry is passed over, although it is text: changing it would alter
                // which annotation the record describes and not just one of its fields.
                const bool isText = held.isString() && it.key().toString() != QLatin1String("type");
                const bool kind = field == QLatin1String("number") ? held.isInteger() || held.isDouble()
                                  : field == QLatin1String("text") ? isText
                                  : field == QLatin1String("bool") ? held.isBool()
                                  : field == QLatin1String("array") ? held.isArray()
                                                                    : held.isMap();
                if (kind)
                    return it.key().toString();
            }
            // An empty name means that this map has no value of the wanted kind; the search below
            // goes on to the next record.
            return QString();
        };
        const auto annotationOf = [](const QCborValue& record) {
            return record.toMap().value(QStringLiteral("annotation")).toMap();
        };
        // For the "annotation" part, target moves to the first record with a suitable field. For
        // the other parts the loop stops at once and record 0 is used; so too for a field given
        // with "=", since fieldIn returns that name without looking at the map.
        qsizetype target = 0;
        while (part == QLatin1String("annotation") && target < records.size()
               && fieldIn(annotationOf(records.at(target))).isEmpty())
            ++target;
        // If no record fits, the index equals the size, and the test stops here before it is used
        // to read a record.
        QVERIFY2(target < records.size(), "no annotation holds a field of that kind");
        // The map is taken by value and a changed copy is returned. insert() replaces the value of
        // a key that exists and adds the key if it does not.
        const auto retyped = [&](QCborMap map) {
            map.insert(fieldIn(map), value);
            return map;
        };
        QCborMap record = records.at(target).toMap();
        if (part == QLatin1String("annotation"))
            record.insert(QStringLiteral("annotation"), retyped(annotationOf(record)));
        else if (part == QLatin1String("composition"))
            record.insert(QStringLiteral("composition"), retyped(record.value(QStringLiteral("composition")).toMap()));
        else if (part == QLatin1String("record"))
            record = retyped(record);
        // "records" swaps the whole record for the value. For "order" and "bundle" the record is
        // put back unchanged.
        records[target] = part == QLatin1String("records") ? value : QCborValue(record);
        if (part == QLatin1String("order"))
            order[0] = value;
        // Both lists go back before the bundle itself is retyped. The other way round, inserting
        // the order would overwrite the damaged "annotationOrder" with the good list.
        bundle.insert(QStringLiteral("annotations"), records);
        bundle.insert(QStringLiteral("annotationOrder"), order);
        if (part == QLatin1String("bundle"))
            bundle = retyped(bundle);
        section->second = cbor(bundle);
        const QString path = m_dir.filePath(QStringLiteral("retyped.kescapture"));
        QVERIFY(writeArchive(path, entries));

        Document document(new CaptureModel);
        QVERIFY(load(document, path).loaded);
        QVERIFY(document.isReadProtected());
        QCOMPARE(document.loadDamage(), QStringList{kAnnotationFieldDamage});
        QSignalSpy protectedSpy(&document, &Document::damagedFileProtected);
        document.saveAsync();
        QCOMPARE(protectedSpy.size(), 1);
        QVERIFY(!document.isWritingFile());

        // The section is read from disk again and compared record by record in encoded form, so a
        // value written back as another type would show as well as a changed one.
        ZipArchive reader;
        QVERIFY(reader.openForReading(path));
        const QCborMap reread = QCborValue::fromCbor(reader.readEntry(QStringLiteral("annotations.cbor"))).toMap();
        const QCborArray rereadRecords = reread.value(QStringLiteral("annotations")).toArray();
        QCOMPARE(rereadRecords.size(), records.size());
        for (qsizetype index = 0; index < records.size(); ++index)
            QCOMPARE(rereadRecords.at(index).toCbor(), records.at(index).toCbor());
    }

    // The user's confirmation lifts the protection, and the file is replaced.
    void confirmedSaveReplacesTheDamagedFile()
    {
        Entries entries = savedEntries(m_dir.path());
        // Taken by reference, since the cut has to reach the list that is written to the archive.
        for (auto& entry : entries) {
            if (entry.first == QLatin1String("annotations.cbor"))
                entry.second.truncate(entry.second.size() / 2);
        }
        const QString path = m_dir.filePath(QStringLiteral("confirmed.kescapture"));
        QVERIFY(writeArchive(path, entries));
        const QByteArray before = fileBytes(path);
        Document document(new CaptureModel);
        QVERIFY(load(document, path).loaded);
        QVERIFY(document.isReadProtected());
        // Has to come before the save, which would otherwise be refused as in damagedSection.
        document.confirmOverwriteDamagedFile();
        QSignalSpy savedSpy(&document, &Document::documentSaved);
        document.saveAsync();
        QVERIFY(savedSpy.wait(5000));
        QVERIFY(fileBytes(path) != before);
        Document reopened(new CaptureModel);
        QVERIFY(load(reopened, path).loaded);
        // The new file holds what could be loaded and nothing damaged, so it opens without
        // protection.
        QVERIFY(!reopened.isReadProtected());
    }

    // Every frame is drawn at the size its record names, however small its file: each frame must be an
    // image the editor opens, and all of them within what a document holds, or the open fails naming
    // the limit. A size measured from the file is held to the same.
    void capturePastTheLimitsIsRefused_data()
    {
        QTest::addColumn<QList<QSize>>("recorded");
        QTest::addColumn<QSize>("stored");
        QTest::addColumn<QString>("error");
        const QString side = QStringLiteral("; the editor opens images of at most 16384 pixels on a side");
        // 8192 x 8192 is 67,108,864 pixels, the largest frame among these rows that must open. An
        // empty error text stands for success.
        QTest::newRow("at the limit") << QList<QSize>{QSize(8192, 8192)} << QSize(1024, 1024) << QString();
        // Each side is below 16384, but 16000 x 16000 is 256,000,000 pixels, so the pixel limit is
        // the one that refuses it.
        QTest::newRow("one frame past the pixels")
            << QList<QSize>{QSize(16000, 16000)} << QSize(2000, 2000)
            << QStringLiteral("The image is 16000x16000 pixels; the editor opens images of at most 67 million pixels");
        // Only 2,000,000 pixels, far below the pixel limit; the side of 20000 alone is too long.
        QTest::newRow("one frame past the side") << QList<QSize>{QSize(20000, 100)} << QSize(2500, 13)
                                                 << QStringLiteral("The image is 20000x100 pixels") + side;
        // One frame has 64,000,000 pixels and passes by itself. Four make 256,000,000, which is
        // past the 201 million of a document.
        QTest::newRow("frames together past the document")
            << QList<QSize>(4, QSize(8000, 8000)) << QSize(1000, 1000)
            << QStringLiteral("The capture holds 256 million pixels; a document holds at most 201 million pixels");
        // An invalid size of -1 x -1 stands for none recorded, so the 17000 x 8 of the stored
        // image has to be found and checked.
        QTest::newRow("size measured from the file") << QList<QSize>{QSize(-1, -1)} << QSize(17000, 8)
                                                     << QStringLiteral("The image is 17000x8 pixels") + side;
    }

    void capturePastTheLimitsIsRefused()
    {
        QFETCH(QList<QSize>, recorded);
        QFETCH(QSize, stored);
        QFETCH(QString, error);
        Entries entries = savedEntries(m_dir.path());
        QVERIFY(!entries.isEmpty());
        // One small image serves as the file of each frame, so the recorded sizes and not the
        // weight of the files decide the outcome, save in the row with no recorded size.
        replaceFrames(entries, recorded, encodedPng(stored));
        const QString path = m_dir.filePath(QStringLiteral("large.kescapture"));
        QVERIFY(writeArchive(path, entries));

        Document document(new CaptureModel);
        const LoadResult result = load(document, path);
        QCOMPARE(result.loaded, error.isEmpty());
        QCOMPARE(result.errors, error.isEmpty() ? QStringList() : QStringList{error});
        if (error.isEmpty())
            QCOMPARE(document.captureModel()->frameCount(), recorded.size());
    }

    // Images are held decoded: those past what the document holds with its frames are left out, and
    // the document opens read-protected, so that no save drops them.
    void assetsPastTheDocumentAreLeftOut()
    {
        Entries entries = savedEntries(m_dir.path());
        QVERIFY(!entries.isEmpty());
        const QSize size(8192, 8192);
        // One image of 8192 x 8192 is 67,108,864 pixels; four are 268,435,456, past the limit of
        // 201 million even before the frames are counted.
        addAssets(entries, 4, imageHeader("png", size), size);
        const QString path = m_dir.filePath(QStringLiteral("assets.kescapture"));
        QVERIFY(writeArchive(path, entries));

        Document document(new CaptureModel);
        QVERIFY(load(document, path).loaded);
        QVERIFY(document.isReadProtected());
        QCOMPARE(document.loadDamage(),
                 QStringList{QStringLiteral("Some images in this file were not loaded: a document holds at most 201 million pixels")});
    }

    // Directory records that share stored data let a small file expand many times over, each record
    // within every limit: such an archive is refused.
    void entriesSharingStoredDataAreRefused()
    {
        Entries entries = savedEntries(m_dir.path());
        QVERIFY(!entries.isEmpty());
        // Both frames get the same size and the same bytes. Once their records share data, each
        // one still describes that data correctly, so the sharing itself is the reason left for
        // refusing.
        replaceFrames(entries, {QSize(64, 48), QSize(64, 48)}, encodedPng(QSize(64, 48)));
        const QString path = m_dir.filePath(QStringLiteral("shared.kescapture"));
        QVERIFY(writeArchive(path, entries));
        QVERIFY(shareStoredData(path, {QStringLiteral("frames/1.png")}, QStringLiteral("frames/0.png")));

        verifyArchiveRefused(path);
    }

    // One unreadable central-directory record fails the open; before, every later lookup failed and
    // the load reported an empty document as success.
    void damagedDirectoryFailsTheOpen()
    {
        const QString path = m_dir.filePath(QStringLiteral("directory.kescapture"));
        QVERIFY(writeArchive(path, savedEntries(m_dir.path())));
        QByteArray bytes = fileBytes(path);
        // These four bytes open each record of a zip file's central directory. The second search
        // starts 4 bytes on, past the signature just found; if there were no second record it
        // would give -1 and fail the check below.
        const qsizetype first = bytes.indexOf("PK\x01\x02");
        const qsizetype second = bytes.indexOf("PK\x01\x02", first + 4);
        QVERIFY(second > first);
        // Breaks the signature of the second record while the first stays readable, so a reader
        // that stopped quietly at the bad record would still have found one entry.
        bytes[second + 2] = 'X';
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();

        verifyArchiveRefused(path);
    }

    // Readers disagree on which of two same-named entries counts: the archive reader refuses such an
    // archive unless told to take the first, and a document opens with the first, read-protected.
    void duplicateEntryNamesOpenReadProtected()
    {
        const QString path = m_dir.filePath(QStringLiteral("duplicates.kescapture"));
        const QCborMap line{{QStringLiteral("type"), QStringLiteral("line")}};
        // The two bundles differ in their count, 1 and 2, so the single row checked at the end
        // tells that the first was loaded.
        QVERIFY(writeArchive(path, {{QStringLiteral("manifest.cbor"), cbor(manifest())},
                                    {QStringLiteral("annotations.cbor"), annotationBundle(1, line)},
                                    {QStringLiteral("annotations.cbor"), annotationBundle(2, line)}}));
        ZipArchive archive;
        QVERIFY(!archive.openForReading(path));
        QCOMPARE(archive.failure(), QStringLiteral("two entries share the name \"annotations.cbor\""));
        Document document(new CaptureModel);
        const LoadResult result = load(document, path);
        QVERIFY(result.loaded);
        QCOMPARE(document.compositionModel()->rowCount(), 1);
        QCOMPARE(document.loadDamage(),
                 QStringList{QStringLiteral("Two entries share the name \"annotations.cbor\"; the first was loaded")});
    }

    // Frames of no recorded size are measured from the heads of their files in the archive: 400 of them,
    // past what a document holds, are refused before any is extracted. Extracting them first stood the
    // GUI thread still for seconds before the refusal.
    void manyUnsizedFramesAreRefusedEarly()
    {
        // 400 frames of 1024 x 512 are 209,715,200 pixels, the 210 million of the expected
        // message. Half as many would fit into a document.
        constexpr int kFrames = 400;
        const QSize size(1024, 512);
        Entries entries = savedEntries(m_dir.path());
        QVERIFY(!entries.isEmpty());
        // Stored without compression in the image, deflated in the archive: small to write, large to extract.
        QImage frame(size, QImage::Format_RGB32);
        frame.fill(Qt::darkCyan);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        writer.setCompression(0);
        QVERIFY(writer.write(frame));
        // The frame has 524,288 pixels, and a file of more than a byte for each shows that the
        // image was not compressed. A plain colour would otherwise shrink to almost nothing and be
        // quick to extract.
        QVERIFY(png.size() > qint64(size.width()) * size.height());
        replaceFrames(entries, QList<QSize>(kFrames, size), png);
        const auto metadata = std::find_if(entries.begin(), entries.end(),
                                           [](const auto& entry) { return entry.first == QLatin1String("frames/metadata.cbor"); });
        QVERIFY(metadata != entries.end());
        QCborMap map = QCborValue::fromCbor(metadata->second).toMap();
        QCborArray records = map.value(QStringLiteral("frameData")).toArray();
        // at() and toMap() give copies, so the record without its sizes has to be assigned back to
        // its place, and the list put back into the map after the loop.
        for (qsizetype index = 0; index < records.size(); ++index) {
            QCborMap record = records.at(index).toMap();
            record.remove(QStringLiteral("width"));
            record.remove(QStringLiteral("height"));
            records[index] = record;
        }
        map.insert(QStringLiteral("frameData"), records);
        metadata->second = cbor(map);
        const QString path = m_dir.filePath(QStringLiteral("unsized frames.kescapture"));
        QVERIFY(writeArchive(path, entries));

        Document document(new CaptureModel);
        QElapsedTimer timer;
        // Started after the archive has been written, so the time covers the load alone.
        timer.start();
        const LoadResult result = load(document, path);
        const qint64 elapsed = timer.elapsed();
        QVERIFY(!result.loaded);
        QCOMPARE(result.errors, QStringList{QStringLiteral("The capture holds 210 million pixels; a document holds at most "
                                                           "201 million pixels")});
        // An empty frame folder shows that the refusal came before the first frame was extracted.
        QVERIFY(QDir(document.captureModel()->ensureTempFramesDir()).isEmpty());
        QVERIFY2(elapsed < 500, qPrintable(QStringLiteral("%1 ms").arg(elapsed)));
    }

    // Each way an archive cannot be read is named in what the user is told; archives that earlier
    // versions opened still open.
    void refusalNamesItsCause_data()
    {
        // kind selects what craftArchive writes. cause is the text after the common beginning of
        // the message, and an empty cause means that the archive has to open.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("cause");
        QTest::newRow("plain text") << "text" << "it is not a zip archive";
        QTest::newRow("empty file") << "empty" << "the file is empty";
        QTest::newRow("missing file") << "missing" << "the file does not exist";
        QTest::newRow("a folder") << "folder" << "it is not a file";
        QTest::newRow("cut short in its entries") << "half" << "the archive is cut short";
        QTest::newRow("cut short in its end record") << "end cut" << "the archive is cut short";
        QTest::newRow("directory past its end record") << "offset past" << "parts of the archive are missing";
        QTest::newRow("one part of a split archive") << "split" << "it is one part of an archive split over several files";
        QTest::newRow("damaged directory record") << "directory record" << "its list of entries is damaged";
        QTest::newRow("directory counting more entries") << "count" << "its list of entries is damaged";
        QTest::newRow("entries sharing stored data") << "shared" << "its entries share their stored data";
        QTest::newRow("more than 100,000 entries") << "too many" << "it holds more than 100,000 entries";
        QTest::newRow("encrypted manifest") << "encrypted" << "the entry \"manifest.cbor\" is encrypted";
        QTest::newRow("manifest of an unsupported compression")
            << "method" << "the entry \"manifest.cbor\" uses an unsupported compression (method 14)";
        // 65,535 is 0xffff, the largest number the 16-bit count of the end record can hold. Zip64
        // uses the same value to say that the real count is elsewhere, so the reader must not take
        // it as proof that zip64 records exist.
        QTest::newRow("65,535 entries, counted as 0xffff") << "65535" << "";
        QTest::newRow("65,536 entries with zip64 records") << "65536 zip64" << "";
        QTest::newRow("65,536 entries without zip64 records") << "65536" << "";
    }

    void refusalNamesItsCause()
    {
        QFETCH(QString, kind);
        QFETCH(QString, cause);
        // The kind is part of the file name, so the rows do not meet each other's files, and the
        // "missing" row finds nothing under its name.
        const QString path = m_dir.filePath(QStringLiteral("crafted %1.kescapture").arg(kind));
        QVERIFY(craftArchive(kind, path));
        Document document(new CaptureModel);
        const LoadResult result = load(document, path);
        if (cause.isEmpty()) {
            QVERIFY2(result.loaded, qPrintable(result.errors.join(QLatin1Char('\n'))));
            QVERIFY(!document.isReadProtected());
            return;
        }
        QVERIFY(!result.loaded);
        // The whole list is compared, so a second message beside the right one would fail the row.
        QCOMPARE(result.errors, QStringList{QStringLiteral("This file cannot be opened: ") + cause});
    }

    // Lookups go through an index of the directory, not a scan per entry.
    void manyEntriesOpenQuickly()
    {
        Entries entries{{QStringLiteral("manifest.cbor"), cbor(manifest())}};
        for (int index = 0; index < 5000; ++index)
            entries.append({QStringLiteral("assets/extra-%1.png").arg(index), QByteArray("x")});
        entries.append({QStringLiteral("annotations.cbor"), cbor({})});
        const QString path = m_dir.filePath(QStringLiteral("many.kescapture"));
        QVERIFY(writeArchive(path, entries));

        // Taken after the archive is written: the measured part is opening it, the direct reads
        // and the load of the document.
        const double before = threadCpuMilliseconds();
        ZipArchive archive;
        QVERIFY(archive.openForReading(path));
        // 5000 extra entries plus the manifest and the annotations.
        QCOMPARE(archive.entryNames().size(), 5002);
        // Steps of 7 give 715 lookups, from index 0 to 4998, spread over the whole directory.
        for (int index = 0; index < 5000; index += 7)
            QCOMPARE(archive.readEntry(QStringLiteral("assets/extra-%1.png").arg(index)), QByteArray("x"));
        Document document(new CaptureModel);
        QVERIFY(load(document, path).loaded);
        const double used = threadCpuMilliseconds() - before;
        QVERIFY2(used < 500, qPrintable(QStringLiteral("%1 ms").arg(used)));
    }

    // A capture without frames is saved so that its own loader opens it, and files written before
    // with an empty frame record open too.
    void emptyCaptureRoundTrips_data()
    {
        QTest::addColumn<bool>("legacyEmptyRecord");
        QTest::newRow("saved now") << false;
        QTest::newRow("empty record of an earlier save") << true;
    }

    void emptyCaptureRoundTrips()
    {
        QFETCH(bool, legacyEmptyRecord);
        const QString path = m_dir.filePath(QStringLiteral("empty.kescapture"));
        Document empty(new CaptureModel);
        // The one annotation gives the loaded document something to show: the row count of 1 at
        // the end proves that a capture without frames keeps its annotations.
        empty.addAnnotation(QStringLiteral("rectangle"), {});
        DocumentSerializer serializer;
        QVERIFY(serializer.saveDocument(serializer.createSaveSnapshot(&empty, QImage()), path));
        if (legacyEmptyRecord) {
            ZipArchive reader;
            QVERIFY(reader.openForReading(path));
            // A save made now leaves the metadata entry out altogether, so the empty record has to
            // be put in by hand.
            QVERIFY(!reader.hasEntry(QStringLiteral("frames/metadata.cbor")));
            Entries entries;
            for (const QString& name : reader.entryNames())
                entries.append({name, reader.readEntry(name)});
            // The same path is written again below, so the reader lets go of the file first.
            reader.close();
            // An empty map, placed right behind the first entry. It describes no frames, so it
            // must not be reported as a damaged capture.
            entries.insert(1, {QStringLiteral("frames/metadata.cbor"), cbor({})});
            QVERIFY(writeArchive(path, entries));
        }
        Document loaded(new CaptureModel);
        const LoadResult result = load(loaded, path);
        QVERIFY(result.loaded);
        QVERIFY(result.errors.isEmpty());
        QVERIFY(!loaded.isReadProtected());
        QCOMPARE(loaded.captureModel()->frameCount(), 0);
        QCOMPARE(loaded.compositionModel()->rowCount(), 1);
    }

    // Stored entries carry only the UTF-8 name flag; deflated ones may add the level's bits.
    void storedEntriesCarryOnlyTheNameFlag()
    {
        const QString path = m_dir.filePath(QStringLiteral("flags.kescapture"));
        // The third argument names the entry to be stored without compression.
        QVERIFY(writeArchive(path, {{QStringLiteral("stored.bin"), QByteArray("stored")}}, QStringLiteral("stored.bin")));
        const QByteArray bytes = fileBytes(path);
        QVERIFY(bytes.startsWith("PK\x03\x04"));
        // The flags are two bytes, low byte first, at offset 6 of the local header. Bit 11, the
        // mark for UTF-8 names, gives 0x00 and 0x08, read together as 0x0800.
        QCOMPARE(quint8(bytes[6]) | (quint8(bytes[7]) << 8), 0x0800);
        const qsizetype central = bytes.indexOf("PK\x01\x02");
        // The central record keeps its own copy of the flags, two bytes further in at offset 8,
        // and the two copies have to agree.
        QCOMPARE(quint8(bytes[central + 8]) | (quint8(bytes[central + 9]) << 8), 0x0800);
    }

    // A record listed twice in the order takes one row.
    void duplicateOrderIdsTakeOneRow()
    {
        QCborMap record;
        record.insert(QStringLiteral("id"), QStringLiteral("a"));
        record.insert(QStringLiteral("annotation"), QCborMap{{QStringLiteral("type"), QStringLiteral("rectangle")}});
        QCborMap bundle;
        bundle.insert(QStringLiteral("annotations"), QCborArray{record});
        // One record is named three times. Taking a row for each mention would give three rows for
        // a single annotation.
        bundle.insert(QStringLiteral("annotationOrder"),
                      QCborArray{QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("a")});
        bundle.insert(QStringLiteral("version"), 1);
        const QString path = m_dir.filePath(QStringLiteral("order.kescapture"));
        QVERIFY(writeArchive(path, {{QStringLiteral("manifest.cbor"), cbor(manifest())},
                                    {QStringLiteral("annotations.cbor"), cbor(bundle)}}));
        Document document(new CaptureModel);
        QVERIFY(load(document, path).loaded);
        QCOMPARE(document.compositionModel()->rowCount(), 1);
    }

    // A save through a symbolic link replaces the file it points at; the link stays a link.
    void saveThroughASymbolicLink()
    {
        const QString real = m_dir.filePath(QStringLiteral("real.kescapture"));
        const QString link = m_dir.filePath(QStringLiteral("link.kescapture"));
        Document document(new CaptureModel);
        DocumentSerializer serializer;
        QVERIFY(serializer.saveDocument(serializer.createSaveSnapshot(&document, QImage()), real));
        QVERIFY(QFile::link(real, link));
        // Added between the two saves, so that the file tells them apart: the first save holds no
        // annotation, the second holds one.
        document.addAnnotation(QStringLiteral("rectangle"), {});
        QVERIFY(serializer.saveDocument(serializer.createSaveSnapshot(&document, QImage()), link));
        QVERIFY(QFileInfo(link).isSymLink());
        Document reopened(new CaptureModel);
        // Reads the real file and not the link, which shows that the save reached the file behind
        // it.
        QVERIFY(load(reopened, real).loaded);
        QCOMPARE(reopened.compositionModel()->rowCount(), 1);
    }

    // The replaced file keeps its own mode bits, also for a user (root) who could write it anyway.
    void replacedFileKeepsItsMode_data()
    {
        QTest::addColumn<int>("mode");
        // The modes are octal, as for chmod.
        QTest::newRow("read-only") << 0444;
        QTest::newRow("private") << 0600;
        QTest::newRow("group writable") << 0664;
    }

    void replacedFileKeepsItsMode()
    {
        QFETCH(int, mode);
        const QString path = m_dir.filePath(QStringLiteral("mode.kescapture"));
        // m_dir outlives the row, and the file of the row before may still be there with its mode.
        // Removing it lets each row start with a new file.
        QFile::remove(path);
        Document document(new CaptureModel);
        DocumentSerializer serializer;
        QVERIFY(serializer.saveDocument(serializer.createSaveSnapshot(&document, QImage()), path));
        const QByteArray encoded = QFile::encodeName(path);
        QCOMPARE(::chmod(encoded.constData(), mode_t(mode)), 0);
        // A user other than root has no write access to the 0444 file, so that row is skipped. The
        // owner may write in the other two modes, so those rows run for everyone.
        if (::access(encoded.constData(), W_OK) != 0 && ::geteuid() != 0)
            QSKIP("only a user who may replace a read-only file can save over it");
        QVERIFY(serializer.saveDocument(serializer.createSaveSnapshot(&document, QImage()), path));
        struct stat info {};
        QCOMPARE(::stat(encoded.constData(), &info), 0);
        // st_mode also holds the type of the file; the mask 07777 leaves the permission, set-id
        // and sticky bits.
        QCOMPARE(int(info.st_mode & 07777), mode);
    }

    // Temporaries of killed saves go with the next save into their folder, however recent; one a save
    // still holds stays, and other files are never touched.
    void staleTemporariesAreRemoved()
    {
        const QString folder = m_dir.filePath(QStringLiteral("stale"));
        QVERIFY(QDir().mkpath(folder));
        // A QVERIFY that fails in here returns from the lambda only; the test is marked as failed
        // but goes on with its next line.
        const auto touch = [&](const QString& name, int ageHours) {
            QFile file(folder + QLatin1Char('/') + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("partial");
            // Written out before the time is set, because a write that waited until the file is
            // closed would move the modification time back to now.
            file.flush();
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600 * ageHours),
                                     QFileDevice::FileModificationTime));
        };
        touch(QStringLiteral("old.kescapture.tmp.Ab12Cd"), 30);
        touch(QStringLiteral("recent.kescapture.tmp.Ef34Gh"), 0);
        touch(QStringLiteral("running.kescapture.tmp.Mn78Op"), 0);
        // Has the same kind of ending as the temporaries, but its name is not that of a capture,
        // so it has to stay despite its age.
        touch(QStringLiteral("notes.txt.tmp.Ij56Kl"), 30);
        touch(QStringLiteral("keep.kescapture"), 30);
        QFile running(folder + QStringLiteral("/running.kescapture.tmp.Mn78Op"));
        QVERIFY(running.open(QIODevice::ReadOnly));
        // The lock belongs to this one opening of the file, so the serializer meets it as held
        // although it runs in the same process. It lasts until running goes out of scope. LOCK_NB
        // makes a lock that cannot be had fail at once and not block the test.
        QCOMPARE(::flock(running.handle(), LOCK_EX | LOCK_NB), 0);
        Document document(new CaptureModel);
        DocumentSerializer serializer;
        QVERIFY(serializer.saveDocument(serializer.createSaveSnapshot(&document, QImage()),
                                        folder + QStringLiteral("/new.kescapture")));
        // File listings come without a promised order here, so the names are sorted before the
        // comparison.
        QStringList left = QDir(folder).entryList(QDir::Files);
        left.sort();
        QCOMPARE(left, QStringList({"keep.kescapture", "new.kescapture", "notes.txt.tmp.Ij56Kl",
                                    "running.kescapture.tmp.Mn78Op"}));
    }

    // Frame folders of processes that are gone are swept; this process's own and foreign folders stay.
    void abandonedFrameFoldersAreSwept()
    {
        const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        // A folder name is made of the application's name, "-frames-", the id of the process and a
        // suffix. The process id is what tells a folder in use from an abandoned one.
        const QString prefix = QCoreApplication::applicationName() + QStringLiteral("-frames-");
        // 999999999 lies above the largest process id that Linux gives out, so no running process
        // can own this folder.
        const QString dead = cache + QLatin1Char('/') + prefix + QStringLiteral("999999999-abcdef");
        const QString own = cache + QLatin1Char('/') + prefix
            + QString::number(QCoreApplication::applicationPid()) + QStringLiteral("-ghijkl");
        // Carries the same dead process id, so the different beginning of its name is all that
        // keeps it from being swept.
        const QString foreign = cache + QStringLiteral("/other-frames-999999999-mnopqr");
        for (const QString& folder : {dead, own, foreign}) {
            QVERIFY(QDir().mkpath(folder));
            // With a file inside, the folder cannot be removed as an empty one; the sweep has to
            // take its content too.
            QFile file(folder + QStringLiteral("/0.png"));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        ScratchSpace::removeAbandoned();
        QVERIFY(!QFileInfo::exists(dead));
        QVERIFY(QFileInfo::exists(own));
        QVERIFY(QFileInfo::exists(foreign));
        // The cache folder is not part of m_dir, so what the sweep rightly left is taken away
        // here.
        QDir(own).removeRecursively();
        QDir(foreign).removeRecursively();
    }

    // Closing a document with many annotations deletes them once each, in linear time: ten times the
    // annotations take about ten times as long (a quadratic close would take a hundred).
    void manyAnnotationsCloseQuickly()
    {
        const double few = closingMilliseconds(5000);
        const double many = closingMilliseconds(50000);
        // -1 means that the annotations could not be loaded; without this check it would enter the
        // comparison as a very short time.
        QVERIFY(few >= 0 && many >= 0);
        // The factor 40 lies between the 10 of a linear close and the 100 of a quadratic one. The
        // floor of 1 ms keeps a tiny first figure from making the bound too tight: 0.2 ms allows
        // 40 ms, not 8.
        QVERIFY2(many < 40 * std::max(few, 1.0),
                 qPrintable(QStringLiteral("5,000 in %1 ms, 50,000 in %2 ms").arg(few).arg(many)));
    }

    // Frame files are extracted only when the disk has room for them: a full disk fails the open
    // with a clear error instead of filling up.
    void openFailsWithoutRoomForTheFrames()
    {
        if (::geteuid() != 0)
            QSKIP("mounting a small tmpfs as the cache folder needs root");
        const QString cache = m_dir.filePath(QStringLiteral("smallcache"));
        QVERIFY(QDir().mkpath(cache));
        // Any result other than 0 counts as not mounted, including the negative values QProcess
        // gives when the command cannot be started or crashes.
        if (QProcess::execute(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=1m", "tmpfs", cache}) != 0)
            QSKIP("tmpfs could not be mounted");
        const QByteArray previous = qgetenv("XDG_CACHE_HOME");
        // Runs on each way out of the test, also when a QVERIFY returns early. The document below
        // is made later and so destroyed earlier, before the folder is unmounted.
        const auto restore = qScopeGuard([&] {
            qputenv("XDG_CACHE_HOME", previous);
            QProcess::execute(QStringLiteral("umount"), {cache});
        });
        // Set before the document is made, so that the frame folder is looked for on the small
        // file system.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache));

        // The colours change from pixel to pixel in a way PNG compresses badly, so the frame file
        // keeps a real size.
        QImage frame(256, 256, QImage::Format_ARGB32);
        for (int y = 0; y < frame.height(); ++y) {
            for (int x = 0; x < frame.width(); ++x)
                frame.setPixel(x, y, qRgba((x * 7919 + y * 104729) % 251, (x * y) % 253, (x ^ y) % 255, 255));
        }
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        frame.save(&buffer, "PNG");
        const QString path = m_dir.filePath(QStringLiteral("roomy.kescapture"));
        QVERIFY(writeArchive(path, {{QStringLiteral("manifest.cbor"), cbor(manifest())},
                                    {QStringLiteral("frames/0.png"), png},
                                    {QStringLiteral("frames/metadata.cbor"),
                                     cbor(captureMetadataMap({QSize(256, 256)}, QRect(0, 0, 256, 256), 1.0))}}));
        Document document(new CaptureModel);
        const LoadResult result = load(document, path);
        QVERIFY(!result.loaded);
        QCOMPARE(result.errors, QStringList{QStringLiteral("Not enough disk space to open this capture")});
    }

private:
    // The reader refuses the archive, and the load fails saying why.
    void verifyArchiveRefused(const QString& path)
    {
        ZipArchive archive;
        QVERIFY(!archive.openForReading(path));
        // An empty reason would let the comparison below pass on the common beginning of the
        // message alone.
        QVERIFY(!archive.failure().isEmpty());
        Document document(new CaptureModel);
        const LoadResult result = load(document, path);
        QVERIFY(!result.loaded);
        // The expected text is built from the reader's own reason, which ties the message for the
        // user to it without fixing its wording here. A check that fails returns only from this
        // helper, so the tests call it as their last step.
        QCOMPARE(result.errors, QStringList{QStringLiteral("This file cannot be opened: ") + archive.failure()});
    }

    // Writes the archive a case of refusalNamesItsCause reads.
    bool craftArchive(const QString& kind, const QString& path)
    {
        // Nothing is written, as the absence of the file is the case itself.
        if (kind == QLatin1String("missing"))
            return true;
        if (kind == QLatin1String("folder"))
            return QDir().mkpath(path);
        if (kind == QLatin1String("text") || kind == QLatin1String("empty"))
            return writeBytes(path, kind == QLatin1String("text") ? QByteArray("plain text, no archive") : QByteArray());
        // Two entries are added in any case, so 65533 makes 65,535, 65534 makes 65,536, and 100000
        // makes 100,002, just past the limit. A kind that is not listed gets 0 extra entries.
        const QMap<QString, int> extraEntries{{QStringLiteral("shared"), 2},
                                              {QStringLiteral("too many"), 100000},
                                              {QStringLiteral("65535"), 65533},
                                              {QStringLiteral("65536 zip64"), 65534},
                                              {QStringLiteral("65536"), 65534}};
        Entries entries{{QStringLiteral("manifest.cbor"), cbor(manifest())},
                        {QStringLiteral("annotations.cbor"), cbor({})}};
        for (int index = 0; index < extraEntries.value(kind); ++index)
            entries.append({QStringLiteral("extra/%1").arg(index), QByteArray("x")});
        if (!writeArchive(path, entries))
            return false;
        if (kind == QLatin1String("shared"))
            return shareStoredData(path, {QStringLiteral("extra/1")}, QStringLiteral("extra/0"));
        QByteArray bytes = fileBytes(path);
        // The end record of a zip file without a comment is its last 22 bytes. From its start, the
        // number of this part is at 4, the two entry counts at 8 and 10, and the offset of the
        // directory at 16.
        const qsizetype end = bytes.size() - 22;
        // The manifest is written first, so the first directory record is its own. In it the flags
        // are at offset 8 and the compression method at 10.
        const qsizetype manifestRecord = bytes.indexOf("PK\x01\x02");
        // Each branch changes one thing. "end cut" leaves 12 of the end record's 22 bytes. "offset
        // past" moves the directory's recorded start 1000 bytes on. "directory record" breaks the
        // signature of the second record. "count" writes 3 into both 16-bit counts at once, though
        // the archive has two entries. "encrypted" sets bit 0 of the flags. The two large archives
        // lose their zip64 records; "65536 zip64" has no branch and is kept as written.
        if (kind == QLatin1String("half"))
            bytes.truncate(bytes.size() / 2);
        else if (kind == QLatin1String("end cut"))
            bytes.chop(10);
        else if (kind == QLatin1String("offset past"))
            qToLittleEndian(qFromLittleEndian<quint32>(bytes.constData() + end + 16) + 1000, bytes.data() + end + 16);
        else if (kind == QLatin1String("split"))
            qToLittleEndian(quint16(1), bytes.data() + end + 4);
        else if (kind == QLatin1String("directory record"))
            bytes[bytes.indexOf("PK\x01\x02", manifestRecord + 4) + 3] = 'X';
        else if (kind == QLatin1String("count"))
            qToLittleEndian(quint32(0x00030003), bytes.data() + end + 8);
        else if (kind == QLatin1String("encrypted"))
            bytes[manifestRecord + 8] = char(bytes[manifestRecord + 8] | 0x01);
        else if (kind == QLatin1String("method"))
            qToLittleEndian(quint16(14), bytes.data() + manifestRecord + 10);
        else if (kind == QLatin1String("65535") || kind == QLatin1String("65536"))
            bytes = withoutZip64Records(bytes);
        return writeBytes(path, bytes);
    }

    // The archive without its zip64 end record and locator, as minizip's writer leaves them out: its
    // end record counts 0xffff entries.
    static QByteArray withoutZip64Records(QByteArray bytes)
    {
        // The file ends with the zip64 end record, its locator and the end record, in that order.
        // In a file of 1000 bytes the locator starts at 958; the removal starts at 902 and takes
        // 76 bytes, which leaves the 22 of the end record.
        constexpr qsizetype kEnd = 22;
        constexpr qsizetype kLocator = 20;
        constexpr qsizetype kZip64End = 56;
        // Looks for the locator's signature first, so an archive written without zip64 records
        // comes back unchanged.
        if (bytes.mid(bytes.size() - kEnd - kLocator, 4) == QByteArray("PK\x06\x07"))
            bytes.remove(bytes.size() - kEnd - kLocator - kZip64End, kLocator + kZip64End);
        return bytes;
    }

    static bool writeBytes(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        // Comparing the count catches a write that fell short. For the empty file both sides are
        // 0, so it succeeds as well.
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
    }

    // Loads a document of count annotations and returns the CPU time its closing takes, or -1.
    double closingMilliseconds(int count)
    {
        QCborArray records;
        QCborArray order;
        // Each annotation gets its index as its id, in the record and in the order, so the ids are
        // distinct and each one makes a row.
        for (int index = 0; index < count; ++index) {
            QCborMap record;
            record.insert(QStringLiteral("id"), QString::number(index));
            record.insert(QStringLiteral("annotation"), QCborMap{{QStringLiteral("type"), QStringLiteral("line")}});
            records.append(record);
            order.append(QString::number(index));
        }
        QCborMap bundle;
        bundle.insert(QStringLiteral("annotations"), records);
        bundle.insert(QStringLiteral("annotationOrder"), order);
        bundle.insert(QStringLiteral("version"), 1);
        // More than a file may open: the model takes them straight from the bundle.
        auto document = std::make_unique<Document>(new CaptureModel);
        // The row count is checked as well, because a load that dropped annotations would give a
        // close that looks faster than it is.
        if (!document->compositionModel()->fromCbor(bundle) || document->compositionModel()->rowCount() != count)
            return -1;
        // Building and loading are done by now, so the figure covers the destruction of the
        // document alone.
        const double before = threadCpuMilliseconds();
        document.reset();
        return threadCpuMilliseconds() - before;
    }

    // Shared by the tests and removed with the test object, so a file stays visible to later tests
    // unless it is overwritten or removed.
    QTemporaryDir m_dir;
};

QTEST_MAIN(TestDocumentDamage)
#include "tst_documentdamage.moc"
