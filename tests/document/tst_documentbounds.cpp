/*
 * Builds archives with extreme sizes or counts, loads each into a fresh Document and measures
 * processor time, elapsed time, peak memory and the folders left behind. makeFixture writes the
 * file before the clocks start, so its time is not charged to the load. Its memory is, since the
 * peak belongs to the whole process, and so the largest inputs are streamed out. The document
 * lives in an inner scope, because the final checks hold only after it is destroyed and its
 * background work has ended.
 */
#include "annotationfactory.h"
#include "assetmanager.h"
#include "capturemetadatamap.h"
#include "document.h"
#include "documentserializer.h"
#include "documenttestsupport.h"
#include "logger.h"
#include "processcputimer.h"
#include "privateuserfolders.h"
#include "ziparchive.h"

#include <QCborArray>
#include <QCborStreamWriter>
#include <QCborValue>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPixmap>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <sys/resource.h>
#include <zip.h>
#include <zlib.h>

#include <cmath>
#include <limits>

// Every case opens a hostile file; each must end, either way, within these bounds, and leave nothing
// on disk once its document is gone.
namespace {

using Entries = QList<QPair<QString, QByteArray>>;

// Processor time for the work, and wall-clock time that catches a wait that never ends.
constexpr qint64 kMaxCpuMilliseconds = 2000;
constexpr qint64 kMaxWallMilliseconds = 30000;
// In KiB, the unit of ru_maxrss on Linux. It is well below the 1 GiB that the frame bomb unpacks
// to, and below the 976 MiB that 16000 x 16000 pixels take at 4 bytes each, so holding either in
// memory would fail the row.
constexpr long kMaxResidentKb = 300 * 1024;

QByteArray cbor(const QCborMap& map)
{
    return QCborValue(map).toCbor();
}

// Both entries share version 1.1, and every fixture carries this same manifest, so differences
// between rows come from what a fixture adds to it.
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

// A small PNG whose header claims the given size, with a correct header CRC.
QByteArray pngClaiming(const QSize& size)
{
    // A PNG opens with 8 signature bytes, then the header chunk: length at 8, type at 12, width at
    // 16, height at 20 and the CRC at 29.
    QByteArray bytes = DocumentTestSupport::encodedPng(QSize(1, 1));
    const auto putBigEndian = [&bytes](int offset, quint32 value) {
        // Highest byte first: 16000 is 0x3E80 and becomes 00 00 3E 80.
        for (int i = 0; i < 4; ++i)
            bytes[offset + i] = char((value >> (24 - 8 * i)) & 0xff);
    };
    putBigEndian(16, quint32(size.width()));
    putBigEndian(20, quint32(size.height()));
    // The CRC covers the 4 type bytes and the 13 data bytes, 17 from offset 12. It has to come
    // after both sizes are written, or a decoder would reject the chunk for its checksum before
    // looking at the size.
    putBigEndian(29, quint32(crc32(0, reinterpret_cast<const Bytef*>(bytes.constData() + 12), 17)));
    return bytes;
}

// The size given here is only what the metadata records; fixtures pair it with a PNG of another
// size to make the two disagree.
QCborMap frameMetadata(const QSize& size)
{
    return captureMetadataMap({size}, QRect(0, 0, 64, 48), 1.0);
}

// An annotation bundle holding one pen stroke.
QCborMap strokeBundle(const QCborArray& strokeData)
{
    QCborMap annotation;
    annotation.insert(QStringLiteral("type"), QStringLiteral("pen"));
    annotation.insert(QStringLiteral("thinning"), 0.0);
    annotation.insert(QStringLiteral("strokeData"), strokeData);
    QCborMap record;
    record.insert(QStringLiteral("id"), QStringLiteral("stroke"));
    record.insert(QStringLiteral("annotation"), annotation);
    QCborMap bundle;
    // The order list has to name the same id as the record, so that the bundle is consistent apart
    // from its stroke.
    bundle.insert(QStringLiteral("annotations"), QCborArray{record});
    bundle.insert(QStringLiteral("annotationOrder"), QCborArray{QStringLiteral("stroke")});
    bundle.insert(QStringLiteral("version"), 1);
    return bundle;
}

// A zigzag whose amplitude shrinks along the stroke: every split of the simplification peels off
// one point, which drove the recursive form thousands of frames deep.
QCborArray zigzag(int points)
{
    // Writes three numbers for each point. With 5 points the second ones run 0, 4, 0, 2, 0: odd
    // points hold points - i and the rest lie on the base line.
    QCborArray data;
    for (int i = 0; i < points; ++i) {
        data.append(double(i));
        data.append(i % 2 == 1 ? double(points - i) : 0.0);
        data.append(0.5);
    }
    return data;
}

// The same bundle with a stroke of the given number of points, written as a stream: the test never
// holds the decoded form.
QByteArray hugeStrokeBundle(qint64 points)
{
    QByteArray bytes;
    QCborStreamWriter writer(&bytes);
    // Lengths are declared up front, so each startMap and startArray count must match what is
    // appended before its end call; a change to the entries needs a change to the count. Unlike
    // strokeBundle, this leaves out thinning.
    writer.startMap(3);
    writer.append(QLatin1StringView("annotations"));
    writer.startArray(1);
    writer.startMap(2);
    writer.append(QLatin1StringView("id"));
    writer.append(QLatin1StringView("stroke"));
    writer.append(QLatin1StringView("annotation"));
    writer.startMap(2);
    writer.append(QLatin1StringView("type"));
    writer.append(QLatin1StringView("pen"));
    writer.append(QLatin1StringView("strokeData"));
    writer.startArray(quint64(points * 3));
    // Values stay between 0 and 19, and CBOR stores integers below 24 in a single byte, so 10
    // million points take about 30 MB. Every third value is 0.
    for (qint64 i = 0; i < points * 3; ++i)
        writer.append(int(i % 3 == 2 ? 0 : i % 20));
    writer.endArray();
    writer.endMap();
    writer.endMap();
    writer.endArray();
    writer.append(QLatin1StringView("annotationOrder"));
    writer.startArray(1);
    writer.append(QLatin1StringView("stroke"));
    writer.endArray();
    writer.append(QLatin1StringView("version"));
    writer.append(1);
    writer.endMap();
    return bytes;
}

bool writeArchive(const QString& path, const Entries& entries)
{
    ZipArchive archive;
    if (!archive.openForWriting(path))
        return false;
    for (const auto& [name, data] : entries) {
        if (!archive.addEntry(name, data, !name.endsWith(QLatin1String(".png"))))
            return false;
    }
    // The result of closing counts too, because a zip's central directory is written last and the
    // archive cannot be read without it.
    return archive.close();
}

// Adds an entry of `size` zero bytes, deflated in a stream so the test never holds it whole.
bool addZeroBomb(zipFile zip, const char* name, qint64 size)
{
    // The entry is opened in raw mode, so minizip stores the bytes as they come. This function
    // therefore does the deflating and keeps the CRC itself, and passes the CRC and the unpacked
    // size when it closes the entry.
    zip_fileinfo info{};
    if (zipOpenNewFileInZip2_64(zip, name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 1, 1, 1) != ZIP_OK)
        return false;
    z_stream stream{};
    // The negative window size yields a bare deflate stream without a zlib header, which is the
    // form zip entries hold.
    if (deflateInit2(&stream, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    const QByteArray zeros(1 << 20, '\0');
    QByteArray out(1 << 20, Qt::Uninitialized);
    uLong crc = crc32(0, nullptr, 0);
    bool ok = true;
    // The condition allows done == size for one extra pass with no input, which finishes the
    // stream. For 1 GiB that makes 1024 passes of 1 MiB and then the last one, which has to break
    // because an empty chunk would not advance done.
    for (qint64 done = 0; ok && done <= size;) {
        const bool last = done == size;
        const uInt chunk = last ? 0 : uInt(std::min<qint64>(zeros.size(), size - done));
        crc = crc32(crc, reinterpret_cast<const Bytef*>(zeros.constData()), chunk);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.constData()));
        stream.avail_in = chunk;
        // A full output buffer may mean that deflate has more to give, so the loop repeats until
        // some space is left over.
        do {
            stream.next_out = reinterpret_cast<Bytef*>(out.data());
            stream.avail_out = uInt(out.size());
            deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            const unsigned produced = unsigned(out.size()) - stream.avail_out;
            if (produced > 0 && zipWriteInFileInZip(zip, out.constData(), produced) != ZIP_OK)
                ok = false;
        } while (ok && stream.avail_out == 0);
        if (last)
            break;
        done += chunk;
    }
    // Runs after a failed write as well, since the stream's memory has to be released either way.
    // The entry is closed only if all its data went in.
    deflateEnd(&stream);
    return ok && zipCloseFileInZipRaw64(zip, ZPOS64_T(size), crc) == ZIP_OK;
}

// Method 0 stores the data uncompressed. Each step runs only if the one before it succeeded.
bool addEntry(zipFile zip, const char* name, const QByteArray& data)
{
    zip_fileinfo info{};
    return zipOpenNewFileInZip64(zip, name, &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 1) == ZIP_OK
        && zipWriteInFileInZip(zip, data.constData(), unsigned(data.size())) == ZIP_OK
        && zipCloseFileInZip(zip) == ZIP_OK;
}

// This is the high-water mark since the process started and it does not fall again, so a peak in
// one row, or in building a fixture, also counts in the rows after it.
long residentPeakKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Returns names rather than a count, so that one folder replacing another shows up. entryList
// sorts by name by default, which keeps two listings comparable.
QStringList frameFolders()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return QDir(cache).entryList({QStringLiteral("*-frames-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
}

}

class TestDocumentBounds : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The frame folders this test counts are its own, not those of tests running beside it.
        QVERIFY(usePrivateUserFolders(m_folders));
        AnnotationFactory::initialize();
        Logger::s_logLevel = Logger::Critical;
        QVERIFY(m_dir.isValid());
    }

    // The opens column is the expected result of loadDocument. A file can open and still be
    // read-protected: in those rows only part of the content is refused.
    void hostileFileOpensWithinBounds_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<bool>("readProtected");
        QTest::newRow("frame of INT_MAX x INT_MAX") << "int max frame" << false << false;
        // That is 2.5 billion pixels, more than a 32-bit signed count can hold, although each side
        // alone is an ordinary int.
        QTest::newRow("frame of 50000 x 50000") << "50000 frame" << false << false;
        QTest::newRow("frame recorded 160 times its file") << "upscaled frame" << false << false;
        QTest::newRow("huge selection, NaN ratio") << "huge selection nan" << true << false;
        QTest::newRow("huge selection, huge ratio") << "huge selection 1e300" << true << false;
        QTest::newRow("60,000-point stroke, thinning 0") << "long stroke" << true << false;
        QTest::newRow("10 M-point stroke") << "huge stroke" << true << true;
        QTest::newRow("asset declaring 16000 x 16000") << "huge asset" << true << true;
        QTest::newRow("1 GiB frame bomb") << "frame bomb" << true << true;
        QTest::newRow("20,000 records of one frame file") << "repeated disk index" << true << false;
    }

    void hostileFileOpensWithinBounds()
    {
        QFETCH(QString, fixture);
        QFETCH(bool, opens);
        QFETCH(bool, readProtected);
        // The rows reuse one path, so each fixture replaces the file of the row before.
        const QString path = m_dir.filePath(QStringLiteral("hostile.kescapture"));
        QVERIFY(makeFixture(fixture, path));
        // Taken before loading, so the check at the end concerns only the folders this row adds.
        const QStringList foldersBefore = frameFolders();

        ProcessCpuTimer cpu;
        cpu.start();
        QElapsedTimer timer;
        timer.start();
        {
            Document document(new CaptureModel);
            DocumentSerializer serializer;
            QStringList errors;
            // Connected before the load, because the messages arrive while loadDocument runs.
            connect(&serializer, &DocumentSerializer::error,
                    [&errors](const QString& message, const QString&) { errors.append(message); });
            QCOMPARE(serializer.loadDocument(&document, path), opens);
            // A refused file says why.
            QCOMPARE(errors.isEmpty(), opens);
            // The message counts frames from 1, although the archive entry is frames/0.png.
            // value(0) gives an empty string if no error came, so the check fails without reading
            // past the list.
            if (!opens)
                QVERIFY2(errors.value(0).startsWith(QLatin1String("Capture frame 1 has an invalid size")),
                         qPrintable(errors.value(0)));
            QCOMPARE(document.isReadProtected(), readProtected);
            if (opens) {
                // What the editor asks of a capture first: its selection in pixels, its palette, its frame.
                const QRect mask = document.captureModel()->getNativeSelectionMask();
                // Widened to 64 bits before adding: x and width of INT_MAX would sum to 4294967294
                // and overflow an int. The last pixel, x + width - 1, is what has to fit.
                QVERIFY(qint64(mask.x()) + mask.width() - 1 <= std::numeric_limits<int>::max());
                QVERIFY(qint64(mask.y()) + mask.height() - 1 <= std::numeric_limits<int>::max());
                document.captureModel()->loadFrameImage(0);
                // Runs the event loop for a moment, so that work and events set off by the load
                // can proceed while the document still exists.
                QTest::qWait(100);
            }
            if (fixture == QLatin1String("long stroke"))
                QCOMPARE(document.compositionModel()->rowCount(), 1);
            // Records that name the same file are not merged: 20,000 records stay 20,000 frames.
            if (fixture == QLatin1String("repeated disk index"))
                QCOMPARE(document.captureModel()->frameCount(), 20000);
            if (fixture == QLatin1String("huge asset")) {
                const QString id = document.assetManager()->allAssetIds().value(0);
                QVERIFY(!id.isEmpty());
                // The asset stays listed, but its image comes back null: the document opens
                // without decoding pixels of the claimed size.
                QVERIFY(document.assetManager()->loadImageData(id).isNull());
            }
        }
        // Waits for pooled work first and then runs the deferred deletes, which that work may have
        // queued. Measuring after both charges the teardown to the limits as well.
        QThreadPool::globalInstance()->waitForDone();
        DocumentTestSupport::flushDeletes();
        QVERIFY2(cpu.elapsed() < kMaxCpuMilliseconds, qPrintable(QStringLiteral("%1 ms of CPU").arg(cpu.elapsed())));
        QVERIFY2(timer.elapsed() < kMaxWallMilliseconds, qPrintable(QStringLiteral("%1 ms").arg(timer.elapsed())));
        QVERIFY2(residentPeakKb() < kMaxResidentKb, qPrintable(QStringLiteral("%1 KiB").arg(residentPeakKb())));
        // The capture's folder goes with its model, removed by the capture teardown workers.
        QTRY_COMPARE_WITH_TIMEOUT(frameFolders(), foldersBefore, 2000);
    }

private:
    // Picks a branch by the fixture name in the data table, so the names must match. An unmatched
    // name would quietly give an archive holding just the manifest. All branches add to the shared
    // entries except the frame bomb, which writes its own archive.
    bool makeFixture(const QString& fixture, const QString& path)
    {
        const QByteArray frame = DocumentTestSupport::encodedPng(QSize(64, 48));
        Entries entries{{QStringLiteral("manifest.cbor"), cbor(manifest())}};
        if (fixture == QLatin1String("int max frame") || fixture == QLatin1String("50000 frame")) {
            // The stored PNG is a real 64 x 48 image in both cases; only the recorded size is out
            // of range.
            const int side = fixture.startsWith(QLatin1String("int")) ? std::numeric_limits<int>::max() : 50000;
            entries.append({QStringLiteral("frames/0.png"), frame});
            entries.append({QStringLiteral("frames/metadata.cbor"), cbor(frameMetadata(QSize(side, side)))});
        } else if (fixture == QLatin1String("upscaled frame")) {
            // 4 x 3 stored against 640 x 480 recorded: a factor of 160 on each side.
            entries.append({QStringLiteral("frames/0.png"), DocumentTestSupport::encodedPng(QSize(4, 3))});
            entries.append({QStringLiteral("frames/metadata.cbor"), cbor(frameMetadata(QSize(640, 480)))});
        } else if (fixture.startsWith(QLatin1String("huge selection"))) {
            QCborMap metadata = frameMetadata(QSize(64, 48));
            QCborMap huge;
            // Position and extent are both INT_MAX, so the right and bottom edges lie beyond the
            // int range before any scaling by the ratio.
            for (const char* key : {"x", "y", "width", "height"})
                huge.insert(QLatin1String(key), std::numeric_limits<int>::max());
            metadata.insert(QStringLiteral("selectionMask"), huge);
            metadata.insert(QStringLiteral("currentSelection"), huge);
            metadata.insert(QStringLiteral("devicePixelRatio"),
                            fixture.endsWith(QLatin1String("nan")) ? std::nan("") : 1e300);
            entries.append({QStringLiteral("frames/0.png"), frame});
            entries.append({QStringLiteral("frames/metadata.cbor"), cbor(metadata)});
        } else if (fixture == QLatin1String("repeated disk index")) {
            QCborMap metadata = frameMetadata(QSize(64, 48));
            QCborArray frames;
            // Takes the one valid record that frameMetadata made and repeats it, so all the
            // records point to the single PNG added below.
            const QCborValue record = metadata.value(QStringLiteral("frameData")).toArray().first();
            for (int index = 0; index < 20000; ++index)
                frames.append(record);
            metadata.insert(QStringLiteral("frameData"), frames);
            entries.append({QStringLiteral("frames/0.png"), DocumentTestSupport::encodedPng(QSize(64, 48))});
            entries.append({QStringLiteral("frames/metadata.cbor"), cbor(metadata)});
        } else if (fixture == QLatin1String("long stroke")) {
            // 60,000 points make 180,000 numbers. Neither stroke fixture contains a frame.
            entries.append({QStringLiteral("annotations.cbor"), cbor(strokeBundle(zigzag(60000)))});
        } else if (fixture == QLatin1String("huge stroke")) {
            entries.append({QStringLiteral("annotations.cbor"), hugeStrokeBundle(10'000'000)});
        } else if (fixture == QLatin1String("huge asset")) {
            // Importing a real 8 x 8 image gives a valid asset table and path. The bytes stored at
            // that path are then the altered PNG, so only the image header disagrees.
            AssetManager assets;
            QPixmap pixmap(8, 8);
            pixmap.fill(Qt::green);
            const QString id = assets.importPixmap(pixmap, QStringLiteral("PNG"));
            entries.append({QStringLiteral("annotations.cbor"), cbor({})});
            entries.append({QStringLiteral("assets.cbor"), cbor(assets.toCbor())});
            entries.append({QStringLiteral("assets/") + assets.getAssetPath(id), pngClaiming(QSize(16000, 16000))});
        } else if (fixture == QLatin1String("frame bomb")) {
            // minizip takes a plain char path, and the array has to stay alive while its data
            // pointer is in use.
            const QByteArray encodedPath = QFile::encodeName(path);
            zipFile zip = zipOpen64(encodedPath.constData(), APPEND_STATUS_CREATE);
            const bool written = zip && addEntry(zip, "manifest.cbor", cbor(manifest()))
                && addZeroBomb(zip, "frames/0.png", qint64(1) << 30)
                && addEntry(zip, "frames/metadata.cbor", cbor(frameMetadata(QSize(64, 48))));
            // zipClose stands first so that it also runs after a failed entry and frees the
            // handle. For a null handle it returns an error, so a failed open makes the fixture
            // fail too.
            return zipClose(zip, nullptr) == ZIP_OK && written;
        }
        return writeArchive(path, entries);
    }

    QTemporaryDir m_folders;
    // Holds the fixture file and is deleted with the test object. It is separate from m_folders,
    // so the archive never lies among the folders being compared.
    QTemporaryDir m_dir;
};

QTEST_MAIN(TestDocumentBounds)
#include "tst_documentbounds.moc"
