#pragma once

#include <QAbstractListModel>
#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QThreadPool>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <atomic>
#include <memory>
#include <optional>

class CrossPlatformManager;
class SaveFolderWatcher;
class QTemporaryDir;
class QTimer;
template<typename T>
class QFutureWatcher;
class SettingsManager;

// The saved documents of the save folder, newest first. The folder is watched; after each burst of
// changes only the documents the watcher named are looked at again. Every listing of the whole folder
// (the first, after a change of folder, and a rescan where the watcher could not name the changes)
// runs on the worker pool while `scanning` is true; its rows come in after it. A capture whose document
// is still being written is listed as a pending row, and refresh() takes in a pending row's written
// document before it returns, listing or not. What needs a document's contents (frame count, menu
// icon, readability) is read lazily on the model's own worker pool and cached by path and modification
// time. Documents are deleted in batches off the GUI thread. Lives on the GUI thread; its workers only
// ever see copies of paths and times.
class CaptureHistoryModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("CaptureHistoryModel is exposed as a context property")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // The rows whose document is written or still being written: a capture not saved to the folder is
    // shown but not counted.
    Q_PROPERTY(int savedCount READ savedCount NOTIFY countChanged)
    Q_PROPERTY(qint64 totalBytes READ totalBytes NOTIFY totalBytesChanged)
    Q_PROPERTY(QString totalSizeText READ totalSizeText NOTIFY totalBytesChanged)
    Q_PROPERTY(QString saveDirectory READ saveDirectory NOTIFY saveDirectoryChanged)
    Q_PROPERTY(int scanGeneration READ scanGeneration NOTIFY scanGenerationChanged)
    Q_PROPERTY(bool scanning READ isScanning NOTIFY scanningChanged)

public:
    enum Roles {
        PathRole = Qt::UserRole + 1,
        DisplayNameRole,
        MtimeRole,
        FileSizeRole,
        FrameCountRole,
        ThumbnailRole,
        ReadableRole,
        LoadErrorRole,
        SaveErrorRole,
        KeptPathRole,
    };
    Q_ENUM(Roles)

    enum Disposition { MoveToTrash = 0, DeletePermanently = 1 };
    Q_ENUM(Disposition)

    struct Entry
    {
        QString path;
        QString displayName;
        QDateTime mtime;
        qint64 fileSize = 0;
    };

    struct MenuIcon
    {
        QString iconPath;
        QDateTime mtime;
        bool readable = false;
        QString loadError;
    };

    // What one chunk of a deletion batch did; the worker hands back one per chunk it ran.
    struct DeleteChunk
    {
        QStringList deletedPaths;
        QStringList failedPaths;
        QString error;
    };

    static constexpr int DeleteChunkSize = 25;

    explicit CaptureHistoryModel(SettingsManager* settings, QObject* parent = nullptr);
    ~CaptureHistoryModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_entries.size()); }
    int savedCount() const;
    qint64 totalBytes() const;
    QString totalSizeText() const;
    QString saveDirectory() const;
    int scanGeneration() const { return m_scanGeneration; }
    // True while a listing of the whole folder runs on the pool: the rows may still change when it is in.
    bool isScanning() const { return m_listingInFlight; }

    // The platform facade that reveals documents in the file browser; without one nothing is revealed.
    void setPlatformManager(CrossPlatformManager* platformManager);

    // Lists a capture whose document is not written yet at the top; no-op for a listed path.
    void addPendingEntry(const QString& path);
    // Removes a row only while it is still pending.
    void removePendingEntry(const QString& path);
    // A pending row whose document could not be written to the folder: it says why and is not counted
    // until noteSaved() or its removal.
    void markNotSaved(const QString& path, const QString& reason);
    // Such a row's document was written to keptPath instead: its contents are read from there, and it is
    // counted again until noteSaved() or its removal.
    void markKept(const QString& path, const QString& keptPath);
    void noteSaved(const QString& path);

    // Copies the stored thumbnail to outPath, converted to sRGB when it carries another colour space.
    static bool extractThumbnailFile(const QString& archivePath, const QString& outPath);
    // Checks the document's manifest (a failure sets *error) and writes its thumbnail, at most 64 by 64.
    static bool extractMenuIcon(const QString& archivePath, const QString& outPath, QString* error);
    // Writes the capture at its own pixels to outPath as PNG; the stored thumbnail when only the editor
    // can draw the document.
    static bool extractCaptureImageFile(const QString& archivePath, const QString& outPath);

    Q_INVOKABLE QString extractThumbnailToTemp(int row);
    Q_INVOKABLE void extractThumbnailToTempAsync(int row, const QVariantMap& context = {});
    // As above with the capture's image at its own pixels, answered by captureImageExtracted.
    Q_INVOKABLE void extractCaptureImageToTempAsync(int row, const QVariantMap& context = {});

    Q_INVOKABLE void deleteCapture(const QString& path, CaptureHistoryModel::Disposition disposition);
    Q_INVOKABLE void deleteAllCaptures(CaptureHistoryModel::Disposition disposition);
    Q_INVOKABLE void cancelDelete();

signals:
    void captureDeleted(const QString& path);
    void captureDeleteFailed(const QString& path, const QString& reason);
    void deleteStarted(int count);
    void deleteFinished(int deleted, int failed, bool cancelled);
    void countChanged();
    void totalBytesChanged();
    void saveDirectoryChanged();
    void scanGenerationChanged();
    void thumbnailExtracted(int row, const QVariantMap& context, const QString& tempPath);
    void captureImageExtracted(int row, const QVariantMap& context, const QString& tempPath);
    void scanningChanged();

public slots:
    void refresh();
    void noteSourceMissing(const QString& path);
    void revealInFinder(int row);
    void openSaveDirectory();

private slots:
    void onSaveDirectoryChanged();

private:
    // Where a row's contents are read from: its own document or its kept copy.
    struct Source
    {
        QString path;
        QDateTime mtime;
    };

    struct KeptCopy
    {
        QString path;
        qint64 size = 0;
    };

    struct FrameCount
    {
        int frameCount = 0;
        QDateTime mtime;
    };

    struct ExtractedThumbnail
    {
        QString file;
        QDateTime mtime;
    };

    enum class Extracted { Thumbnail, CaptureImage };

    // One extraction of a thumbnail or capture image file and everyone waiting for it.
    struct RunningExtraction
    {
        QFutureWatcher<bool>* watcher = nullptr;
        QString path;
        QDateTime mtime;
        QList<QVariantMap> contexts;
        Extracted kind = Extracted::Thumbnail;
    };

    struct DeleteBatch
    {
        QFutureWatcher<DeleteChunk>* watcher = nullptr;
        int pendingDeleted = 0;
        int diskPaths = 0;
        Disposition disposition = MoveToTrash;
    };

    struct Listing
    {
        QList<Entry> entries;
        qint64 total = 0;
    };

    void rewatchSaveDirectory();
    void scheduleFullRescan();
    void noteChangedDocuments(const QStringList& fileNames);
    void rescanAfterChanges();
    // A folder not listed before: its rows are reset to the pending rows at once, the listing follows.
    void listNewFolder(const QString& folder);
    void listInBackground(const QString& folder);
    void takeInListing(const QString& folder, Listing listing);
    // Documents named since the listing started are looked at again, so a listing taken before their
    // change never undoes it.
    void foldLaterChanges(const QString& folder, Listing* listing);
    // Brings the rows in step with a whole listing of the folder.
    void applyListing(const QString& folder, QList<Entry> scanned, qint64 total);
    // The first listing of a folder whose rows are the pending rows only: inserted around them.
    void insertListedRows(QList<Entry> scanned, qint64 total);
    QList<Entry> withPendingRows(QList<Entry> scanned, QSet<QString>* adopted);
    // The names of the pending documents that lie in the folder.
    QStringList pendingNamesIn(const QString& folder) const;
    void setListingInFlight(bool inFlight);
    // Looks again at the named documents only: rows are inserted, updated, moved or removed one by one.
    void applyChangedDocuments(const QStringList& fileNames);
    void placeEntry(int row, Entry entry);
    void placePendingRows();
    // The row showing the path, -1 for none: a hash lookup, the hash rebuilt after the rows change shape.
    int rowOf(const QString& path) const;
    void rowsReshaped() { m_rowIndexStale = true; }
    static QList<Entry> listSaveFolder(const QString& folder, qint64* total);
    bool adoptInPlace(const QList<Entry>& scanned, const QSet<QString>& adopted, qint64 total);
    void resetRows(const QString& folder, QList<Entry> scanned, qint64 total, bool dirChanged);

    std::optional<Source> sourceOf(int row) const;
    // The row whose contents are read from the document at path, -1 for none.
    int rowReadingFrom(const QString& path) const;
    // The kept copy of a pending row, or null.
    const KeptCopy* keptCopyOf(const QString& path) const;
    int frameCountForRow(int row) const;
    QUrl thumbnailUrlForRow(int row) const;
    bool readableForRow(int row) const;
    QString loadErrorForRow(int row) const;
    const MenuIcon* currentMenuIcon(const Source& source) const;
    void scheduleFrameCountRead(const QString& path, const QDateTime& mtime) const;
    void scheduleThumbnailRead(const QString& path, const QDateTime& mtime) const;
    void finishFrameCountRead(QFutureWatcher<int>* watcher, const QString& path, const QDateTime& mtime);
    void finishThumbnailRead(QFutureWatcher<MenuIcon>* watcher, const QString& path, const QString& iconFile,
                             const QDateTime& mtime);
    QString thumbnailTempPathFor(const QString& path, const QDateTime& mtime, Extracted kind = Extracted::Thumbnail) const;
    void rememberExtractedThumb(const QString& path, const QString& file, const QDateTime& mtime,
                                Extracted kind = Extracted::Thumbnail) const;
    QString cachedExtraction(const QString& path, const QDateTime& mtime, Extracted kind = Extracted::Thumbnail) const;
    void extractToTempAsync(int row, const QVariantMap& context, Extracted kind);
    void answerExtraction(Extracted kind, int row, const QVariantMap& context, const QString& tempPath);
    void finishExtraction(const QString& file);
    void forgetCachedArtefacts(const QString& path);

    void beginDelete(const QList<QString>& paths, Disposition disposition);
    void retireDeletedRows(const QList<QString>& paths);
    void finishDeleteBatch();
    void finishDelete(int deleted, const QList<QString>& failedPaths, const QString& firstError, Disposition disposition,
                      bool cancelled);

    CaptureHistoryModel* mutableSelf() const { return const_cast<CaptureHistoryModel*>(this); }

    QPointer<SettingsManager> m_settings;
    QPointer<CrossPlatformManager> m_platformManager;
    QList<Entry> m_entries;
    mutable QHash<QString, int> m_rowByPath;
    mutable bool m_rowIndexStale = true;
    qint64 m_totalBytes = 0;
    QSet<QString> m_pendingPaths;
    // Pending rows whose save failed, with the reason shown on their card.
    QHash<QString, QString> m_notSaved;
    // Those of them written elsewhere, by the row's path.
    QHash<QString, KeptCopy> m_keptCopies;
    QString m_lastScanFolder;
    int m_scanGeneration = 0;
    SaveFolderWatcher* m_watcher = nullptr;
    QTimer* m_rescanTimer = nullptr;
    // What the watcher reported since the rows were last brought in step.
    QStringList m_changedDocuments;
    QSet<QString> m_changedDocumentSet;
    bool m_fullRescanPending = false;
    // Background listings: only the latest one's answer is taken.
    int m_listingSerial = 0;
    bool m_listingInFlight = false;
    // The rows were reset for a new folder and wait for its first listing.
    bool m_awaitingListing = false;
    // Names looked at while a listing ran, looked at again when it is in.
    QSet<QString> m_namesDuringListing;

    mutable QHash<QString, FrameCount> m_frameCounts;
    mutable QSet<QString> m_frameCountReads;
    mutable QHash<QString, MenuIcon> m_menuIcons;
    mutable QSet<QString> m_menuIconReads;
    mutable QHash<QString, ExtractedThumbnail> m_extractedThumbnails;
    mutable QHash<QString, ExtractedThumbnail> m_extractedImages;
    QHash<QString, RunningExtraction> m_runningExtractions;
    mutable std::unique_ptr<QTemporaryDir> m_tempFolder;

    bool m_deleteInFlight = false;
    std::shared_ptr<std::atomic_int> m_cancelFlag;
    DeleteBatch m_deleteBatch;

    // Declared last so that it is destroyed first; the destructor also waits for it explicitly
    // before the temporary folder goes.
    QThreadPool m_pool;
};
