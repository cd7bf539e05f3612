/*
 * Writes and reads zip archives, either in a file opened by path or on a device the caller owns.
 * For writing, data is deflated in parallel slices or pieces, joined into one raw stream with a
 * combined CRC, and passed to a ZipWriter; close then finishes the archive. For reading, minizip
 * opens the file and its directory is indexed once, after which names lead straight to their
 * records. Reads share minizip's single current entry, so an opened entry must be closed before
 * another is used. Sizes are limited per entry and over the total read since opening.
 */
#include "ziparchive.h"

#include "logger.h"
#include "zipendrecord.h"
#include "zipwriter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QLocale>
#include <QTemporaryFile>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <unzip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>

namespace {

const QString kCategory = QStringLiteral("ZipArchive");

// zipOpen64 and unzOpen64 answer only with a null handle, so their failure is reported with this code.
constexpr int kOpenFailedCode = Z_ERRNO;

constexpr unsigned long kUtf8NameFlag = 0x0800;
constexpr unsigned long kEncryptedFlag = 0x0001;
// Also keeps a whole entry within the int that unzReadCurrentFile returns and the unsigned length
// it takes.
constexpr qint64 kMaxBufferedSize = std::numeric_limits<qint32>::max();
constexpr int kChunkSize = 65536;
// The zip format's name field has 16 bits.
constexpr int kMaxEntryNameSize = 65535;
// Sizes are held as signed 64-bit numbers: a declared size beyond this is refused like any too large.
constexpr qint64 kMaxDeclaredSize = std::numeric_limits<qint64>::max() / 2;
// The fastest level: CBOR entries of long strokes run to megabytes, and a save must stay well under a second.
constexpr int kDeflateLevel = Z_BEST_SPEED;
// Data deflated in slices of this size, each primed with the window of input before it; smaller ones,
// down to the least size, where that lets every thread of the pool take one.
constexpr qsizetype kSliceSize = qsizetype(1) << 20;
constexpr qsizetype kLeastSliceSize = qsizetype(256) << 10;
// With the usual MAX_WBITS of 15 this is 32768 bytes, the farthest back a deflate match can point.
constexpr qsizetype kWindowSize = qsizetype(1) << MAX_WBITS;
// zlib's default memory level.
constexpr int kMemoryLevel = 8;
// Local time cut to whole seconds; a DOS time stamp carries no time zone.
quint32 dosTimeNow()
{
    const QDateTime now = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch());
    const QDate date = now.date();
    const QTime time = now.time();
    return ZipWriter::dosTime(date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second());
}

// minizip's file functions over an open QIODevice; the "path" minizip hands to open is the device.
voidpf ZCALLBACK deviceOpen(voidpf, const void* device, int)
{
    return const_cast<void*>(device);
}

// The result is unsigned and cannot carry -1, so a failed read counts as zero bytes. For file
// devices deviceError tells the failure apart from the end of the data.
uLong ZCALLBACK deviceRead(voidpf, voidpf stream, void* buffer, uLong size)
{
    const qint64 read = static_cast<QIODevice*>(stream)->read(static_cast<char*>(buffer), qint64(size));
    return read < 0 ? 0 : uLong(read);
}

uLong ZCALLBACK deviceWrite(voidpf, voidpf stream, const void* buffer, uLong size)
{
    const qint64 written = static_cast<QIODevice*>(stream)->write(static_cast<const char*>(buffer), qint64(size));
    return written < 0 ? 0 : uLong(written);
}

ZPOS64_T ZCALLBACK deviceTell(voidpf, voidpf stream)
{
    return ZPOS64_T(static_cast<QIODevice*>(stream)->pos());
}

// Turns the three origins into one absolute position, as QIODevice::seek takes nothing else:
// offset 0 from the end gives size(). minizip expects 0 for success.
long ZCALLBACK deviceSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto* device = static_cast<QIODevice*>(stream);
    qint64 target = qint64(offset);
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        target += device->pos();
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        target += device->size();
    return device->seek(target) ? 0 : -1;
}

// The device stays open for its owner; buffered bytes must reach the file for the close to succeed.
int ZCALLBACK deviceClose(voidpf, voidpf stream)
{
    auto* file = qobject_cast<QFileDevice*>(static_cast<QIODevice*>(stream));
    return file && !file->flush() ? -1 : 0;
}

// Devices that are not files, such as a QBuffer, have no error state to ask for and report none.
int ZCALLBACK deviceError(voidpf, voidpf stream)
{
    auto* file = qobject_cast<QFileDevice*>(static_cast<QIODevice*>(stream));
    return file && file->error() != QFileDevice::NoError ? -1 : 0;
}

zlib_filefunc64_def deviceFunctions()
{
    zlib_filefunc64_def functions{};
    functions.zopen64_file = deviceOpen;
    functions.zread_file = deviceRead;
    functions.zwrite_file = deviceWrite;
    functions.ztell64_file = deviceTell;
    functions.zseek64_file = deviceSeek;
    functions.zclose_file = deviceClose;
    functions.zerror_file = deviceError;
    return functions;
}

void setStatus(ZipArchive::ReadStatus* status, ZipArchive::ReadStatus value)
{
    if (status)
        *status = value;
}

// Where an entry's stored bytes stand in the archive, read from its local header.
struct DataRange
{
    quint64 start = 0;
    quint64 end = 0;
};

// The located entry's stored bytes; none for an empty entry or one whose local header cannot be read,
// which fails on its own when it is read.
std::optional<DataRange> currentDataRange(unzFile handle, const unz_file_info64& info)
{
    // The last argument opens the entry raw, without setting up inflation: only the position
    // behind its local header is wanted. The entry is closed again at once because minizip keeps
    // one open at a time.
    if (info.compressed_size == 0 || unzOpenCurrentFile2(handle, nullptr, nullptr, 1) != UNZ_OK)
        return std::nullopt;
    const quint64 start = unzGetCurrentFileZStreamPos64(handle);
    unzCloseCurrentFile(handle);
    return DataRange{start, start + info.compressed_size};
}

// Entries that share stored bytes make a small file expand many times over, and each of them
// passes every per-entry check.
bool rangesOverlap(QList<DataRange> ranges)
{
    // After sorting by start, comparing neighbours is enough to find whether any two overlap. The
    // end is exclusive: 100 to 200 followed by 200 to 300 only touches, while a second start of
    // 199 overlaps. The list is taken by value, so the caller's order is kept.
    std::sort(ranges.begin(), ranges.end(), [](const DataRange& a, const DataRange& b) { return a.start < b.start; });
    return std::adjacent_find(ranges.cbegin(), ranges.cend(),
                              [](const DataRange& a, const DataRange& b) { return b.start < a.end; })
        != ranges.cend();
}

// Why a file that minizip does not open as an archive is none, without opening what is no file.
QString unopenedFileFailure(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("the file does not exist");
    if (!info.isFile())
        return QStringLiteral("it is not a file");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("the file cannot be read (%1)").arg(file.errorString());
    return ZipEndRecord::read(file).failure();
}

QString damagedEntry(const QString& name)
{
    return QStringLiteral("the entry %1 is damaged or cut short").arg(Logger::quoted(name));
}

QString tooLargeEntry(const QString& name)
{
    return QStringLiteral("the entry %1 is larger than the program reads").arg(Logger::quoted(name));
}

// Only for the log. A temporary file is named by its template: asking an anonymous one for its name
// links it into its folder, where a killed save would leave it.
QString deviceName(QIODevice* device)
{
    if (auto* temporary = qobject_cast<QTemporaryFile*>(device))
        return temporary->fileTemplate();
    auto* file = qobject_cast<QFileDevice*>(device);
    return file ? file->fileName() : QStringLiteral("(device)");
}

// The CRC covers the slice's input before compression. ok stays false until deflate has taken all
// input and given out all output.
struct DeflatedSlice
{
    QByteArray bytes;
    uLong crc = 0;
    bool ok = false;
};

// A slice deflated without bytes before it needs no window longer than itself: zlib sets up a small window
// in a fraction of the time a full one takes, and a stream of any window inflates with a full one.
int windowBitsFor(qsizetype length, qsizetype primed)
{
    constexpr int kLeastWindowBits = 9;
    // zlib looks this far ahead of the byte it matches.
    constexpr qsizetype kLookahead = 262;
    // Matches may reach back into the primed bytes, so the full window is needed however short the
    // slice is.
    if (primed > 0)
        return MAX_WBITS;
    int bits = kLeastWindowBits;
    // For 1000 bytes the window must hold 1262: 512 and 1024 are too small, 2048 fits, so the
    // result is 11. Larger inputs stop at MAX_WBITS.
    while (bits < MAX_WBITS && (qsizetype(1) << bits) < length + kLookahead)
        ++bits;
    return bits;
}

// One slice of a raw deflate stream: a finishing one ends the stream, every other ends on a byte
// boundary (a sync flush) so that the slices join into one stream.
DeflatedSlice deflateSlice(const QByteArray& data, qsizetype offset, qsizetype length, int level, bool finish)
{
    DeflatedSlice slice;
    const auto* input = reinterpret_cast<const Bytef*>(data.constData()) + offset;
    slice.crc = crc32_z(0, input, size_t(length));
    z_stream stream{};
    // Zero for the first slice. Later ones start at least 256 KB into the data, so they get a full
    // window.
    const qsizetype primed = qMin(offset, kWindowSize);
    // Negative window bits ask zlib for a raw deflate stream without its own header and trailer,
    // which is the form a zip entry stores.
    if (deflateInit2(&stream, level, Z_DEFLATED, -windowBitsFor(length, primed), kMemoryLevel, Z_DEFAULT_STRATEGY) != Z_OK)
        return slice;
    // Priming lets matches point into the previous slice. That is valid because whoever inflates
    // the joined stream has just produced those bytes.
    if (primed > 0 && deflateSetDictionary(&stream, input - primed, uInt(primed)) != Z_OK) {
        deflateEnd(&stream);
        return slice;
    }
    const int flush = finish ? Z_FINISH : Z_SYNC_FLUSH;
    // Only a first estimate: the loop below doubles the buffer if it does not suffice.
    slice.bytes.resize(qsizetype(deflateBound(&stream, uLong(length))) + 16);
    stream.next_in = const_cast<Bytef*>(input);
    stream.avail_in = uInt(length);
    stream.next_out = reinterpret_cast<Bytef*>(slice.bytes.data());
    stream.avail_out = uInt(slice.bytes.size());
    for (;;) {
        const int result = deflate(&stream, flush);
        if (result == Z_STREAM_ERROR)
            break;
        // A finishing slice is complete at Z_STREAM_END. A flushed one has no such signal: when
        // the output is exactly full, zlib may still hold bytes, so it counts as done only with
        // all input used and room left over.
        if (finish ? result == Z_STREAM_END : stream.avail_in == 0 && stream.avail_out > 0) {
            slice.ok = true;
            break;
        }
        // Resizing may move the buffer, so the amount already written is taken first and next_out
        // is set anew from it.
        const qsizetype used = slice.bytes.size() - qsizetype(stream.avail_out);
        slice.bytes.resize(slice.bytes.size() * 2);
        stream.next_out = reinterpret_cast<Bytef*>(slice.bytes.data()) + used;
        stream.avail_out = uInt(slice.bytes.size() - used);
    }
    // avail_out is the unused tail; this cuts the buffer to the bytes really produced.
    slice.bytes.resize(slice.bytes.size() - qsizetype(stream.avail_out));
    deflateEnd(&stream);
    return slice;
}

// The data deflated in slices, on the pool when there are several; the last slice finishes the stream
// when finish is set. Joined in order, with their CRCs combined; invalid when any slice failed.
ZipArchive::DeflatedPiece deflateInSlices(const QByteArray& data, int level, bool finish)
{
    const qsizetype threads = qMax(1, QThreadPool::globalInstance()->maxThreadCount());
    // On 8 threads, 4 MB gives slices of 524289 bytes, eight in all; the added 1 stops the
    // division's remainder from making a ninth. 100 KB is raised to the least size and stays one
    // slice, and 64 MB is held to 1 MB slices, so 64 of them.
    const qsizetype sliceSize = qBound(kLeastSliceSize, data.size() / threads + 1, kSliceSize);
    // Offset 0 is there from the start, so empty data still makes one slice and thus a well-formed
    // stream.
    QList<qsizetype> offsets{0};
    for (qsizetype offset = sliceSize; offset < data.size(); offset += sliceSize)
        offsets.append(offset);
    const auto deflateAt = [&data, level, finish, sliceSize](qsizetype offset) {
        const qsizetype length = qMin(sliceSize, data.size() - offset);
        // Only the slice that reaches the end of the data may end the stream; an earlier end would
        // make a reader stop there.
        return deflateSlice(data, offset, length, level, finish && offset + length == data.size());
    };
    // A single slice is deflated on the calling thread. The mapped call waits for its results and
    // returns them in the order of the offsets, so the lambda may refer to data and the slices can
    // be joined by index.
    const QList<DeflatedSlice> slices = offsets.size() == 1
        ? QList<DeflatedSlice>{deflateAt(0)}
        : QtConcurrent::blockingMapped<QList<DeflatedSlice>>(offsets, deflateAt);
    ZipArchive::DeflatedPiece piece;
    qsizetype total = 0;
    for (const DeflatedSlice& slice : slices) {
        // One failed slice spoils the stream, so the piece goes back without isValid being set.
        if (!slice.ok)
            return piece;
        total += slice.bytes.size();
    }
    piece.payload.reserve(total);
    uLong crc = 0;
    for (qsizetype i = 0; i < slices.size(); ++i) {
        piece.payload.append(slices.at(i).bytes);
        const qsizetype length = qMin(sliceSize, data.size() - offsets.at(i));
        // Combining needs the uncompressed length of the slice being added, hence the length
        // worked out again from its offset.
        crc = i == 0 ? slices.at(i).crc : crc32_combine64(crc, slices.at(i).crc, z_off64_t(length));
    }
    piece.crc = quint32(crc);
    piece.size = data.size();
    piece.isValid = true;
    return piece;
}

// An empty final block with fixed codes: what closes a stream of pieces.
const char kFinalBlock[] = {0x03, 0x00};

}

// Does the costly work without touching the open archive, so an entry can be made ready before one
// is opened. The level is brought into range and kept in the entry, as it later decides the
// recorded method. If deflating fails, size and level are filled in but isValid is not set.
ZipArchive::PreparedEntry ZipArchive::prepareEntry(const QByteArray& data, int level)
{
    PreparedEntry entry;
    entry.size = data.size();
    entry.level = qBound(StoredLevel, level, Z_BEST_COMPRESSION);
    // Stored data is its own payload: both sizes are equal, and the CRC is taken here because no
    // slice computes it.
    if (entry.level == StoredLevel) {
        entry.payload = data;
        entry.compressedSize = data.size();
        entry.crc = quint32(crc32_z(0, reinterpret_cast<const Bytef*>(data.constData()), size_t(data.size())));
        entry.isValid = true;
        return entry;
    }
    DeflatedPiece whole = deflateInSlices(data, entry.level, true);
    if (!whole.isValid)
        return entry;
    entry.payload = std::move(whole.payload);
    entry.compressedSize = entry.payload.size();
    entry.crc = whole.crc;
    entry.isValid = true;
    return entry;
}

// The stream is left open so that joinPieces can put more behind it. The level is at least
// FastestLevel, since a joined entry is recorded as deflated.
ZipArchive::DeflatedPiece ZipArchive::deflatePiece(const QByteArray& data, int level)
{
    return deflateInSlices(data, qBound(FastestLevel, level, Z_BEST_COMPRESSION), false);
}

// Compresses nothing: the level is just recorded. Each piece was deflated without reference to
// data before it, so pieces can be kept, reused and joined in a new order. With an empty list the
// entry is the closing block alone, with size 0 and CRC 0. One invalid piece makes the whole entry
// invalid.
ZipArchive::PreparedEntry ZipArchive::joinPieces(const QList<DeflatedPiece>& pieces, int level)
{
    PreparedEntry entry;
    entry.level = qBound(FastestLevel, level, Z_BEST_COMPRESSION);
    qsizetype total = qsizetype(sizeof(kFinalBlock));
    for (const DeflatedPiece& piece : pieces) {
        if (!piece.isValid)
            return entry;
        total += piece.payload.size();
    }
    entry.payload.reserve(total);
    uLong crc = 0;
    for (const DeflatedPiece& piece : pieces) {
        entry.payload.append(piece.payload);
        // Starting from 0, the CRC of no data, the first combination simply gives the CRC of the
        // first piece.
        crc = crc32_combine64(crc, piece.crc, z_off64_t(piece.size));
        entry.size += piece.size;
    }
    // The length is passed explicitly because the block contains a zero byte, at which a plain C
    // string would end.
    entry.payload.append(kFinalBlock, qsizetype(sizeof(kFinalBlock)));
    entry.compressedSize = entry.payload.size();
    entry.crc = quint32(crc);
    entry.isValid = true;
    return entry;
}

ZipArchive::ZipArchive() = default;

ZipArchive::~ZipArchive()
{
    close();
}

// Finishes any archive still open, then truncates the target at once, so its earlier contents are
// gone even if nothing is added.
bool ZipArchive::openForWriting(const QString& path)
{
    close();
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        KLOG_ERROR(kCategory, QStringLiteral("Failed to open for writing: %1 (err=%2)")
                                  .arg(Logger::quoted(path)).arg(kOpenFailedCode));
        return false;
    }
    m_writer = std::make_unique<ZipWriter>(file.get());
    // Writer and m_writtenDevice hold plain pointers to the file; moving the unique_ptr into
    // m_output does not move the file itself. m_output also marks the file as owned, which
    // closeWriter checks.
    m_writtenDevice = file.get();
    m_output = std::move(file);
    return true;
}

bool ZipArchive::openForReading(const QString& path)
{
    close();
    const QByteArray encodedPath = path.toUtf8();
    m_failure.clear();
    m_handle = unzOpen64(encodedPath.constData());
    if (m_handle == nullptr)
        return refuseOpen(Logger::quoted(path), unopenedFileFailure(path));
    // Must be set before indexing, as readEndRecord opens this path again to explain a damaged
    // directory.
    m_readPath = path;
    if (!indexDirectory(Logger::quoted(path))) {
        close();
        return false;
    }
    return true;
}

// The caller keeps ownership, so the device must outlive the writing up to close. m_output stays
// empty here. A device that cannot seek to its start is refused; one that already holds data is
// not truncated.
bool ZipArchive::openForWriting(QIODevice* device)
{
    close();
    if (device == nullptr || !device->isWritable() || !device->seek(0)) {
        KLOG_ERROR(kCategory, QStringLiteral("Failed to open for writing: %1 (err=%2)")
                                  .arg(device ? deviceName(device) : QStringLiteral("(no device)"))
                                  .arg(kOpenFailedCode));
        return false;
    }
    m_writer = std::make_unique<ZipWriter>(device);
    m_writtenDevice = device;
    return true;
}

bool ZipArchive::openForReading(QIODevice* device)
{
    close();
    m_failure.clear();
    if (device == nullptr || !device->isReadable() || !device->seek(0))
        return refuseOpen(device ? Logger::quoted(deviceName(device)) : QStringLiteral("(no device)"),
                          QStringLiteral("the file cannot be read"));
    zlib_filefunc64_def functions = deviceFunctions();
    m_handle = unzOpen2_64(device, &functions);
    if (m_handle == nullptr)
        return refuseOpen(Logger::quoted(deviceName(device)), ZipEndRecord::read(*device).failure());
    // Set before indexing, so that readEndRecord reads from the device and not from an empty path.
    m_readDevice = device;
    if (!indexDirectory(Logger::quoted(deviceName(device)))) {
        close();
        return false;
    }
    return true;
}

// With nothing open this does nothing and returns true, so the open methods and the destructor can
// call it at any time. It leaves m_failure and the read limits as they are: refuseOpen relies on
// its cause outliving the close.
bool ZipArchive::close()
{
    if (m_writer)
        return closeWriter();
    if (m_handle == nullptr)
        return true;
    const int result = unzClose(m_handle);
    m_handle = nullptr;
    // The total limit applies per opened archive, so the next one starts from zero.
    m_totalRead = 0;
    m_names.clear();
    m_index.clear();
    m_repeatedNames.clear();
    m_readPath.clear();
    m_readDevice = nullptr;
    if (result != UNZ_OK) {
        KLOG_ERROR(kCategory, QStringLiteral("Failed to finalize archive (err=%1)").arg(result));
        return false;
    }
    return true;
}

// The directory is written and every byte handed to the file: a file of its own is closed, the caller's
// device stays open, flushed.
bool ZipArchive::closeWriter()
{
    bool finished = m_writer->finish();
    // Fetched before the writer is destroyed, as the error text below still needs it.
    m_writeErrorCode = m_writer->errorCode();
    m_writer.reset();
    if (auto* file = qobject_cast<QFileDevice*>(m_writtenDevice)) {
        // Cleared so that a leftover value from an earlier call is not taken for the cause of a
        // failing flush. An error the writer has already reported is kept, being the first one.
        errno = 0;
        const bool flushed = file->flush();
        if (!flushed && m_writeErrorCode == 0)
            m_writeErrorCode = errno;
        finished = flushed && finished;
        if (m_output)
            file->close();
        finished = finished && file->error() == QFileDevice::NoError;
    }
    // Built before m_output is released: the text may come from m_writtenDevice, which then points
    // to that file.
    const QString error = writeErrorText();
    m_output.reset();
    m_writtenDevice = nullptr;
    if (!finished) {
        KLOG_ERROR(kCategory, QStringLiteral("Failed to finalize archive: %1").arg(error));
        return false;
    }
    return true;
}

// The system's words for the failed write where it named an error, else the device's.
QString ZipArchive::writeErrorText() const
{
    // With no error code the device is asked, so m_writtenDevice must still be set when this is
    // called.
    return m_writeErrorCode != 0 ? QString::fromLocal8Bit(::strerror(m_writeErrorCode)) : m_writtenDevice->errorString();
}

// Checks for a writer first, so nothing is compressed when no archive is open for writing.
bool ZipArchive::addEntry(const QString& name, const QByteArray& data, bool compress)
{
    if (!m_writer)
        return false;
    return addPreparedEntry(name, prepareEntry(data, compress ? kDeflateLevel : StoredLevel));
}

bool ZipArchive::addPreparedEntry(const QString& name, const PreparedEntry& entry)
{
    if (!m_writer)
        return false;
    if (!isSafeEntryName(name)) {
        KLOG_ERROR(kCategory, QStringLiteral("Refusing unsafe entry name: %1").arg(Logger::quoted(name)));
        return false;
    }
    // The reader buffers an entry whole and refuses anything larger, so such an entry is never written.
    if (entry.size > kMaxBufferedSize) {
        KLOG_ERROR(kCategory, QStringLiteral("Entry is too large to add: %1").arg(Logger::quoted(name)));
        return false;
    }
    if (!entry.isValid) {
        KLOG_ERROR(kCategory, QStringLiteral("Failed to compress entry: %1").arg(Logger::quoted(name)));
        return false;
    }
    // The record is stamped with the time of adding, not of preparing, so an entry prepared
    // earlier carries the moment it was written.
    const ZipWriter::Entry record{name.toUtf8(), entry.level, entry.crc, entry.compressedSize, entry.size, dosTimeNow()};
    if (!m_writer->add(record, entry.payload.constData())) {
        m_writeErrorCode = m_writer->errorCode();
        KLOG_ERROR(kCategory, QStringLiteral("Failed to add entry: %1: %2").arg(Logger::quoted(name), writeErrorText()));
        return false;
    }
    return true;
}

// Shared end of a refused open. It stores the cause for the caller, drops whatever was indexed so
// far, and returns false so that callers can return its result directly.
bool ZipArchive::refuseOpen(const QString& source, const QString& cause)
{
    KLOG_ERROR(kCategory, QStringLiteral("Failed to open for reading: %1: %2 (err=%3)").arg(source, cause).arg(kOpenFailedCode));
    m_failure = cause;
    close();
    return false;
}

ZipEndRecord ZipArchive::readEndRecord() const
{
    if (m_readDevice)
        return ZipEndRecord::read(*m_readDevice);
    // Opens the file a second time, so minizip's own position in it is not disturbed. If it cannot
    // be opened, an empty record is returned.
    QFile file(m_readPath);
    return file.open(QIODevice::ReadOnly) ? ZipEndRecord::read(file) : ZipEndRecord();
}

// Reads the central directory once: every later lookup goes straight to its record. A directory
// that cannot be read whole refuses the archive, and so does a name listed twice unless the first
// record is to count.
bool ZipArchive::indexDirectory(const QString& source)
{
    // minizip takes the directory from an end record it finds in a file cut short.
    const auto damaged = [this] { return readEndRecord().failure(); };
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(m_handle, &global) != UNZ_OK)
        return refuseOpen(source, damaged());
    const QString tooMany =
        QStringLiteral("it holds more than %1 entries").arg(QLocale(QLocale::English).toString(MaxEntryCount));
    if (global.number_entry > quint64(MaxEntryCount))
        return refuseOpen(source, tooMany);
    // An archive without entries is valid and leaves the index empty.
    if (global.number_entry == 0)
        return true;
    // Without zip64 records an archive of 65,535 entries or more counts 0xffff, and minizip reads on
    // past its last record: the directory ends where its end record says.
    constexpr quint64 kUncountedEntries = 0xffff;
    const bool counted = global.number_entry != kUncountedEntries;
    int result = unzGoToFirstFile(m_handle);
    quint64 listed = 0;
    quint64 walked = 0;
    QList<DataRange> ranges;
    while (result == UNZ_OK) {
        // Checked again while walking, because a count of 0xffff does not say how many records
        // follow. It comes before the record is read, so no more than MaxEntryCount are ever
        // indexed.
        if (listed == quint64(MaxEntryCount))
            return refuseOpen(source, tooMany);
        unz_file_info64 info{};
        // The first call gives the length of the name, the second fills a buffer of that length.
        result = unzGetCurrentFileInfo64(m_handle, &info, nullptr, 0, nullptr, 0, nullptr, 0);
        QByteArray name(qsizetype(qMin<uLong>(info.size_filename, kMaxEntryNameSize)), Qt::Uninitialized);
        if (result == UNZ_OK)
            result = unzGetCurrentFileInfo64(m_handle, nullptr, name.data(), uLong(name.size()), nullptr, 0, nullptr, 0);
        unz64_file_pos position{};
        if (result == UNZ_OK)
            result = unzGetFilePos64(m_handle, &position);
        if (result != UNZ_OK)
            break;
        constexpr quint64 kCentralHeaderSize = 46;
        // Where this record ends: at position 1000 with a name of 10 bytes and neither extra field
        // nor comment, 1000 + 46 + 10 = 1056. It is overwritten for each record, so after the loop
        // it holds the end of the last one read.
        walked = position.pos_in_zip_directory + kCentralHeaderSize + info.size_filename + info.size_file_extra
               + info.size_file_comment;
        if (const std::optional<DataRange> range = currentDataRange(m_handle, info))
            ranges.append(*range);
        const QString decoded = QString::fromUtf8(name);
        // The first record keeps the index entry. A name that appears three times is still listed
        // once in m_names and once in m_repeatedNames, yet each record counts in listed and adds
        // its data range.
        if (m_index.contains(decoded)) {
            if (m_duplicateNames == DuplicateNames::Refuse)
                return refuseOpen(source, QStringLiteral("two entries share the name %1").arg(Logger::quoted(decoded)));
            KLOG_WARN(kCategory, QStringLiteral("Archive names an entry twice, using the first: %1").arg(Logger::quoted(decoded)));
            if (!m_repeatedNames.contains(decoded))
                m_repeatedNames.append(decoded);
        } else {
            m_index.insert(decoded, {position.pos_in_zip_directory, position.num_of_file});
            m_names.append(decoded);
        }
        ++listed;
        result = unzGoToNextFile(m_handle);
    }
    // Only without a usable count may a bad record mean the end, and only if the last good record
    // stops exactly where the end record puts the end of the directory. Any other position is
    // treated as damage.
    if (!counted && result == UNZ_BADZIPFILE && walked == readEndRecord().directoryEnd())
        result = UNZ_END_OF_LIST_OF_FILE;
    // A usable count must also match the records walked. damaged() is evaluated before refuseOpen
    // runs, which matters because closing clears the path and device it reads from.
    if (result != UNZ_END_OF_LIST_OF_FILE || (counted && listed != global.number_entry)) {
        KLOG_ERROR(kCategory, QStringLiteral("Failed to read central directory: %1 (err=%2)").arg(source).arg(result));
        return refuseOpen(source, damaged());
    }
    if (rangesOverlap(ranges))
        return refuseOpen(source, QStringLiteral("its entries share their stored data"));
    return true;
}

// Moves minizip's current entry to the named record, and the calls that follow act on it. Names
// are compared exactly, including case. False can mean an unknown name or a position minizip could
// not go to.
bool ZipArchive::locate(const QString& name)
{
    const auto found = m_index.constFind(name);
    if (found == m_index.constEnd())
        return false;
    const unz64_file_pos position{found->directoryOffset, found->fileNumber};
    return unzGoToFilePos64(m_handle, &position) == UNZ_OK;
}

// The smallest of the three limits: with 100 MB per entry, 150 MB in total and 120 MB already
// read, 30 MB remain. The lower bound of 0 covers a total limit that was set below what has been
// read.
qint64 ZipArchive::allowedEntrySize() const
{
    return qMax<qint64>(0, qMin(qMin(m_maxEntrySize, kMaxBufferedSize), m_maxTotalSize - m_totalRead));
}

// On success the entry is left open and the caller must close it; on failure none is open. The
// status is set only on failure, because a later read can still go wrong. declaredSize is written
// once the entry has been opened.
bool ZipArchive::openCurrentEntry(const QString& name, qint64* declaredSize, ReadStatus* status)
{
    if (!locate(name)) {
        KLOG_WARN(kCategory, QStringLiteral("Entry not found: %1").arg(Logger::quoted(name)));
        m_failure = QStringLiteral("it holds no entry %1").arg(Logger::quoted(name));
        setStatus(status, ReadStatus::Missing);
        return false;
    }
    // minizip hands out the raw bytes of a method it cannot decode, or of an encrypted entry.
    unz_file_info64 entryInfo{};
    // Method and flags are checked before opening, while there is nothing to close again.
    if (unzGetCurrentFileInfo64(m_handle, &entryInfo, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK
        || (entryInfo.compression_method != 0 && entryInfo.compression_method != Z_DEFLATED)
        || (entryInfo.flag & kEncryptedFlag) != 0) {
        KLOG_ERROR(kCategory, QStringLiteral("Failed to open entry: %1 (method=%2, flags=%3, err=%4)")
                                  .arg(Logger::quoted(name))
                                  .arg(entryInfo.compression_method)
                                  .arg(entryInfo.flag)
                                  .arg(UNZ_BADZIPFILE));
        m_failure = (entryInfo.flag & kEncryptedFlag) != 0
                        ? QStringLiteral("the entry %1 is encrypted").arg(Logger::quoted(name))
                        : QStringLiteral("the entry %1 uses an unsupported compression (method %2)")
                              .arg(Logger::quoted(name))
                              .arg(entryInfo.compression_method);
        setStatus(status, ReadStatus::Damaged);
        return false;
    }
    const int openResult = unzOpenCurrentFile(m_handle);
    if (openResult != UNZ_OK) {
        KLOG_ERROR(kCategory, QStringLiteral("Failed to open entry: %1 (err=%2)")
                                  .arg(Logger::quoted(name)).arg(openResult));
        m_failure = damagedEntry(name);
        setStatus(status, ReadStatus::Damaged);
        return false;
    }
    unz_file_info64 info{};
    const bool hasInfo = unzGetCurrentFileInfo64(m_handle, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK;
    *declaredSize = hasInfo ? qint64(qMin<ZPOS64_T>(info.uncompressed_size, ZPOS64_T(kMaxDeclaredSize))) : 0;
    // A declared size is only a claim: the read itself stops at the same cap.
    if (*declaredSize > allowedEntrySize()) {
        KLOG_ERROR(kCategory, QStringLiteral("Entry is too large to buffer: %1").arg(Logger::quoted(name)));
        m_failure = tooLargeEntry(name);
        unzCloseCurrentFile(m_handle);
        setStatus(status, ReadStatus::TooLarge);
        return false;
    }
    return true;
}

// Closing checks the CRC once the whole entry has been consumed.
bool ZipArchive::closeCurrentEntry(const QString& name, ReadStatus* status)
{
    const int closeResult = unzCloseCurrentFile(m_handle);
    if (closeResult != UNZ_OK) {
        KLOG_ERROR(kCategory, QStringLiteral("Entry integrity check failed: %1 (err=%2)")
                                  .arg(Logger::quoted(name)).arg(closeResult));
        m_failure = QStringLiteral("the entry %1 is damaged: its checksum does not match").arg(Logger::quoted(name));
        setStatus(status, ReadStatus::Damaged);
        return false;
    }
    return true;
}

// The status starts as NotOpen and is replaced at the point where the read ends. Only an entry
// that was read whole and passed its CRC check counts towards the total.
QByteArray ZipArchive::readEntry(const QString& name, ReadStatus* status)
{
    m_failure.clear();
    setStatus(status, ReadStatus::NotOpen);
    if (!isReading())
        return {};
    qint64 declaredSize = 0;
    if (!openCurrentEntry(name, &declaredSize, status))
        return {};
    const QByteArray data = readCurrentEntry(name, declaredSize, allowedEntrySize(), status);
    // Null means failure; an empty entry comes back as an empty array that is not null and goes on
    // to the closing check.
    if (data.isNull()) {
        unzCloseCurrentFile(m_handle);
        return {};
    }
    if (!closeCurrentEntry(name, status))
        return {};
    m_totalRead += data.size();
    setStatus(status, ReadStatus::Read);
    return data;
}

// Returns up to maxSize bytes from the start of the entry, or fewer if reading stops early. The
// size limits still apply to the whole declared entry, so the head of one that is too large is
// refused as well. The bytes do not count towards the total, and the result of closing is ignored
// because a partial read has no CRC to compare.
QByteArray ZipArchive::readEntryHead(const QString& name, qint64 maxSize)
{
    m_failure.clear();
    if (!isReading())
        return {};
    qint64 declaredSize = 0;
    if (!openCurrentEntry(name, &declaredSize, nullptr))
        return {};
    QByteArray head(qMin(declaredSize, maxSize), Qt::Uninitialized);
    qint64 done = 0;
    while (done < head.size()) {
        const int result = unzReadCurrentFile(m_handle, head.data() + done, unsigned(head.size() - done));
        if (result <= 0)
            break;
        done += result;
    }
    unzCloseCurrentFile(m_handle);
    head.truncate(done);
    return head;
}

// Reads the open entry whole; a null array means the read failed (and was logged).
QByteArray ZipArchive::readCurrentEntry(const QString& name, qint64 declaredSize, qint64 allowedSize,
                                        ReadStatus* status)
{
    // openCurrentEntry has already held the declared size against the limit, so the buffer can be
    // allocated in one go.
    if (declaredSize > 0) {
        QByteArray data(declaredSize, Qt::Uninitialized);
        qint64 done = 0;
        while (done < declaredSize) {
            const int result = unzReadCurrentFile(m_handle, data.data() + done, unsigned(declaredSize - done));
            // Zero is a failure here too: the data ended before the declared size was reached.
            if (result <= 0) {
                KLOG_ERROR(kCategory, QStringLiteral("Failed to read complete entry: %1 (read=%2 of %3, err=%4)")
                                          .arg(Logger::quoted(name))
                                          .arg(done)
                                          .arg(declaredSize)
                                          .arg(result));
                m_failure = damagedEntry(name);
                setStatus(status, ReadStatus::Damaged);
                return QByteArray();
            }
            done += result;
        }
        return data;
    }
    // The empty literal makes the array non-null, so an entry without data is not mistaken for a
    // failed read. This path serves entries that declare no size, which is why the limit is
    // checked for every chunk.
    QByteArray data("");
    char chunk[kChunkSize];
    for (;;) {
        const int result = unzReadCurrentFile(m_handle, chunk, kChunkSize);
        if (result == 0)
            return data;
        if (result < 0) {
            KLOG_ERROR(kCategory, QStringLiteral("Failed to read entry: %1 (err=%2)")
                                      .arg(Logger::quoted(name)).arg(result));
            m_failure = damagedEntry(name);
            setStatus(status, ReadStatus::Damaged);
            return QByteArray();
        }
        // Tested before appending, so the array does not grow beyond the limit; reaching it
        // exactly is allowed.
        if (data.size() + result > allowedSize) {
            KLOG_ERROR(kCategory, QStringLiteral("Entry is too large to buffer: %1").arg(Logger::quoted(name)));
            m_failure = tooLargeEntry(name);
            setStatus(status, ReadStatus::TooLarge);
            return QByteArray();
        }
        data.append(chunk, result);
    }
}

// Streams the entry to a file chunk by chunk instead of holding it in memory. The name is checked
// even though the target path is given separately. A file that was not completed is removed again.
bool ZipArchive::extractEntry(const QString& name, const QString& targetPath, ReadStatus* status)
{
    m_failure.clear();
    setStatus(status, ReadStatus::NotOpen);
    if (!isReading())
        return false;
    if (!isSafeEntryName(name)) {
        KLOG_ERROR(kCategory, QStringLiteral("Refusing unsafe entry name: %1").arg(Logger::quoted(name)));
        setStatus(status, ReadStatus::Damaged);
        return false;
    }
    qint64 declaredSize = 0;
    if (!openCurrentEntry(name, &declaredSize, status))
        return false;
    QDir().mkpath(QFileInfo(targetPath).absolutePath());
    QFile file(targetPath);
    if (!file.open(QIODevice::WriteOnly)) {
        KLOG_ERROR(kCategory, QStringLiteral("Failed to create file: %1").arg(Logger::quoted(targetPath)));
        unzCloseCurrentFile(m_handle);
        return false;
    }
    const qint64 allowed = allowedEntrySize();
    qint64 written = 0;
    bool complete = false;
    QByteArray chunk(kChunkSize, Qt::Uninitialized);
    for (;;) {
        const int result = unzReadCurrentFile(m_handle, chunk.data(), kChunkSize);
        if (result == 0) {
            // An entry without bytes is reported as Read, but the method returns false and leaves
            // no file behind.
            complete = written > 0;
            if (!complete)
                setStatus(status, ReadStatus::Read);
            break;
        }
        if (result < 0) {
            KLOG_ERROR(kCategory, QStringLiteral("Failed to read entry: %1 (err=%2)")
                                      .arg(Logger::quoted(name)).arg(result));
            m_failure = damagedEntry(name);
            setStatus(status, ReadStatus::Damaged);
            break;
        }
        if (written + result > allowed) {
            KLOG_ERROR(kCategory, QStringLiteral("Entry is too large to buffer: %1").arg(Logger::quoted(name)));
            m_failure = tooLargeEntry(name);
            setStatus(status, ReadStatus::TooLarge);
            break;
        }
        if (file.write(chunk.constData(), result) != result)
            break;
        written += result;
    }
    file.close();
    // After an early stop the status already names the cause, so closing gets no status to
    // overwrite.
    const bool intact = closeCurrentEntry(name, complete ? status : nullptr);
    // The file is closed before its error is checked, because the last buffered bytes are written
    // only then.
    if (!complete || !intact || file.error() != QFileDevice::NoError) {
        file.remove();
        return false;
    }
    m_totalRead += written;
    setStatus(status, ReadStatus::Read);
    return true;
}

// Returns -1 when nothing is open for reading or the record cannot be found or read, so that 0
// still means an empty entry. The size is the one the directory declares; no data is unpacked.
qint64 ZipArchive::entryUncompressedSize(const QString& name)
{
    if (!isReading() || !locate(name))
        return -1;
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(m_handle, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return -1;
    return qint64(qMin<ZPOS64_T>(info.uncompressed_size, ZPOS64_T(kMaxDeclaredSize)));
}

// Compares directory values with the prepared entry and reads none of the stored bytes. The level
// counts only as stored or deflated; two deflate levels differ here only if their compressed sizes
// do.
bool ZipArchive::entryMatches(const QString& name, const PreparedEntry& entry)
{
    if (!isReading() || !locate(name))
        return false;
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(m_handle, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    const uLong method = entry.level == StoredLevel ? 0 : Z_DEFLATED;
    return info.compression_method == method && info.uncompressed_size == ZPOS64_T(entry.size)
        && info.compressed_size == ZPOS64_T(entry.compressedSize) && info.crc == entry.crc;
}

// In directory order, with a repeated name listed once.
QStringList ZipArchive::entryNames()
{
    return isReading() ? m_names : QStringList();
}

// Splitting at the slash turns several cases into one test for an empty part: "/a", "a//b" and
// "a/" all contain one and are refused, so names of folders ending in a slash are too. "a/b.png"
// passes, "a/../b" does not.
bool ZipArchive::isSafeEntryName(const QString& name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('\\')) || name.contains(QChar(0)))
        return false;
    const QStringList parts = name.split(QLatin1Char('/'));
    for (const QString& part : parts) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    }
    return true;
}

// Applies from the next read on. Bytes already read from the open archive still count against the
// new total, and the limits stay in force for archives opened later.
void ZipArchive::setReadLimits(qint64 maxEntrySize, qint64 maxTotalSize)
{
    m_maxEntrySize = maxEntrySize;
    m_maxTotalSize = maxTotalSize;
}
