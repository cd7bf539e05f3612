#include "documentserializer.h"

#include "annotationbundleentry.h"
#include "artboardsyncguard.h"
#include "assetmanager.h"
#include "bundlepiececache.h"
#include "capturemodel.h"
#include "capturestorage.h"
#include "compositionmodel.h"
#include "document.h"
#include "documentlimits.h"
#include "documentsavecache.h"
#include "documentsavepool.h"
#include "jpegwriter.h"
#include "kescaptureformat.h"
#include "logger.h"
#include "replacedfile.h"
#include "savefailure.h"
#include "stateserializer.h"
#include "verbatimcbor.h"
#include "ziparchive.h"

#include <QBuffer>
#include <QCborStreamReader>
#include <QCborArray>
#include <QCborValue>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QSet>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTemporaryFile>
#include <QThread>
#include <QtConcurrent/QtConcurrentMap>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <utility>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kCategory = QStringLiteral("DocumentSerializer");
const QString kSaveSource = QStringLiteral("saveDocument");
const QString kLoadSource = QStringLiteral("loadDocument");
// The fields of the manifest that this version writes.
const QStringList kManifestFields{QStringLiteral("formatVersion"), QStringLiteral("minReaderVersion"),
                                  QStringLiteral("appVersion"), QStringLiteral("createdDate"),
                                  QStringLiteral("document")};

// What the user is told of content a load could not take whole.
const QString kCaptureDamage = QStringLiteral("The captured image in this file is damaged and was not loaded");
const QString kFrameDamage = QStringLiteral("Some frames of the capture in this file are damaged and were not loaded");
const QString kAssetDamage = QStringLiteral("Some images in this file are damaged and were not loaded");
const QString kAnnotationFieldDamage = QStringLiteral(
    "Some annotations in this file hold content that could not be read and would be lost by saving over it");

constexpr int kThumbnailMaxSide = 2048;
constexpr int kThumbnailQuality = 85;

// How deeply a section may nest, and everything one load reads from an archive.
constexpr int kMaxSectionDepth = 512;
constexpr qint64 kMaxArchiveReadSize = qint64(4) << 30;
constexpr qint64 kFrameFileOverhead = 64 * 1024;
// Room left on the disk after the frame files are extracted.
constexpr qint64 kDiskReserve = qint64(8) << 20;
// The most frames a damage message names by number.
constexpr qsizetype kMaxNamedFrames = 10;
// Enough of a frame file for its image header.
constexpr qint64 kFrameHeadSize = 64 * 1024;
// The frame store writes a frame at most this much smaller than the frame on each side.
constexpr int kMaxFrameUpscale = 8;
// An asset file holds at most an image of the import cap at 4 bytes a pixel, plus the encoder's worst case.
constexpr qint64 kMaxAssetFileSize =
    qint64(AssetManager::kMaxImportDimension) * AssetManager::kMaxImportDimension * 4 * 3 / 2;

const QStringList& writeExclusions()
{
    static const QStringList names{
        QStringLiteral("captureModel"), QStringLiteral("compositionModel"), QStringLiteral("commandStack"),
        QStringLiteral("isDirty"),      QStringLiteral("isSaved"),          QStringLiteral("isWritingFile"),
        QStringLiteral("isSaving"),     QStringLiteral("currentFrame"),     QStringLiteral("canUndo"),
        QStringLiteral("canRedo"),      QStringLiteral("undoText"),         QStringLiteral("redoText"),
        QStringLiteral("createdAt"),    QStringLiteral("modifiedAt")};
    return names;
}

const QStringList& readExclusions()
{
    static const QStringList names = writeExclusions() + QStringList{QStringLiteral("backgroundEnabled")};
    return names;
}

QCborMap versionMap(int major, int minor)
{
    QCborMap map;
    map.insert(QStringLiteral("major"), major);
    map.insert(QStringLiteral("minor"), minor);
    return map;
}

qint64 truncatedInteger(const QCborValue& value)
{
    if (value.isInteger())
        return value.toInteger();
    if (value.isDouble())
        return qint64(value.toDouble());
    return 0;
}

// What walking one encoded item found: the items it holds (itself included) and its deepest nesting of
// containers. Never more than a section may hold: a walk stops as soon as it passes the bounds.
struct CborMeasure
{
    qint64 items = 0;
    int depth = 0;
    bool bounded = false;
};

// Walks one encoded data item without building it: unbounded when the bytes do not start with one
// well-formed item, or when it holds more items or deeper nesting than a section may.
CborMeasure measureCborItem(const QByteArray& bytes)
{
    CborMeasure measure;
    QCborStreamReader reader(bytes);
    int depth = 0;
    for (;;) {
        if (reader.lastError() != QCborError::NoError)
            return measure;
        if (depth > 0 && !reader.hasNext()) {
            if (!reader.leaveContainer())
                return measure;
            if (--depth == 0) {
                measure.bounded = true;
                return measure;
            }
            continue;
        }
        if (!reader.isValid() || ++measure.items > KescaptureFormat::MaxSectionItems)
            return measure;
        if (reader.isTag()) {
            reader.next();
        } else if (reader.isArray() || reader.isMap()) {
            if (++depth > kMaxSectionDepth || !reader.enterContainer())
                return measure;
            measure.depth = qMax(measure.depth, depth);
        } else {
            if (!reader.next())
                return measure;
            if (depth == 0) {
                measure.bounded = reader.lastError() == QCborError::NoError;
                return measure;
            }
        }
    }
}

bool isBoundedCborItem(const QByteArray& bytes)
{
    return measureCborItem(bytes).bounded;
}

// A map that names one key twice has no one meaning: lookups see the first value, and a save writes
// back only what they saw.
bool hasRepeatedKeys(const QCborValue& value)
{
    if (value.isTag())
        return hasRepeatedKeys(value.taggedValue());
    if (value.isArray()) {
        const QCborArray array = value.toArray();
        return std::any_of(array.cbegin(), array.cend(), [](const QCborValue& item) { return hasRepeatedKeys(item); });
    }
    if (!value.isMap())
        return false;
    const QCborMap map = value.toMap();
    QList<QCborValue> keys = map.keys();
    std::sort(keys.begin(), keys.end());
    if (std::adjacent_find(keys.cbegin(), keys.cend()) != keys.cend())
        return true;
    return std::any_of(map.cbegin(), map.cend(), [](const auto& entry) { return hasRepeatedKeys(entry.second); });
}

// One CBOR map from the start of the bytes, values Qt would write otherwise kept as their bytes; bytes
// after it are ignored. Bytes that are not one whole map, or a map naming a key twice at any depth, give
// false and an empty map, never the part decoded before an error.
bool decodeMap(const QByteArray& bytes, QCborMap* map)
{
    *map = QCborMap();
    if (!isBoundedCborItem(bytes))
        return false;
    QCborParserError parseError;
    const QCborValue value = VerbatimCbor::decode(bytes, &parseError);
    if (parseError.error != QCborError::NoError || !value.isMap() || hasRepeatedKeys(value))
        return false;
    *map = value.toMap();
    return true;
}

// The frame records, when there are any, are a list of maps; anything else would load as no frames.
bool isWholeFrameList(const QCborMap& metadata)
{
    const QCborValue frames = metadata.value(QStringLiteral("frameData"));
    if (frames.isUndefined())
        return true;
    if (!frames.isArray())
        return false;
    const QCborArray array = frames.toArray();
    return std::all_of(array.cbegin(), array.cend(), [](const QCborValue& frame) { return frame.isMap(); });
}

// Whether the archive has a file under the folder besides the section that describes the folder.
bool holdsEntriesUnder(ZipArchive& archive, QLatin1StringView prefix)
{
    const QStringList names = archive.entryNames();
    return std::any_of(names.cbegin(), names.cend(), [&prefix](const QString& name) {
        return name.startsWith(prefix) && name != prefix && !name.endsWith(QLatin1String(".cbor"));
    });
}

int missingFrameFiles(const CaptureModel* captureModel)
{
    int missing = 0;
    for (int index = 0; index < captureModel->frameCount(); ++index) {
        const QString path = captureModel->resolveFramePath(index);
        if (path.isEmpty() || QFileInfo(path).size() == 0)
            ++missing;
    }
    return missing;
}

// The pixels the capture's frames are drawn with, those of unknown size left out.
qint64 framePixels(const CaptureModel* captureModel)
{
    qint64 pixels = 0;
    for (int index = 0; captureModel && index < captureModel->frameCount(); ++index)
        pixels += DocumentLimits::pixelCount(captureModel->frameCanvasSize(index));
    return pixels;
}

// The names under which a frame's file can stand in the archive, in the order the capture looks.
QStringList candidateFrameFileNames(const FrameData& frame, int index)
{
    if (!frame.storageFileName.isEmpty())
        return {frame.storageFileName};
    const int number = frame.diskIndex >= 0 ? frame.diskIndex : index;
    return {QStringLiteral("%1.png").arg(number), QStringLiteral("frame_%1.jpg").arg(number),
            QStringLiteral("frame_%1.png").arg(number)};
}

// Why the frames are not opened, with those of no recorded size measured from the head of their file in
// the archive, before any is extracted; empty when they fit.
QString measuredFramesRefusal(ZipArchive& archive, const CaptureModel* captureModel,
                              const QHash<QString, QString>& entryForFile)
{
    QHash<QString, QSize> measured;
    qint64 pixels = 0;
    for (int index = 0; index < captureModel->frameCount(); ++index) {
        QSize size = captureModel->frameCanvasSize(index);
        const QStringList candidates = candidateFrameFileNames(captureModel->frames().at(index), index);
        const auto file = std::find_if(candidates.cbegin(), candidates.cend(),
                                       [&entryForFile](const QString& name) { return entryForFile.contains(name); });
        if ((size.width() < 0 || size.height() < 0) && file != candidates.cend()) {
            auto found = measured.constFind(*file);
            if (found == measured.cend()) {
                QByteArray head = archive.readEntryHead(entryForFile.value(*file), kFrameHeadSize);
                QBuffer buffer(&head);
                found = measured.insert(*file, QImageReader(&buffer).size());
            }
            size = *found;
        }
        if (size.width() > 0 && size.height() > 0) {
            if (const QString refusal = DocumentLimits::imageRefusal(size); !refusal.isEmpty())
                return refusal;
        }
        pixels += DocumentLimits::pixelCount(size);
    }
    return DocumentLimits::documentRefusal(pixels);
}

// What one frame's file may hold: its pixels at 4 bytes each plus the encoder's worst case; a frame of
// unknown size may be as large as any frame.
qint64 frameFileLimit(const QSize& size)
{
    const bool known = size.width() > 0 && size.height() > 0;
    const qint64 pixels = known ? qint64(size.width()) * size.height()
                                : qint64(CaptureStorage::kImageAllocationLimitMb) * 1024 * 1024 / 4;
    return pixels * 4 + pixels / 2 + (known ? size.height() : 0) + kFrameFileOverhead;
}

// A frame's recorded size must fit the file it is drawn from: the file may be stored smaller than the
// frame, but not by more than the frame store ever scales, and a file of unknown size must itself be
// within the frame limits.
bool frameSizeFitsFile(const QSize& recorded, const QSize& stored)
{
    if (!stored.isValid())
        return true;
    if (recorded.width() < 0 || recorded.height() < 0)
        return CaptureStorage::isFrameSizeAllowed(stored);
    return qint64(recorded.width()) <= qint64(stored.width()) * kMaxFrameUpscale
        && qint64(recorded.height()) <= qint64(stored.height()) * kMaxFrameUpscale;
}

QString lastPathComponent(const QString& name)
{
    return name.section(QLatin1Char('/'), -1);
}

// Small sections are deflated at the default level; the megabytes of a long stroke's doubles at the
// fastest, where the default costs several times the time for a few percent.
constexpr qsizetype kLargeSectionSize = 256 * 1024;

// Arrays of at least this many elements are encoded in slices on the pool.
constexpr qsizetype kParallelArraySize = 16;

// The head of a definite-length array or map, in its shortest form as every CBOR encoder writes it.
QByteArray cborHead(quint8 majorType, quint64 length)
{
    const auto major = char(majorType << 5);
    if (length < 24)
        return QByteArray(1, char(major | char(length)));
    int width = 8;
    char info = 27;
    if (length <= 0xff) {
        width = 1;
        info = 24;
    } else if (length <= 0xffff) {
        width = 2;
        info = 25;
    } else if (length <= 0xffffffffu) {
        width = 4;
        info = 26;
    }
    QByteArray head(1, char(major | info));
    for (int shift = (width - 1) * 8; shift >= 0; shift -= 8)
        head.append(char((length >> shift) & 0xff));
    return head;
}

// Encoded bytes with their measure, so that a section is checked from its parts, each walked right after
// it was encoded, never as one long walk of the whole.
struct EncodedPart
{
    QByteArray bytes;
    CborMeasure measure;

    void append(const QByteArray& encoded, const CborMeasure& part)
    {
        bytes.append(encoded);
        measure.items += part.items;
        measure.depth = qMax(measure.depth, part.depth);
        measure.bounded = measure.bounded && part.bounded;
    }
};

// A container head: counted as one item, one level above what it holds.
EncodedPart containerPart(quint8 majorType, quint64 length)
{
    EncodedPart part;
    part.bytes = cborHead(majorType, length);
    part.measure.items = 1;
    part.measure.depth = 1;
    part.measure.bounded = true;
    return part;
}

void appendInside(EncodedPart* container, const QByteArray& encoded, CborMeasure part)
{
    part.depth += 1;
    container->append(encoded, part);
}

// A text string (an id of the annotation order, thousands of them) is its head and its UTF-8 bytes: one
// item, nothing nested; anything else is encoded by Qt and walked.
EncodedPart encodeValue(const QCborValue& value)
{
    EncodedPart part;
    if (value.isString()) {
        const QByteArray text = value.toString().toUtf8();
        part.bytes = cborHead(3, quint64(text.size())) + text;
        part.measure = {1, 0, true};
        return part;
    }
    part.bytes = VerbatimCbor::written(value.toCbor());
    part.measure = measureCborItem(part.bytes);
    return part;
}

EncodedBundleEntry::Encoding encodeBundleEntry(const QCborMap& map)
{
    EncodedBundleEntry::Encoding encoding;
    encoding.bytes = VerbatimCbor::written(QCborValue(map).toCbor());
    const CborMeasure measure = measureCborItem(encoding.bytes);
    encoding.items = measure.items;
    encoding.depth = measure.depth;
    encoding.bounded = measure.bounded;
    return encoding;
}

// The elements of an array of count elements, each encoded by encodeElement(i), in slices on the pool when
// there are many.
template<typename EncodeElement>
EncodedPart encodeElements(qsizetype count, EncodeElement encodeElement)
{
    EncodedPart encoded = containerPart(4, quint64(count));
    const auto encodeRange = [&encodeElement](qsizetype start, qsizetype end) {
        EncodedPart range;
        range.measure.bounded = true;
        for (qsizetype i = start; i < end; ++i) {
            const EncodedPart part = encodeElement(i);
            range.append(part.bytes, part.measure);
        }
        return range;
    };
    if (count < kParallelArraySize) {
        const EncodedPart all = encodeRange(0, count);
        appendInside(&encoded, all.bytes, all.measure);
        return encoded;
    }
    const qsizetype slices = qMin<qsizetype>(count, 4 * QThread::idealThreadCount());
    QList<qsizetype> starts;
    for (qsizetype slice = 0; slice < slices; ++slice)
        starts.append(count * slice / slices);
    const auto encodeSlice = [&](qsizetype start) {
        const qsizetype next = starts.indexOf(start) + 1;
        return encodeRange(start, next < starts.size() ? starts.at(next) : count);
    };
    const QFuture<EncodedPart> parts = QtConcurrent::mapped(DocumentSavePool::instance(), starts, encodeSlice);
    DocumentSavePool::waitFor(QFuture<void>(parts));
    for (const EncodedPart& slice : parts.results())
        appendInside(&encoded, slice.bytes, slice.measure);
    return encoded;
}

EncodedPart encodeArray(const QCborArray& array)
{
    return encodeElements(array.size(), [&array](qsizetype i) { return encodeValue(array.at(i)); });
}

// The section's CBOR, the same bytes as QCborValue::toCbor gives; the elements of its long arrays are
// encoded and walked in parallel.
EncodedPart encodeSection(const QCborMap& map)
{
    EncodedPart encoded = containerPart(5, quint64(map.size()));
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        const EncodedPart key = encodeValue(it.key());
        appendInside(&encoded, key.bytes, key.measure);
        const QCborValue value = it.value();
        const EncodedPart part = value.isArray() ? encodeArray(value.toArray()) : encodeValue(value);
        appendInside(&encoded, part.bytes, part.measure);
    }
    return encoded;
}

// What the loader takes: one bounded map within the size limit.
bool fitsSection(qsizetype size, const CborMeasure& measure)
{
    return size <= KescaptureFormat::MaxSectionSize && measure.bounded
        && measure.items <= KescaptureFormat::MaxSectionItems && measure.depth <= kMaxSectionDepth;
}

int levelForSize(qsizetype size)
{
    return size > kLargeSectionSize ? ZipArchive::FastestLevel : ZipArchive::DefaultLevel;
}

// A section encoded, checked the way the loader takes it and compressed; invalid when any step fails.
// Any thread.
ZipArchive::PreparedEntry prepareSection(const QCborMap& map)
{
    const EncodedPart encoded = encodeSection(map);
    if (!fitsSection(encoded.bytes.size(), encoded.measure))
        return {};
    return ZipArchive::prepareEntry(encoded.bytes, levelForSize(encoded.bytes.size()));
}

// Entries at least this large are deflated on their own, once, and keep that: a save after one stroke of
// many changed copies the others' compressed bytes.
constexpr qsizetype kKeptPieceSize = 16 * 1024;

// Smaller entries, and the ids of the order, are deflated in runs that end after an entry whose id hashes
// to a multiple of the spread (or at the longest run), so that the ends stay where they were when entries
// before them are added, removed or edited. Where the cut falls changes the compression only, never the
// bytes.
constexpr size_t kRunSpread = 64;
constexpr qsizetype kMaxRunEntries = 256;

// A section's bytes in the order they stand: bytes deflated on every save, large entries each deflated
// once, and runs of small entries or ids, deflated once for as long as the same entries stand together.
struct SectionPieces
{
    struct Segment
    {
        QByteArray bytes;
        std::shared_ptr<const EncodedBundleEntry> entry;
        qsizetype run = -1;
    };
    QList<Segment> segments;
    QList<BundlePieceCache::Run> runs;
    qsizetype size = 0;

    void append(const QByteArray& bytes)
    {
        if (segments.isEmpty() || segments.constLast().entry || segments.constLast().run >= 0)
            segments.append(Segment());
        segments.last().bytes.append(bytes);
        size += bytes.size();
    }
    void append(const std::shared_ptr<const EncodedBundleEntry>& entry, qsizetype encodedSize)
    {
        segments.append({QByteArray(), entry});
        size += encodedSize;
    }
    void appendRun(BundlePieceCache::Run run)
    {
        if (run.entries.isEmpty())
            return;
        segments.append({QByteArray(), nullptr, runs.size()});
        size += run.size;
        runs.append(std::move(run));
    }
};

void countInside(CborMeasure* container, CborMeasure part)
{
    container->items += part.items;
    container->depth = qMax(container->depth, part.depth + 1);
    container->bounded = container->bounded && part.bounded;
}

QByteArray encodedId(const QString& id)
{
    const QByteArray text = id.toUtf8();
    return cborHead(3, quint64(text.size())) + text;
}

// The bytes a run stands for: its entries' encodings, or their ids as text strings.
QByteArray runBytes(const BundlePieceCache::Run& run)
{
    QByteArray bytes;
    bytes.reserve(run.size);
    for (const std::shared_ptr<const EncodedBundleEntry>& entry : run.entries)
        bytes.append(run.part == BundlePieceCache::Part::Ids ? encodedId(entry->id())
                                                             : entry->encoding(encodeBundleEntry).bytes);
    return bytes;
}

// One array of the section from the entries: their encodings or their ids. A run the last save kept is
// taken whole where the same entries stand together again, without reading them; the other entries are
// read one by one, large encodings standing as pieces of their own and the rest gathered into new runs.
CborMeasure appendEntryArray(SectionPieces* pieces, BundlePieceCache::Part part,
                             const QList<std::shared_ptr<const EncodedBundleEntry>>& entries,
                             const BundlePieceCache* cache)
{
    const EncodedPart head = containerPart(4, quint64(entries.size()));
    pieces->append(head.bytes);
    CborMeasure measure = head.measure;
    const bool ids = part == BundlePieceCache::Part::Ids;
    const auto fresh = [part] {
        BundlePieceCache::Run run;
        run.part = part;
        return run;
    };
    BundlePieceCache::Run open = fresh();
    qsizetype i = 0;
    while (i < entries.size()) {
        if (std::optional<BundlePieceCache::Run> kept = cache ? cache->match(part, entries, i) : std::nullopt) {
            pieces->appendRun(std::exchange(open, fresh()));
            countInside(&measure, {kept->items, kept->depth - 1, kept->bounded});
            i += kept->entries.size();
            pieces->appendRun(std::move(*kept));
            continue;
        }
        const std::shared_ptr<const EncodedBundleEntry>& entry = entries.at(i++);
        CborMeasure read{1, 0, true};
        qsizetype size = 0;
        if (ids) {
            size = encodedId(entry->id()).size();
        } else {
            const EncodedBundleEntry::Encoding& encoding = entry->encoding(encodeBundleEntry);
            read = {encoding.items, encoding.depth, encoding.bounded};
            size = encoding.bytes.size();
        }
        countInside(&measure, read);
        if (!ids && size >= kKeptPieceSize) {
            pieces->appendRun(std::exchange(open, fresh()));
            pieces->append(entry, size);
            continue;
        }
        open.entries.append(entry);
        open.size += size;
        open.items += read.items;
        open.depth = qMax(open.depth, read.depth + 1);
        open.bounded = open.bounded && read.bounded;
        if (qHash(entry->id()) % kRunSpread == 0 || open.entries.size() >= kMaxRunEntries)
            pieces->appendRun(std::exchange(open, fresh()));
    }
    pieces->appendRun(std::move(open));
    return measure;
}

// The annotations section made from the shared entries: the same bytes as QCborValue::toCbor gives of
// their bundle, checked as prepareSection checks, deflated piece by piece in parallel and joined into one
// stream. A large entry that an earlier save deflated costs a copy of its compressed bytes, and so does a
// run that the cache kept from the last save; the cache then keeps this save's runs.
ZipArchive::PreparedEntry prepareAnnotationSection(const QList<std::shared_ptr<const EncodedBundleEntry>>& entries,
                                                   const StoredFields& bundleFields, BundlePieceCache* cache)
{
    QList<std::shared_ptr<const EncodedBundleEntry>> unencoded;
    for (const std::shared_ptr<const EncodedBundleEntry>& entry : entries) {
        if (!entry->isEncoded())
            unencoded.append(entry);
    }
    const auto encode = [](const std::shared_ptr<const EncodedBundleEntry>& entry) { entry->encoding(encodeBundleEntry); };
    if (unencoded.size() < kParallelArraySize)
        std::for_each(unencoded.cbegin(), unencoded.cend(), encode);
    else
        DocumentSavePool::waitFor(QtConcurrent::map(DocumentSavePool::instance(), unencoded, encode));

    const QCborMap shape = bundleFields.over(serializeAnnotationBundle(QCborArray(), QCborArray()));
    SectionPieces pieces;
    const EncodedPart head = containerPart(5, quint64(shape.size()));
    pieces.append(head.bytes);
    CborMeasure measure = head.measure;
    for (auto it = shape.constBegin(); it != shape.constEnd(); ++it) {
        const EncodedPart key = encodeValue(it.key());
        pieces.append(key.bytes);
        countInside(&measure, key.measure);
        if (it.key() == QLatin1StringView("annotations")) {
            countInside(&measure, appendEntryArray(&pieces, BundlePieceCache::Part::Entries, entries, cache));
        } else if (it.key() == QLatin1StringView("annotationOrder")) {
            countInside(&measure, appendEntryArray(&pieces, BundlePieceCache::Part::Ids, entries, cache));
        } else {
            const EncodedPart part = encodeValue(it.value());
            pieces.append(part.bytes);
            countInside(&measure, part.measure);
        }
    }
    if (!fitsSection(pieces.size, measure))
        return {};
    const int level = levelForSize(pieces.size);
    const auto deflate = [&pieces, level](const SectionPieces::Segment& segment) {
        if (segment.entry)
            return segment.entry->deflated(encodeBundleEntry, ZipArchive::FastestLevel);
        if (segment.run < 0)
            return ZipArchive::deflatePiece(segment.bytes, levelForSize(segment.bytes.size()));
        const BundlePieceCache::Run& run = pieces.runs.at(segment.run);
        return run.piece.isValid ? run.piece : ZipArchive::deflatePiece(runBytes(run), level);
    };
    // Only what has no deflated bytes yet goes to the pool; the few bytes between the arrays are deflated here.
    QList<qsizetype> work;
    QList<ZipArchive::DeflatedPiece> deflated(pieces.segments.size());
    ZipArchive::DeflatedPiece* const out = deflated.data();
    for (qsizetype i = 0; i < pieces.segments.size(); ++i) {
        const SectionPieces::Segment& segment = pieces.segments.at(i);
        const bool ready = segment.run >= 0 ? pieces.runs.at(segment.run).piece.isValid
                                            : !segment.entry || segment.entry->isDeflated();
        if (ready)
            out[i] = deflate(segment);
        else
            work.append(i);
    }
    const auto deflateAt = [&](qsizetype i) { out[i] = deflate(pieces.segments.at(i)); };
    if (work.size() == 1)
        deflateAt(work.constFirst());
    else if (!work.isEmpty())
        DocumentSavePool::waitFor(QtConcurrent::map(DocumentSavePool::instance(), work, deflateAt));
    if (cache) {
        for (qsizetype i = 0; i < pieces.segments.size(); ++i) {
            if (pieces.segments.at(i).run >= 0)
                pieces.runs[pieces.segments.at(i).run].piece = deflated.at(i);
        }
        cache->replace(pieces.runs);
    }
    return ZipArchive::joinPieces(deflated, levelForSize(pieces.size));
}

QByteArray encodeThumbnailImage(const QImage& image);

// The thumbnail entry from the image, or else from the frame file, decoded here; invalid without either.
// The cache keeps the last entry made: saves without an editor item take the same kept picture of the
// frame again and again.
ZipArchive::PreparedEntry prepareThumbnail(const QImage& image, const QString& framePath, const QSize& frameSize,
                                           const std::shared_ptr<DocumentSaveCache>& cache)
{
    const QImage picture = image.isNull() && !framePath.isEmpty()
        ? CaptureStorage::readFrameFitted(framePath, frameSize, kThumbnailMaxSide)
        : image;
    if (picture.isNull())
        return {};
    if (cache) {
        if (std::optional<ZipArchive::PreparedEntry> kept = cache->thumbnailEntry(picture.cacheKey()))
            return *kept;
    }
    const QByteArray bytes = encodeThumbnailImage(picture);
    if (bytes.isEmpty())
        return {};
    const ZipArchive::PreparedEntry entry = ZipArchive::prepareEntry(bytes, ZipArchive::StoredLevel);
    if (cache)
        cache->keepThumbnailEntry(picture.cacheKey(), entry);
    return entry;
}

// What a frame's write gave once it ended; a write that ended without a result failed.
CaptureStorage::Result finishedWrite(QFuture<CaptureStorage::Result> write)
{
    write.waitForFinished();
    if (write.resultCount() > 0)
        return write.result();
    CaptureStorage::Result failed;
    failed.error = QStringLiteral("its write ended without a result");
    return failed;
}

// Starts writing what the file holds so far to the disk, without waiting for it: the sync that ends the
// save then finds most of it written. Only a head start; the sync alone makes the file durable.
void startWriteback(QFileDevice& file)
{
#ifdef __linux__
    if (file.flush())
        ::sync_file_range(file.handle(), 0, 0, SYNC_FILE_RANGE_WRITE);
#else
    Q_UNUSED(file);
#endif
}

bool syncFile(const QString& path, int flags)
{
    const QByteArray encoded = QFile::encodeName(path);
    const int fd = ::open(encoded.constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return synced;
}

// New documents get the permissions an ordinary new file would; a replaced one keeps its own mode
// bits exactly (the permissions Qt reports also say what the current user may do, which for root
// would add write access).
void applyTargetPermissions(QFileDevice& file, const ReplacedFile& target)
{
    const int mode = target.mode();
    ::fchmod(file.handle(), mode >= 0 ? mode : 0644);
}

// A save holds a lock on its temporary from the moment the file is made until it is closed, so one that
// nobody holds was left by a save that was killed. A file that cannot be opened counts as held.
bool isHeldBySave(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return true;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

// A link is saved through: the file it points at is replaced, the link stays.
QString resolvedTarget(const QString& targetPath)
{
    const QFileInfo info(targetPath);
    if (!info.isSymLink())
        return targetPath;
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.symLinkTarget() : canonical;
}


}

bool DocumentSerializer::decodeSection(const QByteArray& bytes, QCborMap* map)
{
    return decodeMap(bytes, map);
}

EncodedBundleEntry::Encoder DocumentSerializer::bundleEntryEncoder()
{
    return encodeBundleEntry;
}

DocumentSerializer::DocumentSerializer(QObject* parent)
    : QObject(parent)
{
}

QCborMap DocumentSerializer::createManifest(Document* document) const
{
    int readerMinor = 0;
    if (CaptureModel* capture = document->captureModel()) {
        if (truncatedInteger(capture->toCbor().value(QStringLiteral("version"))) >= 2)
            readerMinor = 1;
    }
    QCborMap manifest;
    manifest.insert(QStringLiteral("formatVersion"),
                    versionMap(KescaptureFormat::SupportedMajor, KescaptureFormat::WrittenFormatMinor));
    manifest.insert(QStringLiteral("minReaderVersion"), versionMap(KescaptureFormat::SupportedMajor, readerMinor));
    manifest.insert(QStringLiteral("appVersion"), QString(KescaptureFormat::AppVersion));
    manifest.insert(QStringLiteral("createdDate"), QDateTime::currentDateTime().toString(Qt::ISODate));
    manifest.insert(QStringLiteral("document"), serializeDocumentMetadata(document));
    return document->storedManifestFields().over(manifest);
}

QCborMap DocumentSerializer::serializeDocumentMetadata(Document* document) const
{
    const QSize saved = document->dimensions();
    KLOG_DEBUG(kCategory, QStringLiteral("Saving dimensions: %1x%2").arg(saved.width()).arg(saved.height()));
    if (saved.width() < 0 || saved.height() < 0) {
        KLOG_DEBUG(kCategory, QStringLiteral("Document dimensions are invalid (%1x%2), recalculating from capture")
                                  .arg(saved.width())
                                  .arg(saved.height()));
        document->updateDimensionsFromCapture();
        const QSize recalculated = document->dimensions();
        KLOG_DEBUG(kCategory, QStringLiteral("After recalculation, dimensions: %1x%2")
                                  .arg(recalculated.width())
                                  .arg(recalculated.height()));
    }
    return document->storedSectionFields().over(documentSection(document));
}

QCborMap DocumentSerializer::documentSection(const Document* document)
{
    QCborMap section;
    section.insert(QStringLiteral("createdAt"), document->createdAt().toString(Qt::ISODate));
    section.insert(QStringLiteral("modifiedAt"), document->modifiedAt().toString(Qt::ISODate));
    const QCborMap stored =
        StateSerializer::serializeStoredProperties(document, &QObject::staticMetaObject, writeExclusions());
    for (auto it = stored.constBegin(); it != stored.constEnd(); ++it)
        section.insert(it.key(), it.value());
    return section;
}

bool DocumentSerializer::validateManifest(const QCborMap& manifest)
{
    const QString reason = manifestCompatibilityError(manifest);
    if (reason.isEmpty())
        return true;
    emit error(reason, QStringLiteral("validateManifest"));
    return false;
}

bool DocumentSerializer::loadDocumentMetadata(Document* document, const QCborMap& section)
{
    if (!document)
        return false;
    StateSerializer::deserializeStoredProperties(document, section, &QObject::staticMetaObject, readExclusions());

    const QSize dimensions = document->dimensions();
    if (dimensions.width() < 0 || dimensions.height() < 0) {
        KLOG_DEBUG(kCategory, QStringLiteral("Loaded dimensions are invalid (%1x%2), will recalculate from capture")
                                  .arg(dimensions.width())
                                  .arg(dimensions.height()));
        document->updateDimensionsFromCapture();
    } else {
        KLOG_DEBUG(kCategory,
                   QStringLiteral("Loaded dimensions: %1x%2").arg(dimensions.width()).arg(dimensions.height()));
    }
    KLOG_DEBUG(kCategory, QStringLiteral("Loaded canvas size: %1x%2")
                              .arg(document->canvasWidth())
                              .arg(document->canvasHeight()));
    KLOG_DEBUG(kCategory, QStringLiteral("Loaded spotlight color: %1 (alpha: %2)")
                              .arg(document->spotlightColor().name())
                              .arg(document->spotlightColor().alpha()));
    return true;
}

DocumentSaveSnapshot DocumentSerializer::createSaveSnapshot(Document* document, const QImage& thumbnail) const
{
    DocumentSaveSnapshot snapshot;
    if (!document) {
        snapshot.errorMessage = QStringLiteral("Cannot save null document");
        return snapshot;
    }
    if (document->thread() != QThread::currentThread()) {
        snapshot.errorMessage = QStringLiteral("Document snapshot must be created on its owning thread");
        return snapshot;
    }
    CaptureModel* capture = document->captureModel();
    if (capture && capture->captureFinalizationPending()) {
        snapshot.errorMessage = QStringLiteral("Capture frames are still being finalized");
        return snapshot;
    }
    snapshot.manifest = createManifest(document);
    if (CompositionModel* composition = document->compositionModel()) {
        snapshot.annotationEntries = composition->bundleEntries();
        snapshot.annotationBundleFields = composition->bundleFields();
        snapshot.annotationPieces = composition->bundlePieceCache();
    }
    snapshot.saveCache = document->saveCache();
    snapshot.thumbnail = thumbnail;
    if (capture) {
        snapshot.hasCaptureData = true;
        snapshot.captureData = capture->toCbor();
        snapshot.frameCount = capture->frameCount();
        snapshot.frameFiles.reserve(snapshot.frameCount);
        const QList<FrameData> frames = capture->frames();
        for (int index = 0; index < snapshot.frameCount; ++index) {
            const QString path = capture->resolveFramePath(index);
            if (!path.isEmpty()) {
                snapshot.frameFiles.append({QFileInfo(path).fileName(), path, {}});
            } else if (!frames.at(index).pendingWrite.isCanceled()) {
                snapshot.frameFiles.append({QString(), QString(), frames.at(index).pendingWrite});
            } else {
                KLOG_WARN(kCategory, QStringLiteral("Frame %1 not found, skipping").arg(index));
            }
        }
    }
    if (AssetManager* assets = document->assetManager()) {
        snapshot.hasAssetData = true;
        snapshot.assetData = assets->toCbor();
        snapshot.assetFiles = assets->getAssetFileSnapshot();
    }
    // Encoding the thumbnail is the longest step of a save from the editor: it starts here, while the
    // writer is still on its way. Not earlier: the annotations' entries above are encoded on every core.
    if (!thumbnail.isNull())
        snapshot.thumbnailEntry = QtConcurrent::run(DocumentSavePool::instance(), prepareThumbnail, thumbnail,
                                                    QString(), QSize(), snapshot.saveCache);
    snapshot.isValid = true;
    return snapshot;
}

bool DocumentSerializer::fail(const QString& message)
{
    emit error(message, kSaveSource);
    return false;
}

bool DocumentSerializer::failWriting(const QString& message, int errorCode)
{
    m_failureReason = SaveFailure::reason(SaveFailure::causeOf(errorCode, m_saveFolder), m_saveFolder);
    KLOG_ERROR(kCategory, QStringLiteral("%1: %2").arg(message, m_failureReason));
    return fail(message);
}

QString DocumentSerializer::archivePath(const QString& filePath)
{
    return filePath.endsWith(KescaptureFormat::extension()) ? filePath : filePath + KescaptureFormat::extension();
}

// Waits for the frame writes that were under way when the snapshot was taken, and names the files they
// wrote. A write that failed fails the save with its reason.
bool DocumentSerializer::settleFrameWrites(DocumentSaveSnapshot& snapshot)
{
    for (qsizetype index = 0; index < snapshot.frameFiles.size(); ++index) {
        DocumentSaveSnapshot::FrameFile& frame = snapshot.frameFiles[index];
        if (!frame.sourcePath.isEmpty())
            continue;
        const CaptureStorage::Result stored = finishedWrite(frame.pendingWrite);
        if (stored.path.isEmpty())
            return fail(QStringLiteral("Frame %1 could not be stored: %2").arg(index + 1).arg(stored.error));
        frame.sourcePath = stored.path;
        frame.fileName = QFileInfo(stored.path).fileName();
    }
    if (snapshot.thumbnailFramePath.isEmpty() && !snapshot.thumbnailFrameWrite.isCanceled())
        snapshot.thumbnailFramePath = finishedWrite(snapshot.thumbnailFrameWrite).path;
    return true;
}

bool DocumentSerializer::saveDocument(const DocumentSaveSnapshot& taken, const QString& filePath)
{
    if (!taken.isValid)
        return fail(taken.errorMessage.isEmpty() ? QStringLiteral("Invalid save snapshot") : taken.errorMessage);
    DocumentSaveSnapshot snapshot = taken;
    if (!settleFrameWrites(snapshot))
        return false;
    KLOG_INFO(kCategory, QStringLiteral("Saving document to: %1").arg(Logger::quoted(filePath)));

    const QString targetPath = resolvedTarget(archivePath(filePath));
    const QString folder = QFileInfo(targetPath).absolutePath();
    m_saveFolder = folder;
    m_failureReason.clear();
    if (!QDir().mkpath(folder))
        return failWriting(QStringLiteral("Failed to create save directory"), 0);

    // The archive is written, checked and synced through its handle; an anonymous temporary gets its
    // name only just before the rename. Until then the file is removed on every way out.
    if (!snapshot.saveCache || snapshot.saveCache->markLookedThrough(folder))
        removeStaleTemporaries(folder);
    QTemporaryFile temporary(targetPath + QStringLiteral(".tmp.XXXXXX"));
    errno = 0;
    if (!temporary.open()) {
        const int openError = errno;
        KLOG_ERROR(kCategory, QStringLiteral("Failed to create temporary archive beside %1: %2")
                                  .arg(Logger::quoted(targetPath), temporary.errorString()));
        return failWriting(QStringLiteral("Failed to create temporary archive"), openError);
    }
    // Held until the file is closed, by this process or its end: other saves leave the file alone.
    ::flock(temporary.handle(), LOCK_EX | LOCK_NB);
    ReplacedFile replaced(targetPath);
    applyTargetPermissions(temporary, replaced);

    QList<WrittenEntry> written;
    {
        ZipArchive archive;
        if (!archive.openForWriting(&temporary))
            return fail(QStringLiteral("Failed to create ZIP archive"));
        if (!writeEntries(archive, temporary, snapshot, written))
            return false;
        if (!archive.close())
            return failWriting(QStringLiteral("Failed to finalize ZIP archive"), archive.writeErrorCode());
    }
    // The file is synced on the pool while it is read back here; it stays open until both are done.
    errno = 0;
    const bool flushed = temporary.flush();
    const int flushError = flushed ? 0 : errno;
    const int handle = temporary.handle();
    // The sync's error code, 0 once it succeeded.
    QFuture<int> synced =
        QtConcurrent::run(DocumentSavePool::instance(), [handle] { return ::fsync(handle) == 0 ? 0 : errno; });
    const bool valid = validateWrittenArchive(temporary, written);
    const int syncError = synced.result();
    if (!valid)
        return false;
    if (!flushed || syncError != 0)
        return failWriting(QStringLiteral("Failed to flush temporary archive"), flushed ? syncError : flushError);

    const QByteArray encodedTemporary = QFile::encodeName(temporary.fileName());
    const QByteArray encodedTarget = QFile::encodeName(targetPath);
    if (::rename(encodedTemporary.constData(), encodedTarget.constData()) != 0)
        return failWriting(QStringLiteral("Failed to atomically replace %1").arg(targetPath), errno);
    temporary.setAutoRemove(false);
    if (!syncFile(folder, O_RDONLY | O_DIRECTORY))
        KLOG_WARN(kCategory, QStringLiteral("Failed to sync save directory after replacement"));
    replaced.closeOnPool(DocumentSavePool::instance());

    KLOG_INFO(kCategory, QStringLiteral("Document saved successfully"));
    return true;
}

// The sections and the thumbnail are encoded and compressed on the pool while the frames are written;
// each entry is then written as prepared, in the archive's fixed order.
bool DocumentSerializer::writeEntries(ZipArchive& archive, QFileDevice& file, const DocumentSaveSnapshot& snapshot,
                                      QList<WrittenEntry>& written)
{
    // The longest work is queued first; the small manifest is prepared here meanwhile.
    QFuture<ZipArchive::PreparedEntry> thumbnail = snapshot.thumbnailEntry;
    if (thumbnail.isCanceled())
        thumbnail = QtConcurrent::run(DocumentSavePool::instance(), prepareThumbnail, snapshot.thumbnail,
                                      snapshot.thumbnailFramePath, snapshot.thumbnailFrameSize, snapshot.saveCache);
    // Copies: a failed write returns before every entry is in.
    QFuture<ZipArchive::PreparedEntry> annotations =
        QtConcurrent::run(DocumentSavePool::instance(), [map = snapshot.compositionData, entries = snapshot.annotationEntries,
                                                          fields = snapshot.annotationBundleFields,
                                                          cache = snapshot.annotationPieces] {
            return map.isEmpty() ? prepareAnnotationSection(entries, fields, cache.get()) : prepareSection(map);
        });
    const auto section = [](const QCborMap& map) {
        return QtConcurrent::run(DocumentSavePool::instance(), [map] { return prepareSection(map); });
    };
    // A capture without frames has no record to write; the reader takes the missing entry as an empty capture.
    const bool writesCapture = snapshot.hasCaptureData && !snapshot.captureData.isEmpty();
    QFuture<ZipArchive::PreparedEntry> capture = writesCapture ? section(snapshot.captureData) : QFuture<ZipArchive::PreparedEntry>();
    QFuture<ZipArchive::PreparedEntry> assets = snapshot.hasAssetData ? section(snapshot.assetData) : QFuture<ZipArchive::PreparedEntry>();
    const auto writeSection = [&](QLatin1StringView name, QFuture<ZipArchive::PreparedEntry>& future) {
        return writeEntry(archive, name, future.result(), written);
    };
    if (!writeEntry(archive, KescaptureFormat::ManifestEntry, prepareSection(snapshot.manifest), written))
        return false;
    if (!writeFrames(archive, snapshot, written))
        return false;
    startWriteback(file);
    if (writesCapture && !writeSection(KescaptureFormat::FrameMetadataEntry, capture))
        return false;
    if (!writeSection(KescaptureFormat::AnnotationsEntry, annotations))
        return false;
    if (snapshot.hasAssetData
        && (!writeSection(KescaptureFormat::AssetsEntry, assets) || !writeAssets(archive, snapshot, written)))
        return false;
    const ZipArchive::PreparedEntry picture = thumbnail.result();
    if (!picture.isValid) {
        if (!snapshot.thumbnail.isNull() || !snapshot.thumbnailFramePath.isEmpty())
            KLOG_WARN(kCategory, QStringLiteral("Failed to encode thumbnail, skipping"));
        return true;
    }
    return writeEntry(archive, KescaptureFormat::ThumbnailEntry, picture, written);
}

bool DocumentSerializer::writeEntry(ZipArchive& archive, const QString& name, ZipArchive::PreparedEntry entry,
                                    QList<WrittenEntry>& written)
{
    if (!entry.isValid)
        return fail(QStringLiteral("Failed to write %1").arg(name));
    if (!archive.addPreparedEntry(name, entry))
        return failWriting(QStringLiteral("Failed to write %1").arg(name), archive.writeErrorCode());
    entry.payload = QByteArray();
    written.append({name, entry});
    return true;
}

// A frame the archive cannot hold fails the save: its metadata would describe a frame that a reader
// then cannot open, and the file at the target would be replaced by one that no longer opens as before.
bool DocumentSerializer::writeFrames(ZipArchive& archive, const DocumentSaveSnapshot& snapshot,
                                     QList<WrittenEntry>& written)
{
    int frames = 0;
    QSet<QString> names;
    for (const DocumentSaveSnapshot::FrameFile& frame : snapshot.frameFiles) {
        // Frames that share one file share its entry: an archive never names an entry twice.
        if (names.contains(frame.fileName)) {
            ++frames;
            continue;
        }
        QFile file(frame.sourcePath);
        if (!file.open(QIODevice::ReadOnly)) {
            KLOG_WARN(kCategory, QStringLiteral("Frame file missing, skipping: %1")
                                     .arg(Logger::quoted(frame.sourcePath)));
            continue;
        }
        const QByteArray bytes = file.readAll();
        if (bytes.isEmpty() || file.error() != QFileDevice::NoError) {
            KLOG_WARN(kCategory, QStringLiteral("Frame file unreadable, skipping: %1")
                                     .arg(Logger::quoted(frame.sourcePath)));
            continue;
        }
        // Frame files are compressed images already: stored as they are.
        if (!writeEntry(archive, KescaptureFormat::FramesPrefix + frame.fileName,
                        ZipArchive::prepareEntry(bytes, ZipArchive::StoredLevel), written))
            return false;
        names.insert(frame.fileName);
        ++frames;
    }
    if (frames < snapshot.frameCount)
        return fail(QStringLiteral("Missing frame files: %1 of %2 frames could be written")
                        .arg(frames)
                        .arg(snapshot.frameCount));
    return true;
}

bool DocumentSerializer::writeAssets(ZipArchive& archive, const DocumentSaveSnapshot& snapshot,
                                     QList<WrittenEntry>& written)
{
    // An asset is written with the bytes it was imported with, never encoded anew, and stored: they are
    // a compressed image already.
    for (auto it = snapshot.assetFiles.constBegin(); it != snapshot.assetFiles.constEnd(); ++it) {
        QFuture<QByteArray> future = it.value();
        future.waitForFinished();
        const QByteArray bytes = future.resultCount() > 0 ? future.result() : QByteArray();
        if (bytes.isEmpty()) {
            KLOG_WARN(kCategory, QStringLiteral("Failed to encode asset, skipping: %1").arg(it.key()));
            continue;
        }
        if (!writeEntry(archive, KescaptureFormat::AssetsPrefix + it.key(),
                        ZipArchive::prepareEntry(bytes, ZipArchive::StoredLevel), written))
            return false;
    }
    return true;
}

// The written file is read back through its directory: every entry must stand there as it was
// prepared, and the manifest must decode. The sections were checked the way the loader takes them
// before they were compressed.
bool DocumentSerializer::validateWrittenArchive(QFile& file, const QList<WrittenEntry>& written)
{
    ZipArchive reader;
    if (!reader.openForReading(&file))
        return fail(QStringLiteral("Failed to validate temporary ZIP archive"));
    if (reader.entryNames().size() != written.size()) {
        reader.close();
        return fail(QStringLiteral("Temporary archive has unexpected entries"));
    }
    for (const WrittenEntry& entry : written) {
        if (!reader.entryMatches(entry.name, entry.record)) {
            reader.close();
            return fail(QStringLiteral("Temporary archive has an invalid %1").arg(entry.name));
        }
    }
    QCborMap manifest;
    if (!decodeMap(reader.readEntry(KescaptureFormat::ManifestEntry), &manifest)) {
        reader.close();
        return fail(QStringLiteral("Temporary archive has an unreadable manifest"));
    }
    if (!reader.close())
        return fail(QStringLiteral("Failed to close temporary archive after validation"));
    return true;
}

QByteArray DocumentSerializer::encodeThumbnail(const QImage& image)
{
    return encodeThumbnailImage(image);
}

namespace {

QByteArray encodeThumbnailImage(const QImage& image)
{
    if (image.isNull())
        return {};
    QImage scaled = image;
    if (qMax(image.width(), image.height()) > kThumbnailMaxSide) {
        scaled = image.width() >= image.height()
                     ? image.scaledToWidth(kThumbnailMaxSide, Qt::SmoothTransformation)
                     : image.scaledToHeight(kThumbnailMaxSide, Qt::SmoothTransformation);
    }
    return JpegWriter::encode(scaled, kThumbnailQuality);
}

}

// A save killed before its rename leaves "<document>.tmp.XXXXXX" beside the document where the file
// system has no anonymous temporary files, or when it dies between naming the file and the rename; nothing
// else ever removes them. Those no save holds go. Only a killed run leaves them, so a save looks through
// its folder only the first time its cache names it.
void DocumentSerializer::removeStaleTemporaries(const QString& folder)
{
    const QFileInfoList candidates = QDir(folder).entryInfoList(
        {QStringLiteral("*") + KescaptureFormat::extension() + QStringLiteral(".tmp.??????")},
        QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& candidate : candidates) {
        if (!isHeldBySave(candidate.absoluteFilePath()) && QFile::remove(candidate.absoluteFilePath()))
            KLOG_INFO(kCategory, QStringLiteral("Removed stale temporary archive: %1")
                                     .arg(Logger::quoted(candidate.fileName())));
    }
}

QString DocumentSerializer::getDefaultCapturesDirectory()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (base.isEmpty()) {
        KLOG_ERROR(kCategory, QStringLiteral("Failed to get app data location"));
        return {};
    }
    const QString folder = base + QStringLiteral("/captures");
    if (!QDir().mkpath(folder)) {
        KLOG_ERROR(kCategory, QStringLiteral("Failed to create captures directory"));
        return {};
    }
    return folder;
}

QString DocumentSerializer::generateCaptureBaseName(const QDateTime& time)
{
    return QStringLiteral("kestrelio %1").arg(time.toString(QStringLiteral("yyyy-MM-dd HH-mm-ss")));
}

QString DocumentSerializer::generateCaptureFilename(const QDateTime& time)
{
    return generateCaptureBaseName(time) + KescaptureFormat::extension();
}

QImage DocumentSerializer::readCaptureImage(const QString& filePath)
{
    ZipArchive archive;
    if (!archive.openForReading(filePath))
        return {};
    const Section annotations = readSection(archive, KescaptureFormat::AnnotationsEntry);
    if (annotations.state == SectionState::Damaged || CompositionModel::storedAnnotationCount(annotations.map) > 0)
        return {};
    const Section metadata = readSection(archive, KescaptureFormat::FrameMetadataEntry);
    if (metadata.state != SectionState::Loaded || !isWholeFrameList(metadata.map))
        return {};
    CaptureModel capture;
    if (!loadCaptureData(archive, &capture, metadata.map))
        return {};
    return capture.loadSelectionImage();
}

bool DocumentSerializer::loadDocument(Document* document, const QString& filePath)
{
    KLOG_INFO(kCategory, QStringLiteral("Loading document from: %1").arg(Logger::quoted(filePath)));
    if (!document) {
        emit error(QStringLiteral("Document is null"), kLoadSource);
        return false;
    }
    const ArtboardSyncGuard guard(document);
    m_loadDamage.clear();

    // Of two same-named entries the first is read, as earlier versions did; the document is read-protected.
    ZipArchive archive;
    archive.setDuplicateNames(ZipArchive::DuplicateNames::UseFirst);
    const auto refuse = [this, &archive](const QString& otherwise) {
        const QString cause = archive.failure();
        emit error(cause.isEmpty() ? otherwise : QStringLiteral("This file cannot be opened: %1").arg(cause), kLoadSource);
        return false;
    };
    if (!archive.openForReading(filePath))
        return refuse(QStringLiteral("Failed to open ZIP archive"));
    if (const QStringList repeated = archive.repeatedNames(); !repeated.isEmpty()) {
        reportDamage(repeated.size() == 1
                         ? QStringLiteral("Two entries share the name %1; the first was loaded").arg(Logger::quoted(repeated.first()))
                         : QStringLiteral("Entries share %1 names, among them %2; the first of each was loaded")
                               .arg(repeated.size())
                               .arg(Logger::quoted(repeated.first())));
    }
    archive.setReadLimits(ZipArchive::DefaultMaxEntrySize, kMaxArchiveReadSize);
    const Section manifestSection = readSection(archive, KescaptureFormat::ManifestEntry);
    if (manifestSection.state == SectionState::Damaged && manifestSection.rawSize == 0)
        return refuse(QStringLiteral("Failed to read manifest from archive"));
    if (manifestSection.state == SectionState::Absent || manifestSection.rawSize == 0) {
        emit error(QStringLiteral("Failed to read manifest from archive"), kLoadSource);
        return false;
    }
    // A manifest that is there but does not decode whole fails the version check.
    if (!validateManifest(manifestSection.map))
        return false;
    const QCborMap section = manifestSection.map.value(QStringLiteral("document")).toMap();
    if (!section.isEmpty())
        loadDocumentMetadata(document, section);
    document->setFilePath(filePath);

    if (CaptureModel* capture = document->captureModel()) {
        const Section metadata = readSection(archive, KescaptureFormat::FrameMetadataEntry);
        // Frame files without the record that describes them are a capture the reader cannot take.
        const bool unread = metadata.state == SectionState::Damaged || !isWholeFrameList(metadata.map)
                            || (metadata.state == SectionState::Absent
                                && holdsEntriesUnder(archive, KescaptureFormat::FramesPrefix));
        if (unread) {
            reportDamage(kCaptureDamage);
        } else if (!metadata.map.isEmpty()) {
            if (!loadCaptureData(archive, capture, metadata.map))
                return false;
            const QSize dimensions = document->dimensions();
            if (dimensions.width() <= 0 || dimensions.height() <= 0) {
                KLOG_DEBUG(kCategory, QStringLiteral("Forcing dimension update from restored capture selection"));
                document->updateDimensionsFromCapture();
            }
        }
    }

    const Section annotations = readSection(archive, KescaptureFormat::AnnotationsEntry);
    if (const qsizetype count = CompositionModel::storedAnnotationCount(annotations.map);
        count > CompositionModel::MaxAnnotations) {
        emit error(QStringLiteral("This capture holds %1 annotations, more than the %2 that can be opened. "
                                  "Your capture has not been changed.")
                       .arg(count)
                       .arg(CompositionModel::MaxAnnotations),
                   kLoadSource);
        return false;
    }
    if (annotations.state == SectionState::Damaged)
        reportDamage(QStringLiteral("Some annotations in this file are damaged and were not loaded"));
    else if (annotations.state == SectionState::Loaded
             && !loadCompositionData(document->compositionModel(), annotations.map))
        KLOG_WARN(kCategory, QStringLiteral("Failed to load some annotations"));
    if (AssetManager* assets = document->assetManager())
        loadAssetFiles(archive, assets, DocumentLimits::MaxDocumentPixels - framePixels(document->captureModel()));
    // Last, since restoring the content touches the document: a reopened document keeps its times.
    restoreTimestamps(document, section);
    // What the manifest and the document section hold that this version does not write as they stood goes
    // back with every save.
    document->keepStoredFields(StoredFields::outside(manifestSection.map, kManifestFields),
                               StoredFields(section, documentSection(document)));

    archive.close();
    document->setLoadDamage(m_loadDamage);
    if (m_loadDamage.isEmpty())
        KLOG_INFO(kCategory, QStringLiteral("Document loaded successfully"));
    else
        KLOG_WARN(kCategory, QStringLiteral("Document loaded with damaged content; it is read-protected"));
    return true;
}

void DocumentSerializer::reportDamage(const QString& message)
{
    if (m_loadDamage.contains(message))
        return;
    m_loadDamage.append(message);
    emit warning(message, kLoadSource);
}

// An entry that is not there is absent; one that is there but cannot be read whole, is larger than a
// section may be, or does not decode as one map is damaged, and is never taken for absent.
DocumentSerializer::Section DocumentSerializer::readSection(ZipArchive& archive, QLatin1StringView name)
{
    Section section;
    if (archive.entryUncompressedSize(name) > KescaptureFormat::MaxSectionSize) {
        KLOG_ERROR(kCategory, QStringLiteral("Section is larger than a document holds: %1").arg(name));
        section.state = SectionState::Damaged;
        return section;
    }
    ZipArchive::ReadStatus status = ZipArchive::ReadStatus::Read;
    const QByteArray bytes = archive.readEntry(name, &status);
    section.rawSize = bytes.size();
    if (status == ZipArchive::ReadStatus::Missing || (status == ZipArchive::ReadStatus::Read && bytes.isEmpty())) {
        section.state = SectionState::Absent;
        return section;
    }
    if (status != ZipArchive::ReadStatus::Read || !decodeMap(bytes, &section.map)) {
        KLOG_ERROR(kCategory, QStringLiteral("Damaged section: %1").arg(name));
        section.state = SectionState::Damaged;
        section.map = QCborMap();
        return section;
    }
    section.state = SectionState::Loaded;
    return section;
}

void DocumentSerializer::restoreTimestamps(Document* document, const QCborMap& section)
{
    const QDateTime createdAt =
        QDateTime::fromString(section.value(QStringLiteral("createdAt")).toString(), Qt::ISODate);
    const QDateTime modifiedAt =
        QDateTime::fromString(section.value(QStringLiteral("modifiedAt")).toString(), Qt::ISODate);
    document->restoreTimestamps(createdAt, modifiedAt);
}

bool DocumentSerializer::loadCaptureData(ZipArchive& archive, CaptureModel* captureModel,
                                         const QCborMap& frameMetadata)
{
    if (!captureModel)
        return false;
    connect(captureModel, &CaptureModel::versionWarning, this,
            [this](const QString& message) { emit warning(message, QStringLiteral("CaptureModel")); });
    if (!captureModel->fromCbor(frameMetadata)) {
        KLOG_ERROR(kCategory, QStringLiteral("Failed to load capture metadata"));
        emit error(QStringLiteral("Failed to load capture metadata"), QStringLiteral("loadCaptureData"));
        return false;
    }
    for (int index = 0; index < captureModel->frameCount(); ++index) {
        const QSize size = captureModel->frameCanvasSize(index);
        if (size.width() >= 0 && size.height() >= 0 && !CaptureStorage::isFrameSizeAllowed(size))
            return refuseFrameSize(index, size);
    }
    // Sizes the metadata records are checked before anything is extracted, those measured from the
    // frame files once they are known.
    if (!fitsDocumentLimits(captureModel) || !extractFrameFiles(archive, captureModel))
        return false;
    if (!loadFrameImages(captureModel)) {
        KLOG_ERROR(kCategory, QStringLiteral("Failed to load frame images"));
        return false;
    }
    return fitsDocumentLimits(captureModel);
}

// Every frame is drawn at its canvas size: each must be an image the editor opens, and all of them
// together within what a document holds.
bool DocumentSerializer::fitsDocumentLimits(const CaptureModel* captureModel)
{
    QString refusal;
    for (int index = 0; index < captureModel->frameCount() && refusal.isEmpty(); ++index) {
        const QSize size = captureModel->frameCanvasSize(index);
        if (size.width() > 0 && size.height() > 0)
            refusal = DocumentLimits::imageRefusal(size);
    }
    if (refusal.isEmpty())
        refusal = DocumentLimits::documentRefusal(framePixels(captureModel));
    if (refusal.isEmpty())
        return true;
    KLOG_ERROR(kCategory, QStringLiteral("Refusing capture: %1").arg(refusal));
    emit error(refusal, QStringLiteral("loadCaptureData"));
    return false;
}

bool DocumentSerializer::refuseFrameSize(int index, const QSize& size)
{
    const QString message = QStringLiteral("Capture frame %1 has an invalid size (%2x%3)")
                                .arg(index + 1)
                                .arg(size.width())
                                .arg(size.height());
    KLOG_ERROR(kCategory, message);
    emit error(message, QStringLiteral("loadCaptureData"));
    return false;
}

// Only the files the frame metadata names are extracted, each once, into the capture's own folder
// under its bare name; a frame entry in a subfolder stands for its bare name, the later one in the
// archive winning. Every file is capped by what its frame can hold, and the disk must have room.
bool DocumentSerializer::extractFrameFiles(ZipArchive& archive, CaptureModel* captureModel)
{
    const QString folder = captureModel->ensureTempFramesDir();
    int extracted = 0;
    if (folder.isEmpty()) {
        KLOG_INFO(kCategory, QStringLiteral("Extracted %1 frames to temp dir").arg(extracted));
        return true;
    }
    QHash<QString, QString> entryForFile;
    for (const QString& name : archive.entryNames()) {
        if (!name.startsWith(KescaptureFormat::FramesPrefix) || name.endsWith(QLatin1String("metadata.cbor"))
            || name == KescaptureFormat::FramesPrefix)
            continue;
        if (!ZipArchive::isSafeEntryName(name)) {
            KLOG_WARN(kCategory, QStringLiteral("Skipping unsafe frame entry: %1").arg(Logger::quoted(name)));
            continue;
        }
        entryForFile.insert(lastPathComponent(name), name);
    }

    if (const QString refusal = measuredFramesRefusal(archive, captureModel, entryForFile); !refusal.isEmpty()) {
        KLOG_ERROR(kCategory, QStringLiteral("Refusing capture: %1").arg(refusal));
        emit error(refusal, QStringLiteral("loadCaptureData"));
        return false;
    }
    QHash<QString, qint64> wanted;
    for (int index = 0; index < captureModel->frameCount(); ++index) {
        const qint64 limit = frameFileLimit(captureModel->frameCanvasSize(index));
        for (const QString& fileName : candidateFrameFileNames(captureModel->frames().at(index), index)) {
            if (entryForFile.contains(fileName))
                wanted.insert(fileName, qMax(wanted.value(fileName), limit));
        }
    }
    qint64 needed = 0;
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it)
        needed += qMin(it.value(), qMax<qint64>(0, archive.entryUncompressedSize(entryForFile.value(it.key()))));
    const qint64 available = QStorageInfo(folder).bytesAvailable();
    if (available >= 0 && needed + kDiskReserve > available) {
        const QString message = QStringLiteral("Not enough disk space to open this capture");
        KLOG_ERROR(kCategory,
                   QStringLiteral("%1: %2 bytes needed, %3 available").arg(message).arg(needed).arg(available));
        emit error(message, kLoadSource);
        return false;
    }

    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
        ZipArchive::ReadStatus status = ZipArchive::ReadStatus::Read;
        archive.setReadLimits(it.value(), kMaxArchiveReadSize);
        if (archive.extractEntry(entryForFile.value(it.key()), folder + QLatin1Char('/') + it.key(), &status))
            ++extracted;
        else if (status == ZipArchive::ReadStatus::Damaged || status == ZipArchive::ReadStatus::TooLarge)
            reportDamage(kFrameDamage);
    }
    archive.setReadLimits(ZipArchive::DefaultMaxEntrySize, kMaxArchiveReadSize);
    KLOG_INFO(kCategory, QStringLiteral("Extracted %1 frames to temp dir").arg(extracted));
    return true;
}

// The walk stops at the first missing, unreadable or empty frame file, so the list it hands over always
// holds frames 0 to k-1 without gaps; the capture model refuses a list shorter than its frames. Of each
// file only the image header is read, and its head handed over only for a frame of unknown size, the
// one the capture measures from it: the pixels stay on disk. A file that several frames share is
// opened once.
bool DocumentSerializer::loadFrameImages(CaptureModel* captureModel)
{
    if (!captureModel)
        return false;
    connect(captureModel, &CaptureModel::importError, this,
            [this](const QString& message) { emit error(message, QStringLiteral("CaptureModel::importFrames")); });
    struct FrameFile
    {
        QSize stored;
        QByteArray head;
    };
    QList<QByteArray> frameImages;
    QHash<QString, FrameFile> files;
    QStringList undecodable;
    for (int index = 0; index < captureModel->frameCount(); ++index) {
        const QString path = captureModel->resolveFramePath(index);
        if (path.isEmpty()) {
            KLOG_WARN(kCategory, QStringLiteral("Frame %1 not found on disk").arg(index));
            break;
        }
        const QSize recorded = captureModel->frames().at(index).size;
        const bool sizeKnown = recorded.width() >= 0 && recorded.height() >= 0;
        auto found = files.find(path);
        if (found == files.end() || (!sizeKnown && found->head.isEmpty())) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                KLOG_WARN(kCategory, QStringLiteral("Failed to open frame file: %1").arg(Logger::quoted(path)));
                break;
            }
            if (file.size() == 0) {
                KLOG_WARN(kCategory, QStringLiteral("Empty frame file: %1").arg(Logger::quoted(path)));
                break;
            }
            FrameFile read{QImageReader(&file).size(), {}};
            if (!sizeKnown && file.seek(0))
                read.head = file.read(kFrameHeadSize);
            found = files.insert(path, read);
        }
        if (!frameSizeFitsFile(captureModel->frameCanvasSize(index), found->stored))
            return refuseFrameSize(index, captureModel->frameCanvasSize(index));
        // A file the image reader does not know (another archive, bad data) shows as a blank frame.
        if (!found->stored.isValid())
            undecodable.append(QString::number(index + 1));
        frameImages.append(sizeKnown ? QByteArray() : found->head);
    }
    if (!undecodable.isEmpty()) {
        const QString frames = undecodable.mid(0, kMaxNamedFrames).join(QStringLiteral(", "))
                             + (undecodable.size() > kMaxNamedFrames ? QStringLiteral(", …") : QString());
        KLOG_WARN(kCategory, QStringLiteral("Frame files that are no image: %1").arg(frames));
        reportDamage(undecodable.size() == 1
                         ? QStringLiteral("Frame %1 of the capture in this file cannot be decoded and was not loaded")
                               .arg(frames)
                         : QStringLiteral("Frames %1 of the capture in this file cannot be decoded and were not "
                                          "loaded")
                               .arg(frames));
    }
    if (frameImages.isEmpty()) {
        KLOG_WARN(kCategory, QStringLiteral("No frames found to load"));
        // A save could write none of them: the user learns why now, and the file stays as it is. A frame
        // found damaged has told them already.
        const int count = captureModel->frameCount();
        if (count > 0 && !m_loadDamage.contains(kFrameDamage))
            reportDamage(QStringLiteral("Missing frame files: %1 of %2").arg(missingFrameFiles(captureModel)).arg(count));
        return true;
    }
    if (!captureModel->importFrames(frameImages))
        return false;
    KLOG_INFO(kCategory, QStringLiteral("Loaded %1 frames from disk").arg(frameImages.size()));
    return true;
}

bool DocumentSerializer::loadCompositionData(CompositionModel* compositionModel, const QCborMap& annotations)
{
    if (!compositionModel)
        return false;
    connect(compositionModel, &CompositionModel::versionWarning, this,
            [this](const QString& message) { emit warning(message, QStringLiteral("CompositionModel")); });
    if (StateSerializer::deserializeCompositionModel(compositionModel, annotations)) {
        if (compositionModel->unreadRecordCount() > 0) {
            KLOG_WARN(kCategory, QStringLiteral("%1 annotation records could not be read whole")
                                     .arg(compositionModel->unreadRecordCount()));
            reportDamage(kAnnotationFieldDamage);
        }
        return true;
    }
    emit error(QStringLiteral("Failed to load composition data"), QStringLiteral("loadCompositionData"));
    return false;
}

bool DocumentSerializer::loadAssets(AssetManager* assetManager, const QCborMap& assets)
{
    if (!assetManager)
        return false;
    if (assetManager->fromCbor(assets))
        return true;
    KLOG_ERROR(kCategory, QStringLiteral("Failed to load asset metadata"));
    return false;
}

// Asset files are matched to the table by their bare names; a name with folder parts is refused
// rather than cut down, so no entry can stand in for an asset it was not written as. Only the files
// the table names are read.
void DocumentSerializer::loadAssetFiles(ZipArchive& archive, AssetManager* assetManager, qint64 pixelBudget)
{
    const Section table = readSection(archive, KescaptureFormat::AssetsEntry);
    // Asset files without the table that names them would be dropped by the next save.
    if (table.state == SectionState::Damaged
        || (table.state == SectionState::Absent && holdsEntriesUnder(archive, KescaptureFormat::AssetsPrefix)))
        reportDamage(kAssetDamage);
    if (table.state != SectionState::Loaded)
        return;
    if (!loadAssets(assetManager, table.map))
        reportDamage(kAssetDamage);
    QSet<QString> named;
    for (const QString& id : assetManager->allAssetIds())
        named.insert(assetManager->getAssetPath(id));
    for (const QString& name : archive.entryNames()) {
        if (!name.startsWith(KescaptureFormat::AssetsPrefix) || name == KescaptureFormat::AssetsPrefix
            || name.endsWith(QLatin1String(".cbor")))
            continue;
        const QString fileName = name.mid(KescaptureFormat::AssetsPrefix.size());
        if (!AssetManager::isBareFileName(fileName)) {
            KLOG_WARN(kCategory, QStringLiteral("Skipping unsafe asset entry: %1").arg(Logger::quoted(name)));
            continue;
        }
        if (!named.contains(fileName)) {
            KLOG_WARN(kCategory, QStringLiteral("No matching asset found for file: %1").arg(Logger::quoted(fileName)));
            continue;
        }
        ZipArchive::ReadStatus status = ZipArchive::ReadStatus::Read;
        archive.setReadLimits(kMaxAssetFileSize, kMaxArchiveReadSize);
        const QByteArray bytes = archive.readEntry(name, &status);
        const qint64 pixels = DocumentLimits::pixelCount(AssetManager::declaredSize(bytes));
        if (pixels > pixelBudget) {
            KLOG_WARN(kCategory, QStringLiteral("Leaving out asset past the document's pixels: %1")
                                     .arg(Logger::quoted(fileName)));
            reportDamage(DocumentLimits::imagesLeftOut());
            continue;
        }
        pixelBudget -= pixels;
        // An image the asset manager refuses is lost to a save just as an unreadable entry is.
        if (status == ZipArchive::ReadStatus::Damaged || status == ZipArchive::ReadStatus::TooLarge
            || (!bytes.isEmpty() && !assetManager->loadAssetFromData(fileName, bytes)))
            reportDamage(kAssetDamage);
    }
}
