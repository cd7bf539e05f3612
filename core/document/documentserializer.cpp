#include "documentserializer.h"

#include "artboardsyncguard.h"
#include "assetmanager.h"
#include "capturemodel.h"
#include "compositionmodel.h"
#include "document.h"
#include "kescaptureformat.h"
#include "logger.h"
#include "stateserializer.h"
#include "ziparchive.h"

#include <QBuffer>
#include <QCborValue>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QString kCategory = QStringLiteral("DocumentSerializer");
const QString kSaveSource = QStringLiteral("saveDocument");
const QString kLoadSource = QStringLiteral("loadDocument");

constexpr int kThumbnailMaxSide = 2048;
constexpr int kThumbnailQuality = 85;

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

// One CBOR data item from the start of the bytes; anything that is not a map reads as an empty map.
QCborMap decodeMap(const QByteArray& bytes)
{
    return QCborValue::fromCbor(bytes).toMap();
}

QByteArray encodeImage(const QImage& image, const char* format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, format, quality))
        return {};
    return bytes;
}

QString lastPathComponent(const QString& name)
{
    return name.section(QLatin1Char('/'), -1);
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

// New documents get the permissions an ordinary new file would; a replaced one keeps its own.
void applyTargetPermissions(QFile& file, const QString& targetPath)
{
    const QFileInfo target(targetPath);
    if (target.exists()) {
        file.setPermissions(target.permissions());
        return;
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                        | QFileDevice::ReadOther);
}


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
    return manifest;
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
    snapshot.compositionData = StateSerializer::serializeCompositionModel(document->compositionModel());
    snapshot.thumbnail = thumbnail;
    if (capture) {
        snapshot.hasCaptureData = true;
        snapshot.captureData = capture->toCbor();
        snapshot.frameCount = capture->frameCount();
        snapshot.frameFiles.reserve(snapshot.frameCount);
        for (int index = 0; index < snapshot.frameCount; ++index) {
            const QString path = capture->resolveFramePath(index);
            if (path.isEmpty()) {
                KLOG_WARN(kCategory, QStringLiteral("Frame %1 not found, skipping").arg(index));
                continue;
            }
            snapshot.frameFiles.append({QFileInfo(path).fileName(), path});
        }
    }
    if (AssetManager* assets = document->assetManager()) {
        snapshot.hasAssetData = true;
        snapshot.assetData = assets->toCbor();
        snapshot.assetFiles = assets->getAssetFileSnapshot();
    }
    snapshot.isValid = true;
    return snapshot;
}

bool DocumentSerializer::fail(const QString& message)
{
    emit error(message, kSaveSource);
    return false;
}

QString DocumentSerializer::archivePath(const QString& filePath)
{
    return filePath.endsWith(KescaptureFormat::extension()) ? filePath : filePath + KescaptureFormat::extension();
}

bool DocumentSerializer::saveDocument(const DocumentSaveSnapshot& snapshot, const QString& filePath)
{
    if (!snapshot.isValid)
        return fail(snapshot.errorMessage.isEmpty() ? QStringLiteral("Invalid save snapshot") : snapshot.errorMessage);
    KLOG_INFO(kCategory, QStringLiteral("Saving document to: %1").arg(filePath));

    const QString targetPath = archivePath(filePath);
    const QString folder = QFileInfo(targetPath).absolutePath();
    if (!QDir().mkpath(folder)) {
        KLOG_ERROR(kCategory, QStringLiteral("Failed to create save directory: %1").arg(folder));
        return fail(QStringLiteral("Failed to create save directory"));
    }

    // The archive is written, checked and synced through the handle that reserved the name; the name is
    // used again only by the rename. Until then the file is removed on every way out.
    QTemporaryFile temporary(targetPath + QStringLiteral(".tmp.XXXXXX"));
    if (!temporary.open()) {
        KLOG_ERROR(kCategory, QStringLiteral("Failed to create temporary archive beside %1: %2")
                                  .arg(targetPath, temporary.errorString()));
        return fail(QStringLiteral("Failed to create temporary archive"));
    }
    applyTargetPermissions(temporary, targetPath);

    QStringList requiredEntries{QString(KescaptureFormat::ManifestEntry), QString(KescaptureFormat::AnnotationsEntry)};
    {
        ZipArchive archive;
        if (!archive.openForWriting(&temporary))
            return fail(QStringLiteral("Failed to create ZIP archive"));
        if (!writeEntries(archive, snapshot, requiredEntries))
            return false;
        if (!archive.close())
            return fail(QStringLiteral("Failed to finalize ZIP archive"));
    }
    if (!validateWrittenArchive(temporary, requiredEntries))
        return false;
    if (!temporary.flush() || ::fsync(temporary.handle()) != 0)
        return fail(QStringLiteral("Failed to flush temporary archive"));

    const QByteArray encodedTemporary = QFile::encodeName(temporary.fileName());
    const QByteArray encodedTarget = QFile::encodeName(targetPath);
    if (::rename(encodedTemporary.constData(), encodedTarget.constData()) != 0)
        return fail(QStringLiteral("Failed to atomically replace %1").arg(targetPath));
    temporary.setAutoRemove(false);
    if (!syncFile(folder, O_RDONLY | O_DIRECTORY))
        KLOG_WARN(kCategory, QStringLiteral("Failed to sync save directory after replacement"));

    KLOG_INFO(kCategory, QStringLiteral("Document saved successfully"));
    return true;
}

bool DocumentSerializer::writeEntries(ZipArchive& archive, const DocumentSaveSnapshot& snapshot,
                                      QStringList& requiredEntries)
{
    const auto addCbor = [&](QLatin1StringView name, const QCborMap& map) {
        if (archive.addEntry(name, QCborValue(map).toCbor(), true))
            return true;
        return fail(QStringLiteral("Failed to write %1").arg(name));
    };
    if (!addCbor(KescaptureFormat::ManifestEntry, snapshot.manifest))
        return false;
    if (!writeFrames(archive, snapshot, requiredEntries))
        return false;
    if (snapshot.hasCaptureData) {
        if (!addCbor(KescaptureFormat::FrameMetadataEntry, snapshot.captureData))
            return false;
        requiredEntries.append(KescaptureFormat::FrameMetadataEntry);
    }
    if (!addCbor(KescaptureFormat::AnnotationsEntry, snapshot.compositionData))
        return false;
    if (snapshot.hasAssetData && !writeAssets(archive, snapshot, requiredEntries))
        return false;
    if (!snapshot.thumbnail.isNull()) {
        const QByteArray thumbnail = encodeThumbnail(snapshot.thumbnail);
        if (thumbnail.isEmpty()) {
            KLOG_WARN(kCategory, QStringLiteral("Failed to encode thumbnail, skipping"));
        } else {
            if (!archive.addEntry(KescaptureFormat::ThumbnailEntry, thumbnail, false))
                return fail(QStringLiteral("Failed to write %1").arg(KescaptureFormat::ThumbnailEntry));
            requiredEntries.append(KescaptureFormat::ThumbnailEntry);
        }
    }
    return true;
}

// A frame the archive cannot hold fails the save: its metadata would describe a frame that a reader
// then cannot open, and the file at the target would be replaced by one that no longer opens as before.
bool DocumentSerializer::writeFrames(ZipArchive& archive, const DocumentSaveSnapshot& snapshot,
                                     QStringList& requiredEntries)
{
    int written = 0;
    for (const DocumentSaveSnapshot::FrameFile& frame : snapshot.frameFiles) {
        QFile file(frame.sourcePath);
        if (!file.open(QIODevice::ReadOnly)) {
            KLOG_WARN(kCategory, QStringLiteral("Frame file missing, skipping: %1").arg(frame.sourcePath));
            continue;
        }
        const QByteArray bytes = file.readAll();
        if (bytes.isEmpty() || file.error() != QFileDevice::NoError) {
            KLOG_WARN(kCategory, QStringLiteral("Frame file unreadable, skipping: %1").arg(frame.sourcePath));
            continue;
        }
        const QString name = KescaptureFormat::FramesPrefix + frame.fileName;
        if (!archive.addEntry(name, bytes, false))
            return fail(QStringLiteral("Failed to write %1").arg(name));
        requiredEntries.append(name);
        ++written;
    }
    if (written < snapshot.frameCount)
        return fail(QStringLiteral("Missing frame files: %1 of %2 frames could be written")
                        .arg(written)
                        .arg(snapshot.frameCount));
    return true;
}

bool DocumentSerializer::writeAssets(ZipArchive& archive, const DocumentSaveSnapshot& snapshot,
                                     QStringList& requiredEntries)
{
    if (!archive.addEntry(KescaptureFormat::AssetsEntry, QCborValue(snapshot.assetData).toCbor(), true))
        return fail(QStringLiteral("Failed to write %1").arg(KescaptureFormat::AssetsEntry));
    requiredEntries.append(KescaptureFormat::AssetsEntry);
    // An asset is written with the bytes it was imported with, never encoded anew.
    for (auto it = snapshot.assetFiles.constBegin(); it != snapshot.assetFiles.constEnd(); ++it) {
        QFuture<QByteArray> future = it.value();
        future.waitForFinished();
        const QByteArray bytes = future.resultCount() > 0 ? future.result() : QByteArray();
        if (bytes.isEmpty()) {
            KLOG_WARN(kCategory, QStringLiteral("Failed to encode asset, skipping: %1").arg(it.key()));
            continue;
        }
        const QString name = KescaptureFormat::AssetsPrefix + it.key();
        if (!archive.addEntry(name, bytes, false))
            return fail(QStringLiteral("Failed to write %1").arg(name));
        requiredEntries.append(name);
    }
    return true;
}

bool DocumentSerializer::validateWrittenArchive(QFile& file, const QStringList& requiredEntries)
{
    ZipArchive reader;
    if (!reader.openForReading(&file))
        return fail(QStringLiteral("Failed to validate temporary ZIP archive"));
    for (const QString& name : requiredEntries) {
        if (reader.entryUncompressedSize(name) <= 0) {
            reader.close();
            return fail(QStringLiteral("Temporary archive has an invalid %1").arg(name));
        }
    }
    if (reader.readEntry(KescaptureFormat::ManifestEntry).isEmpty()) {
        reader.close();
        return fail(QStringLiteral("Temporary archive has an unreadable manifest"));
    }
    if (!reader.close())
        return fail(QStringLiteral("Failed to close temporary archive after validation"));
    return true;
}

QByteArray DocumentSerializer::encodeThumbnail(const QImage& image)
{
    if (image.isNull())
        return {};
    QImage scaled = image;
    if (qMax(image.width(), image.height()) > kThumbnailMaxSide) {
        scaled = image.width() >= image.height()
                     ? image.scaledToWidth(kThumbnailMaxSide, Qt::SmoothTransformation)
                     : image.scaledToHeight(kThumbnailMaxSide, Qt::SmoothTransformation);
    }
    return encodeImage(scaled, "JPEG", kThumbnailQuality);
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

bool DocumentSerializer::loadDocument(Document* document, const QString& filePath)
{
    KLOG_INFO(kCategory, QStringLiteral("Loading document from: %1").arg(filePath));
    if (!document) {
        emit error(QStringLiteral("Document is null"), kLoadSource);
        return false;
    }
    const ArtboardSyncGuard guard(document);

    ZipArchive archive;
    if (!archive.openForReading(filePath)) {
        emit error(QStringLiteral("Failed to open ZIP archive"), kLoadSource);
        return false;
    }
    const QByteArray manifestBytes = archive.readEntry(KescaptureFormat::ManifestEntry);
    if (manifestBytes.isEmpty()) {
        emit error(QStringLiteral("Failed to read manifest from archive"), kLoadSource);
        return false;
    }
    const QCborMap manifest = decodeMap(manifestBytes);
    if (!validateManifest(manifest))
        return false;
    const QCborMap section = manifest.value(QStringLiteral("document")).toMap();
    if (!section.isEmpty())
        loadDocumentMetadata(document, section);
    document->setFilePath(filePath);

    if (CaptureModel* capture = document->captureModel()) {
        extractFrameFiles(archive, capture);
        const QByteArray metadata = archive.readEntry(KescaptureFormat::FrameMetadataEntry);
        if (!metadata.isEmpty()) {
            if (!loadCaptureData(capture, decodeMap(metadata)))
                return false;
            const QSize dimensions = document->dimensions();
            if (dimensions.width() <= 0 || dimensions.height() <= 0) {
                KLOG_DEBUG(kCategory, QStringLiteral("Forcing dimension update from restored capture selection"));
                document->updateDimensionsFromCapture();
            }
        }
    }

    const QByteArray annotations = archive.readEntry(KescaptureFormat::AnnotationsEntry);
    if (!annotations.isEmpty() && !loadCompositionData(document->compositionModel(), decodeMap(annotations)))
        KLOG_WARN(kCategory, QStringLiteral("Failed to load some annotations"));
    if (AssetManager* assets = document->assetManager())
        loadAssetFiles(archive, assets);
    // Last, since restoring the content touches the document: a reopened document keeps its times.
    restoreTimestamps(document, section);

    archive.close();
    KLOG_INFO(kCategory, QStringLiteral("Document loaded successfully"));
    return true;
}

// Frame files land in the capture's own folder under their bare names; a name that could point
// anywhere else is refused before anything is written.
void DocumentSerializer::extractFrameFiles(ZipArchive& archive, CaptureModel* captureModel)
{
    const QString folder = captureModel->ensureTempFramesDir();
    int extracted = 0;
    if (!folder.isEmpty()) {
        const QStringList names = archive.entryNames();
        for (const QString& name : names) {
            if (!name.startsWith(KescaptureFormat::FramesPrefix) || name.endsWith(QLatin1String("metadata.cbor"))
                || name == KescaptureFormat::FramesPrefix)
                continue;
            if (!ZipArchive::isSafeEntryName(name)) {
                KLOG_WARN(kCategory, QStringLiteral("Skipping unsafe frame entry: %1").arg(name));
                continue;
            }
            const QString fileName = lastPathComponent(name);
            if (archive.extractEntry(name, folder + QLatin1Char('/') + fileName))
                ++extracted;
        }
    }
    KLOG_INFO(kCategory, QStringLiteral("Extracted %1 frames to temp dir").arg(extracted));
}

void DocumentSerializer::restoreTimestamps(Document* document, const QCborMap& section)
{
    const QDateTime createdAt =
        QDateTime::fromString(section.value(QStringLiteral("createdAt")).toString(), Qt::ISODate);
    const QDateTime modifiedAt =
        QDateTime::fromString(section.value(QStringLiteral("modifiedAt")).toString(), Qt::ISODate);
    document->restoreTimestamps(createdAt, modifiedAt);
}

bool DocumentSerializer::loadCaptureData(CaptureModel* captureModel, const QCborMap& frameMetadata)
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
    if (!loadFrameImages(captureModel)) {
        KLOG_ERROR(kCategory, QStringLiteral("Failed to load frame images"));
        return false;
    }
    return true;
}

// The walk stops at the first missing, unreadable or empty frame file, so the list it hands over always
// holds frames 0 to k-1 without gaps; the capture model refuses a list shorter than its frames.
bool DocumentSerializer::loadFrameImages(CaptureModel* captureModel)
{
    if (!captureModel)
        return false;
    connect(captureModel, &CaptureModel::importError, this,
            [this](const QString& message) { emit error(message, QStringLiteral("CaptureModel::importFrames")); });
    QList<QByteArray> frameImages;
    for (int index = 0; index < captureModel->frameCount(); ++index) {
        const QString path = captureModel->resolveFramePath(index);
        if (path.isEmpty()) {
            KLOG_WARN(kCategory, QStringLiteral("Frame %1 not found on disk").arg(index));
            break;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            KLOG_WARN(kCategory, QStringLiteral("Failed to open frame file: %1").arg(path));
            break;
        }
        const QByteArray bytes = file.readAll();
        if (bytes.isEmpty()) {
            KLOG_WARN(kCategory, QStringLiteral("Empty frame file: %1").arg(path));
            break;
        }
        frameImages.append(bytes);
    }
    if (frameImages.isEmpty()) {
        KLOG_WARN(kCategory, QStringLiteral("No frames found to load"));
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
    if (StateSerializer::deserializeCompositionModel(compositionModel, annotations))
        return true;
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
// rather than cut down, so no entry can stand in for an asset it was not written as.
void DocumentSerializer::loadAssetFiles(ZipArchive& archive, AssetManager* assetManager)
{
    const QByteArray table = archive.readEntry(KescaptureFormat::AssetsEntry);
    if (table.isEmpty())
        return;
    if (!loadAssets(assetManager, decodeMap(table)))
        KLOG_WARN(kCategory, QStringLiteral("Failed to load asset metadata"));
    const QStringList names = archive.entryNames();
    for (const QString& name : names) {
        if (!name.startsWith(KescaptureFormat::AssetsPrefix) || name == KescaptureFormat::AssetsPrefix
            || name.endsWith(QLatin1String(".cbor")))
            continue;
        const QString fileName = name.mid(KescaptureFormat::AssetsPrefix.size());
        if (!AssetManager::isBareFileName(fileName)) {
            KLOG_WARN(kCategory, QStringLiteral("Skipping unsafe asset entry: %1").arg(name));
            continue;
        }
        const QByteArray bytes = archive.readEntry(name);
        if (!bytes.isEmpty())
            assetManager->loadAssetFromData(fileName, bytes);
    }
}
