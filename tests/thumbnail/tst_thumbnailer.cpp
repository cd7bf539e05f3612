/*
 * Runs the thumbnailer as a separate process and judges it by its exit status, stderr, time,
 * memory use and the files it leaves behind. One set of helpers builds input: real documents
 * through the application's own save code, small archives through its zip class, and odd archives
 * field by field. The test slots hand these to runThumbnailer, directly or under strace, GNU time
 * or a shell, and compare the returned Run and the output with what is expected. initTestCase must
 * succeed first, because it makes the document and the reference picture that later slots share.
 * The last two slots install the program to a temporary prefix and use it as a desktop would.
 */
#include "capturemodel.h"
#include "document.h"
#include "documentserializer.h"
#include "kescaptureentries.h"
#include "tumblersession.h"
#include "ziparchive.h"

#include <QBuffer>
#include <QCborArray>
#include <QCborMap>
#include <QCryptographicHash>
#include <QColorSpace>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QThread>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QUuid>
#include <QtEndian>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace {

// The path comes from a compile definition, so PATH plays no part in choosing the program under
// test. initTestCase checks that it exists.
const QString kThumbnailer = QStringLiteral(THUMBNAILER_PATH);

// What one child process did. When a wrapper such as strace is started, the values are those of
// the wrapper, so tests rely on its passing on the thumbnailer's status and stderr.
struct Run
{
    int status = -1;
    bool normalExit = false;
    QByteArray errors;
    // Wall time from just before the start to the end of the wait, so process start-up counts, and
    // so does the wrapper's own work.
    qint64 milliseconds = 0;
};

// Starts the program with exactly the given environment and waits up to 20 seconds, well above the
// 5 seconds the thumbnailer allows itself. To run under a tool, pass the tool as program and put
// kThumbnailer among the arguments.
Run runThumbnailer(const QStringList& arguments, const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
                   const QString& program = kThumbnailer)
{
    QProcess process;
    // A default-constructed environment removes the variables the child would otherwise inherit;
    // runsWithoutEnvironment depends on this.
    process.setProcessEnvironment(environment);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    process.waitForFinished(20000);
    Run run;
    run.milliseconds = timer.elapsed();
    run.normalExit = process.exitStatus() == QProcess::NormalExit;
    run.status = process.exitCode();
    run.errors = process.readAllStandardError();
    return run;
}

// Screen-like content: smooth gradients with a few hard edges, so that scaled decodes compare well.
QImage screenImage(const QSize& size)
{
    // Format_RGB32 stores one 32-bit QRgb per pixel, which is what makes the cast of the scan line
    // below valid.
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            // Splits the picture into cells a quarter of the width by a third of the height and
            // alternates blue between them. At 3840x2160 a cell is 960x720, so pixel (1000, 100)
            // is in column 1, row 0; the sum is odd and blue is 40. The integer divisions need a
            // width of at least 4 and a height of at least 3.
            const bool panel = (x / (size.width() / 4) + y / (size.height() / 3)) % 2 == 0;
            // Red follows x and green follows y, so a shifted, flipped or badly scaled picture
            // differs from its reference. At width 64 the last column has red 63 * 255 / 64 = 251.
            line[x] = qRgb(x * 255 / size.width(), y * 255 / size.height(), panel ? 200 : 40);
        }
    }
    return image;
}

// Encodes in memory and returns a null array if the writer fails. Note that writeDocument takes a
// null array to mean that no thumbnail is wanted. A quality of -1 leaves the choice to the
// format's writer.
QByteArray encode(const QImage& image, const char* format, int quality = -1, bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.setProgressiveScanWrite(progressive);
    return writer.write(image) ? bytes : QByteArray();
}

// The stored picture as the document save writes it: a 3840x2160 frame, fitted to 2048 px, JPEG q85.
QByteArray documentThumbnail()
{
    // Encoded on the first call and kept, since many rows ask for it and scaling a 4K frame is
    // slow. Ignoring the aspect ratio distorts nothing here: 3840 * 1152 equals 2160 * 2048.
    static const QByteArray jpeg = encode(screenImage(QSize(3840, 2160)).scaled(2048, 1152, Qt::IgnoreAspectRatio,
                                                                                 Qt::SmoothTransformation),
                                          "jpeg", 85);
    return jpeg;
}

// A capture of one 3840x2160 screen-like frame, saved as the editor saves it.
bool saveCaptureDocument(const QString& path)
{
    auto* capture = new CaptureModel;
    // The rectangle covers the whole frame and serves as both mask and selection, so the saved
    // picture shows the full 16:9 frame that the expected sizes are computed from.
    const QCborMap rect{{QStringLiteral("x"), 0}, {QStringLiteral("y"), 0},
                        {QStringLiteral("width"), 3840}, {QStringLiteral("height"), 2160}};
    const QCborMap frame{{QStringLiteral("diskIndex"), 0}, {QStringLiteral("width"), 3840}, {QStringLiteral("height"), 2160}};
    QCborMap metadata;
    metadata.insert(QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces));
    metadata.insert(QStringLiteral("frameData"), QCborArray{frame});
    metadata.insert(QStringLiteral("selectionMask"), rect);
    metadata.insert(QStringLiteral("currentSelection"), rect);
    capture->fromCbor(metadata);
    const QImage image = screenImage(QSize(3840, 2160));
    // The file name matches the diskIndex of 0 given in the metadata; change one and the other
    // must follow.
    if (!image.save(capture->ensureTempFramesDir() + QStringLiteral("/0.png"), "PNG"))
        return false;
    Document document(capture);
    DocumentSerializer serializer;
    // The same image goes into the snapshot as the one written to disk as the frame, so both
    // describe the same capture.
    return serializer.saveDocument(serializer.createSaveSnapshot(&document, image), path);
}

// Reads the thumbnail entry back through the application's own zip class. An archive that cannot
// be opened gives a null array, which the size check in initTestCase then rejects.
QByteArray storedPicture(const QString& path)
{
    ZipArchive archive;
    return archive.openForReading(path) ? archive.readEntry(KescaptureEntries::Thumbnail) : QByteArray();
}

// Writes a small archive with a manifest, a frame entry of filler bytes and, if given, a
// thumbnail. A null thumbnail leaves the entry out, whereas an empty but non-null one is added
// with no data. The frame is not a real WebP, so this suits only tests that need the thumbnail and
// not the frames.
bool writeDocument(const QString& path, const QByteArray& thumbnail, const QString& thumbnailName = KescaptureEntries::Thumbnail)
{
    ZipArchive archive;
    if (!archive.openForWriting(path))
        return false;
    // The manifest's length is passed explicitly, so the array takes exactly 10 bytes rather than
    // stopping at a terminator.
    if (!archive.addEntry(QStringLiteral("manifest.cbor"), QByteArray("\xa1\x67version\x01", 10), true)
        || !archive.addEntry(QStringLiteral("frames/0.webp"), QByteArray(4096, 'f'), false))
        return false;
    // The thumbnail goes in last. The rows that cut a document search backwards for the last local
    // file header and count on finding the thumbnail's.
    if (!thumbnail.isNull() && !archive.addEntry(thumbnailName, thumbnail, false))
        return false;
    return archive.close();
}

// A zip written field by field, for archives no writer would make.
struct RawEntry
{
    // Written byte for byte with no check, which is how names with a folder or with dots get into
    // an archive.
    QByteArray name;
    QByteArray data;
    // The zip method number: 0 is stored and 8 is deflate. It is a mere label here, as rawArchive
    // writes data unchanged whatever the method says.
    quint16 method = 0;
    // The general purpose bits of the zip headers; bit 0 says the entry is encrypted.
    quint16 flags = 0;
    quint32 crc = 0;
    // Copied into both headers as it stands, so it may contradict the data. The compressed size is
    // not a field here because rawArchive takes it from the length of data.
    quint32 uncompressedSize = 0;
};

// Makes an entry with no compression whose CRC and size are truthful. Rows that want a single
// wrong field start from this and change just that one.
RawEntry storedEntry(const QByteArray& name, const QByteArray& data)
{
    // The values are matched to the members by position, so reordering the members of RawEntry
    // would silently swap method with flags.
    return {name, data, 0, 0, quint32(crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size()))),
            quint32(data.size())};
}

// Zip fields are little-endian on every platform, so the value is converted explicitly instead of
// copying its memory.
void put16(QByteArray* out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out->append(bytes, 2);
}

void put32(QByteArray* out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out->append(bytes, 4);
}

// Needed for the ZIP64 end record and its locator, whose sizes and offsets are 64 bits wide.
void put64(QByteArray* out, quint64 value)
{
    char bytes[8];
    qToLittleEndian(value, bytes);
    out->append(bytes, 8);
}

// How the end record states where the directory starts.
enum class DirectoryOffset {
    // The true offset, in the 32-bit field of the end record.
    Plain,
    Zip64,       // 0xFFFFFFFF, with a ZIP64 end record and locator that hold the real offset
    MarkerOnly,  // 0xFFFFFFFF and nothing else
};

// Lays out a zip in its usual order: each local header with its name and data, then the central
// directory, the ZIP64 records if asked for, and the end record. Both headers of an entry get the
// same values, so a false size or method is repeated consistently. An empty list gives the bare
// end record of 22 bytes.
QByteArray rawArchive(const QList<RawEntry>& entries, DirectoryOffset offsetForm = DirectoryOffset::Plain)
{
    QByteArray out;
    QList<quint32> offsets;
    for (const RawEntry& entry : entries) {
        // Taken before the header is appended, because the directory must point at the header and
        // not at the data. A header is 30 bytes, so an entry at 0 named thumbnail.jpg (13 bytes)
        // with 100 bytes of data puts the next one at 143.
        offsets.append(quint32(out.size()));
        // The signature of a local file header. In little-endian order it becomes the bytes PK 03
        // 04 that the cutting rows search for.
        put32(&out, 0x04034b50);
        put16(&out, 20);
        put16(&out, entry.flags);
        put16(&out, entry.method);
        // The modification time and date, two 16-bit fields written as one zero.
        put32(&out, 0);
        put32(&out, entry.crc);
        put32(&out, quint32(entry.data.size()));
        put32(&out, entry.uncompressedSize);
        put16(&out, quint16(entry.name.size()));
        // The length of the extra field; with zero, the name is followed directly by the data.
        put16(&out, 0);
        out.append(entry.name).append(entry.data);
    }
    // The directory starts where the last entry's data ends. This value goes into the end record
    // or the ZIP64 record, depending on offsetForm.
    const quint32 directory = quint32(out.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const RawEntry& entry = entries.at(i);
        // The signature of a central directory header, which is 46 bytes plus the name. Fields
        // shared with the local header must stay in step with the ones written above.
        put32(&out, 0x02014b50);
        put16(&out, 20);
        put16(&out, 20);
        put16(&out, entry.flags);
        put16(&out, entry.method);
        put32(&out, 0);
        put32(&out, entry.crc);
        put32(&out, quint32(entry.data.size()));
        put32(&out, entry.uncompressedSize);
        put16(&out, quint16(entry.name.size()));
        // Four zero fields: the lengths of the extra field and of the comment, the disk number and
        // the internal attributes. The external attributes follow as a 32-bit zero.
        put16(&out, 0);
        put16(&out, 0);
        put16(&out, 0);
        put16(&out, 0);
        put32(&out, 0);
        put32(&out, offsets.at(i));
        out.append(entry.name);
    }
    // Measured before any ZIP64 record is appended; later, the size would wrongly include those
    // records.
    const quint32 directorySize = quint32(out.size()) - directory;
    if (offsetForm == DirectoryOffset::Zip64) {
        // The locator has to say where the ZIP64 end record starts, so the position is noted
        // before the record's signature is written.
        const quint64 zip64End = quint64(out.size());
        put32(&out, 0x06064b50);
        // The record's size does not count its signature or this field itself: two 16-bit, two
        // 32-bit and four 64-bit values follow, 4 + 8 + 32 = 44 bytes.
        put64(&out, 44);
        put16(&out, 45);
        put16(&out, 45);
        put32(&out, 0);
        put32(&out, 0);
        // The entry count appears twice, for this disk and for the whole archive; with a single
        // disk they are equal.
        put64(&out, quint64(entries.size()));
        put64(&out, quint64(entries.size()));
        put64(&out, directorySize);
        put64(&out, directory);
        // The locator, which must stand directly before the ordinary end record, since a reader
        // finds it by stepping back from there.
        put32(&out, 0x07064b50);
        put32(&out, 0);
        put64(&out, zip64End);
        // The total number of disks.
        put32(&out, 1);
    }
    put32(&out, 0x06054b50);
    put16(&out, 0);
    put16(&out, 0);
    put16(&out, quint16(entries.size()));
    put16(&out, quint16(entries.size()));
    put32(&out, directorySize);
    // In the two other forms the field holds the ZIP64 marker. Just the offset is replaced; the
    // counts and the directory size keep their real values, so with MarkerOnly the offset is the
    // one thing a reader lacks.
    put32(&out, offsetForm == DirectoryOffset::Plain ? directory : 0xffffffffu);
    // No archive comment, so the end record is exactly the last 22 bytes of the file.
    put16(&out, 0);
    return out;
}

// Raw deflate of `size` zero bytes, produced a chunk at a time, with the CRC of the whole.
QByteArray deflatedZeros(qint64 size, quint32* crc)
{
    // Zeroing the stream selects zlib's default allocators. The size must be above zero, because
    // the stream is finished inside the loop.
    z_stream stream{};
    // Negative window bits give raw deflate without the zlib header and trailer, which is the form
    // zip entries hold.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    // The same 1 MiB of zeros is fed in again and again, so making 1 GiB takes 1024 steps and
    // little memory.
    const QByteArray chunk(1 << 20, '\0');
    QByteArray out;
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    // With a null buffer, crc32 returns the starting value for a running checksum.
    uLong checksum = crc32(0, nullptr, 0);
    for (qint64 done = 0; done < size;) {
        const qint64 step = std::min<qint64>(chunk.size(), size - done);
        checksum = crc32(checksum, reinterpret_cast<const Bytef*>(chunk.constData()), uInt(step));
        done += step;
        // The cast is there because next_in may be declared non-const; deflate reads its input and
        // does not change it. The pointer is reset at each step because deflate advances it.
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(chunk.constData()));
        stream.avail_in = uInt(step);
        // The last chunk must be passed with Z_FINISH, or the end of the stream would never be
        // written.
        const int flush = done == size ? Z_FINISH : Z_NO_FLUSH;
        // A completely filled buffer may mean more output is waiting, so deflate is called again.
        // Room left over means this chunk has been taken in full, or that the stream has ended.
        do {
            stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
            stream.avail_out = uInt(buffer.size());
            deflate(&stream, flush);
            out.append(buffer.constData(), buffer.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    *crc = quint32(checksum);
    return out;
}

// The CRC belongs to the real data and the recorded size is free to differ, so a row can claim
// 100000 bytes for an entry that inflates to 1 GiB.
RawEntry deflatedZerosEntry(qint64 realSize, quint32 recordedSize)
{
    RawEntry entry;
    entry.name = "thumbnail.jpg";
    entry.method = 8;
    entry.data = deflatedZeros(realSize, &entry.crc);
    entry.uncompressedSize = recordedSize;
    return entry;
}

// A small JPEG whose frame header claims the given size.
QByteArray jpegClaiming(int width, int height)
{
    QByteArray jpeg = encode(screenImage(QSize(64, 64)), "jpeg", 85);
    // FF C0 marks the frame header of a baseline JPEG. After the 2 marker bytes come a 2-byte
    // length and 1 byte of precision, so the height is at offset 5 and the width at offset 7.
    const qsizetype frame = jpeg.indexOf(QByteArray("\xff\xc0", 2));
    Q_ASSERT(frame > 0);
    // JPEG numbers are big-endian and 16 bits wide, so a claimed side can be at most 65535. The
    // compressed data still describes 64x64 pixels.
    qToBigEndian(quint16(height), jpeg.data() + frame + 5);
    qToBigEndian(quint16(width), jpeg.data() + frame + 7);
    return jpeg;
}

// A progressive JPEG with its last scan repeated until it has `scans` scans.
QByteArray jpegWithScans(int scans)
{
    const QByteArray jpeg = encode(screenImage(QSize(64, 64)), "jpeg", 85, true);
    // FF DA starts a scan. Within compressed data a byte FF is followed by 00 or a restart marker,
    // so the search cannot stop in the middle of a scan's data.
    const qsizetype lastScan = jpeg.lastIndexOf(QByteArray("\xff\xda", 2));
    // Leaves out the 2-byte end marker, which has to come after the repeated scans and is appended
    // again at the end.
    const qsizetype end = jpeg.size() - 2;
    const QByteArray scan = jpeg.mid(lastScan, end - lastScan);
    QByteArray out = jpeg.left(end);
    const int existing = int(jpeg.count(QByteArray("\xff\xda", 2)));
    // Counts on from the scans already there: if the encoder made 10, asking for 5000 adds 4990
    // copies. If there are enough already, the picture comes out unchanged.
    for (int i = existing; i < scans; ++i)
        out.append(scan);
    return out.append("\xff\xd9", 2);
}

// A GIF of one white pixel.
const QByteArray kGif = QByteArray::fromBase64("R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw==");

// The peak RSS of the one child that GNU time ran, from its report on the last line of stderr.
qint64 peakRssKiB(const QByteArray& errors)
{
    // Searched from the end because the program's own stderr comes first, and for a failed program
    // GNU time puts a line about its status before the report. The label is 13 characters long. A
    // missing label gives -1 and an unreadable number 0, both of which the caller rejects.
    const qsizetype at = errors.lastIndexOf("peak-rss-kib=");
    return at < 0 ? -1 : errors.mid(at + 13).trimmed().toLongLong();
}

// A file that cannot be opened gives an empty result, which compares equal to the contents of an
// empty file. Where the difference matters, callers check existence separately.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces whatever the file held. A short write counts as failure.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Lists hidden names too, so a leftover temporary file shows, and system entries, so that FIFOs
// and dangling links are seen. Sorting by name makes two listings comparable.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// The mean absolute difference per colour channel, on the scale of 0 to 255. Images that differ by
// 6 in red alone give 2.0. Both must have the same size, which callers check beforehand.
double meanDifference(const QImage& a, const QImage& b)
{
    const QImage left = a.convertToFormat(QImage::Format_RGB32);
    const QImage right = b.convertToFormat(QImage::Format_RGB32);
    double total = 0;
    for (int y = 0; y < left.height(); ++y) {
        for (int x = 0; x < left.width(); ++x) {
            const QRgb p = left.pixel(x, y);
            const QRgb q = right.pixel(x, y);
            total += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    }
    // The 3.0 stands for the three channels and also keeps the product out of integer arithmetic.
    return total / (3.0 * left.width() * left.height());
}

} // namespace

using ArchiveMaker = std::function<QString(const QString& folder)>;
// Lets the function type be a QTest data column. The macro has to stand at global scope, hence its
// place outside the unnamed namespace.
Q_DECLARE_METATYPE(ArchiveMaker)
// Makes what stands at OUTPUT in the folder that holds the document, and gives OUTPUT's path.
using OutputMaker = std::function<QString(const QString& folder, const QString& document)>;
Q_DECLARE_METATYPE(OutputMaker)

class TestThumbnailer : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this slot before the others and skips them if it fails. The other slots run in
    // the order of declaration, each taking its rows from the slot of the same name ending in
    // _data, if there is one.
    void initTestCase();
    void sizes_data();
    void sizes();
    void everySizeFromThumbnailsOfAnySize_data();
    void everySizeFromThumbnailsOfAnySize();
    void fitsTheBox_data();
    void fitsTheBox();
    void inputForms_data();
    void inputForms();
    void arguments_data();
    void arguments();
    void craftedArchives_data();
    void craftedArchives();
    void convertsProfilesToSrgb();
    void writesNothingButOutput();
    void refusesALinkAsOutput();
    void outputKinds_data();
    void outputKinds();
    void fillsAPlaceholderHeldOpen();
    void aKillLeavesNoPartialPicture();
    void logsPathsQuoted();
    void runsWithoutEnvironment();
    void lowersItsLimits();
    void alarmEndsAHeldRun();
    void installsAsDesktopsMeetIt();
    void tumblerThumbnailsThroughItsQueue();

private:
    // Kept out of the slots so that Qt Test does not run it as a test of its own.
    void install(const QString& prefix);

    // Shared by all slots and removed with the object. Tests that list a folder's contents make
    // their own instead, because files from other tests gather here.
    QTemporaryDir m_folder;
    // Written once by initTestCase. Tests that aim OUTPUT at the document or list its folder work
    // on a copy.
    QString m_document;
    // The JPEG read back from m_document, used by sizes() as the source of its reference pictures.
    QByteArray m_storedPicture;
};

void TestThumbnailer::initTestCase()
{
    QVERIFY(m_folder.isValid());
    QVERIFY(QFile::exists(kThumbnailer));
    m_document = m_folder.filePath(QStringLiteral("capture.kescapture"));
    QVERIFY(saveCaptureDocument(m_document));
    m_storedPicture = storedPicture(m_document);
    // Besides proving that a thumbnail was saved, this fixes the 2048x1152 size on which the
    // expected sizes of later tests rest.
    QCOMPARE(QImage::fromData(m_storedPicture, "jpeg").size(), QSize(2048, 1152));
}

// The stored picture is 2048x1152, so a box of 128 gives a height of 128 * 1152 / 2048 = 72. The
// size is a string because one row holds a number no integer type can.
void TestThumbnailer::sizes_data()
{
    QTest::addColumn<QString>("size");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("128") << "128" << QSize(128, 72);
    QTest::newRow("256") << "256" << QSize(256, 144);
    QTest::newRow("512") << "512" << QSize(512, 288);
    QTest::newRow("1024") << "1024" << QSize(1024, 576);
    QTest::newRow("above 2048 acts as 2048") << "4096" << QSize(2048, 1152);
    // Larger than 64 bits can hold: a number that overflows must act as a large size and not be
    // refused as malformed.
    QTest::newRow("far above") << "99999999999999999999" << QSize(2048, 1152);
}

// The thumbnail fits the box and matches the stored picture scaled alike.
void TestThumbnailer::sizes()
{
    QFETCH(QString, size);
    QFETCH(QSize, expected);
    // The row's name is part of the file name, so one row cannot pass on a picture written by
    // another.
    const QString output = m_folder.filePath(QStringLiteral("out-%1.png").arg(QTest::currentDataTag()));
    const Run run = runThumbnailer({QStringLiteral("-s"), size, m_document, output});
    QCOMPARE(run.status, 0);
    const QImage image(output, "png");
    QCOMPARE(image.size(), expected);
    QVERIFY(!image.hasAlphaChannel());
    // Scaled by Qt from the stored JPEG and not from the original frame, so the loss from JPEG
    // compression is on both sides and the difference shows the thumbnailer's own decoding and
    // scaling.
    const QImage reference = QImage::fromData(m_storedPicture, "jpeg")
                                 .scaled(expected, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The two scalers need not agree to the bit, so an average difference below 4 of 255 per
    // channel passes.
    QVERIFY2(meanDifference(image, reference) < 4.0, QByteArray::number(meanDifference(image, reference)));
}

void TestThumbnailer::everySizeFromThumbnailsOfAnySize_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<int>("size");
    QTest::addColumn<QSize>("expected");
    for (const QSize stored : {QSize(2500, 2500), QSize(1500, 1500), QSize(1920, 1080)}) {
        const QString document = m_folder.filePath(QStringLiteral("stored-%1x%2.kescapture").arg(stored.width()).arg(stored.height()));
        // The three documents are written while the rows are being built and are then shared by
        // the three sizes of each.
        QVERIFY(writeDocument(document, encode(screenImage(stored), "jpeg", 90)));
        for (const int size : {256, 512, 1024}) {
            // For example, 1920x1080 in a box of 256 gives 256x144, while the square pictures fill
            // the box.
            const QSize expected = stored.scaled(size, size, Qt::KeepAspectRatio);
            QTest::addRow("%dx%d at %d", stored.width(), stored.height(), size) << document << size << expected;
        }
    }
}

// File managers ask for 512 and 1024 px pictures too: every run makes the picture, whatever the size of the
// stored one and the number of processors, within the process's limits.
void TestThumbnailer::everySizeFromThumbnailsOfAnySize()
{
    QFETCH(QString, document);
    QFETCH(int, size);
    QFETCH(QSize, expected);
    const QString output = m_folder.filePath(QStringLiteral("any-size.png"));
    // Repeated because a failure that depends on thread timing or memory layout may not show in a
    // single run. Nine rows make 180 runs.
    for (int attempt = 0; attempt < 20; ++attempt) {
        // Without this, a run that wrote nothing could pass on the picture of the run before.
        QFile::remove(output);
        const Run run = runThumbnailer({QStringLiteral("-s"), QString::number(size), document, output});
        // Stderr must be empty as well, so a run that makes its picture but prints a warning
        // fails.
        QVERIFY2(run.normalExit && run.status == 0 && run.errors.isEmpty(),
                 qPrintable(QStringLiteral("run %1: status %2, %3").arg(attempt).arg(run.status).arg(QString::fromLocal8Bit(run.errors))));
        QCOMPARE(QImage(output, "png").size(), expected);
    }
}

void TestThumbnailer::fitsTheBox_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<int>("size");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("wide") << QSize(2048, 1024) << 256 << QSize(256, 128);
    QTest::newRow("tall") << QSize(1024, 2048) << 256 << QSize(128, 256);
    // Both sides limit the scale equally here, so neither branch of a width-or-height choice may
    // be off by a pixel.
    QTest::newRow("square, a tie") << QSize(512, 512) << 256 << QSize(256, 256);
    QTest::newRow("small picture grows") << QSize(64, 32) << 1024 << QSize(1024, 512);
    // 300 * 256 / 1000 is 76.8, which tells rounding to 77 from cutting down to 76.
    QTest::newRow("fraction rounded") << QSize(1000, 300) << 256 << QSize(256, 77);
    // The height would be 1024 / 2048 = 0.5, and a picture cannot have zero rows.
    QTest::newRow("at least one pixel") << QSize(2048, 1024) << 1 << QSize(1, 1);
}

// The picture keeps its aspect and touches the box, in whole pixels.
void TestThumbnailer::fitsTheBox()
{
    QFETCH(QSize, picture);
    QFETCH(int, size);
    QFETCH(QSize, expected);
    QTemporaryDir folder;
    const QString document = folder.filePath(QStringLiteral("fit.kescapture"));
    QVERIFY(writeDocument(document, encode(screenImage(picture), "jpeg", 85)));
    const QString output = folder.filePath(QStringLiteral("fit.png"));
    QCOMPARE(runThumbnailer({QStringLiteral("-s"), QString::number(size), document, output}).status, 0);
    QCOMPARE(QImage(output).size(), expected);
}

void TestThumbnailer::inputForms_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("asUrl");
    QTest::addColumn<QString>("host");
    QTest::newRow("path") << "plain.kescapture" << false << "";
    QTest::newRow("path with space and accent") << "my capture é.kescapture" << false << "";
    QTest::newRow("file URL, encoded") << "my capture é.kescapture" << true << "";
    QTest::newRow("file URL, localhost") << "plain.kescapture" << true << "localhost";
}

void TestThumbnailer::inputForms()
{
    QFETCH(QString, fileName);
    QFETCH(bool, asUrl);
    QFETCH(QString, host);
    const QString path = m_folder.filePath(fileName);
    // Rows share file names and QFile::copy does not overwrite, so a copy left by an earlier row
    // is used again.
    QVERIFY(QFile::exists(path) || QFile::copy(m_document, path));
    QString input = path;
    if (asUrl) {
        QUrl url = QUrl::fromLocalFile(path);
        url.setHost(host);
        // The encoded form is plain ASCII, with the accented letter as percent escapes of its
        // UTF-8 bytes, so reading it as Latin-1 loses nothing.
        input = QString::fromLatin1(url.toEncoded());
        // Makes sure the row really tests decoding: the space in the longer name must have become
        // %20.
        QVERIFY(input.contains(QLatin1String("%20")) || fileName == QLatin1String("plain.kescapture"));
    }
    const QString output = m_folder.filePath(QStringLiteral("form.png"));
    QFile::remove(output);
    QCOMPARE(runThumbnailer({QStringLiteral("-s"), QStringLiteral("256"), input, output}).status, 0);
    QCOMPARE(QImage(output).size(), QSize(256, 144));
}

// Words starting with @ stand for paths that do not exist yet when the rows are built; arguments()
// fills them in. The rows expect 64 for a bad command line, 73 for an output that cannot be made
// and 1 for an input that cannot be read.
void TestThumbnailer::arguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    const QString doc = QStringLiteral("@doc");
    const QString out = QStringLiteral("@out");
    QTest::newRow("no arguments") << QStringList() << 64;
    QTest::newRow("missing output") << QStringList{"-s", "128", doc} << 64;
    QTest::newRow("extra argument") << QStringList{"-s", "128", doc, out, "more"} << 64;
    // Four arguments are given, as in a correct call, so the missing option has to be noticed by
    // itself and not through the count.
    QTest::newRow("no -s") << QStringList{"128", doc, out, "x"} << 64;
    QTest::newRow("size 0") << QStringList{"-s", "0", doc, out} << 64;
    QTest::newRow("size -1") << QStringList{"-s", "-1", doc, out} << 64;
    QTest::newRow("size abc") << QStringList{"-s", "abc", doc, out} << 64;
    QTest::newRow("size 12px") << QStringList{"-s", "12px", doc, out} << 64;
    QTest::newRow("http input") << QStringList{"-s", "128", "http://example.com/a.kescapture", out} << 64;
    QTest::newRow("smb input") << QStringList{"-s", "128", "smb://server/share/a.kescapture", out} << 64;
    QTest::newRow("file URL of another host") << QStringList{"-s", "128", "file://server/a.kescapture", out} << 64;
    // The folder named missing is not created by the test, unlike the one named folder in the next
    // row.
    QTest::newRow("output in a missing folder") << QStringList{"-s", "128", doc, "@missing/out.png"} << 73;
    QTest::newRow("output is a folder") << QStringList{"-s", "128", doc, "@folder"} << 73;
    QTest::newRow("missing input") << QStringList{"-s", "128", "@missing.kescapture", out} << 1;
}

void TestThumbnailer::arguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QTemporaryDir folder;
    const QString output = folder.filePath(QStringLiteral("out.png"));
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("folder")));
    // The exact words are tried first because they begin with @ too. Other such words become names
    // in the temporary folder: @missing/out.png turns into missing/out.png there.
    for (QString& argument : arguments) {
        if (argument == QLatin1String("@doc"))
            argument = m_document;
        else if (argument == QLatin1String("@out"))
            argument = output;
        else if (argument.startsWith(u'@'))
            argument = folder.filePath(argument.mid(1));
    }
    const Run run = runThumbnailer(arguments);
    QVERIFY(run.normalExit);
    QCOMPARE(run.status, status);
    QVERIFY(!QFile::exists(output));
    // Neither the picture nor its missing parent folder may have been created.
    QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("missing/out.png"))));
}

// The helpers build on each other: bytes writes a file, raw fills it with a hand-made archive, and
// storedAs makes that archive from one uncompressed entry. The content is passed as a function and
// made when the row runs, so building the table stays cheap.
void TestThumbnailer::craftedArchives_data()
{
    QTest::addColumn<ArchiveMaker>("make");
    // In these rows, 1 means that no thumbnail could be taken from the input, 2 that one was read
    // but did not decode, and 0 that a picture was made.
    QTest::addColumn<int>("status");
    // Text that stderr must contain; an empty array means it is not checked.
    QTest::addColumn<QByteArray>("logged");

    const auto bytes = [](std::function<QByteArray()> content) {
        return ArchiveMaker([content](const QString& folder) {
            const QString path = folder + QStringLiteral("/crafted.kescapture");
            QFile file(path);
            if (file.open(QIODevice::WriteOnly))
                file.write(content());
            return path;
        });
    };
    const auto raw = [bytes](std::function<QList<RawEntry>()> entries,
                             DirectoryOffset offsetForm = DirectoryOffset::Plain) {
        return bytes([entries, offsetForm] { return rawArchive(entries(), offsetForm); });
    };
    const auto storedAs = [raw](const QByteArray& name, std::function<QByteArray()> data) {
        return raw([name, data] { return QList<RawEntry>{storedEntry(name, data())}; });
    };
    // Writes a complete document to a folder of its own and returns the first part of it. The
    // length is computed from the whole file's bytes, so a row can cut at a structure and not at a
    // fixed position.
    const auto cutDocument = [bytes](std::function<qsizetype(const QByteArray&)> length) {
        return bytes([length] {
            QTemporaryDir folder;
            const QString path = folder.filePath(QStringLiteral("whole.kescapture"));
            writeDocument(path, documentThumbnail());
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            const QByteArray whole = file.readAll();
            return whole.left(length(whole));
        });
    };
    // For inputs that exist outside the test's folder; the folder argument is ignored.
    const auto existing = [](const QString& path) { return ArchiveMaker([path](const QString&) { return path; }); };

    QTest::newRow("1 GiB of zeros, recorded truthfully")
        << raw([] { return QList<RawEntry>{deflatedZerosEntry(qint64(1) << 30, quint32(1) << 30)}; }) << 1 << QByteArray();
    // The recorded size looks harmless, so a limit has to apply to what really comes out of the
    // decompressor.
    QTest::newRow("1 GiB of zeros, recording 100 KB")
        << raw([] { return QList<RawEntry>{deflatedZerosEntry(qint64(1) << 30, 100000)}; }) << 1 << QByteArray();
    // Here the recorded size is the exaggeration: reserving memory for it in advance would break
    // the limits, though just 1024 bytes would come out.
    QTest::newRow("1 KB recording 4 GiB") << raw([] {
        RawEntry entry = deflatedZerosEntry(1024, 0xffffffffu);
        return QList<RawEntry>{entry};
    }) << 1 << QByteArray();
    // At 3 bytes a pixel this would take 768,000,000 bytes, more than the 512 MiB of address space
    // that lowersItsLimits expects. The log text shows that the run reported the failure itself.
    QTest::newRow("header claims 16000x16000") << storedAs("thumbnail.jpg", [] { return jpegClaiming(16000, 16000); }) << 2
                                               << QByteArray("Failed to decode thumbnail");
    QTest::newRow("header claims 65500x65500") << storedAs("thumbnail.jpg", [] { return jpegClaiming(65500, 65500); }) << 2
                                               << QByteArray();
    QTest::newRow("header claims 0x100") << storedAs("thumbnail.jpg", [] { return jpegClaiming(0, 100); }) << 2 << QByteArray();
    // The file is small and its picture just 64x64, but each scan costs decoding work, so the time
    // limit of the test is what matters here.
    QTest::newRow("5000 repeated scans") << storedAs("thumbnail.jpg", [] { return jpegWithScans(5000); }) << 2 << QByteArray();
    // Shows that progressive pictures as such are accepted, even large ones, so limits on scans or
    // memory must leave room for this. It needs ImageMagick's convert; without it the entry is
    // empty and the row fails.
    QTest::newRow("genuine progressive 4096x4096") << storedAs("thumbnail.jpg", [] {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("progressive.jpg"));
        QProcess::execute(QStringLiteral("convert"), {QStringLiteral("-size"), QStringLiteral("4096x4096"),
                                                      QStringLiteral("gradient:red-blue"), QStringLiteral("-interlace"),
                                                      QStringLiteral("JPEG"), QStringLiteral("-sampling-factor"),
                                                      QStringLiteral("4:2:0"), QStringLiteral("-quality"),
                                                      QStringLiteral("85"), path});
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }) << 0 << QByteArray();
    QTest::newRow("document cut at half") << cutDocument([](const QByteArray& whole) { return whole.size() / 2; }) << 1
                                          << QByteArray();
    // Counts the picture's length from the start of its local header. As the header and name take
    // space too, the cut falls shortly before the end of the picture, and the directory behind it
    // is gone.
    QTest::newRow("document cut before its directory") << cutDocument([](const QByteArray& whole) {
        return whole.lastIndexOf(QByteArray("PK\x03\x04", 4)) + documentThumbnail().size();
    }) << 1 << QByteArray();
    QTest::newRow("document cut inside the thumbnail") << cutDocument([](const QByteArray& whole) {
        return whole.lastIndexOf(QByteArray("PK\x03\x04", 4)) + 100;
    }) << 1 << QByteArray();
    QTest::newRow("empty file") << bytes([] { return QByteArray(""); }) << 1 << QByteArray();
    QTest::newRow("bare end record") << raw([] { return QList<RawEntry>(); }) << 1 << QByteArray();
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    QTest::newRow("random bytes") << bytes([] {
        QByteArray random(65536, Qt::Uninitialized);
        QRandomGenerator generator(7);
        for (char& byte : random)
            byte = char(generator.bounded(256));
        return random;
    }) << 1 << QByteArray();
    QTest::newRow("PNG renamed") << bytes([] { return encode(screenImage(QSize(64, 64)), "png"); }) << 1 << QByteArray();
    QTest::newRow("folder") << ArchiveMaker([](const QString& folder) { return folder; }) << 1 << QByteArray();
    // Has no end and reports no useful size, so reading it whole would not finish.
    QTest::newRow("/dev/zero") << existing(QStringLiteral("/dev/zero")) << 1 << QByteArray();
    // An ordinary open of a FIFO for reading waits until a writer comes. The run must end at once
    // instead of waiting.
    QTest::newRow("FIFO with no writer") << ArchiveMaker([](const QString& folder) {
        const QString path = folder + QStringLiteral("/fifo.kescapture");
        mkfifo(QFile::encodeName(path).constData(), 0600);
        return path;
    }) << 1 << QByteArray();
    // Entry names are compared exactly: a different case, and in the next rows a folder in front,
    // does not count as the thumbnail.
    QTest::newRow("only THUMBNAIL.JPG") << storedAs("THUMBNAIL.JPG", [] { return documentThumbnail(); }) << 1 << QByteArray();
    QTest::newRow("only x/thumbnail.jpg") << storedAs("x/thumbnail.jpg", [] { return documentThumbnail(); }) << 1
                                          << QByteArray();
    QTest::newRow("only ../thumbnail.jpg") << storedAs("../thumbnail.jpg", [] { return documentThumbnail(); }) << 1
                                           << QByteArray();
    // With this row and the next, the first of two entries of the same name is the one that
    // counts, whichever of them is the valid picture.
    QTest::newRow("two thumbnail.jpg, the first a JPEG") << raw([] {
        return QList<RawEntry>{storedEntry("thumbnail.jpg", documentThumbnail()), storedEntry("thumbnail.jpg", kGif)};
    }) << 0 << QByteArray();
    QTest::newRow("two thumbnail.jpg, the first a GIF") << raw([] {
        return QList<RawEntry>{storedEntry("thumbnail.jpg", kGif), storedEntry("thumbnail.jpg", documentThumbnail())};
    }) << 2 << QByteArray();
    QTest::newRow("ZIP64 end record holds the directory") << raw([] {
        return QList<RawEntry>{storedEntry("thumbnail.jpg", documentThumbnail())};
    }, DirectoryOffset::Zip64) << 0 << QByteArray();
    // The offset field refers to a ZIP64 record that is not there, so the marker must not be used
    // as an offset.
    QTest::newRow("ZIP64 marker without its record") << raw([] {
        return QList<RawEntry>{storedEntry("thumbnail.jpg", documentThumbnail())};
    }, DirectoryOffset::MarkerOnly) << 1 << QByteArray();
    // This and the following rows hold other image formats under the JPEG's name. The content has
    // to be JPEG; recognising the format and decoding it anyway would give 0.
    QTest::newRow("PNG as thumbnail.jpg")
        << storedAs("thumbnail.jpg", [] { return encode(screenImage(QSize(64, 64)), "png"); }) << 2 << QByteArray();
    QTest::newRow("GIF as thumbnail.jpg") << storedAs("thumbnail.jpg", [] { return kGif; }) << 2 << QByteArray();
    QTest::newRow("TIFF as thumbnail.jpg")
        << storedAs("thumbnail.jpg", [] { return QByteArray("II*\0\x08\0\0\0", 8) + QByteArray(64, '\0'); }) << 2
        << QByteArray();
    QTest::newRow("SVG as thumbnail.jpg") << storedAs("thumbnail.jpg", [] {
        return QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'/>");
    }) << 2 << QByteArray();
    QTest::newRow("WebP as thumbnail.jpg") << storedAs("thumbnail.jpg", [] {
        return QByteArray("RIFF\x1a\0\0\0WEBPVP8L\x0d\0\0\0\x2f\0\0\0\x10\x07\x10\x11\x11\x88\x88\xfe\x07\0", 38);
    }) << 2 << QByteArray();
    QTest::newRow("empty thumbnail.jpg") << storedAs("thumbnail.jpg", [] { return QByteArray(""); }) << 2
                                         << QByteArray("Read thumbnail: 0 bytes");
    // The data is still a valid uncompressed JPEG, so a reader that ignored the method number
    // would succeed and fail this row.
    QTest::newRow("compression method 12") << raw([] {
        RawEntry entry = storedEntry("thumbnail.jpg", documentThumbnail());
        entry.method = 12;
        return QList<RawEntry>{entry};
    }) << 1 << QByteArray();
    // As above, just the flag is changed; the data itself is not encrypted.
    QTest::newRow("encrypted entry") << raw([] {
        RawEntry entry = storedEntry("thumbnail.jpg", documentThumbnail());
        entry.flags = 1;
        return QList<RawEntry>{entry};
    }) << 1 << QByteArray();
}

// Hostile files end fast, bounded, with their status and no output.
void TestThumbnailer::craftedArchives()
{
    QFETCH(ArchiveMaker, make);
    QFETCH(int, status);
    QFETCH(QByteArray, logged);
    QTemporaryDir folder;
    const QString input = make(folder.path());
    // Keeps the regular files to at most 1200 KiB, so the time and memory measured come from the
    // content and not from the file size. Deflate shrinks zeros by about 1032 to 1, so the 1 GiB
    // entry takes roughly 1,040,000 bytes.
    QVERIFY(QFileInfo(input).isDir() || QFileInfo(input).size() <= 1200 * 1024 || !QFileInfo(input).isFile());
    const QString output = folder.filePath(QStringLiteral("out.png"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KESTRELIO_LOG_LEVEL"), QStringLiteral("INFO"));
    // Looks for the binary in /usr/bin, because the time known from shells is usually a built-in
    // without this format option.
    const QString time = QStandardPaths::findExecutable(QStringLiteral("time"), {QStringLiteral("/usr/bin")});
    QVERIFY2(!time.isEmpty(), "GNU time is not installed");
    const Run run = runThumbnailer({QStringLiteral("-f"), QStringLiteral("peak-rss-kib=%M"), kThumbnailer,
                                    QStringLiteral("-s"), QStringLiteral("256"), input, output},
                                   environment, time);
    // This tells how GNU time ended, not the thumbnailer. A thumbnailer killed by a signal shows
    // up as a status of 128 plus the signal number, which the next check rejects.
    QVERIFY2(run.normalExit, run.errors.constData());
    QCOMPARE(run.status, status);
    // The output exists exactly when the run succeeded, so a failure may not leave even an empty
    // file.
    QCOMPARE(QFile::exists(output), status == 0);
    QVERIFY2(run.milliseconds < 1000, QByteArray::number(run.milliseconds));
    const qint64 peak = peakRssKiB(run.errors);
    // The limit is 128 MiB, as the report counts in KiB. Requiring more than zero catches a
    // missing report.
    QVERIFY2(peak > 0 && peak < 128 * 1024, QByteArray::number(peak));
    if (!logged.isEmpty())
        QVERIFY2(run.errors.contains(logged), run.errors.constData());
}

void TestThumbnailer::convertsProfilesToSrgb()
{
    QImage source(64, 36, QImage::Format_RGB32);
    source.fill(qRgb(180, 120, 60));
    // Tags the image without changing its values: the same numbers now mean colours in Display P3.
    // The encoder stores the tag as a profile in the JPEG.
    source.setColorSpace(QColorSpace::DisplayP3);
    QTemporaryDir folder;
    const QString document = folder.filePath(QStringLiteral("p3.kescapture"));
    QVERIFY(writeDocument(document, encode(source, "jpeg", 95)));
    const QString output = folder.filePath(QStringLiteral("out.png"));
    QCOMPARE(runThumbnailer({QStringLiteral("-s"), QStringLiteral("64"), document, output}).status, 0);
    // The centre of a flat picture, requested at its own width of 64, so neither edges nor scaling
    // affect the value.
    const QRgb pixel = QImage(output).pixel(32, 18);
    QImage expected = source.convertedToColorSpace(QColorSpace::SRgb);
    const QRgb reference = expected.pixel(32, 18);
    // JPEG compression shifts values slightly, so a difference below 8 is accepted.
    QVERIFY2(std::abs(qGreen(pixel) - qGreen(reference)) < 8 && std::abs(qRed(pixel) - qRed(reference)) < 8,
             qPrintable(QStringLiteral("%1 vs %2").arg(pixel, 0, 16).arg(reference, 0, 16)));
    // The conversion is visible: left untagged, the pixel would keep its values.
    QVERIFY2(std::abs(qRed(reference) - 180) + std::abs(qGreen(reference) - 120) + std::abs(qBlue(reference) - 60) > 24,
             qPrintable(QString::number(reference, 16)));
}

// A successful run writes OUTPUT and nothing else, and makes no other change to the file system.
void TestThumbnailer::writesNothingButOutput()
{
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty())
        QSKIP("strace is not installed");
    // Separate folders, so each can be checked for unexpected files, and so the trace itself does
    // not appear beside the output.
    QTemporaryDir home, input, outputFolder, traceFolder;
    const QString document = input.filePath(QStringLiteral("doc.kescapture"));
    QVERIFY(QFile::copy(m_document, document));
    const QString output = outputFolder.filePath(QStringLiteral("thumb.png"));
    const QString trace = traceFolder.filePath(QStringLiteral("trace"));
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("HOME"), home.path());
    // The usual places for settings, caches and temporary files all lead to one empty folder,
    // where a stray file shows up below.
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "TMPDIR"})
        environment.insert(QString::fromLatin1(name), home.path());
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    // The -f option follows threads and child processes as well, and %file selects the system
    // calls that take a file name.
    const Run run = runThumbnailer({QStringLiteral("-f"), QStringLiteral("-o"), trace, QStringLiteral("-e"),
                                    QStringLiteral("trace=%file"), kThumbnailer, QStringLiteral("-s"),
                                    QStringLiteral("128"), document, output},
                                   environment, strace);
    QCOMPARE(run.status, 0);
    QVERIFY(QFile::exists(output));
    QCOMPARE(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    QCOMPARE(QDir(input.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("doc.kescapture")});
    QFile traceFile(trace);
    QVERIFY(traceFile.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = traceFile.readAll().split('\n');
    // The picture is written into an unnamed file of OUTPUT's folder, which is then named OUTPUT.
    const QByteArray unnamedFile = '"' + QFile::encodeName(outputFolder.path()) + "\", O_RDWR|O_CLOEXEC|O_TMPFILE";
    for (const QByteArray& line : lines) {
        // Text that marks a system call able to change the file system. Each such line has to name
        // OUTPUT or the unnamed file in its folder.
        const bool writes = line.contains("O_WRONLY") || line.contains("O_RDWR") || line.contains("O_CREAT")
            || line.contains("rename") || line.contains("unlink") || line.contains("mkdir")
            || line.contains("linkat(");
        // The execve line lists the command's arguments, which could contain one of these words
        // without anything being written.
        if (writes && !line.contains("execve"))
            QVERIFY2(line.contains(output.toUtf8()) || line.contains(unnamedFile), line.constData());
    }
}

// A symbolic link standing at OUTPUT is not written through: the file it points at stays as it was.
void TestThumbnailer::refusesALinkAsOutput()
{
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("precious.txt"));
    QFile file(target);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("keep");
    file.close();
    const QString output = folder.filePath(QStringLiteral("thumb.png"));
    QVERIFY(QFile::link(target, output));
    const Run run = runThumbnailer({QStringLiteral("-s"), QStringLiteral("128"), m_document, output});
    QVERIFY(run.status != 0);
    // The same QFile is opened again to read what is now on disk, which is why it was closed after
    // the write.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("keep"));
    // The link must survive too; replacing it with a picture would leave the target intact but
    // still change what stood at OUTPUT.
    QVERIFY(QFileInfo(output).isSymLink());
}

// Each maker prepares OUTPUT and returns its path, or an empty string if the preparation failed,
// which outputKinds() checks before the run.
void TestThumbnailer::outputKinds_data()
{
    QTest::addColumn<OutputMaker>("make");
    QTest::addColumn<bool>("written");
    const auto beside = [](const QString& folder) { return folder + QStringLiteral("/thumb.png"); };
    QTest::newRow("absent") << OutputMaker([beside](const QString& folder, const QString&) { return beside(folder); })
                            << true;
    QTest::newRow("a regular file") << OutputMaker([beside](const QString& folder, const QString&) {
        return writeFile(beside(folder), encode(screenImage(QSize(64, 36)), "png")) ? beside(folder) : QString();
    }) << true;
    QTest::newRow("the document") << OutputMaker([](const QString&, const QString& document) { return document; })
                                  << false;
    // The folder is linked into itself, so OUTPUT reaches the document under a different path.
    // Comparing the path strings would not reveal it.
    QTest::newRow("the document through a linked folder")
        << OutputMaker([](const QString& folder, const QString& document) {
        const QString alias = folder + QStringLiteral("/alias");
        return QFile::link(folder, alias) ? alias + QLatin1Char('/') + QFileInfo(document).fileName() : QString();
    }) << false;
    QTest::newRow("a symbolic link to the document")
        << OutputMaker([beside](const QString& folder, const QString& document) {
        return QFile::link(document, beside(folder)) ? beside(folder) : QString();
    }) << false;
    // A hard link is a regular file with a name of its own, so neither its type nor its path gives
    // it away; it shares the document's inode.
    QTest::newRow("a hard link to the document")
        << OutputMaker([beside](const QString& folder, const QString& document) {
        return ::link(QFile::encodeName(document).constData(), QFile::encodeName(beside(folder)).constData()) == 0
            ? beside(folder)
            : QString();
    }) << false;
    // An ordinary open for writing would wait for a reader, and the time check in outputKinds()
    // would then fail.
    QTest::newRow("a FIFO without a reader") << OutputMaker([beside](const QString& folder, const QString&) {
        return ::mkfifo(QFile::encodeName(beside(folder)).constData(), 0600) == 0 ? beside(folder) : QString();
    }) << false;
    QTest::newRow("a directory") << OutputMaker([beside](const QString& folder, const QString&) {
        return QDir(folder).mkdir(QStringLiteral("thumb.png")) ? beside(folder) : QString();
    }) << false;
    // Following the link would create nowhere.png, which the comparison of the folder's listing
    // would show.
    QTest::newRow("a dangling link") << OutputMaker([beside](const QString& folder, const QString&) {
        return QFile::link(folder + QStringLiteral("/nowhere.png"), beside(folder)) ? beside(folder) : QString();
    }) << false;
    QTest::newRow("in a missing folder") << OutputMaker([](const QString& folder, const QString&) {
        return folder + QStringLiteral("/missing/thumb.png");
    }) << false;
}

// OUTPUT is written when nothing or a regular file other than the document stands there; anything else is
// refused at once and left as it was, and the document is never touched.
void TestThumbnailer::outputKinds()
{
    QFETCH(OutputMaker, make);
    QFETCH(bool, written);
    QTemporaryDir folder;
    const QString document = folder.filePath(QStringLiteral("doc.kescapture"));
    QVERIFY(QFile::copy(m_document, document));
    const QString output = make(folder.path(), document);
    QVERIFY(!output.isEmpty());
    // The state is recorded after the maker has run and before the thumbnailer starts, so whatever
    // differs afterwards is the thumbnailer's doing.
    const QByteArray documentBytes = contents(document);
    struct stat before{};
    // lstat looks at a link itself and not at its target, so a dangling link counts as existing.
    const bool existed = ::lstat(QFile::encodeName(output).constData(), &before) == 0;
    QStringList expected = entries(folder.path());

    const Run run = runThumbnailer({QStringLiteral("-s"), QStringLiteral("128"), document, output});
    QVERIFY(run.normalExit);
    // Kept below the 5 second alarm, so a run that hangs and is ended by the alarm does not pass
    // as a prompt refusal.
    QVERIFY2(run.milliseconds < 4000, qPrintable(QString::number(run.milliseconds)));
    QCOMPARE(contents(document), documentBytes);
    if (written) {
        QCOMPARE(run.status, 0);
        QCOMPARE(QImage(output, "png").size(), QSize(128, 72));
        // A file that was there before is already in the listing; a new one adds exactly its own
        // name.
        if (!existed)
            expected.append(QFileInfo(output).fileName());
        expected.sort();
        QCOMPARE(entries(folder.path()), expected);
        return;
    }
    QCOMPARE(run.status, 73);
    struct stat after{};
    QCOMPARE(::lstat(QFile::encodeName(output).constData(), &after) == 0, existed);
    if (existed) {
        QCOMPARE(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
        // The same inode means the entry was not deleted and made anew, which type and name alone
        // would not show.
        QCOMPARE(after.st_ino, before.st_ino);
    }
    QCOMPARE(entries(folder.path()), expected);
}

// An empty file that the caller made at OUTPUT and reads through its own descriptor, as tumbler does, holds the
// picture too once OUTPUT is renamed over it.
void TestThumbnailer::fillsAPlaceholderHeldOpen()
{
    QTemporaryDir folder;
    const QString output = folder.filePath(QStringLiteral("tumbler-placeholder.png"));
    QFile placeholder(output);
    // Creates the empty file and keeps its descriptor open during the run, as the caller would.
    QVERIFY(placeholder.open(QIODevice::ReadWrite));
    const Run run = runThumbnailer({QStringLiteral("-s"), QStringLiteral("128"), m_document, output});
    QCOMPARE(run.status, 0);
    // Reads the file that was opened, even if OUTPUT now names another one. The picture must
    // therefore have been written into the old file as well as put in place under the name.
    const QByteArray held = placeholder.readAll();
    QCOMPARE(QImage::fromData(held, "png").size(), QSize(128, 72));
    QCOMPARE(contents(output), held);
}

// Killed at any moment, a run leaves OUTPUT absent or as it was, or the whole new picture; never part of one,
// nor anything beside it.
void TestThumbnailer::aKillLeavesNoPartialPicture()
{
    QTemporaryDir folder;
    const QString output = folder.filePath(QStringLiteral("thumb.png"));
    // The largest size makes the run and its write last longest, which gives the kills more chance
    // to land inside them.
    const QStringList arguments{QStringLiteral("-s"), QStringLiteral("2048"), m_document, output};
    // An undisturbed run supplies the time scale for the kills and the bytes of a finished
    // picture. The comparison with fresh below relies on every run producing the same bytes.
    const Run whole = runThumbnailer(arguments);
    QCOMPARE(whole.status, 0);
    const QByteArray fresh = contents(output);
    QVERIFY(QFile::remove(output));
    const QByteArray old = encode(screenImage(QSize(64, 36)), "png");
    int unchanged = 0;
    int replaced = 0;
    for (int run = 0; run < 100; ++run) {
        // Even rounds start with an older picture at OUTPUT and odd rounds with nothing, so both
        // promises are tested 50 times.
        const bool hadOld = run % 2 == 0;
        if (hadOld)
            QVERIFY(writeFile(output, old));
        else
            QFile::remove(output);
        QProcess thumbnailer;
        thumbnailer.start(kThumbnailer, arguments);
        QVERIFY(thumbnailer.waitForStarted());
        // A random wait of up to twice the normal duration, in microseconds: for a run of 300 ms,
        // anything from 0 to 600 ms. Some kills thus fall during the work and others after it.
        QThread::usleep(QRandomGenerator::global()->bounded(quint64(2 * whole.milliseconds * 1000)));
        thumbnailer.kill();
        QVERIFY(thumbnailer.waitForFinished());
        const QByteArray now = QFile::exists(output) ? contents(output) : QByteArray();
        const QByteArray before = hadOld ? old : QByteArray();
        QVERIFY2(now == before || now == fresh,
                 qPrintable(QStringLiteral("run %1: %2 bytes").arg(run).arg(now.size())));
        ++(now == fresh ? replaced : unchanged);
        // The folder holds OUTPUT or nothing, so a temporary file left by a killed run would show
        // here.
        QCOMPARE(entries(folder.path()), now.isNull() ? QStringList() : QStringList{QStringLiteral("thumb.png")});
    }
    qInfo("%d runs killed before their rename, %d after", unchanged, replaced);
    // If all kills had come too early or all too late, the test would have shown little, so both
    // outcomes must have occurred.
    QVERIFY(unchanged > 0);
    QVERIFY(replaced > 0);
}

// The paths a run logs are quoted, with their control characters escaped and a long one cut: no name starts a
// line of its own.
void TestThumbnailer::logsPathsQuoted()
{
    QTemporaryDir folder;
    // The line break would let the rest of the name pass as a log line of its own. At 249
    // characters the name is long enough to be cut in the log, yet within the 255 bytes that
    // common file systems allow.
    const QString document = folder.filePath(QStringLiteral("doc\nforged: input ") + QString(220, u'x')
                                             + QStringLiteral(".kescapture"));
    QVERIFY(QFile::copy(m_document, document));
    // The folder does not exist, so the run ends with 73, and its log must mention both paths.
    const QString output = folder.filePath(QStringLiteral("missing\nforged: output/thumb.png"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KESTRELIO_LOG_LEVEL"), QStringLiteral("INFO"));
    const Run run = runThumbnailer({QStringLiteral("-s"), QStringLiteral("128"), document, output}, environment);
    QCOMPARE(run.status, 73);
    const QString log = QString::fromUtf8(run.errors);
    // The doubled backslash means the log must hold a backslash and the letter n in place of the
    // real line break.
    QVERIFY2(log.contains(QStringLiteral("\"%1/doc\\nforged: input xxx").arg(folder.path())), qPrintable(log));
    // The shortened path states its full length, counted on the original and not on its escaped
    // form.
    QVERIFY2(log.contains(QStringLiteral("... (%1 characters)").arg(document.size())), qPrintable(log));
    QVERIFY2(log.contains(QStringLiteral("\"%1/missing\\nforged: output/thumb.png\"").arg(folder.path())),
             qPrintable(log));
    for (const QString& line : log.split(QLatin1Char('\n')))
        QVERIFY2(!line.startsWith(QLatin1String("forged")), qPrintable(line));
}

void TestThumbnailer::runsWithoutEnvironment()
{
    QTemporaryDir folder;
    const QString output = folder.filePath(QStringLiteral("bare.png"));
    // Neither HOME nor PATH nor a locale is set, so the program may not depend on them.
    const Run run = runThumbnailer({QStringLiteral("-s"), QStringLiteral("128"), m_document, output},
                                   QProcessEnvironment());
    QCOMPARE(run.status, 0);
    QCOMPARE(QImage(output).size(), QSize(128, 72));
    // Paths are logged only on request.
    QCOMPARE(run.errors, QByteArray());
}

void TestThumbnailer::lowersItsLimits()
{
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty())
        QSKIP("strace is not installed");
    QTemporaryDir folder;
    const QString trace = folder.filePath(QStringLiteral("trace"));
    const QString output = folder.filePath(QStringLiteral("out.png"));
    const Run run = runThumbnailer({QStringLiteral("-o"), trace, QStringLiteral("-e"),
                                    QStringLiteral("trace=prlimit64,setrlimit,alarm,setitimer"), kThumbnailer,
                                    QStringLiteral("-s"), QStringLiteral("128"), m_document, output},
                                   QProcessEnvironment::systemEnvironment(), strace);
    QCOMPARE(run.status, 0);
    QFile traceFile(trace);
    QVERIFY(traceFile.open(QIODevice::ReadOnly));
    const QByteArray text = traceFile.readAll();
    // Strace prints the limit as a product: 524288 * 1024 bytes is 512 MiB. Soft and hard limit
    // are equal, so an unprivileged process cannot raise it again later.
    QVERIFY2(text.contains("RLIMIT_AS, {rlim_cur=524288*1024, rlim_max=524288*1024}"), text.constData());
    QVERIFY2(text.contains("RLIMIT_CPU, {rlim_cur=5, rlim_max=5}"), text.constData());
    // The alarm counts real time and so covers a run that is waiting, which uses up no CPU time.
    QVERIFY2(text.contains("alarm(5)"), text.constData());
    // Never lifted, not even for the write.
    QVERIFY2(!text.contains("alarm(0)"), text.constData());

    // An inherited lower limit stays.
    const QString lowered = folder.filePath(QStringLiteral("lowered"));
    // The shell lowers its own CPU limit to 3 seconds and replaces itself with strace, which
    // passes the limit on. The words after the script become $0 to $4: strace, the trace file, the
    // thumbnailer, the document and the output.
    const Run inherited = runThumbnailer({QStringLiteral("-c"),
                                          QStringLiteral("ulimit -t 3 && exec \"$0\" -o \"$1\" -e trace=prlimit64,setrlimit "
                                                         "\"$2\" -s 128 \"$3\" \"$4\""),
                                          strace, lowered, kThumbnailer, m_document, output},
                                         QProcessEnvironment::systemEnvironment(), QStringLiteral("/bin/sh"));
    QCOMPARE(inherited.status, 0);
    QFile loweredFile(lowered);
    QVERIFY(loweredFile.open(QIODevice::ReadOnly));
    const QByteArray loweredText = loweredFile.readAll();
    // The lower value of 3 must remain in both limits and not be replaced by the program's usual
    // 5.
    QVERIFY2(loweredText.contains("RLIMIT_CPU, {rlim_cur=3, rlim_max=3}"), loweredText.constData());
}

void TestThumbnailer::alarmEndsAHeldRun()
{
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty())
        QSKIP("strace is not installed");
    QTemporaryDir folder;
    const QString output = folder.filePath(QStringLiteral("out.png"));
    // Strace holds the first alarm call for 6,000,000 microseconds after it has taken effect. The
    // alarm's 5 seconds therefore run out before the program can do its work.
    const Run run = runThumbnailer({QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("-e"),
                                    QStringLiteral("inject=alarm:delay_exit=6000000:when=1"), kThumbnailer,
                                    QStringLiteral("-s"), QStringLiteral("128"), m_document, output},
                                   QProcessEnvironment::systemEnvironment(), strace);
    // The run has to end with the ordinary failure status, after at least the 5 seconds of the
    // alarm and without leaving an output.
    QCOMPARE(run.status, 1);
    QVERIFY(run.milliseconds >= 5000);
    QVERIFY(!QFile::exists(output));
}

// Installed to a prefix, the entry's TryExec resolves and its Exec line, filled in as a file
// manager fills it, thumbnails a document.
void TestThumbnailer::install(const QString& prefix)
{
    QProcess install;
    // Unspecified is the component CMake gives to install rules that name none, so just those
    // rules are run.
    install.start(QStringLiteral("cmake"), {QStringLiteral("--install"), QStringLiteral(BUILD_DIR), QStringLiteral("--prefix"),
                                            prefix, QStringLiteral("--component"), QStringLiteral("Unspecified")});
    QVERIFY(install.waitForFinished(60000));
    QVERIFY2(install.exitCode() == 0, install.readAllStandardError().constData());
}

void TestThumbnailer::installsAsDesktopsMeetIt()
{
    QTemporaryDir prefix;
    install(prefix.path());
    // A failed check inside install() returns from that function alone, so the caller has to ask
    // whether the test has failed and stop by itself.
    if (QTest::currentTestFailed())
        return;
    const QString entryPath = prefix.filePath(QStringLiteral("share/thumbnailers/kestrelio.thumbnailer"));
    QFile entry(entryPath);
    QVERIFY(entry.open(QIODevice::ReadOnly));
    // Compared in full, so a change to the installed entry must be repeated here and in the Exec
    // arguments below.
    const QByteArray expected = "[Thumbnailer Entry]\nTryExec=kestrelio-thumbnailer\n"
                                "Exec=kestrelio-thumbnailer -s %s %u %o\nMimeType=application/x-kescapture;\n";
    QCOMPARE(entry.readAll(), expected);

    const QString program = QStandardPaths::findExecutable(QStringLiteral("kestrelio-thumbnailer"),
                                                           {prefix.filePath(QStringLiteral("bin"))});
    QCOMPARE(program, prefix.filePath(QStringLiteral("bin/kestrelio-thumbnailer")));

    QTemporaryDir folder;
    const QString document = folder.filePath(QStringLiteral("saved é.kescapture"));
    QVERIFY(QFile::copy(m_document, document));
    const QString output = folder.filePath(QStringLiteral("exec.png"));
    // Splitting gives -s, %s, %u and %o at positions 0 to 3, so the three replacements below fill
    // in the size, the encoded URL and the output path.
    QStringList arguments = QStringLiteral("-s %s %u %o").split(u' ');
    arguments.replace(1, QStringLiteral("128"));
    arguments.replace(2, QString::fromLatin1(QUrl::fromLocalFile(document).toEncoded()));
    arguments.replace(3, output);
    QCOMPARE(runThumbnailer(arguments, QProcessEnvironment::systemEnvironment(), program).status, 0);
    QCOMPARE(QImage(output).size(), QSize(128, 72));
}

// The file manager's path: tumbler finds the installed entry, runs it and caches the result.
void TestThumbnailer::tumblerThumbnailsThroughItsQueue()
{
    QTemporaryDir prefix;
    install(prefix.path());
    if (QTest::currentTestFailed())
        return;
    TumblerSession tumbler(prefix.path());
    QString error;
    QVERIFY2(tumbler.start(&error), qPrintable(error));

    QTemporaryDir folder;
    const QString withThumbnail = folder.filePath(QStringLiteral("saved.kescapture"));
    const QString withoutThumbnail = folder.filePath(QStringLiteral("bare.kescapture"));
    QVERIFY(QFile::copy(m_document, withThumbnail));
    // The null array leaves out the thumbnail, so this document is the one tumbler must report as
    // failed.
    QVERIFY(writeDocument(withoutThumbnail, QByteArray()));
    const QString savedUri = QString::fromLatin1(QUrl::fromLocalFile(withThumbnail).toEncoded());
    const QString bareUri = QString::fromLatin1(QUrl::fromLocalFile(withoutThumbnail).toEncoded());

    // One request at a time: each ends before the next is queued.
    const uint saved = tumbler.queue(savedUri, QStringLiteral("application/x-kescapture"));
    QVERIFY(saved != 0);
    // The wait keeps the event loop running while it checks, so the session can receive what
    // tumbler reports.
    QTRY_VERIFY_WITH_TIMEOUT(tumbler.finished().contains(saved), 20000);
    const uint bare = tumbler.queue(bareUri, QStringLiteral("application/x-kescapture"));
    QVERIFY(bare != 0);
    QTRY_VERIFY_WITH_TIMEOUT(tumbler.finished().contains(bare), 20000);
    // The report of the failure may arrive later than the end of the request, so it gets a wait of
    // its own.
    QTRY_VERIFY_WITH_TIMEOUT(!tumbler.failedUris().isEmpty(), 5000);
    // Tumbler may report one URI more than once.
    QCOMPARE(QSet<QString>(tumbler.readyUris().cbegin(), tumbler.readyUris().cend()), QSet<QString>{savedUri});
    // Compared as sets, as with the ready ones, so repeats do not matter, while a URI in the wrong
    // list still fails.
    QCOMPARE(QSet<QString>(tumbler.failedUris().cbegin(), tumbler.failedUris().cend()), QSet<QString>{bareUri});

    // The shared thumbnail cache of desktops names a file by the MD5 of the URI, so the hash must
    // be taken from exactly the string that was queued.
    const QByteArray digest = QCryptographicHash::hash(savedUri.toUtf8(), QCryptographicHash::Md5).toHex();
    const QImage cached(tumbler.cacheHome() + QStringLiteral("/thumbnails/normal/") + QString::fromLatin1(digest)
                        + QStringLiteral(".png"));
    // The normal folder of that cache holds pictures that fit 128x128, so the longer side must be
    // 128.
    QCOMPARE(qMax(cached.width(), cached.height()), 128);
    // The cache format records the source URI in the PNG's text, which ties the cached picture to
    // this document.
    QCOMPARE(cached.text(QStringLiteral("Thumb::URI")), savedUri);
}

// Runs the slots with a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestThumbnailer)
#include "tst_thumbnailer.moc"
