/*
 * Checks ZipArchive from several sides: what it writes must read back through its own reader, be
 * accepted by unzip and Python's zipfile, and match what minizip's writer makes of the same
 * entries. Helpers build repeatable test data, write reference archives, damage single bytes and
 * count log lines. init gives each test function its own path in one temporary directory, and most
 * tests write an archive there, close it and open it again for reading. The rest cover failures:
 * wrong mode, damaged data, refused names, files that cannot be opened and read limits.
 */
#include "logger.h"
#include "ziparchive.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <zip.h>
#include <zlib.h>

namespace {

// With compress false the data is stored as it is, which lets a test find the raw bytes in the
// file.
struct Entry
{
    QString name;
    QByteArray data;
    bool compress;
};

// The fixed seed makes every call give the same sequence, so sampleEntries can be called again and
// compared with what was written earlier. A shorter result is the start of a longer one. Random
// bytes hardly compress, unlike the repeated letters used elsewhere.
QByteArray randomBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(42);
    for (char& byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

// Mixes stored and deflated entries, sizes from ten bytes to 3 MiB, and a name with spaces and
// characters outside ASCII, which depends on the UTF-8 name flag.
const QList<Entry> sampleEntries()
{
    return {
        {QStringLiteral("manifest.cbor"), QByteArray("\xa1\x67version\x01", 10), true},
        {QStringLiteral("frames/0.webp"), randomBytes(200000), false},
        {QStringLiteral("frames/metadata.cbor"), QByteArray(3 * 1024 * 1024, 'x'), true},
        {QStringLiteral("assets/ünïcødé snow ☃.png"), randomBytes(1000), false},
        {QStringLiteral("thumbnail.jpg"), randomBytes(5000), false},
    };
}

// One raw deflate stream that gives exactly the data and ends with the payload's last byte.
bool inflatesToItsEnd(const QByteArray& payload, const QByteArray& data)
{
    // Negative window bits select raw deflate, without zlib's header and checksum, as zip entries
    // hold it.
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return false;
    // One byte more than expected, so a stream that yields too much shows itself. For 100 bytes of
    // data the buffer has 101, and a longer stream brings total_out to 101 instead of stopping
    // unnoticed at 100. It also leaves some output space when the data is empty.
    QByteArray out(data.size() + 1, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(payload.constData()));
    stream.avail_in = uInt(payload.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    const int result = inflate(&stream, Z_FINISH);
    // Z_STREAM_END proves that the final block was reached, and avail_in of zero that no bytes
    // follow it. These fields are read before inflateEnd ends the stream.
    const bool whole = result == Z_STREAM_END && stream.avail_in == 0 && stream.total_out == uLong(data.size());
    inflateEnd(&stream);
    return whole && out.left(data.size()) == data;
}

// Pairs an entry with its name, since addPreparedEntry and minizip both take the name separately.
struct PreparedNamed
{
    QString name;
    ZipArchive::PreparedEntry entry;
};

// The same prepared entries through minizip's own writer, dated at the given second.
bool writeWithMinizip(const QString& path, const QList<PreparedNamed>& entries, const QDateTime& when)
{
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    // The fields left at zero include dosDate, and minizip then works out the header time from
    // tmz_date.
    zip_fileinfo info{};
    info.tmz_date.tm_sec = uInt(when.time().second());
    info.tmz_date.tm_min = uInt(when.time().minute());
    info.tmz_date.tm_hour = uInt(when.time().hour());
    info.tmz_date.tm_mday = uInt(when.date().day());
    // minizip counts months from zero, so March goes in as 2, while the year is given in full.
    info.tmz_date.tm_mon = uInt(when.date().month() - 1);
    info.tmz_date.tm_year = uInt(when.date().year());
    bool written = true;
    for (const PreparedNamed& named : entries) {
        const ZipArchive::PreparedEntry& entry = named.entry;
        const QByteArray name = named.name.toUtf8();
        // After one failure the leading test skips all further entries. The 1 after the level
        // selects raw mode: the payload is already deflated and is copied as it stands, so the
        // uncompressed size and the CRC must be handed over on closing the entry. The level still
        // matters, because minizip records it in the header flags. 0x0800 marks the name as UTF-8.
        written = written
            && zipOpenNewFileInZip4_64(zip, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                       entry.level == 0 ? 0 : Z_DEFLATED, entry.level, 1, -MAX_WBITS, 8,
                                       Z_DEFAULT_STRATEGY, nullptr, 0, 0, 0x0800, 0) == ZIP_OK
            && (entry.payload.isEmpty()
                || zipWriteInFileInZip(zip, entry.payload.constData(), unsigned(entry.payload.size())) == ZIP_OK)
            && zipCloseFileInZipRaw64(zip, ZPOS64_T(entry.size), uLong(entry.crc)) == ZIP_OK;
    }
    // The close stands before the flag so that it also runs after a failed entry and releases the
    // handle.
    return zipClose(zip, nullptr) == ZIP_OK && written;
}

// Gives an empty array both for an empty file and for one that cannot be opened, so the caller has
// to check for empty before comparing.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The archive with the modification time and date of every local and central header zeroed. Both archives
// compared go through it alike, so a signature that happens to stand inside entry data is zeroed in both.
QByteArray withoutHeaderTimes(QByteArray archive)
{
    // The time and the date take two bytes each, side by side. They start two bytes later in the
    // central header, which has an extra version field in front.
    const struct {
        QByteArray signature;
        qsizetype timeOffset;
    } headers[] = {{QByteArrayLiteral("PK\x03\x04"), 10}, {QByteArrayLiteral("PK\x01\x02"), 12}};
    for (const auto& header : headers) {
        // The bound skips a signature too close to the end to have a time behind it. Four bytes
        // replace four, so the offsets and the size do not change.
        for (qsizetype at = archive.indexOf(header.signature); at >= 0 && at + header.timeOffset + 4 <= archive.size();
             at = archive.indexOf(header.signature, at + 4))
            archive.replace(at + header.timeOffset, 4, QByteArray(4, '\0'));
    }
    return archive;
}

// The time and date of the archive's first local header as a moment.
QDateTime firstEntryTime(const QByteArray& archive)
{
    // Zip numbers are little-endian. The cast to quint8 keeps a byte above 127 from being extended
    // as a negative number. The archive must begin with a local header, so it needs at least one
    // entry.
    const auto word = [&](qsizetype at) { return int(quint8(archive.at(at))) | int(quint8(archive.at(at + 1))) << 8; };
    // The time packs hours, minutes and half seconds. 13:45:31 is stored as 13 * 2048 + 45 * 32 +
    // 15 = 28079 and comes back as 13:45:30, because the odd second is lost.
    const int time = word(10);
    const int date = word(12);
    return QDateTime(QDate(1980 + (date >> 9), (date >> 5) & 15, date & 31),
                     QTime(time >> 11, (time >> 5) & 63, (time & 31) * 2));
}

// The result of close counts as well, because the central directory comes after the entries and an
// archive without it cannot be listed.
bool writeArchive(const QString& path, const QList<Entry>& entries)
{
    ZipArchive archive;
    if (!archive.openForWriting(path))
        return false;
    for (const Entry& entry : entries) {
        if (!archive.addEntry(entry.name, entry.data, entry.compress))
            return false;
    }
    return archive.close();
}

// A QVERIFY that fails here marks the test as failed but returns from this helper only, not from
// the test that called it.
void flipByteAt(const QString& path, qsizetype offset)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.seek(offset));
    char byte = 0;
    QVERIFY(file.getChar(&byte));
    // getChar moved the position on by one, so without this the next byte would be overwritten.
    QVERIFY(file.seek(offset));
    // XOR with a value other than zero changes the byte whatever it was.
    QVERIFY(file.putChar(char(byte ^ 0x5a)));
}

// minizip's UNZ_CRCERROR
constexpr int kCrcErrorCode = -105;

// Lives outside the struct because a Qt message handler is a plain function pointer, so the lambda
// cannot capture an object.
int loggedMessages = 0;

// Counts every log line while it lives.
struct MessageCounter
{
    // Starts the count at zero and swallows the messages instead of passing them on. The
    // destructor puts the previous handler back, also when a failed check leaves the test early.
    MessageCounter()
    {
        loggedMessages = 0;
        previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) { ++loggedMessages; });
    }
    ~MessageCounter() { qInstallMessageHandler(previous); }
    QtMessageHandler previous;
};

// Returns the first occurrence, or -1 when the file cannot be opened or does not hold the needle.
qsizetype offsetOf(const QString& path, const QByteArray& needle)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return file.readAll().indexOf(needle);
}

}

class TestZipArchive : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // The level is static, shared by all tests, so it is set again before each one. Several
        // tests expect warnings and errors to come through.
        Logger::s_logLevel = Logger::Info;
        QVERIFY(m_dir.isValid());
        // The rows of a data-driven test share one function name and so one path, and a later row
        // writes over the file of the row before.
        m_path = m_dir.filePath(QStringLiteral("%1.kescapture").arg(QTest::currentTestFunction()));
    }

    void writtenEntriesReadBackInOrder()
    {
        const QList<Entry> entries = sampleEntries();
        QVERIFY(writeArchive(m_path, entries));

        ZipArchive archive;
        QVERIFY(archive.openForReading(m_path));
        QStringList expectedNames;
        for (const Entry& entry : entries) {
            expectedNames.append(entry.name);
            QCOMPARE(archive.readEntry(entry.name), entry.data);
            QCOMPARE(archive.entryUncompressedSize(entry.name), qint64(entry.data.size()));
        }
        // The names must come back in the order in which the entries were added.
        QCOMPARE(archive.entryNames(), expectedNames);
        QVERIFY(archive.close());
    }

    void otherToolsAcceptTheArchive()
    {
        const QList<Entry> entries = sampleEntries();
        QVERIFY(writeArchive(m_path, entries));

        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-tq"), m_path});
        // False on a timeout and also when the program could not be started, so this test needs
        // unzip, and python3 below, on the path.
        QVERIFY(unzip.waitForFinished(30000));
        QVERIFY2(unzip.exitCode() == 0, unzip.readAllStandardOutput().constData());

        // Method, the UTF-8 name flag and the stored size of every entry, as Python's zipfile sees them.
        const QString script = QStringLiteral(
            "import sys, zipfile\n"
            "z = zipfile.ZipFile(sys.argv[1])\n"
            "assert z.testzip() is None\n"
            "for i in z.infolist():\n"
            "    print(i.filename, i.compress_type, bool(i.flag_bits & 0x800), i.compress_size == i.file_size)\n");
        QProcess python;
        python.start(QStringLiteral("python3"), {QStringLiteral("-c"), script, m_path});
        QVERIFY(python.waitForFinished(30000));
        QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
        const QStringList lines = QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), entries.size());
        for (int i = 0; i < entries.size(); ++i) {
            const QString method = entries[i].compress ? QStringLiteral("8") : QStringLiteral("0");
            // Only a stored entry must take as many bytes as its data, so only there is the last
            // column checked. Expected lines start like "frames/0.webp 0 True True" or
            // "manifest.cbor 8 True". Whole prefixes are compared, because a name may contain
            // spaces.
            const QString storedWhole = entries[i].compress ? QString() : QStringLiteral(" True");
            QVERIFY2(lines[i].startsWith(QStringLiteral("%1 %2 True").arg(entries[i].name, method) + storedWhole),
                     qPrintable(lines[i]));
        }
    }

    // Entries prepared ahead of the write, as large data is deflated in slices, or in pieces deflated
    // apart and joined: every size and level reads back whole, the stream ends where the entry does, and
    // other tools see one entry of the method the level asks for.
    void preparedEntriesReadBack_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("level");
        // Zero sends the data through prepareEntry as a whole. Any other number is how many pieces
        // are deflated apart and then joined.
        QTest::addColumn<int>("pieces");
        QTest::newRow("empty, stored") << 0 << int(ZipArchive::StoredLevel) << 0;
        QTest::newRow("empty, deflated") << 0 << int(ZipArchive::FastestLevel) << 0;
        QTest::newRow("small, default") << 100 << int(ZipArchive::DefaultLevel) << 0;
        QTest::newRow("one least slice exactly, fastest") << (256 << 10) << int(ZipArchive::FastestLevel) << 0;
        // This row and the one before sit on both sides of a boundary at 262,144 bytes, where a
        // mistake would lose or repeat a single byte.
        QTest::newRow("a byte past a least slice, fastest") << (256 << 10) + 1 << int(ZipArchive::FastestLevel) << 0;
        QTest::newRow("a mebibyte, fastest") << (1 << 20) << int(ZipArchive::FastestLevel) << 0;
        QTest::newRow("several slices, fastest") << (3 << 20) + 7 << int(ZipArchive::FastestLevel) << 0;
        QTest::newRow("several slices, best") << (2 << 20) + 1 << 9 << 0;
        QTest::newRow("several slices, stored") << (2 << 20) << int(ZipArchive::StoredLevel) << 0;
        QTest::newRow("one empty piece") << 0 << int(ZipArchive::DefaultLevel) << 1;
        QTest::newRow("one piece") << 100 << int(ZipArchive::DefaultLevel) << 1;
        QTest::newRow("small pieces and an empty one") << 5000 << int(ZipArchive::DefaultLevel) << 4;
        QTest::newRow("pieces of several slices") << (3 << 20) + 7 << int(ZipArchive::FastestLevel) << 3;
    }

    void preparedEntriesReadBack()
    {
        QFETCH(int, size);
        QFETCH(int, level);
        QFETCH(int, pieces);
        // A block that repeats, across the slice boundaries too.
        QByteArray data = randomBytes(qMin(size, 1000));
        // Each pass doubles the data until the rest fits: 1000, 2000, 4000, then 5000 for a size
        // of 5000. A size of zero never enters the loop.
        while (data.size() < size)
            data.append(data.left(size - data.size()));
        // Pieces cut unevenly, the second one empty.
        QList<ZipArchive::DeflatedPiece> deflated;
        for (int i = 0, at = 0; i < pieces; ++i) {
            // The last piece takes whatever is left, so the pieces always add up to the size. For
            // 5000 bytes in four pieces the cuts are 0 to 2500, an empty one at 2500, 2500 to 3750
            // and 3750 to 5000.
            const int end = i == pieces - 1 ? size : i == 1 ? at : qMin(size, at + size / (i + 2));
            deflated.append(ZipArchive::deflatePiece(data.mid(at, end - at), level));
            at = end;
        }
        const ZipArchive::PreparedEntry prepared =
            pieces > 0 ? ZipArchive::joinPieces(deflated, level) : ZipArchive::prepareEntry(data, level);
        QVERIFY(prepared.isValid);
        QCOMPARE(prepared.size, qint64(size));
        // Up to 1000 bytes the data is random without a repeat and need not shrink. Beyond that
        // the repeated block must pay off.
        if (level != ZipArchive::StoredLevel && size > 1000)
            QVERIFY(prepared.compressedSize < size);
        // A stored payload is the data itself and no deflate stream. An empty entry at a deflating
        // level must still hold a complete stream.
        if (level != ZipArchive::StoredLevel)
            QVERIFY(inflatesToItsEnd(prepared.payload, data));
        {
            ZipArchive archive;
            QVERIFY(archive.openForWriting(m_path));
            QVERIFY(archive.addPreparedEntry(QStringLiteral("entry.bin"), prepared));
            // A second entry behind the prepared one shows that the sizes and offsets recorded for
            // the first leave the next one readable.
            QVERIFY(archive.addEntry(QStringLiteral("after.cbor"), QByteArray("after"), true));
            QVERIFY(archive.close());
        }
        ZipArchive reader;
        QVERIFY(reader.openForReading(m_path));
        QVERIFY(reader.readEntry(QStringLiteral("entry.bin")) == data);
        QVERIFY(reader.entryMatches(QStringLiteral("entry.bin"), prepared));
        QCOMPARE(reader.readEntry(QStringLiteral("after.cbor")), QByteArray("after"));
        QVERIFY(reader.close());

        const QString script = QStringLiteral(
            "import sys, zipfile\n"
            "z = zipfile.ZipFile(sys.argv[1])\n"
            "assert z.testzip() is None\n"
            "print(z.getinfo('entry.bin').compress_type)\n");
        QProcess python;
        python.start(QStringLiteral("python3"), {QStringLiteral("-c"), script, m_path});
        QVERIFY(python.waitForFinished(30000));
        QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
        // The method follows the level alone, so empty data at a deflating level is still expected
        // as method 8.
        QCOMPARE(python.readAllStandardOutput().trimmed(), level == ZipArchive::StoredLevel ? QByteArray("0") : QByteArray("8"));
        QCOMPARE(QProcess::execute(QStringLiteral("unzip"), {QStringLiteral("-tq"), m_path}), 0);
    }

    // Every record of a written archive is the one minizip's writer makes for the same entries: the local
    // and central headers, the directory and its end record. Past 65,535 entries minizip leaves out the
    // zip64 end records that hold the true count, and readers then miss entries; the archive has them.
    void recordsAreMinizipsOwn_data()
    {
        QTest::addColumn<QList<PreparedNamed>>("entries");
        QTest::addColumn<bool>("sameAsMinizip");
        QList<PreparedNamed> mixed;
        int at = 0;
        // minizip sets two header flag bits by level: 1 sets both, 2 sets one, 8 and 9 set the
        // other, and 6 leaves them clear. The list therefore meets each case, and stored entries
        // too.
        for (const int level : {0, 1, 2, 6, 8, 9}) {
            mixed.append({QStringLiteral("level %1.bin").arg(level), ZipArchive::prepareEntry(randomBytes(3000 + level), level)});
            mixed.append({QStringLiteral("repeating %1.cbor").arg(level),
                          ZipArchive::prepareEntry(QByteArray(200000, char('a' + at++)), level)});
        }
        mixed.append({QStringLiteral("empty"), ZipArchive::prepareEntry(QByteArray(), ZipArchive::StoredLevel)});
        mixed.append({QStringLiteral("frames/ünïcødé ☃.webp"), ZipArchive::prepareEntry(randomBytes(70000), 0)});
        const auto many = [](int count) {
            QList<PreparedNamed> entries;
            // Prepared once and used for every name, so the large rows spend their time on headers
            // and not on preparing data.
            const ZipArchive::PreparedEntry small = ZipArchive::prepareEntry(QByteArray("x"), ZipArchive::StoredLevel);
            for (int i = 0; i < count; ++i)
                entries.append({QStringLiteral("e%1").arg(i), small});
            return entries;
        };
        QTest::newRow("no entries") << QList<PreparedNamed>() << true;
        QTest::newRow("stored and deflated at each level") << mixed << true;
        // The end record has 16 bits for the entry count, and 65,535 there is the sign to look in
        // the zip64 records. This row stays below that value and the next one goes past it.
        QTest::newRow("65,534 entries") << many(65534) << true;
        QTest::newRow("65,536 entries") << many(65536) << false;
    }

    void recordsAreMinizipsOwn()
    {
        QFETCH(QList<PreparedNamed>, entries);
        QFETCH(bool, sameAsMinizip);
        const QString reference = m_path + QStringLiteral(".minizip");
        // Cut to whole seconds, because header times have no finer part and the comparison below
        // allows for one lost second only.
        const QDateTime before = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch());
        {
            ZipArchive archive;
            QVERIFY(archive.openForWriting(m_path));
            for (const PreparedNamed& named : entries)
                QVERIFY(archive.addPreparedEntry(named.name, named.entry));
            QVERIFY(archive.close());
        }
        const QDateTime after = QDateTime::currentDateTime();
        QVERIFY(writeWithMinizip(reference, entries, before));
        const QByteArray writtenWithTimes = fileBytes(m_path);
        QVERIFY(!writtenWithTimes.isEmpty());
        if (!entries.isEmpty()) {
            // Dated when it was written, to the even second.
            const QDateTime dated = firstEntryTime(writtenWithTimes);
            // A header time is rounded down to an even second. An archive begun at second 31 may
            // read 30, one second before the start, which the allowance accepts.
            QVERIFY2(dated >= before.addSecs(-1) && dated <= after, qPrintable(dated.toString(Qt::ISODate)));
        }
        // Written over more than a second, the entries' times differ from minizip's single one: apart from
        // them, and from the zip64 end records, the bytes are minizip's.
        const QByteArray written = withoutHeaderTimes(writtenWithTimes);
        const QByteArray minizips = withoutHeaderTimes(fileBytes(reference));
        // The zip64 end record takes 56 bytes and its locator 20. They stand between the directory
        // and the 22-byte end record, so everything before minizip's last 22 bytes must be the
        // same in both files.
        constexpr qsizetype kZip64EndRecords = 56 + 20;
        QVERIFY(sameAsMinizip ? written == minizips
                              : written.size() == minizips.size() + kZip64EndRecords
                                    && written.left(minizips.size() - 22) == minizips.left(minizips.size() - 22));
        // unzip answers an archive without entries with a warning and exit code 1. That is the
        // expected result for the empty row.
        QCOMPARE(QProcess::execute(QStringLiteral("unzip"), {QStringLiteral("-tqq"), m_path}), entries.isEmpty() ? 1 : 0);
        // The lines below look at the last entry, which an empty list does not have.
        if (entries.isEmpty())
            return;
        ZipArchive reader;
        QVERIFY(reader.openForReading(m_path));
        QCOMPARE(reader.entryNames().size(), entries.size());
        // The last entry is the one that would be missed if the reader stopped at a count that is
        // too low.
        QVERIFY(reader.entryMatches(entries.constLast().name, entries.constLast().entry));
        QVERIFY(reader.close());
    }

    void emptyEntryReadsEmptyAndIsNotExtracted()
    {
        QVERIFY(writeArchive(m_path, {{QStringLiteral("empty"), QByteArray(), true}}));
        ZipArchive archive;
        QVERIFY(archive.openForReading(m_path));
        QCOMPARE(archive.entryNames(), QStringList{QStringLiteral("empty")});
        // Zero here against -1 for a missing entry is what tells the two apart, as readEntry gives
        // an empty array for both.
        QCOMPARE(archive.entryUncompressedSize(QStringLiteral("empty")), 0);
        QVERIFY(archive.readEntry(QStringLiteral("empty")).isEmpty());
        const QString target = m_dir.filePath(QStringLiteral("out/empty"));
        // An entry without data counts as a failed extraction, and no file may be left at the
        // target.
        QVERIFY(!archive.extractEntry(QStringLiteral("empty"), target));
        QVERIFY(!QFile::exists(target));
    }

    void extractCreatesFoldersAndReportsUnwritableTargets()
    {
        QVERIFY(writeArchive(m_path, sampleEntries()));
        ZipArchive archive;
        QVERIFY(archive.openForReading(m_path));
        // Neither folder exists yet, so extractEntry has to create both.
        const QString target = m_dir.filePath(QStringLiteral("deep/er/0.webp"));
        QVERIFY(archive.extractEntry(QStringLiteral("frames/0.webp"), target));
        QFile extracted(target);
        QVERIFY(extracted.open(QIODevice::ReadOnly));
        QCOMPARE(extracted.readAll(), sampleEntries()[1].data);

        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("Failed to create file: \"") + QRegularExpression::escape(m_dir.path())));
        // The target is the directory itself, which cannot be opened as a file. The message has to
        // be announced before the call, and the test fails if it never arrives.
        QVERIFY(!archive.extractEntry(QStringLiteral("frames/0.webp"), m_dir.path()));
    }

    void lookupsAreCaseSensitive()
    {
        QVERIFY(writeArchive(m_path, sampleEntries()));
        ZipArchive archive;
        QVERIFY(archive.openForReading(m_path));
        // The dollar sign ties the pattern to the end of the line, so nothing may follow the
        // quoted name.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("\\[WARN \\] \\[ZipArchive\\] Entry not found: \"Manifest.cbor\"$")));
        QVERIFY(archive.readEntry(QStringLiteral("Manifest.cbor")).isEmpty());
        QCOMPARE(archive.entryUncompressedSize(QStringLiteral("Manifest.cbor")), -1);
    }

    void wrongModeFailsWithoutALogLine()
    {
        const MessageCounter counter;
        ZipArchive closed;
        QVERIFY(closed.readEntry(QStringLiteral("a")).isEmpty());
        QVERIFY(!closed.addEntry(QStringLiteral("a"), "data", false));
        QCOMPARE(closed.entryUncompressedSize(QStringLiteral("a")), -1);
        QVERIFY(closed.entryNames().isEmpty());
        // Closing an archive that was never opened succeeds, and so does closing it again.
        QVERIFY(closed.close());
        QVERIFY(closed.close());

        ZipArchive writer;
        QVERIFY(writer.openForWriting(m_path));
        QVERIFY(writer.addEntry(QStringLiteral("a"), "data", false));
        // A writer refuses to read even the entry it has just added, and below a reader refuses to
        // write. The entry names checked after the refusal show that the reader is still usable.
        QVERIFY(writer.readEntry(QStringLiteral("a")).isEmpty());
        QVERIFY(writer.entryNames().isEmpty());
        QVERIFY(writer.close());

        ZipArchive reader;
        QVERIFY(reader.openForReading(m_path));
        QVERIFY(!reader.addEntry(QStringLiteral("b"), "data", false));
        QCOMPARE(reader.entryNames(), QStringList{QStringLiteral("a")});
        // Covers the whole test, so the successful opens, writes and closes must be silent as
        // well.
        QCOMPARE(loggedMessages, 0);
    }

    void openingAgainFinishesTheFirstArchive()
    {
        const QString second = m_dir.filePath(QStringLiteral("second.kescapture"));
        ZipArchive archive;
        QVERIFY(archive.openForWriting(m_path));
        QVERIFY(archive.addEntry(QStringLiteral("first"), "one", true));
        // No close comes before this. Opening must finish the first file with its directory, or
        // reading it back below would fail. Opening for reading has to do the same for the second
        // file.
        QVERIFY(archive.openForWriting(second));
        QVERIFY(archive.addEntry(QStringLiteral("second"), "two", true));
        QVERIFY(archive.openForReading(m_path));
        QCOMPARE(archive.readEntry(QStringLiteral("first")), QByteArray("one"));
        QVERIFY(archive.openForReading(second));
        QCOMPARE(archive.readEntry(QStringLiteral("second")), QByteArray("two"));
    }

    void openFailures_data()
    {
        QTest::addColumn<bool>("forWriting");
        QTest::addColumn<QString>("relativePath");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        // Empty where no reason is expected: the log line then has no text between the path and
        // the error code, and failure() is empty too.
        QTest::addColumn<QString>("cause");
        QTest::newRow("missing file") << false << "missing.kescapture" << QByteArray() << "Failed to open for reading"
                                      << "the file does not exist";
        QTest::newRow("not a zip") << false << "text.kescapture" << QByteArray("just some text")
                                   << "Failed to open for reading" << "it is not a zip archive";
        QTest::newRow("missing folder") << true << "no/such/folder/a.kescapture" << QByteArray()
                                        << "Failed to open for writing" << "";
    }

    void openFailures()
    {
        QFETCH(bool, forWriting);
        QFETCH(QString, relativePath);
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QFETCH(QString, cause);
        const QString path = m_dir.filePath(relativePath);
        // Rows without content create no file, which is what the missing file row needs.
        if (!content.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        const QString logged = cause.isEmpty() ? QString() : QStringLiteral(": ") + cause;
        // For the missing file the pattern matches the message, the quoted path, then ": the file
        // does not exist (err=-1)". The path is escaped because it may hold characters that mean
        // something in a pattern.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("\\[ZipArchive\\] %1: \"%2\"%3 \\(err=-1\\)$")
                                                                   .arg(message, QRegularExpression::escape(path), logged)));
        ZipArchive archive;
        QVERIFY(forWriting ? !archive.openForWriting(path) : !archive.openForReading(path));
        QCOMPARE(archive.failure(), cause);
        QVERIFY(archive.entryNames().isEmpty());
        // A failed open leaves nothing behind that close could fail on.
        QVERIFY(archive.close());
    }

    void corruptStoredDataFailsTheIntegrityCheck()
    {
        const QByteArray payload = randomBytes(4096);
        QVERIFY(writeArchive(m_path, {{QStringLiteral("data.bin"), payload, false}}));
        // Stored data stands in the file unchanged, so it can be searched for. A local header
        // always comes before it, so a valid offset is above zero.
        const qsizetype offset = offsetOf(m_path, payload);
        QVERIFY(offset > 0);
        // Damages the data only. The headers stay intact, so the archive still opens and the CRC
        // is what catches the change.
        flipByteAt(m_path, offset + 100);

        ZipArchive archive;
        QVERIFY(archive.openForReading(m_path));
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("Entry integrity check failed: \"data.bin\" \\(err=%1\\)$").arg(kCrcErrorCode)));
        QVERIFY(archive.readEntry(QStringLiteral("data.bin")).isEmpty());
        // A failed read leaves the archive open for the next one.
        QCOMPARE(archive.entryNames(), QStringList{QStringLiteral("data.bin")});
    }

    void corruptDeflatedDataFailsTheRead()
    {
        // 2048 random bytes become 4096 hex digits, repeated to 32,768 characters. Hex digits
        // carry four bits each, so the first 4096 still need about 2 KB deflated, and the damaged
        // stretch lies well inside the stream.
        const QByteArray payload = randomBytes(2048).toHex().repeated(8);
        QVERIFY(writeArchive(m_path, {{QStringLiteral("data.txt"), payload, true}}));
        // The first occurrence of the name is in the local header, and adding its eight characters
        // leads to what follows it.
        const qsizetype offset = offsetOf(m_path, QByteArray("data.txt")) + 8;
        for (int i = 0; i < 64; ++i)
            flipByteAt(m_path, offset + 40 + i);

        ZipArchive archive;
        QVERIFY(archive.openForReading(m_path));
        // Damaged deflate data may stop the decoder or decode to wrong bytes that only the CRC
        // rejects. The pattern accepts either message.
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression(QStringLiteral("Failed to read complete entry: \"data.txt\" \\(read=\\d+ of %1, err=-?\\d+\\)$|"
                                                               "Entry integrity check failed: \"data.txt\"")
                                                    .arg(payload.size())));
        QVERIFY(archive.readEntry(QStringLiteral("data.txt")).isEmpty());
    }

    void entryNameSafety_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("safe");
        QTest::newRow("nested") << "frames/0.webp" << true;
        QTest::newRow("bare") << "manifest.cbor" << true;
        // Two dots are refused only as a whole path part, not inside a longer name.
        QTest::newRow("dots inside a name") << "frames/a..b.png" << true;
        QTest::newRow("parent folder") << "frames/../x" << false;
        QTest::newRow("only parent") << ".." << false;
        QTest::newRow("leading slash") << "/etc/passwd" << false;
        QTest::newRow("empty part") << "frames//0.png" << false;
        QTest::newRow("trailing slash") << "frames/" << false;
        QTest::newRow("current folder") << "./x" << false;
        // A backslash is no separator in a zip name, but it is refused all the same.
        QTest::newRow("backslash") << "frames\\..\\x" << false;
        QTest::newRow("empty") << "" << false;
    }

    void entryNameSafety()
    {
        QFETCH(QString, name);
        QFETCH(bool, safe);
        QCOMPARE(ZipArchive::isSafeEntryName(name), safe);
        ZipArchive writer;
        QVERIFY(writer.openForWriting(m_path));
        if (!safe)
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("Refusing unsafe entry name")));
        // addEntry has to agree with isSafeEntryName on every row, so the check also holds when a
        // caller does not make it first.
        QCOMPARE(writer.addEntry(name, QByteArray("data"), false), safe);
    }

    // What a crafted archive may claim or hold is capped per entry and in total for one reader.
    void readsAreCapped()
    {
        QVERIFY(writeArchive(m_path, {{QStringLiteral("a"), QByteArray(600, 'a'), true},
                                      {QStringLiteral("b"), QByteArray(600, 'b'), true},
                                      {QStringLiteral("big"), QByteArray(2000, 'c'), true}}));
        ZipArchive reader;
        QVERIFY(reader.openForReading(m_path));
        // At most 1000 bytes for one entry and 1500 for all reads of this reader together.
        reader.setReadLimits(1000, 1500);
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("Entry is too large to buffer: \"big\"")));
        QVERIFY(reader.readEntry(QStringLiteral("big")).isEmpty());
        // The refused entry did not use up any of the total: a and b together take 1200 of the
        // 1500 bytes.
        QCOMPARE(reader.readEntry(QStringLiteral("a")).size(), 600);
        QCOMPARE(reader.readEntry(QStringLiteral("b")).size(), 600);
        // Reading a again counts again: 1200 + 600 = 1800 is over 1500, although the entry alone
        // is within its limit. Extraction draws on the same total and must leave no file behind.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("Entry is too large to buffer: \"a\"")));
        QVERIFY(!reader.extractEntry(QStringLiteral("a"), m_dir.filePath(QStringLiteral("a.out"))));
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("a.out"))));
    }

    // Written and read back through one open file, the way a save checks its temporary file.
    void deviceBackedArchiveRoundTrips()
    {
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::ReadWrite | QIODevice::Truncate));
        const QList<Entry> entries = sampleEntries();
        {
            ZipArchive writer;
            QVERIFY(writer.openForWriting(&file));
            for (const Entry& entry : entries)
                QVERIFY(writer.addEntry(entry.name, entry.data, entry.compress));
            QVERIFY(writer.close());
        }
        // close ends the archive but not the device it was given, which the caller still owns. The
        // reader then starts on the same open file without a seek by the test.
        QVERIFY(file.isOpen());
        ZipArchive reader;
        QVERIFY(reader.openForReading(&file));
        for (const Entry& entry : entries)
            QCOMPARE(reader.readEntry(entry.name), entry.data);
        QVERIFY(reader.close());
        // Closing flushes what QFile may still hold in its buffer, so that unzip, which opens the
        // path itself, sees the whole archive.
        file.close();
        QCOMPARE(QProcess::execute(QStringLiteral("unzip"), {QStringLiteral("-tq"), m_path}), 0);
    }

private:
    // One directory serves all tests and is removed with the test object, so files from earlier
    // tests are still there while later ones run.
    QTemporaryDir m_dir;
    QString m_path;
};

QTEST_GUILESS_MAIN(TestZipArchive)
#include "tst_ziparchive.moc"
