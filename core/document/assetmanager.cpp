/*
 * Keeps a document's image assets as encoded file bytes plus a small record, and decodes their
 * pixels on demand. Imports check the format, shrink the image to the import cap and end in
 * storeImported, which adds the record and seeds the shared decoded-image cache. Loading takes two
 * steps: fromCbor replaces the records, then loadAssets or loadAssetFromData attaches the bytes.
 * Saving mirrors this with toCbor and getAssetFileSnapshot. m_lock guards the records and the
 * unknown fields, and is released before signals go out, since slots may call back into the
 * getters.
 */
#include "assetmanager.h"

#include "cborserializationutils.h"
#include "decodedimagecache.h"
#include "document.h"
#include "logger.h"
#include "reduceddecode.h"

#include <QBuffer>
#include <QCborArray>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QMimeData>
#include <QUuid>
#include <QtMath>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>

#include <utility>

namespace {

const QString kCategory = QStringLiteral("AssetManager");
const QString kImageType = QStringLiteral("image");
constexpr qint64 kMetadataVersion = 1;
// Used only when an image has to be encoded in a lossy format (a downscaled photo): one generation
// of loss, kept small.
constexpr int kLossyEncodeQuality = 95;

QString lowerSuffix(const QString& name)
{
    return QFileInfo(name).suffix().toLower();
}

// The stored record of an asset as this version writes it.
QCborMap assetRecord(const AssetInfo& info)
{
    // toCbor writes this record, and fromCbor holds it against the entry it read to find what has
    // to be carried along as stored fields. A key added here therefore also needs reading into
    // AssetInfo in fromCbor, before that comparison.
    QCborMap entry;
    entry.insert(QStringLiteral("assetId"), info.assetId);
    entry.insert(QStringLiteral("type"), info.type);
    entry.insert(QStringLiteral("filePath"), info.filePath);
    entry.insert(QStringLiteral("width"), info.size.width());
    entry.insert(QStringLiteral("height"), info.size.height());
    return entry;
}

// Decodes in the orientation the file asks for (EXIF), so every reader of the asset sees it upright.
QImage decodeImage(const QByteArray& bytes, QString* error)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // The header's size is checked before any pixel is decoded, at four bytes a pixel: 30000x30000
    // counts as 3,600,000,000 bytes, beyond a 32-bit int, hence the qint64. A format that does not
    // report its size skips the check and is judged by read() alone.
    if (size.isValid() && qint64(size.width()) * size.height() * 4 > AssetManager::kImportAllocationLimitMb * 1024 * 1024) {
        *error = QStringLiteral("Image is too large (%1x%2)").arg(size.width()).arg(size.height());
        return {};
    }
    QImage image = reader.read();
    if (image.isNull())
        *error = reader.errorString();
    return image;
}

QByteArray encodeImage(const QImage& image, const QString& suffix)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, suffix.toLatin1());
    // Only for these formats does the quality mean loss; for PNG Qt takes it as a compression
    // setting, so the default stays there.
    if (suffix == u"jpg" || suffix == u"jpeg" || suffix == u"webp")
        writer.setQuality(kLossyEncodeQuality);
    if (!writer.write(image)) {
        KLOG_ERROR(kCategory, QStringLiteral("Failed to encode asset as %1: %2").arg(suffix, writer.errorString()));
        return {};
    }
    return bytes;
}

QFuture<QByteArray> encodeInBackground(const QImage& image, const QString& suffix)
{
    return QtConcurrent::run(QThreadPool::globalInstance(), encodeImage, image, suffix);
}

QString newCachePrefix()
{
    // The decoded-image cache is shared by all managers, and two of them can hold the same asset
    // id, for example when one document is loaded twice. The counter gives each its own key space:
    // the first manager gets "asset/1/", the second "asset/2/".
    static std::atomic<quint64> managers{0};
    return QStringLiteral("asset/%1/").arg(++managers);
}

// Callers tell a failed open by the error text, not by the result, as an empty file also gives an
// empty array.
QByteArray readWholeFile(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return {};
    }
    return file.readAll();
}

}

// One list for all managers, in upper case; a lookup has to raise its suffix to upper case first.
QStringList AssetManager::s_supportedImageFormats;

AssetManager::AssetManager(QObject* parent)
    : QObject(parent)
    , m_cachePrefix(newCachePrefix())
{
    initSupportedFormats();
}

AssetManager::~AssetManager()
{
    // The decoded images live in the shared cache and could outlast the manager if clear() did not
    // drop them.
    clear();
}

void AssetManager::setDocument(Document* document)
{
    if (m_document == document)
        return;
    m_document = document;
    emit documentPathChanged();
    KLOG_INFO(kCategory, QStringLiteral("Document reference set"));
}

QString AssetManager::documentPath() const
{
    return m_document ? m_document->filePath() : QString();
}

void AssetManager::initSupportedFormats()
{
    if (!s_supportedImageFormats.isEmpty())
        return;
    // The writer's set, not the reader's: an asset must be writable back into the document.
    const QList<QByteArray> formats = QImageWriter::supportedImageFormats();
    for (const QByteArray& format : formats)
        s_supportedImageFormats.append(QString::fromLatin1(format).toUpper());
    KLOG_DEBUG(kCategory, QStringLiteral("Initialized %1 supported image formats").arg(s_supportedImageFormats.size()));
}

QString AssetManager::newAssetId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString AssetManager::importAsset(const QUrl& sourceUrl)
{
    // A URL that is not a local file turns into an empty path, which the called method reports as
    // an error.
    return importAssetFromPath(sourceUrl.toLocalFile());
}

QString AssetManager::importAssetFromPath(const QString& sourcePath)
{
    // The checks that need no file contents come before an id is made, so their importError
    // carries an empty id and no importStarted precedes it. Once importStarted is out,
    // importCompleted or importError follows with the same id.
    if (sourcePath.isEmpty())
        return failImport({}, QStringLiteral("Cannot import asset: source path is empty"), QStringLiteral("Source path is empty"));
    if (!QFileInfo::exists(sourcePath)) {
        return failImport({}, QStringLiteral("Cannot import asset: file does not exist: %1").arg(sourcePath),
                          QStringLiteral("File does not exist: %1").arg(sourcePath));
    }
    const QString suffix = lowerSuffix(sourcePath);
    if (!isWritableSuffix(suffix, QStringLiteral("asset")))
        return {};

    const QString assetId = newAssetId();
    emit importStarted(assetId);

    QString error;
    const QByteArray bytes = readWholeFile(sourcePath, &error);
    if (!error.isEmpty()) {
        return failImport(assetId, QStringLiteral("Failed to load image: %1 - %2").arg(sourcePath, error), error);
    }
    return importBytes(assetId, bytes, suffix, sourcePath);
}

QString AssetManager::importFileData(const QString& fileName, const QByteArray& data)
{
    const QString suffix = lowerSuffix(fileName);
    if (!isWritableSuffix(suffix, QStringLiteral("asset")))
        return {};
    const QString assetId = newAssetId();
    emit importStarted(assetId);
    return importBytes(assetId, data, suffix, fileName);
}

QString AssetManager::importBytes(const QString& assetId, const QByteArray& bytes, const QString& suffix,
                                  const QString& source)
{
    QString error;
    // Decoding here proves that the bytes are an image and gives the upright size for the record;
    // the pixels also seed the cache.
    const QImage decoded = decodeImage(bytes, &error);
    if (decoded.isNull()) {
        return failImport(assetId, QStringLiteral("Failed to load image: %1 - %2").arg(source, error),
                          error.isEmpty() ? QStringLiteral("Failed to load image") : error);
    }

    // An image within the cap comes back as it is, so equal sizes mean that nothing was scaled. A
    // JPEG within the cap thus keeps its own bytes, while a larger one is encoded again from the
    // scaled pixels.
    const QImage image = fitToImportCap(assetId, decoded, QStringLiteral("image"));
    // The file's own bytes stay the asset's file unless the image had to shrink.
    storeImported(assetId, suffix, image,
                  image.size() == decoded.size() ? QtFuture::makeReadyFuture(bytes) : encodeInBackground(image, suffix));
    KLOG_INFO(kCategory, QStringLiteral("Imported asset: %1 (%2x%3)").arg(Logger::quoted(assetId)).arg(image.width()).arg(image.height()));
    return assetId;
}

QString AssetManager::importPixmap(const QPixmap& pixmap, const QString& format)
{
    if (pixmap.isNull())
        return failImport({}, QStringLiteral("Cannot import pixmap: pixmap is null"), QStringLiteral("Pixmap is null"));
    // Lower case, because the suffix becomes part of the file name and encodeImage compares it
    // with lower-case names: "PNG" becomes "png".
    const QString suffix = format.isEmpty() ? QStringLiteral("png") : format.toLower();
    // The image is written in this format when the document is saved, so it must be writable.
    if (!isWritableSuffix(suffix, QStringLiteral("pixmap")))
        return {};

    const QString assetId = newAssetId();
    emit importStarted(assetId);

    // A pixmap brings no file bytes, so it is encoded even when it fits the cap. The asset counts
    // as having its file at once; a reader of the future waits until the encoding is done.
    const QImage image = fitToImportCap(assetId, pixmap.toImage(), QStringLiteral("pixmap"));
    storeImported(assetId, suffix, image, encodeInBackground(image, suffix));
    KLOG_INFO(kCategory,
              QStringLiteral("Imported pixmap as asset: %1 (%2x%3)").arg(assetId).arg(image.width()).arg(image.height()));
    return assetId;
}

bool AssetManager::hasClipboardImage() const
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    const QMimeData* data = clipboard->mimeData(QClipboard::Clipboard);
    return data && data->hasImage();
}

QString AssetManager::importFromClipboard()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        KLOG_ERROR(kCategory, QStringLiteral("Cannot access clipboard"));
        return {};
    }
    const QImage image = clipboard->image(QClipboard::Clipboard);
    if (image.isNull()) {
        KLOG_WARN(kCategory, QStringLiteral("Clipboard does not contain a valid image"));
        return {};
    }
    KLOG_INFO(kCategory, QStringLiteral("Importing image from clipboard: %1x%2").arg(image.width()).arg(image.height()));
    return importPixmap(QPixmap::fromImage(image), QStringLiteral("PNG"));
}

// Reports a refusal itself, so that callers only have to return an empty id.
bool AssetManager::isWritableSuffix(const QString& suffix, const QString& subject)
{
    const QString format = suffix.toUpper();
    if (s_supportedImageFormats.contains(format))
        return true;
    failImport({}, QStringLiteral("Cannot import %1: unsupported format: %2").arg(subject, format),
               QStringLiteral("Unsupported format: %1").arg(format));
    return false;
}

// Returns the empty string that stands for a failed import, so that a caller can log, signal and
// return in one statement.
QString AssetManager::failImport(const QString& assetId, const QString& logLine, const QString& error)
{
    KLOG_ERROR(kCategory, logLine);
    emit importError(assetId, error);
    return {};
}

QImage AssetManager::fitToImportCap(const QString& assetId, const QImage& image, const QString& noun)
{
    // Either side can exceed the cap. Scaling keeps the proportions: with a cap of 4000, an
    // 8000x2000 image would become 4000x1000.
    if (image.width() <= kMaxImportDimension && image.height() <= kMaxImportDimension)
        return image;
    const QImage scaled = image.scaled(QSize(kMaxImportDimension, kMaxImportDimension), Qt::KeepAspectRatio,
                                       Qt::SmoothTransformation);
    KLOG_INFO(kCategory, QStringLiteral("Downscaled %1 from %2x%3 to %4x%5")
                             .arg(noun)
                             .arg(image.width())
                             .arg(image.height())
                             .arg(scaled.width())
                             .arg(scaled.height()));
    emit imageDownscaled(assetId, image.size(), scaled.size());
    return scaled;
}

// Last step of every import. The file name is built from the new id, so imports of files with the
// same name do not collide: id "ab" with suffix "png" gives "ab.png".
void AssetManager::storeImported(const QString& assetId, const QString& suffix, const QImage& image,
                                 const QFuture<QByteArray>& fileData)
{
    AssetInfo info;
    info.assetId = assetId;
    info.type = kImageType;
    info.filePath = assetId + u'.' + suffix;
    info.size = image.size();
    info.fileData = fileData;
    info.hasFile = true;
    {
        QWriteLocker locker(&m_lock);
        m_assets.insert(info.assetId, info);
    }
    // Shown at once without a decode, for as long as the cache keeps it.
    DecodedImageCache::shared().insert(cacheKey(info.assetId, info.size), image);
    emit assetCountChanged();
    emit importCompleted(info.assetId);
}

QString AssetManager::getAssetPath(const QString& assetId) const
{
    QReadLocker locker(&m_lock);
    return m_assets.value(assetId).filePath;
}

AssetInfo AssetManager::getAssetInfo(const QString& assetId) const
{
    // The copy shares its future with the stored record. An unknown id gives a default record: an
    // empty id, a size of -1x-1 and hasFile false.
    QReadLocker locker(&m_lock);
    return m_assets.value(assetId);
}

QVariantMap AssetManager::getAssetInfoMap(const QString& assetId) const
{
    QReadLocker locker(&m_lock);
    const auto it = m_assets.constFind(assetId);
    if (it == m_assets.cend())
        return {};
    return {
        {QStringLiteral("assetId"), it->assetId},
        {QStringLiteral("type"), it->type},
        {QStringLiteral("filePath"), it->filePath},
        {QStringLiteral("width"), it->size.width()},
        {QStringLiteral("height"), it->size.height()},
    };
}

bool AssetManager::hasAsset(const QString& assetId) const
{
    QReadLocker locker(&m_lock);
    return m_assets.contains(assetId);
}

bool AssetManager::hasAssets() const
{
    return assetCount() > 0;
}

int AssetManager::assetCount() const
{
    QReadLocker locker(&m_lock);
    return int(m_assets.size());
}

QStringList AssetManager::allAssetIds() const
{
    QReadLocker locker(&m_lock);
    return m_assets.keys();
}

bool AssetManager::removeAsset(const QString& assetId)
{
    bool removed = false;
    {
        QWriteLocker locker(&m_lock);
        removed = m_assets.remove(assetId);
    }
    dropDecoded(assetId);
    if (!removed) {
        KLOG_WARN(kCategory, QStringLiteral("Cannot remove asset: not found: %1").arg(Logger::quoted(assetId)));
        return false;
    }
    emit assetCountChanged();
    emit assetRemoved(assetId);
    KLOG_INFO(kCategory, QStringLiteral("Removed asset: %1").arg(Logger::quoted(assetId)));
    return true;
}

QString AssetManager::duplicateAsset(const QString& sourceAssetId)
{
    AssetInfo source;
    {
        QReadLocker locker(&m_lock);
        source = m_assets.value(sourceAssetId);
    }
    if (source.assetId.isEmpty()) {
        KLOG_ERROR(kCategory, QStringLiteral("Cannot duplicate asset: source not found: %1").arg(Logger::quoted(sourceAssetId)));
        return {};
    }
    if (!source.hasFile) {
        KLOG_ERROR(kCategory, QStringLiteral("Cannot duplicate asset: source has no image data: %1").arg(Logger::quoted(sourceAssetId)));
        return {};
    }

    const QString suffix = lowerSuffix(source.filePath);
    AssetInfo copy;
    copy.assetId = newAssetId();
    copy.type = source.type;
    // The name carries the new id, so the copy gets a file of its own in the document: a source
    // "ab.jpg" gives the new id with ".jpg", and a name without a suffix gets ".png".
    copy.filePath = copy.assetId + u'.' + (suffix.isEmpty() ? QStringLiteral("png") : suffix);
    copy.size = source.size;
    // The file's bytes are immutable and shared; the copy's pixels are decoded on their own.
    copy.fileData = source.fileData;
    copy.hasFile = true;
    {
        QWriteLocker locker(&m_lock);
        m_assets.insert(copy.assetId, copy);
    }
    emit assetCountChanged();
    KLOG_INFO(kCategory, QStringLiteral("Duplicated asset: %1 -> %2 (%3x%4)")
                             .arg(Logger::quoted(sourceAssetId), Logger::quoted(copy.assetId))
                             .arg(copy.size.width())
                             .arg(copy.size.height()));
    return copy.assetId;
}

QPixmap AssetManager::loadImage(const QString& assetId) const
{
    return QPixmap::fromImage(loadImageData(assetId));
}

// Tries the cheapest source first: the cached level, then the cached whole image scaled down, then
// the file's bytes. On failure a null image comes back and fullSize is left untouched.
QImage AssetManager::loadImageData(const QString& assetId, const QSize& drawnSize, QSize* fullSize) const
{
    QFuture<QByteArray> file;
    QSize recorded;
    {
        QReadLocker locker(&m_lock);
        const auto it = m_assets.constFind(assetId);
        if (it == m_assets.cend())
            return {};
        // Future and size are copied out, because file.result() below may wait for an encoding
        // still running, and the lock must not be held for that long.
        file = it->fileData;
        recorded = it->size;
        if (!it->hasFile) {
            KLOG_WARN(kCategory, QStringLiteral("Asset has no image data: %1").arg(Logger::quoted(assetId)));
            return {};
        }
    }
    DecodedImageCache& cache = DecodedImageCache::shared();
    const bool sized = !recorded.isEmpty();
    // The level, not the requested size, forms the key, so that different requests can share one
    // decoded image. Without a recorded size no level can be worked out, and the requested size
    // takes its place.
    const QSize level = sized ? ReducedDecode::levelSize(recorded, drawnSize) : drawnSize;
    QImage image = cache.find(cacheKey(assetId, level));
    // A kept whole image is shrunk rather than its file decoded again.
    if (image.isNull() && sized && level != recorded) {
        const QImage whole = cache.find(cacheKey(assetId, recorded));
        if (!whole.isNull())
            image = whole.scaled(level, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    QSize decodedFull = recorded;
    if (image.isNull()) {
        QString error;
        image = ReducedDecode::decode(file.result(), drawnSize, &decodedFull, &error);
        if (image.isNull()) {
            KLOG_WARN(kCategory, QStringLiteral("Asset has no image data: %1 - %2").arg(Logger::quoted(assetId), error));
            return {};
        }
    }
    cache.insert(cacheKey(assetId, level), image);
    if (fullSize)
        *fullSize = sized ? recorded : decodedFull;
    return image;
}

QSize AssetManager::decodeSize(const QString& assetId, const QSizeF& drawnSize) const
{
    QReadLocker locker(&m_lock);
    const auto it = m_assets.constFind(assetId);
    if (it == m_assets.cend())
        return {};
    if (it->size.isEmpty())
        return QSize();
    // A negative side asks for the whole image. Otherwise the sides are rounded up, so that the
    // request does not fall below what is drawn: 120.2x79.5 asks for 121x80, and 0x0 for 1x1.
    if (drawnSize.width() < 0 || drawnSize.height() < 0)
        return it->size;
    // A view not laid out yet draws nothing: the smallest level, until it knows its size.
    return ReducedDecode::levelSize(it->size, QSize(qMax(1, qCeil(drawnSize.width())), qMax(1, qCeil(drawnSize.height()))));
}

QString AssetManager::cacheKey(const QString& assetId, const QSize& level) const
{
    // Asset "ab" of the first manager at 640x480 has the key "asset/1/ab@640x480". dropDecoded
    // relies on this layout, so the two must change together.
    return m_cachePrefix + assetId + QStringLiteral("@%1x%2").arg(level.width()).arg(level.height());
}

void AssetManager::dropDecoded(const QString& assetId) const
{
    // The closing '@' ends the id, so "ab" does not also cover the keys of "abc". An empty id
    // leaves the manager's bare prefix, which stands for all of its images and none of another
    // manager's.
    DecodedImageCache::shared().removeMatching(assetId.isEmpty() ? m_cachePrefix : m_cachePrefix + assetId + u'@');
}

bool AssetManager::isSupportedImage(const QString& filePath) const
{
    return s_supportedImageFormats.contains(QFileInfo(filePath).suffix().toUpper());
}

QString AssetManager::fileDialogFilters() const
{
    QStringList patterns;
    for (const QString& format : std::as_const(s_supportedImageFormats))
        patterns.append(QStringLiteral("*.") + format.toLower());
    return QStringLiteral("Images (%1)").arg(patterns.join(u' '));
}

void AssetManager::clear()
{
    {
        QWriteLocker locker(&m_lock);
        m_assets.clear();
    }
    dropDecoded();
    emit assetCountChanged();
    KLOG_INFO(kCategory, QStringLiteral("Cleared all assets"));
}

QCborMap AssetManager::toCbor() const
{
    QCborArray assets;
    StoredFields unknownFields;
    {
        QReadLocker locker(&m_lock);
        // Each record is combined with what its entry held when it was read, so keys this version
        // does not know survive a load and a save.
        for (const AssetInfo& info : m_assets)
            assets.append(info.storedFields.over(assetRecord(info)));
        unknownFields = m_unknownFields;
    }
    QCborMap map;
    map.insert(QStringLiteral("assets"), assets);
    map.insert(QStringLiteral("version"), kMetadataVersion);
    return unknownFields.over(map);
}

// Reads into a local table and swaps it in at the end, so other threads see either the old records
// or the new ones. The result is false when the table is not an array or a record was refused; the
// remaining records are taken over even then.
bool AssetManager::fromCbor(const QCborMap& map)
{
    const auto version = qint32(CborSerializationUtils::readInteger(map.value(QStringLiteral("version")), kMetadataVersion));
    if (version >= 2) {
        const QString message =
            QStringLiteral("Loading newer asset format version %1, some features may not be supported").arg(version);
        KLOG_WARN(kCategory, message);
        emit versionWarning(message);
    }

    QHash<QString, AssetInfo> assets;
    const QCborValue table = map.value(QStringLiteral("assets"));
    // A map without the key is a document without assets, not a damaged one. A value of another
    // kind gives an empty list and counts as not whole.
    bool whole = table.isArray() || table.isUndefined();
    const QCborArray entries = table.toArray();
    for (const QCborValue& value : entries) {
        const QCborMap entry = value.toMap();
        AssetInfo info;
        info.assetId = CborSerializationUtils::readText(entry.value(QStringLiteral("assetId")));
        info.type = CborSerializationUtils::readText(entry.value(QStringLiteral("type")));
        info.filePath = CborSerializationUtils::readText(entry.value(QStringLiteral("filePath")));
        // A side that cannot be read becomes 0, which loadImageData and decodeSize treat as an
        // unknown size.
        info.size = QSize(CborSerializationUtils::readInt(entry.value(QStringLiteral("width"))).value_or(0),
                          CborSerializationUtils::readInt(entry.value(QStringLiteral("height"))).value_or(0));
        info.storedFields = StoredFields(entry, assetRecord(info));
        if (info.assetId.isEmpty()) {
            KLOG_WARN(kCategory, QStringLiteral("Refusing an asset record without an id"));
            whole = false;
            continue;
        }
        // The name is later joined to a folder on disk: anything but a bare name could reach outside it.
        if (!isBareFileName(info.filePath)) {
            KLOG_WARN(kCategory, QStringLiteral("Refusing asset %1: stored file name is not a bare file name: %2")
                                     .arg(Logger::quoted(info.assetId), Logger::quoted(info.filePath)));
            whole = false;
            continue;
        }
        // hasFile is still false here: the bytes come later, through loadAssets or
        // loadAssetFromData. Of two records with one id the later one stays.
        assets.insert(info.assetId, info);
    }

    {
        QWriteLocker locker(&m_lock);
        m_assets.swap(assets);
        m_unknownFields = StoredFields::outside(map, {QStringLiteral("assets"), QStringLiteral("version")});
    }
    // A loaded record can reuse an id with different contents, so pixels decoded before must not
    // be found under it.
    dropDecoded();
    emit assetCountChanged();
    return whole;
}

// Second step after fromCbor for assets kept in a folder. A missing folder counts as success, and
// so does a file that cannot be read: its record is skipped with a warning.
bool AssetManager::loadAssets(const QString& assetsDir)
{
    if (assetsDir.isEmpty()) {
        KLOG_ERROR(kCategory, QStringLiteral("Cannot load assets: assets directory is empty"));
        return false;
    }
    const QDir dir(assetsDir);
    if (!dir.exists()) {
        KLOG_DEBUG(kCategory, QStringLiteral("Assets directory does not exist: %1").arg(Logger::quoted(assetsDir)));
        return true;
    }

    int loaded = 0;
    {
        QWriteLocker locker(&m_lock);
        for (AssetInfo& info : m_assets) {
            const QString fullPath = dir.filePath(info.filePath);
            if (!isBareFileName(info.filePath) || !QFileInfo::exists(fullPath)) {
                KLOG_WARN(kCategory, QStringLiteral("Asset file not found: %1").arg(Logger::quoted(fullPath)));
                continue;
            }
            QString error;
            const QByteArray bytes = readWholeFile(fullPath, &error);
            // Only the header is read now: the pixels are decoded when the image is first asked for.
            if (error.isEmpty() && !declaredSize(bytes).isValid())
                error = QStringLiteral("not an image");
            if (!error.isEmpty()) {
                KLOG_WARN(kCategory, QStringLiteral("Failed to load image: %1 - %2")
                                         .arg(Logger::quoted(fullPath), error));
                continue;
            }
            info.fileData = QtFuture::makeReadyFuture(bytes);
            info.hasFile = true;
            ++loaded;
        }
    }
    KLOG_INFO(kCategory, QStringLiteral("Loaded %1 assets from: %2").arg(loaded).arg(Logger::quoted(assetsDir)));
    return true;
}

// Futures share their result, so the snapshot stays usable when an asset is removed afterwards,
// and whoever takes the bytes waits for an encoding still running. Records without a file are left
// out.
QMap<QString, QFuture<QByteArray>> AssetManager::getAssetFileSnapshot() const
{
    QMap<QString, QFuture<QByteArray>> snapshot;
    QReadLocker locker(&m_lock);
    for (const AssetInfo& info : m_assets) {
        if (info.hasFile)
            snapshot.insert(info.filePath, info.fileData);
    }
    return snapshot;
}

QSize AssetManager::declaredSize(const QByteArray& data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    // This is the size as stored, before any EXIF rotation: a photo recorded as 3000x4000 may give
    // 4000x3000 here. It serves to test for an image and against the cap, not to fill the record.
    return QImageReader(&buffer).size();
}

// Counterpart of loadAssets for bytes already in memory. The name must equal a record's filePath
// exactly, so fromCbor has to come first.
bool AssetManager::loadAssetFromData(const QString& fileName, const QByteArray& data)
{
    QWriteLocker locker(&m_lock);
    const auto it = std::find_if(m_assets.begin(), m_assets.end(),
                                 [&fileName](const AssetInfo& info) { return info.filePath == fileName; });
    if (it == m_assets.end()) {
        KLOG_WARN(kCategory, QStringLiteral("No matching asset found for file: %1").arg(Logger::quoted(fileName)));
        return false;
    }
    // Every stored asset went through the import cap, so a larger one is not a file this program wrote.
    const QSize declared = declaredSize(data);
    // An unreadable header gives -1x-1, which passes this test and is caught by the next one.
    if (declared.width() > kMaxImportDimension || declared.height() > kMaxImportDimension) {
        KLOG_WARN(kCategory, QStringLiteral("Refusing asset larger than %1 pixels on a side: %2 (%3x%4)")
                                 .arg(kMaxImportDimension)
                                 .arg(Logger::quoted(fileName))
                                 .arg(declared.width())
                                 .arg(declared.height()));
        return false;
    }
    if (!declared.isValid()) {
        KLOG_WARN(kCategory, QStringLiteral("Failed to decode asset: %1").arg(Logger::quoted(fileName)));
        return false;
    }
    // Only the header is read now: the pixels are decoded when the image is first asked for.
    it->fileData = QtFuture::makeReadyFuture(data);
    it->hasFile = true;
    // Pixels decoded from earlier bytes could otherwise still be served. dropDecoded does not take
    // m_lock, so it can run under the write lock held here.
    dropDecoded(it->assetId);
    KLOG_DEBUG(kCategory, QStringLiteral("Loaded asset from ZIP data: %1 (%2x%3)")
                              .arg(Logger::quoted(fileName))
                              .arg(declared.width())
                              .arg(declared.height()));
    return true;
}

bool AssetManager::isBareFileName(const QString& name)
{
    // Both separators are refused on every platform, because a document can move between systems,
    // and a null character because system file calls end the name there. "ab.png" passes; "..",
    // "x/ab.png" and the empty name do not.
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(u'\\')
        && !name.contains(QChar(u'\0'));
}
