/*
 * Builds capture models, saves them as documents and reads the saved archives back as lists of
 * name and byte pairs. The editing functions change those pairs in memory, so a test typically
 * chains savedEntries, one or more edits and writeArchive. shareStoredData edits a finished
 * archive file instead and therefore comes after writeArchive. The image functions assemble or
 * patch file bytes themselves, which lets a declared size and the pixel data disagree.
 */
#include "documenttestsupport.h"

#include "assetmanager.h"
#include "capturemetadatamap.h"
#include "compositionmodel.h"
#include "documentmanager.h"
#include "documentserializer.h"
#include "ziparchive.h"

#include <QBuffer>
#include <QCborArray>
#include <QCborStreamWriter>
#include <QCborValue>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QtEndian>

#include <algorithm>

#include <zlib.h>

namespace DocumentTestSupport {

namespace {

template<typename T>
void appendLittleEndian(QByteArray& bytes, T value)
{
    // The type of the argument decides how many bytes are appended, which is why callers cast:
    // quint16(4) adds two bytes and quint32(1) adds four.
    const T stored = qToLittleEndian(value);
    bytes.append(reinterpret_cast<const char*>(&stored), sizeof stored);
}

void appendPngChunk(QByteArray& png, const char* type, const QByteArray& data)
{
    // The checksum covers the type and the data but not the length, so the two are joined first.
    // Empty data still gives a complete chunk: length 0, the type and the checksum of the type
    // alone.
    const QByteArray typed = QByteArray(type) + data;
    const quint32 length = qToBigEndian(quint32(data.size()));
    const quint32 crc = qToBigEndian(quint32(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size()))));
    png.append(reinterpret_cast<const char*>(&length), 4).append(typed).append(reinterpret_cast<const char*>(&crc), 4);
}

QByteArray pngHeader(const QSize& size)
{
    QByteArray header(8, '\0');
    qToBigEndian(quint32(size.width()), header.data());
    qToBigEndian(quint32(size.height()), header.data() + 4);
    header.append("\x08\x06\x00\x00\x00", 5);
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    appendPngChunk(png, "IHDR", header);
    // qCompress puts a four-byte length before its zlib stream, which an IDAT chunk must not
    // contain, so mid(4) drops it. The 64 zero bytes do not grow with the size, so the rows run
    // out early for all but tiny images.
    appendPngChunk(png, "IDAT", qCompress(QByteArray(64, '\0')).mid(4));
    appendPngChunk(png, "IEND", {});
    return png;
}

// A lossless WebP's header: 14 bits each of width and height less one.
QByteArray webpHeader(const QSize& size)
{
    QByteArray chunk("\x2f", 1);
    // For 800 x 600 this packs 799 | 599 << 14, which is 9814815. Width must stay within 1 to
    // 16384, or its bits spill into those of the height.
    appendLittleEndian(chunk, quint32(size.width() - 1) | quint32(size.height() - 1) << 14);
    chunk.append(QByteArray(5, '\0'));
    QByteArray webp("WEBPVP8L");
    appendLittleEndian(webp, quint32(chunk.size()));
    webp.append(chunk);
    QByteArray riff("RIFF");
    // The RIFF length counts what follows it, the WEBP mark included: 4 + 4 + 4 + 10 = 22 bytes
    // here. The chunk's ten bytes are an even number, so no padding byte is needed.
    appendLittleEndian(riff, quint32(webp.size()));
    return riff + webp;
}

// One grey strip, uncompressed, of which only a few bytes are there.
QByteArray tiffHeader(const QSize& size)
{
    // The tags stand in ascending order, as a TIFF directory requires. The strip offset of 8
    // points at the zero bytes written right after the file header, and the strip length is
    // computed in 32 bits, so it wraps for very large sizes.
    const QList<std::pair<quint16, quint32>> tags{{256, quint32(size.width())}, {257, quint32(size.height())},
                                                  {258, 8},  {259, 1},  {262, 1},  {273, 8},
                                                  {277, 1},  {278, quint32(size.height())},
                                                  {279, quint32(size.width()) * quint32(size.height())}};
    QByteArray tiff("II*\0", 4);
    // The directory starts after the 4 bytes of mark, the 4 of this offset and the 8 zero bytes. A
    // change in the number of filler bytes has to change this value too.
    const quint32 directory = 16;
    appendLittleEndian(tiff, directory);
    tiff.append(QByteArray(8, '\0'));
    appendLittleEndian(tiff, quint16(tags.size()));
    for (const auto& [tag, value] : tags) {
        appendLittleEndian(tiff, tag);
        // Each record is 12 bytes: tag, type, count and value. One 32-bit number fits in the value
        // field itself, so nothing has to be stored elsewhere in the file.
        appendLittleEndian(tiff, quint16(4));
        appendLittleEndian(tiff, quint32(1));
        appendLittleEndian(tiff, value);
    }
    // A zero offset to the next directory ends the chain after this one.
    appendLittleEndian(tiff, quint32(0));
    return tiff;
}

}

CaptureModel* makeCapture(const QList<QSize>& frameSizes, const QRect& selection, double devicePixelRatio)
{
    auto* capture = new CaptureModel;
    // The model is filled from metadata alone; no frame file is written here. Callers that need
    // pixels write them into the folder from ensureTempFramesDir.
    capture->fromCbor(captureMetadataMap(frameSizes, selection, devicePixelRatio));
    return capture;
}

std::unique_ptr<Document> makeDocument()
{
    return std::make_unique<Document>(makeCapture({{800, 600}}, QRect(0, 0, 800, 600)));
}

void flushDeletes()
{
    // A null receiver means every object of this thread, and the event type limits the call to
    // pending deleteLater requests, so no other queued events are delivered.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool writeSlowSavingDocument(const QString& path, int frameCount, const QSize& frameSize)
{
    auto* capture = makeCapture(QList<QSize>(frameCount, frameSize), QRect(QPoint(0, 0), frameSize));
    const QString frames = capture->ensureTempFramesDir();
    QImage noise(frameSize, QImage::Format_RGB32);
    // The seed depends only on the frame count, so the same arguments give the same pixels in each
    // run.
    QRandomGenerator random(frameCount);
    for (int y = 0; y < frameSize.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(noise.scanLine(y));
        for (int x = 0; x < frameSize.width(); ++x)
            line[x] = 0xff000000u | (random.generate() & 0xffffffu);
    }
    // Only the first frame is encoded. The others are file copies named by their index, and the
    // loop stops at the first copy that fails.
    const QString first = frames + QStringLiteral("/0.png");
    bool written = noise.save(first);
    for (int index = 1; written && index < frameCount; ++index)
        written = QFile::copy(first, frames + QStringLiteral("/%1.png").arg(index));
    // The document takes over the capture, so the model needs no delete here.
    Document document(capture);
    document.applyTitle(QFileInfo(path).completeBaseName());
    DocumentSerializer serializer;
    // A failed frame write skips the save, and the function returns false.
    return written && serializer.saveDocument(serializer.createSaveSnapshot(&document, QImage()), path);
}

bool writeImageDocument(const QString& path, const QImage& image)
{
    // The image goes next to the document under the same base name: /tmp/a/shot.kescapture gives
    // /tmp/a/shot.png. That file is removed at the end, so the folder should hold no other file of
    // that name.
    const QString imagePath = QFileInfo(path).path() + QLatin1Char('/') + QFileInfo(path).completeBaseName()
                              + QStringLiteral(".png");
    if (!image.save(imagePath))
        return false;
    DocumentManager writer(nullptr);
    Document* document = writer.createDocumentFromImage(imagePath);
    // The spy has to be connected before the save starts, or a completion signalled early would be
    // missed.
    QSignalSpy completed(document, &Document::documentSaveCompleted);
    document->saveAsync(path);
    // The wait runs the event loop for at most 60 seconds. The signal's arguments are not looked
    // at; the file's presence at the path is checked instead.
    const bool saved = completed.wait(60000) && QFileInfo::exists(path);
    QFile::remove(imagePath);
    return saved;
}

int annotationCount(const QString& path)
{
    DocumentManager reader(nullptr);
    Document* loaded = reader.loadDocument(path);
    return loaded ? loaded->compositionModel()->rowCount() : -1;
}

CaptureModel* twoFrameCapture()
{
    auto* capture = makeCapture({QSize(64, 48), QSize(64, 48)}, QRect(0, 0, 64, 48));
    const QString frames = capture->ensureTempFramesDir();
    // Index 0 is red and index 1 is blue, so swapped or repeated frames show up in the pixels.
    for (int index = 0; index < 2; ++index) {
        QImage frame(64, 48, QImage::Format_ARGB32);
        frame.fill(index == 0 ? Qt::red : Qt::blue);
        frame.save(frames + QStringLiteral("/%1.png").arg(index));
    }
    return capture;
}

Entries entriesOf(Document& document, const QString& folder)
{
    // The name is fixed, so two calls with the same folder write to the same path.
    const QString path = folder + QStringLiteral("/source.kescapture");
    DocumentSerializer serializer;
    if (!serializer.saveDocument(serializer.createSaveSnapshot(&document, QImage()), path))
        return {};
    ZipArchive reader;
    Entries entries;
    if (!reader.openForReading(path))
        return {};
    for (const QString& name : reader.entryNames())
        entries.append({name, reader.readEntry(name)});
    return entries;
}

Entries savedEntries(const QString& folder)
{
    Document document(twoFrameCapture());
    document.addAnnotation(QStringLiteral("rectangle"), {});
    document.addAnnotation(QStringLiteral("counter"), {});
    QPixmap asset(16, 16);
    asset.fill(Qt::green);
    // This import gives the asset table its first record, which addAssets copies as a template and
    // withRetypedField alters.
    document.assetManager()->importPixmap(asset, QStringLiteral("PNG"));
    return entriesOf(document, folder);
}

bool writeArchive(const QString& path, const Entries& entries, const QString& storedName)
{
    ZipArchive archive;
    if (!archive.openForWriting(path))
        return false;
    for (const auto& [name, data] : entries) {
        // The last argument turns deflating on, so it is false just for the entry whose name
        // equals storedName.
        if (!archive.addEntry(name, data, name != storedName))
            return false;
    }
    return archive.close();
}

QByteArray annotationBundle(int count, const QCborMap& annotation)
{
    QCborArray records;
    QCborArray order;
    // The same id goes into the record and the order list, which keeps the two in step: a count of
    // 2 gives annotation-0 and annotation-1 in both. A count of 0 gives two empty arrays.
    for (int index = 0; index < count; ++index) {
        const QString id = QStringLiteral("annotation-%1").arg(index);
        records.append(QCborMap{{QStringLiteral("id"), id}, {QStringLiteral("annotation"), annotation}});
        order.append(id);
    }
    return QCborValue(QCborMap{{QStringLiteral("annotations"), records},
                               {QStringLiteral("annotationOrder"), order},
                               {QStringLiteral("version"), 1}})
        .toCbor();
}

QByteArray withRepeatedKeys(const QByteArray& section)
{
    const QCborMap map = QCborValue::fromCbor(section).toMap();
    QByteArray bytes;
    QCborStreamWriter writer(&bytes);
    // A QCborMap cannot hold a key twice, so the section is streamed by hand. The length given is
    // in pairs: three keys make six pairs, and it must match what the loop writes.
    writer.startMap(map.size() * 2);
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        it.key().toCbor(writer);
        // The null comes first and the real value second, so a reader that keeps the last of two
        // equal keys still sees the full content.
        writer.append(nullptr);
        it.key().toCbor(writer);
        QCborValue(it.value()).toCbor(writer);
    }
    writer.endMap();
    return bytes;
}

QByteArray withRetypedField(const QByteArray& section)
{
    QCborMap map = QCborValue::fromCbor(section).toMap();
    // The list is wrapped, not lost: [a, b] becomes {"0": [a, b]}. A section with neither key
    // keeps its content and is just encoded again.
    if (map.contains(QStringLiteral("frameData")))
        map.insert(QStringLiteral("frameData"), QCborMap{{QStringLiteral("0"), map.value(QStringLiteral("frameData"))}});
    if (map.contains(QStringLiteral("assets"))) {
        QCborArray assets = map.value(QStringLiteral("assets")).toArray();
        // The array and map accessors return copies, so the changed record has to be put back into
        // the array and the array back into the map.
        QCborMap first = assets.at(0).toMap();
        first.insert(QStringLiteral("assetId"), 7);
        assets[0] = first;
        map.insert(QStringLiteral("assets"), assets);
    }
    return QCborValue(map).toCbor();
}

void replaceFrames(Entries& entries, const QList<QSize>& recorded, const QByteArray& file)
{
    // The prefix also matches frames/metadata.cbor, so the old metadata goes with the old frames.
    // The new entries are appended and therefore stand last in the list.
    entries.removeIf([](const auto& entry) { return entry.first.startsWith(QLatin1String("frames/")); });
    // value(0) gives an invalid size for an empty list, where at(0) or first() would assert.
    const QSize first = recorded.value(0);
    entries.append({QStringLiteral("frames/metadata.cbor"),
                    QCborValue(captureMetadataMap(recorded, QRect(QPoint(0, 0), first), 1.0)).toCbor()});
    // Every frame gets the same file bytes, whatever size is recorded for it, so the recorded size
    // and the size in the image can differ.
    for (qsizetype index = 0; index < recorded.size(); ++index)
        entries.append({QStringLiteral("frames/%1.png").arg(index), file});
}

void addAssets(Entries& entries, int count, const QByteArray& file, const QSize& size)
{
    const auto table = std::find_if(entries.cbegin(), entries.cend(),
                                    [](const auto& entry) { return entry.first == QLatin1String("assets.cbor"); });
    if (table == entries.cend())
        return;
    // The position is kept as an index because the appends below can reallocate the list and
    // invalidate the iterator.
    const qsizetype at = table - entries.cbegin();
    QCborMap map = QCborValue::fromCbor(table->second).toMap();
    QCborArray assets = map.value(QStringLiteral("assets")).toArray();
    for (int index = 0; index < count; ++index) {
        // Starting from the first record keeps the fields not set below. Ids restart at added-0 in
        // each call, so a second call on the same entries repeats them.
        QCborMap record = assets.at(0).toMap();
        const QString name = QStringLiteral("added-%1.png").arg(index);
        record.insert(QStringLiteral("assetId"), QStringLiteral("added-%1").arg(index));
        record.insert(QStringLiteral("filePath"), name);
        record.insert(QStringLiteral("width"), size.width());
        record.insert(QStringLiteral("height"), size.height());
        assets.append(record);
        entries.append({QStringLiteral("assets/") + name, file});
    }
    map.insert(QStringLiteral("assets"), assets);
    entries[at].second = QCborValue(map).toCbor();
}

bool shareStoredData(const QString& path, const QStringList& names, const QString& target)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray archive = file.readAll();
    QHash<QString, qsizetype> records;
    // Collects where each directory record starts, keyed by entry name. The name's length stands
    // 28 bytes into the record and the name itself 46 bytes in.
    for (qsizetype at = archive.indexOf("PK\x01\x02"); at >= 0; at = archive.indexOf("PK\x01\x02", at + 4)) {
        const quint16 length = qFromLittleEndian<quint16>(archive.constData() + at + 28);
        records.insert(QString::fromUtf8(archive.mid(at + 46, length)), at);
    }
    if (!records.contains(target))
        return false;
    // The local header's offset stands 42 bytes into a directory record.
    const QByteArray offset = archive.mid(records.value(target) + 42, 4);
    for (const QString& name : names) {
        if (!records.contains(name))
            return false;
        // Four bytes replace four, so the positions in records stay valid and the file keeps its
        // length. Changes are made in memory until the final write, so an unknown name leaves the
        // file as it was.
        archive.replace(records.value(name) + 42, 4, offset);
    }
    return file.seek(0) && file.write(archive) == archive.size();
}

QByteArray encodedPng(const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

QByteArray zeroPng(const QSize& size, quint8 depth, quint8 colorType, qsizetype dataSize)
{
    // Colour types other than 2, 4 and 6 count as one channel, which covers grey and palette
    // images.
    const int channels = colorType == 2 ? 3 : colorType == 4 ? 2 : colorType == 6 ? 4 : 1;
    QByteArray header(8, '\0');
    qToBigEndian(quint32(size.width()), header.data());
    qToBigEndian(quint32(size.height()), header.data() + 4);
    header += QByteArray(1, char(depth)) + QByteArray(1, char(colorType)) + QByteArray(3, '\0');
    // One filter byte plus the pixels rounded up to whole bytes: width 10 at depth 1 with one
    // channel gives 1 + 17 / 8 = 3.
    const qsizetype rowBytes = 1 + (qsizetype(size.width()) * depth * channels + 7) / 8;
    const QByteArray rows(rowBytes * size.height(), '\0');
    QByteArray data(qsizetype(compressBound(uLong(rows.size()))), '\0');
    // Goes in as the room available and comes out as the length used; compressBound makes the room
    // enough for any result.
    auto dataLength = uLongf(data.size());
    compress2(reinterpret_cast<Bytef*>(data.data()), &dataLength, reinterpret_cast<const Bytef*>(rows.constData()),
              uLong(rows.size()), Z_BEST_COMPRESSION);
    // The cut comes before the chunk is built, so its length and checksum match the shortened data
    // and only the deflate stream ends early. A dataSize beyond the real length changes nothing.
    data.truncate(dataSize >= 0 ? qMin(dataSize, qsizetype(dataLength)) : qsizetype(dataLength));
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    appendPngChunk(png, "IHDR", header);
    appendPngChunk(png, "IDAT", data);
    appendPngChunk(png, "IEND", {});
    return png;
}

bool writePaddedJpeg(const QString& path, const QString& layout, qint64 padding, const QSize& declared)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    if (!picture.save(&buffer, "JPEG"))
        return false;
    QByteArray jpeg = buffer.data();
    const qsizetype frame = jpeg.indexOf(QByteArray("\xff\xc0", 2));
    // The size is patched only if the frame header is found with room for both fields; otherwise
    // the file keeps declaring 64 x 48. Height comes before width.
    if (declared.isValid() && frame >= 0 && frame + 9 <= jpeg.size()) {
        qToBigEndian(quint16(declared.height()), jpeg.data() + frame + 5);
        qToBigEndian(quint16(declared.width()), jpeg.data() + frame + 7);
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    if (layout == QLatin1String("after"))
        return file.write(jpeg) == jpeg.size() && file.resize(jpeg.size() + padding);
    // The bytes before the padding, and where the rest of the image starts.
    qint64 head = jpeg.indexOf(QByteArray("\xff\xda", 2));
    // This split serves "inside" and any layout name not handled by its own branch.
    qint64 rest = head + padding;
    if (layout == QLatin1String("comments")) {
        // The length field counts its own two bytes but not the two of the marker, so a segment
        // with length 0xffff spans 65537 bytes.
        constexpr qint64 kSegment = 2 + 0xffff;
        head = 2;
        rest = head;
        // Only whole segments are laid down, so the padding is rounded down: 200000 bytes give
        // three segments, 196611 bytes, and the image goes on at offset 196613. Padding below
        // 65537 adds none.
        for (; rest + kSegment <= head + padding; rest += kSegment) {
            if (!file.seek(rest) || file.write(QByteArray("\xff\xfe\xff\xff", 4)) != 4)
                return false;
        }
    }
    // Seeking past the end before the second write leaves the gap unwritten, and it reads as
    // zeros.
    return file.seek(0) && file.write(jpeg.left(head)) == head && file.seek(rest)
        && file.write(jpeg.mid(head)) == jpeg.size() - head;
}

QByteArray imageHeader(const QByteArray& format, const QSize& size)
{
    if (format == "png")
        return pngHeader(size);
    if (format == "webp")
        return webpHeader(size);
    // Any format other than "png" and "webp" ends up here.
    return tiffHeader(size);
}

}
