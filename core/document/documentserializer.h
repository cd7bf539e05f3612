#pragma once

#include "documentsavesnapshot.h"
#include "ziparchive.h"

#include <QCborMap>
#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QString>

class AssetManager;
class CaptureModel;
class CompositionModel;
class Document;
class QFile;
class QFileDevice;

// Writes a document as a .kescapture archive and reads one back. Saving is split in two: the snapshot
// is taken on the document's thread, the archive is written from it on any thread. Failures are
// reported through error(), skipped content through warning(), never by throwing.
class DocumentSerializer : public QObject
{
    Q_OBJECT

public:
    explicit DocumentSerializer(QObject* parent = nullptr);

    QCborMap createManifest(Document* document) const;
    // May recalculate the live document's dimensions when they are invalid.
    QCborMap serializeDocumentMetadata(Document* document) const;
    bool validateManifest(const QCborMap& manifest);
    bool loadDocumentMetadata(Document* document, const QCborMap& section);

    DocumentSaveSnapshot createSaveSnapshot(Document* document, const QImage& thumbnail) const;
    bool saveDocument(const DocumentSaveSnapshot& snapshot, const QString& filePath);
    bool loadDocument(Document* document, const QString& filePath);
    // The capture's own pixels, the current frame's selection, read from the file as the editor restores
    // it; null when the file holds no capture or holds annotations, which only the editor's scene draws.
    // Any thread.
    QImage readCaptureImage(const QString& filePath);

    static QString getDefaultCapturesDirectory();
    // Removes temporary archives of interrupted saves, older than a day, from a save folder.
    static void removeStaleTemporaries(const QString& folder);
    static QString generateCaptureBaseName(const QDateTime& time);
    static QString generateCaptureFilename(const QDateTime& time);
    // The path saveDocument writes for filePath: the extension is appended unless it is already there.
    static QString archivePath(const QString& filePath);
    static QByteArray encodeThumbnail(const QImage& image);
    // One CBOR map from the start of the bytes, decoded only when it is whole and within the section
    // bounds; false (and an empty map) otherwise. Any thread.
    static bool decodeSection(const QByteArray& bytes, QCborMap* map);
    // How a save encodes an annotation's bundle entry: bytes encoded ahead with it are the ones it writes.
    static EncodedBundleEntry::Encoder bundleEntryEncoder();

    // Why the last save could not write its file, in words a user reads ("The disk is full"); empty when
    // it failed for another reason or did not fail.
    QString failureReason() const { return m_failureReason; }

signals:
    void warning(const QString& message, const QString& source);
    void error(const QString& message, const QString& source);

private:
    // What the archive was given for one entry, its bytes left out: what the written file is checked against.
    struct WrittenEntry
    {
        QString name;
        ZipArchive::PreparedEntry record;
    };
    bool fail(const QString& message);
    // A failure of the file system under the save: the error code, or else the folder, gives its reason.
    bool failWriting(const QString& message, int errorCode);
    bool settleFrameWrites(DocumentSaveSnapshot& snapshot);
    bool writeEntries(ZipArchive& archive, QFileDevice& file, const DocumentSaveSnapshot& snapshot,
                      QList<WrittenEntry>& written);
    bool writeEntry(ZipArchive& archive, const QString& name, ZipArchive::PreparedEntry entry,
                    QList<WrittenEntry>& written);
    bool writeFrames(ZipArchive& archive, const DocumentSaveSnapshot& snapshot, QList<WrittenEntry>& written);
    bool writeAssets(ZipArchive& archive, const DocumentSaveSnapshot& snapshot, QList<WrittenEntry>& written);
    bool validateWrittenArchive(QFile& file, const QList<WrittenEntry>& written);

    enum class SectionState { Absent, Loaded, Damaged };
    struct Section
    {
        SectionState state = SectionState::Absent;
        QCborMap map;
        qsizetype rawSize = 0;
    };
    Section readSection(ZipArchive& archive, QLatin1StringView name);
    void reportDamage(const QString& message);
    bool refuseFrameSize(int index, const QSize& size);
    bool extractFrameFiles(ZipArchive& archive, CaptureModel* captureModel);
    static void restoreTimestamps(Document* document, const QCborMap& section);
    // The document section of the live document as this version writes it, nothing kept from its file.
    static QCborMap documentSection(const Document* document);
    bool loadCaptureData(ZipArchive& archive, CaptureModel* captureModel, const QCborMap& frameMetadata);
    bool loadFrameImages(CaptureModel* captureModel);
    bool fitsDocumentLimits(const CaptureModel* captureModel);
    bool loadCompositionData(CompositionModel* compositionModel, const QCborMap& annotations);
    bool loadAssets(AssetManager* assetManager, const QCborMap& assets);
    // Images past the pixels left to the document are left out, and the document read-protected.
    void loadAssetFiles(ZipArchive& archive, AssetManager* assetManager, qint64 pixelBudget);

    QStringList m_loadDamage;
    QString m_saveFolder;
    QString m_failureReason;
};
