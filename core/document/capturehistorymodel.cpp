/*
 * Lists the documents of the save folder as rows, newest first, and keeps them in step with the
 * disk. Watcher reports are gathered behind a short timer and end in a look at the named files or
 * a background listing of the folder, whose answer counts only if no newer listing was started.
 * Captures still being saved have pending rows, which the scans adopt once their files exist.
 * Frame counts and icons are read on a worker pool when a view first asks, then announced with
 * dataChanged. Deletions run on that pool in chunks, and rows go as each chunk reports.
 */
#include "capturehistorymodel.h"

#include "crossplatformmanager.h"
#include "documentserializer.h"
#include "filedisposal.h"
#include "jpegthumbnaildecoder.h"
#include "kescaptureformat.h"
#include "logger.h"
#include "normalizedabsolutepath.h"
#include "savefolderwatcher.h"
#include "scratchspace.h"
#include "settingsmanager.h"
#include "ziparchive.h"

#include <QCborArray>
#include <QCborValue>
#include <QColorSpace>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QImage>
#include <QLocale>
#include <QPromise>
#include <QTemporaryDir>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <utility>

namespace {

const QString kCategory = QStringLiteral("CaptureHistory");
// Each further change restarts this wait, so a burst ends in a single rescan.
constexpr int kRescanDelayMs = 75;
// More changed documents than this in one burst are taken in by a whole rescan.
constexpr int kMaxNamedChanges = 64;
constexpr int kMenuIconSide = 64;
constexpr int kJpegQuality = 85;

// The roles that one finished icon read fills in together.
const QList<int> kArtefactRoles = {CaptureHistoryModel::ThumbnailRole, CaptureHistoryModel::ReadableRole,
                                   CaptureHistoryModel::LoadErrorRole};
// The roles that can differ when a document is rewritten at the same path; path and display name
// stay as they are.
const QList<int> kChangingRoles = {CaptureHistoryModel::MtimeRole,     CaptureHistoryModel::FileSizeRole,
                                   CaptureHistoryModel::FrameCountRole, CaptureHistoryModel::ThumbnailRole,
                                   CaptureHistoryModel::ReadableRole,   CaptureHistoryModel::LoadErrorRole};

// What a listing of the folder takes in: visible plain files (no links) named as documents.
bool isListedDocument(const QFileInfo& file)
{
    return file.isFile() && !file.isSymLink() && !file.fileName().startsWith(QLatin1Char('.'))
        && file.fileName().endsWith(KescaptureFormat::extension(), Qt::CaseInsensitive);
}

bool sameListing(const CaptureHistoryModel::Entry& a, const CaptureHistoryModel::Entry& b)
{
    // The display name is left out, as it derives from the path. Time and size together stand for
    // the contents, which are not read here.
    return a.path == b.path && a.mtime == b.mtime && a.fileSize == b.fileSize;
}

void convertToSRgb(QImage* image)
{
    const QColorSpace colorSpace = image->colorSpace();
    // An image that declares no colour space is left as it is, since there is nothing to convert
    // from.
    if (colorSpace.isValid() && colorSpace != QColorSpace(QColorSpace::SRgb))
        image->convertToColorSpace(QColorSpace(QColorSpace::SRgb));
}

int readFrameCount(const QString& archivePath)
{
    ZipArchive archive;
    archive.setReadLimits(KescaptureFormat::MaxSectionSize, KescaptureFormat::MaxSectionSize);
    // An archive or section that cannot be read counts as 0 frames, the same answer as for a
    // document with an empty list.
    if (!archive.openForReading(archivePath))
        return 0;
    const QByteArray metadata = archive.readEntry(KescaptureFormat::FrameMetadataEntry);
    archive.close();
    QCborMap map;
    if (!DocumentSerializer::decodeSection(metadata, &map))
        return 0;
    return int(map.value(QLatin1StringView("frameData")).toArray().size());
}

CaptureHistoryModel::MenuIcon readMenuIcon(const QString& archivePath, const QString& iconFile, const QDateTime& mtime)
{
    CaptureHistoryModel::MenuIcon icon;
    icon.mtime = mtime;
    // A failed extraction leaves iconPath empty. Whether the document counts as readable depends
    // on the error text alone: a document without a usable thumbnail has no icon and no error, so
    // it is still readable.
    if (CaptureHistoryModel::extractMenuIcon(archivePath, iconFile, &icon.loadError))
        icon.iconPath = iconFile;
    icon.readable = icon.loadError.isEmpty();
    return icon;
}

// Runs on a worker: sees only its own copies. Each chunk's outcome goes back as one result, which the
// model's watcher delivers on the GUI thread.
void deleteInChunks(QPromise<CaptureHistoryModel::DeleteChunk>& promise, const QStringList& paths,
                    CaptureHistoryModel::Disposition disposition, const std::shared_ptr<std::atomic_int>& cancelFlag)
{
    for (qsizetype start = 0; start < paths.size(); start += CaptureHistoryModel::DeleteChunkSize) {
        // The flag is looked at between chunks, so a chunk once begun is finished and its outcome
        // reported. What was deleted before a cancellation stays deleted.
        if (cancelFlag->load() != 0)
            return;
        const QStringList chunk = paths.mid(start, CaptureHistoryModel::DeleteChunkSize);
        CaptureHistoryModel::DeleteChunk result;
        if (disposition == CaptureHistoryModel::DeletePermanently) {
            for (const QString& path : chunk) {
                if (QFile::remove(path)) {
                    result.deletedPaths.append(path);
                    continue;
                }
                result.failedPaths.append(path);
                // One text serves the whole chunk, so the first failure sets it and later ones add
                // just their paths.
                if (result.error.isEmpty())
                    result.error = CaptureHistoryModel::tr("Could not delete the file. It may be open or read-only.");
            }
        } else {
            // This answers with the paths it could not move; the rest of the chunk is taken as
            // deleted.
            result.failedPaths = FileDisposal::moveToTrash(chunk, &result.error);
            for (const QString& path : chunk) {
                if (!result.failedPaths.contains(path))
                    result.deletedPaths.append(path);
            }
        }
        promise.addResult(result);
    }
}

}

CaptureHistoryModel::CaptureHistoryModel(SettingsManager* settings, QObject* parent)
    : QAbstractListModel(parent)
    , m_settings(settings)
    , m_watcher(new SaveFolderWatcher(this))
    , m_rescanTimer(new QTimer(this))
{
    if (m_settings)
        connect(m_settings, &SettingsManager::saveDirectoryChanged, this, &CaptureHistoryModel::onSaveDirectoryChanged);

    m_rescanTimer->setSingleShot(true);
    m_rescanTimer->setInterval(kRescanDelayMs);
    connect(m_rescanTimer, &QTimer::timeout, this, &CaptureHistoryModel::rescanAfterChanges);
    connect(m_watcher, &SaveFolderWatcher::documentsChanged, this, &CaptureHistoryModel::noteChangedDocuments);
    connect(m_watcher, &SaveFolderWatcher::rescanNeeded, this, &CaptureHistoryModel::scheduleFullRescan);

    // The folder is watched before it is listed. In the other order, a document written between
    // the two steps would be missed by both.
    rewatchSaveDirectory();
    refresh();
}

CaptureHistoryModel::~CaptureHistoryModel()
{
    // Reads and deletions write into the temporary folder and the save folder: let them end before the
    // folder and the watchers that would take their answers go.
    m_pool.waitForDone();
}

int CaptureHistoryModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is one of its rows, and rows have no children.
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant CaptureHistoryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_entries.size())
        return {};
    const Entry& entry = m_entries.at(index.row());
    switch (role) {
    case PathRole:
        return entry.path;
    case DisplayNameRole:
        return entry.displayName;
    case MtimeRole:
        return entry.mtime;
    case FileSizeRole:
        return QVariant::fromValue<qint64>(entry.fileSize);
    case FrameCountRole:
        // Asking for the frame count, thumbnail, readability or load error may start a background
        // read. The answer until then is a placeholder, and dataChanged makes the view ask again.
        return frameCountForRow(index.row());
    case ThumbnailRole:
        return thumbnailUrlForRow(index.row());
    case ReadableRole:
        return readableForRow(index.row());
    case LoadErrorRole:
        return loadErrorForRow(index.row());
    case SaveErrorRole:
        // An error noted for a path counts only while its row is pending, so one left over from
        // before the document was adopted is not shown.
        return m_pendingPaths.contains(entry.path) ? m_notSaved.value(entry.path) : QString();
    case KeptPathRole: {
        const KeptCopy* kept = keptCopyOf(entry.path);
        return kept != nullptr ? kept->path : QString();
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> CaptureHistoryModel::roleNames() const
{
    return {
        {PathRole, "path"},
        {DisplayNameRole, "displayName"},
        {MtimeRole, "mtime"},
        {FileSizeRole, "fileSize"},
        {FrameCountRole, "frameCount"},
        {ThumbnailRole, "thumbnailUrl"},
        {ReadableRole, "readable"},
        {LoadErrorRole, "loadError"},
        {SaveErrorRole, "saveError"},
        {KeptPathRole, "keptPath"},
    };
}

qint64 CaptureHistoryModel::totalBytes() const
{
    // Pending rows are entered with size 0, so m_totalBytes holds the documents in the folder
    // alone. Copies kept elsewhere are added here, as long as their rows are still pending.
    qint64 total = m_totalBytes;
    for (auto it = m_keptCopies.cbegin(); it != m_keptCopies.cend(); ++it)
        total += m_pendingPaths.contains(it.key()) ? it->size : 0;
    return total;
}

QString CaptureHistoryModel::totalSizeText() const
{
    return QLocale::system().formattedDataSize(totalBytes(), 1, QLocale::DataSizeIecFormat);
}

QString CaptureHistoryModel::saveDirectory() const
{
    return m_settings ? m_settings->saveDirectory() : QString();
}

void CaptureHistoryModel::noteSourceMissing(const QString& path)
{
    Q_UNUSED(path)
    scheduleFullRescan();
}

void CaptureHistoryModel::setPlatformManager(CrossPlatformManager* platformManager)
{
    m_platformManager = platformManager;
}

void CaptureHistoryModel::revealInFinder(int row)
{
    if (row < 0 || row >= m_entries.size())
        return;
    if (!m_platformManager) {
        KLOG_WARN(kCategory, QStringLiteral("No platform facade to reveal %1")
                                 .arg(Logger::quoted(m_entries.at(row).path)));
        return;
    }
    m_platformManager->revealInFileBrowser(m_entries.at(row).path);
}

void CaptureHistoryModel::openSaveDirectory()
{
    const QString folder = saveDirectory();
    if (!folder.isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

void CaptureHistoryModel::onSaveDirectoryChanged()
{
    m_menuIcons.clear();
    m_extractedThumbnails.clear();
    m_extractedImages.clear();
    rewatchSaveDirectory();
    refresh();
    emit saveDirectoryChanged();
}

void CaptureHistoryModel::rewatchSaveDirectory()
{
    m_watcher->watch(saveDirectory());
}

void CaptureHistoryModel::scheduleFullRescan()
{
    m_fullRescanPending = true;
    m_rescanTimer->start();
}

void CaptureHistoryModel::noteChangedDocuments(const QStringList& fileNames)
{
    for (const QString& name : fileNames) {
        // A document reported several times in one burst is queued once; the list keeps the order
        // of arrival and the set makes the test quick.
        if (!m_changedDocumentSet.contains(name)) {
            m_changedDocumentSet.insert(name);
            m_changedDocuments.append(name);
        }
    }
    m_rescanTimer->start();
}

// After a burst of changes: the named documents alone, or a listing of the whole folder on the pool.
void CaptureHistoryModel::rescanAfterChanges()
{
    // What comes in meanwhile is folded into the running listing's answer.
    if (m_listingInFlight) {
        m_rescanTimer->start();
        return;
    }
    const QString folder = saveDirectory();
    // The watch is missing when the folder did not exist at the time it was set. Once the folder
    // is there, it is tried again.
    if (!folder.isEmpty() && QFileInfo(folder).isDir() && !m_watcher->isWatchingFolder())
        rewatchSaveDirectory();
    // Queued names belong to the folder scanned last and mean nothing in another one, so a changed
    // folder is listed afresh.
    if (folder != m_lastScanFolder) {
        listNewFolder(folder);
        return;
    }
    if (m_fullRescanPending || m_changedDocuments.size() > kMaxNamedChanges) {
        listInBackground(folder);
        return;
    }
    // The queue is emptied before the names are applied, so a name reported while the rows change
    // stays queued for the next round.
    const QStringList names = std::exchange(m_changedDocuments, {});
    m_changedDocumentSet.clear();
    applyChangedDocuments(names);
    placePendingRows();
}

void CaptureHistoryModel::listNewFolder(const QString& folder)
{
    // An older listing's answer is not taken.
    ++m_listingSerial;
    m_fullRescanPending = false;
    m_changedDocuments.clear();
    m_changedDocumentSet.clear();
    m_namesDuringListing.clear();
    // Nothing can be listed, so the rows are settled at once without a worker. The running-listing
    // flag is cleared too, since the older listing it stood for will not be taken in.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        m_awaitingListing = false;
        setListingInFlight(false);
        applyListing(folder, {}, 0);
        return;
    }
    // Captures still being saved keep their rows across a change of folder. The total starts at 0
    // because pending rows have no size of their own.
    QList<Entry> pendingRows;
    for (const Entry& entry : std::as_const(m_entries)) {
        if (m_pendingPaths.contains(entry.path))
            pendingRows.append(entry);
    }
    std::stable_sort(pendingRows.begin(), pendingRows.end(), [](const Entry& a, const Entry& b) { return a.mtime > b.mtime; });
    resetRows(folder, std::move(pendingRows), 0, true);
    // Tells takeInListing that this is the folder's first answer, to be inserted around the rows
    // shown already. It is set after resetRows has recorded the folder, which the answer is
    // checked against.
    m_awaitingListing = true;
    listInBackground(folder);
}

// On the global pool: the model's own may be busy with a read for every row.
void CaptureHistoryModel::listInBackground(const QString& folder)
{
    m_fullRescanPending = false;
    m_changedDocuments.clear();
    m_changedDocumentSet.clear();
    m_namesDuringListing.clear();
    // The answer carries this number. If listing 4 is still running when listing 5 starts, the
    // answer of 4 no longer matches and is dropped, whichever ends first.
    const int serial = ++m_listingSerial;
    setListingInFlight(true);
    auto* watcher = new QFutureWatcher<Listing>(this);
    connect(watcher, &QFutureWatcher<Listing>::finished, this, [this, watcher, folder, serial] {
        watcher->deleteLater();
        if (serial == m_listingSerial)
            takeInListing(folder, watcher->result());
    });
    // The worker gets its own copy of the folder and calls a static function, so it shares no
    // state with the model.
    watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(), [folder] {
        Listing listing;
        listing.entries = listSaveFolder(folder, &listing.total);
        return listing;
    }));
}

void CaptureHistoryModel::takeInListing(const QString& folder, Listing listing)
{
    // Written directly rather than through setListingInFlight, so that scanningChanged goes out
    // once the rows are in place.
    m_listingInFlight = false;
    const bool firstListing = std::exchange(m_awaitingListing, false);
    // The setting may have moved on while the worker ran. An answer for another folder is not
    // applied; a new scan is scheduled instead.
    if (folder == saveDirectory() && folder == m_lastScanFolder) {
        foldLaterChanges(folder, &listing);
        if (firstListing)
            insertListedRows(std::move(listing.entries), listing.total);
        else
            applyListing(folder, std::move(listing.entries), listing.total);
    } else {
        scheduleFullRescan();
    }
    emit scanningChanged();
}

void CaptureHistoryModel::foldLaterChanges(const QString& folder, Listing* listing)
{
    // What the kernel has queued may be older than the listing's answer: it is taken now, not after.
    m_watcher->drain();
    // Two sources are joined: names that refresh has already applied to the rows while the listing
    // ran, and names still queued. The worker may have read the folder before either change.
    QSet<QString> paths;
    for (const QString& name : std::as_const(m_namesDuringListing))
        paths.insert(normalizedAbsolutePath(folder + QLatin1Char('/') + name));
    for (const QString& name : std::as_const(m_changedDocuments))
        paths.insert(normalizedAbsolutePath(folder + QLatin1Char('/') + name));
    m_namesDuringListing.clear();
    if (paths.isEmpty())
        return;
    // Each such document is taken out of the listing and looked up on disk again, which covers
    // changed, new and deleted files alike. With a total of 500 and an entry going from 120 to 150
    // bytes, the total goes to 380 and then 530.
    listing->entries.removeIf([&paths, listing](const Entry& entry) {
        if (!paths.contains(entry.path))
            return false;
        listing->total -= entry.fileSize;
        return true;
    });
    for (const QString& path : std::as_const(paths)) {
        const QFileInfo file(path);
        if (!isListedDocument(file))
            continue;
        listing->entries.append({path, file.completeBaseName(), file.lastModified(), file.size()});
        listing->total += file.size();
    }
}

void CaptureHistoryModel::setListingInFlight(bool inFlight)
{
    if (m_listingInFlight == inFlight)
        return;
    m_listingInFlight = inFlight;
    emit scanningChanged();
}

QStringList CaptureHistoryModel::pendingNamesIn(const QString& folder) const
{
    QStringList names;
    if (folder.isEmpty())
        return names;
    const QString normalizedFolder = normalizedAbsolutePath(folder);
    for (const QString& path : m_pendingPaths) {
        // After a change of folder, pending paths can lie in the earlier one. A bare name from
        // there would be looked up in the wrong place, so those are left out.
        const QFileInfo file(path);
        if (file.path() == normalizedFolder)
            names.append(file.fileName());
    }
    return names;
}

int CaptureHistoryModel::rowOf(const QString& path) const
{
    // The index is rebuilt on the first lookup after it went stale, so several changes in a row
    // cost one rebuild. Filling it from the last row back means that the first row wins if a path
    // is listed twice.
    if (m_rowIndexStale) {
        m_rowByPath.clear();
        m_rowByPath.reserve(m_entries.size());
        for (int row = int(m_entries.size()) - 1; row >= 0; --row)
            m_rowByPath.insert(m_entries.at(row).path, row);
        m_rowIndexStale = false;
    }
    return m_rowByPath.value(path, -1);
}

QList<CaptureHistoryModel::Entry> CaptureHistoryModel::listSaveFolder(const QString& folder, qint64* total)
{
    *total = 0;
    QList<Entry> listed;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return listed;
    // Links are filtered out here, and hidden files are absent because QDir lists them only when
    // asked. The order is left open, since withPendingRows sorts what a listing returns.
    const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*") + KescaptureFormat::extension()},
                                                           QDir::Files | QDir::NoSymLinks, QDir::NoSort);
    listed.reserve(files.size());
    for (const QFileInfo& file : files) {
        listed.append({normalizedAbsolutePath(file.absoluteFilePath()), file.completeBaseName(), file.lastModified(),
                       file.size()});
        *total += file.size();
    }
    return listed;
}

// What the watcher has queued is taken in at once when it named every change, and so is every pending
// row whose document now exists: a capture saved a moment ago is adopted before this returns. A listing
// of the whole folder, where one is needed, runs on the pool.
void CaptureHistoryModel::refresh()
{
    const QString folder = saveDirectory();
    if (!folder.isEmpty() && QFileInfo(folder).isDir() && !m_watcher->isWatchingFolder())
        rewatchSaveDirectory();
    // Reports already waiting are collected before the choice between named files and a whole
    // listing, as they may ask for the listing.
    m_watcher->drain();
    m_rescanTimer->stop();
    if (folder != m_lastScanFolder) {
        listNewFolder(folder);
        return;
    }
    const bool listingNeeded = m_fullRescanPending || m_changedDocuments.size() > kMaxNamedChanges;
    QStringList names;
    if (!listingNeeded) {
        names = std::exchange(m_changedDocuments, {});
        m_changedDocumentSet.clear();
    }
    // Pending documents are looked at even without a report from the watcher, which may not have
    // noticed the new file yet.
    for (const QString& name : pendingNamesIn(folder)) {
        if (!names.contains(name))
            names.append(name);
    }
    // Applied even when a listing follows, so a capture just saved does not have to wait for the
    // worker.
    applyChangedDocuments(names);
    placePendingRows();
    if (listingNeeded) {
        listInBackground(folder);
        return;
    }
    // The running listing may have read the folder before these changes. Its answer would undo
    // what was just applied, so foldLaterChanges looks at these names once more.
    if (m_listingInFlight) {
        for (const QString& name : std::as_const(names))
            m_namesDuringListing.insert(name);
    }
}

QList<CaptureHistoryModel::Entry> CaptureHistoryModel::withPendingRows(QList<Entry> scanned, QSet<QString>* adopted)
{
    if (!m_pendingPaths.isEmpty()) {
        QSet<QString> scannedPaths;
        for (const Entry& entry : std::as_const(scanned))
            scannedPaths.insert(entry.path);
        // Iterates over a copy, because the loop removes paths from m_pendingPaths.
        const QSet<QString> pending = m_pendingPaths;
        for (const QString& path : pending) {
            const int row = rowOf(path);
            // A pending path is either found by the scan and adopted, or still unsaved and carried
            // over with its present row, or without a row and dropped.
            if (scannedPaths.contains(path)) {
                m_pendingPaths.remove(path);
                adopted->insert(path);
            } else if (row >= 0) {
                scanned.append(m_entries.at(row));
            } else {
                m_pendingPaths.remove(path);
            }
        }
    }
    std::stable_sort(scanned.begin(), scanned.end(), [](const Entry& a, const Entry& b) { return a.mtime > b.mtime; });
    return scanned;
}

void CaptureHistoryModel::applyListing(const QString& folder, QList<Entry> scanned, qint64 total)
{
    // Three outcomes, from cheapest to dearest: nothing changed, pending rows turned into
    // documents at their places, or a reset that makes views rebuild all rows.
    const bool dirChanged = folder != m_lastScanFolder;
    QSet<QString> adopted;
    scanned = withPendingRows(std::move(scanned), &adopted);

    if (!dirChanged && scanned.size() == m_entries.size()
        && std::equal(scanned.cbegin(), scanned.cend(), m_entries.cbegin(), sameListing)) {
        KLOG_DEBUG(kCategory, QStringLiteral("scan: unchanged, no-op"));
        return;
    }
    if (!dirChanged && !adopted.isEmpty() && adoptInPlace(scanned, adopted, total))
        return;
    resetRows(folder, std::move(scanned), total, dirChanged);
}

// The rows shown so far (the pending rows, and documents a refresh took in meanwhile) keep their
// delegates: the listed documents are inserted around them in runs. Rows that the listing orders
// differently, or no longer holds, are taken in by a reset.
void CaptureHistoryModel::insertListedRows(QList<Entry> scanned, qint64 total)
{
    QSet<QString> adopted;
    const QList<Entry> listed = withPendingRows(std::move(scanned), &adopted);
    // Checks that the rows shown occur in the listing in the same order. Rows B, D against A, B,
    // C, D, E give 2 of 2 and insertions are enough; rows D, B give 1 of 2 and lead to a reset.
    qsizetype kept = 0;
    for (const Entry& entry : listed) {
        if (kept < m_entries.size() && entry.path == m_entries.at(kept).path)
            ++kept;
    }
    if (kept != m_entries.size()) {
        resetRows(m_lastScanFolder, listed, total, false);
        return;
    }
    const int countBefore = count();
    const qint64 totalBefore = m_totalBytes;
    int row = 0;
    for (qsizetype i = 0; i < listed.size();) {
        if (row < m_entries.size() && listed.at(i).path == m_entries.at(row).path) {
            if (!sameListing(listed.at(i), m_entries.at(row))) {
                m_entries[row] = listed.at(i);
                emit dataChanged(index(row), index(row), kChangingRoles);
            }
            ++row;
            ++i;
            continue;
        }
        // Gathers the listed documents up to the next row shown and announces them as one
        // insertion. For rows B, D and the listing A to E, that makes insertions at 0, 2 and 4.
        qsizetype end = i;
        while (end < listed.size() && (row >= m_entries.size() || listed.at(end).path != m_entries.at(row).path))
            ++end;
        beginInsertRows(QModelIndex(), row, row + int(end - i) - 1);
        // Blank entries are inserted in one step and then filled, so the rows behind them move
        // once, not once for each document.
        m_entries.insert(row, end - i, Entry());
        std::copy(listed.cbegin() + i, listed.cbegin() + end, m_entries.begin() + row);
        rowsReshaped();
        endInsertRows();
        row += int(end - i);
        i = end;
    }
    m_totalBytes = total;
    if (!adopted.isEmpty())
        KLOG_INFO(kCategory, QStringLiteral("scan: adopted %1 pending entr%2 in place (no reset)")
                                 .arg(adopted.size())
                                 .arg(adopted.size() == 1 ? QStringLiteral("y") : QStringLiteral("ies")));
    KLOG_INFO(kCategory, QStringLiteral("scan: listed %1 entries").arg(listed.size()));
    if (count() != countBefore)
        emit countChanged();
    if (m_totalBytes != totalBefore)
        emit totalBytesChanged();
}

void CaptureHistoryModel::applyChangedDocuments(const QStringList& fileNames)
{
    if (fileNames.isEmpty()) {
        KLOG_DEBUG(kCategory, QStringLiteral("scan: unchanged, no-op"));
        return;
    }
    const QString folder = m_lastScanFolder;
    const int countBefore = count();
    const qint64 totalBefore = m_totalBytes;
    int adoptions = 0;
    for (const QString& name : fileNames) {
        const QString path = normalizedAbsolutePath(folder + QLatin1Char('/') + name);
        const QFileInfo file(path);
        const int row = rowOf(path);
        if (!isListedDocument(file)) {
            // A pending row stays until its document is written or the capture gives it up.
            if (row >= 0 && !m_pendingPaths.contains(path)) {
                m_totalBytes -= m_entries.at(row).fileSize;
                beginRemoveRows(QModelIndex(), row, row);
                m_entries.removeAt(row);
                rowsReshaped();
                endRemoveRows();
            }
            continue;
        }
        const Entry entry{path, file.completeBaseName(), file.lastModified(), file.size()};
        // Once its file is there, the document stops being pending. From then on its contents are
        // read from its own path.
        const bool adopted = m_pendingPaths.remove(path);
        adoptions += adopted ? 1 : 0;
        if (row >= 0 && !adopted && sameListing(entry, m_entries.at(row)))
            continue;
        // A known document adds the difference, so growing from 100 to 130 bytes adds 30. A new or
        // adopted one adds its whole size, since its bytes were not in the total before.
        m_totalBytes += entry.fileSize - (row >= 0 && !adopted ? m_entries.at(row).fileSize : 0);
        placeEntry(row, entry);
    }
    if (adoptions > 0)
        KLOG_INFO(kCategory, QStringLiteral("scan: adopted %1 pending entr%2 in place (no reset)")
                                 .arg(adoptions)
                                 .arg(adoptions == 1 ? QStringLiteral("y") : QStringLiteral("ies")));
    if (count() != countBefore)
        emit countChanged();
    if (m_totalBytes != totalBefore)
        emit totalBytesChanged();
    KLOG_DEBUG(kCategory, QStringLiteral("scan: %1 named document(s) looked at again").arg(fileNames.size()));
}

// A pending row is listed at the top when it is added; a scan puts it at its place among the documents.
void CaptureHistoryModel::placePendingRows()
{
    for (const QString& path : std::as_const(m_pendingPaths)) {
        const int row = rowOf(path);
        if (row < 0)
            continue;
        const QDateTime mtime = m_entries.at(row).mtime;
        // Compares with the direct neighbours only; equal times count as in order, so such rows do
        // not swap places on each scan.
        const bool inOrder = (row == 0 || m_entries.at(row - 1).mtime >= mtime)
            && (row + 1 == m_entries.size() || m_entries.at(row + 1).mtime <= mtime);
        if (!inOrder)
            placeEntry(row, m_entries.at(row));
    }
}

// Puts the entry at its place in the newest-first order: a new row, or the row it had, moved there.
void CaptureHistoryModel::placeEntry(int row, Entry entry)
{
    // Holds for the rows that belong above the entry. Rows of equal time count among them, so the
    // entry goes below those. The binary search needs the other rows to be sorted newest first.
    const auto newer = [&entry](const Entry& other) { return other.mtime >= entry.mtime; };
    if (row < 0) {
        const int at = int(std::partition_point(m_entries.cbegin(), m_entries.cend(), newer) - m_entries.cbegin());
        beginInsertRows(QModelIndex(), at, at);
        m_entries.insert(at, entry);
        rowsReshaped();
        endInsertRows();
        return;
    }
    // The row is taken out just to find its place among the others, then put back. Views must see
    // the old arrangement when beginMoveRows is called.
    const Entry previous = m_entries.takeAt(row);
    const int at = int(std::partition_point(m_entries.cbegin(), m_entries.cend(), newer) - m_entries.cbegin());
    m_entries.insert(row, previous);
    if (at != row) {
        // Qt counts the destination before the row has left. Moving row 1 down to index 3 is
        // therefore announced as 4, while moving up uses the index itself.
        beginMoveRows(QModelIndex(), row, row, QModelIndex(), at > row ? at + 1 : at);
        m_entries.move(row, at);
        rowsReshaped();
        endMoveRows();
    }
    m_entries[at] = std::move(entry);
    emit dataChanged(index(at), index(at), kChangingRoles);
}

bool CaptureHistoryModel::adoptInPlace(const QList<Entry>& scanned, const QSet<QString>& adopted, qint64 total)
{
    if (scanned.size() != m_entries.size())
        return false;
    // All rows are checked before one is changed, so a refusal leaves the model as it was and the
    // caller can reset. A difference is allowed only in rows that were just adopted.
    for (int row = 0; row < scanned.size(); ++row) {
        const Entry& now = scanned.at(row);
        if (now.path != m_entries.at(row).path || (!sameListing(now, m_entries.at(row)) && !adopted.contains(now.path)))
            return false;
    }

    KLOG_INFO(kCategory, QStringLiteral("scan: adopted %1 pending entr%2 in place (no reset)")
                             .arg(adopted.size())
                             .arg(adopted.size() == 1 ? QStringLiteral("y") : QStringLiteral("ies")));
    for (int row = 0; row < scanned.size(); ++row) {
        if (sameListing(scanned.at(row), m_entries.at(row)))
            continue;
        m_entries[row] = scanned.at(row);
        emit dataChanged(index(row), index(row), kChangingRoles);
    }
    m_totalBytes = total;
    emit totalBytesChanged();
    return true;
}

void CaptureHistoryModel::resetRows(const QString& folder, QList<Entry> scanned, qint64 total, bool dirChanged)
{
    // The folder is recorded before the signals go out, because later scans compare against it to
    // tell whether the folder changed.
    m_lastScanFolder = folder;
    ++m_scanGeneration;
    emit scanGenerationChanged();
    KLOG_INFO(kCategory, QStringLiteral("scan: RESET %1 -> %2 entries (gen %3, dirChanged=%4)")
                             .arg(m_entries.size())
                             .arg(scanned.size())
                             .arg(m_scanGeneration)
                             .arg(dirChanged ? QStringLiteral("yes") : QStringLiteral("no")));
    beginResetModel();
    m_entries = std::move(scanned);
    rowsReshaped();
    m_totalBytes = total;
    endResetModel();
    emit countChanged();
    emit totalBytesChanged();
}

void CaptureHistoryModel::addPendingEntry(const QString& path)
{
    const QString normalized = normalizedAbsolutePath(path);
    // A path that already has a row is left alone, so a repeated call does not list the capture
    // twice.
    if (normalized.isEmpty() || rowOf(normalized) >= 0)
        return;
    m_pendingPaths.insert(normalized);
    // Clears what an earlier failed save at the same path may have left, or the new row would show
    // an old error or an old copy.
    m_notSaved.remove(normalized);
    m_keptCopies.remove(normalized);
    beginInsertRows(QModelIndex(), 0, 0);
    // The row goes to the top with the current time and size 0; the real time and size come with
    // the scan that adopts it.
    m_entries.prepend({normalized, QFileInfo(normalized).completeBaseName(), QDateTime::currentDateTime(), 0});
    rowsReshaped();
    endInsertRows();
    emit countChanged();
}

int CaptureHistoryModel::savedCount() const
{
    // Counts out pending rows whose save failed with no copy kept. With 10 rows, 3 failed saves
    // and 1 copy kept for one of them, the answer is 8. A save still running is counted as saved.
    qsizetype notSaved = 0;
    for (auto it = m_notSaved.cbegin(); it != m_notSaved.cend(); ++it)
        notSaved += m_pendingPaths.contains(it.key()) && !m_keptCopies.contains(it.key()) ? 1 : 0;
    return int(m_entries.size() - notSaved);
}

void CaptureHistoryModel::markNotSaved(const QString& path, const QString& reason)
{
    const QString normalized = normalizedAbsolutePath(path);
    const int row = rowOf(normalized);
    // Applies to pending rows alone; a document already adopted has its file, and a late failure
    // report must not mark it.
    if (!m_pendingPaths.contains(normalized) || row < 0)
        return;
    m_notSaved.insert(normalized, reason);
    emit dataChanged(index(row), index(row), {SaveErrorRole});
    // The number of rows is the same, but savedCount depends on the failures just noted.
    emit countChanged();
}

void CaptureHistoryModel::markKept(const QString& path, const QString& keptPath)
{
    const QString normalized = normalizedAbsolutePath(path);
    const int row = rowOf(normalized);
    const QFileInfo kept(keptPath);
    // Needs an earlier markNotSaved for the path and an existing file, so a row does not point to
    // a copy that is not there.
    if (!m_notSaved.contains(normalized) || !m_pendingPaths.contains(normalized) || row < 0 || !kept.isFile())
        return;
    m_keptCopies.insert(normalized, {normalizedAbsolutePath(keptPath), kept.size()});
    // Without a list of roles, views read all of them again: frame count, thumbnail and load error
    // now come from the copy.
    emit dataChanged(index(row), index(row));
    emit countChanged();
    emit totalBytesChanged();
}

void CaptureHistoryModel::noteSaved(const QString& path)
{
    const QString normalized = normalizedAbsolutePath(path);
    const bool wasKept = m_keptCopies.remove(normalized);
    // A path without a noted failure needs no announcement. The row stays pending here until a
    // scan finds its document.
    if (!m_notSaved.remove(normalized))
        return;
    const int row = rowOf(normalized);
    if (row >= 0)
        emit dataChanged(index(row), index(row));
    emit countChanged();
    if (wasKept)
        emit totalBytesChanged();
}

void CaptureHistoryModel::removePendingEntry(const QString& path)
{
    const QString normalized = normalizedAbsolutePath(path);
    m_notSaved.remove(normalized);
    if (m_keptCopies.remove(normalized))
        emit totalBytesChanged();
    // A document adopted in the meantime is no longer pending, so its row stays even if the
    // capture gives up the pending entry late.
    if (!m_pendingPaths.remove(normalized))
        return;
    const int row = rowOf(normalized);
    if (row < 0)
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_entries.removeAt(row);
    rowsReshaped();
    endRemoveRows();
    emit countChanged();
}

// Artefact reads

// A pending row has contents only once it is kept elsewhere.
std::optional<CaptureHistoryModel::Source> CaptureHistoryModel::sourceOf(int row) const
{
    if (row < 0 || row >= m_entries.size())
        return std::nullopt;
    const Entry& entry = m_entries.at(row);
    if (!m_pendingPaths.contains(entry.path))
        return Source{entry.path, entry.mtime};
    // The copy's time is read from disk on each call, as the row's own time is that of the capture
    // and says nothing about the copy.
    if (const KeptCopy* kept = keptCopyOf(entry.path))
        return Source{kept->path, QFileInfo(kept->path).lastModified()};
    return std::nullopt;
}

int CaptureHistoryModel::rowReadingFrom(const QString& path) const
{
    // The way back from sourceOf: a finished read knows the file it read, which for a kept copy is
    // not the path of the row that asked.
    for (auto it = m_keptCopies.cbegin(); it != m_keptCopies.cend(); ++it) {
        if (it->path == path && m_pendingPaths.contains(it.key()))
            return rowOf(it.key());
    }
    return rowOf(path);
}

const CaptureHistoryModel::KeptCopy* CaptureHistoryModel::keptCopyOf(const QString& path) const
{
    const auto kept = m_keptCopies.constFind(path);
    // The pointer refers into the hash and holds only until m_keptCopies is changed.
    return kept != m_keptCopies.cend() && m_pendingPaths.contains(path) ? &*kept : nullptr;
}

int CaptureHistoryModel::frameCountForRow(int row) const
{
    const std::optional<Source> source = sourceOf(row);
    if (!source)
        return 0;
    const auto cached = m_frameCounts.constFind(source->path);
    // A count belongs to one version of the file. A failed read is remembered as 0 as well, so it
    // is not repeated until the file's time changes.
    if (cached != m_frameCounts.cend() && cached->mtime == source->mtime)
        return cached->frameCount;
    scheduleFrameCountRead(source->path, source->mtime);
    return 0;
}

const CaptureHistoryModel::MenuIcon* CaptureHistoryModel::currentMenuIcon(const Source& source) const
{
    const auto cached = m_menuIcons.constFind(source.path);
    // An entry from another version of the file counts as missing, which makes the callers
    // schedule a new read.
    if (cached != m_menuIcons.cend() && cached->mtime == source.mtime)
        return &*cached;
    return nullptr;
}

QUrl CaptureHistoryModel::thumbnailUrlForRow(int row) const
{
    const std::optional<Source> source = sourceOf(row);
    if (!source)
        return {};
    if (const MenuIcon* icon = currentMenuIcon(*source)) {
        // An empty path records a read that produced no icon, and that answer stands. An icon
        // whose file has vanished from the temporary folder falls through and is made again.
        if (icon->iconPath.isEmpty())
            return {};
        if (QFileInfo::exists(icon->iconPath))
            return QUrl::fromLocalFile(icon->iconPath);
    }
    scheduleThumbnailRead(source->path, source->mtime);
    return {};
}

bool CaptureHistoryModel::readableForRow(int row) const
{
    const std::optional<Source> source = sourceOf(row);
    if (!source)
        return false;
    if (const MenuIcon* icon = currentMenuIcon(*source))
        return icon->readable;
    scheduleThumbnailRead(source->path, source->mtime);
    // Until the read ends the row counts as not readable, though loadErrorForRow gives no error
    // for it. The three roles are filled by the same read.
    return false;
}

QString CaptureHistoryModel::loadErrorForRow(int row) const
{
    const std::optional<Source> source = sourceOf(row);
    if (!source)
        return {};
    if (const MenuIcon* icon = currentMenuIcon(*source))
        return icon->loadError;
    scheduleThumbnailRead(source->path, source->mtime);
    return {};
}

void CaptureHistoryModel::scheduleFrameCountRead(const QString& path, const QDateTime& mtime) const
{
    // Views can ask for a role many times while the read runs; one read for each path is enough.
    if (m_frameCountReads.contains(path))
        return;
    m_frameCountReads.insert(path);
    CaptureHistoryModel* self = mutableSelf();
    auto* watcher = new QFutureWatcher<int>(self);
    // Connected before the future is set, so the signal of a very short read is not lost.
    connect(watcher, &QFutureWatcherBase::finished, self,
            [self, watcher, path, mtime] { self->finishFrameCountRead(watcher, path, mtime); });
    watcher->setFuture(QtConcurrent::run(&self->m_pool, readFrameCount, path));
}

void CaptureHistoryModel::finishFrameCountRead(QFutureWatcher<int>* watcher, const QString& path, const QDateTime& mtime)
{
    watcher->deleteLater();
    m_frameCountReads.remove(path);
    // Stored with the time the read was started for. If the file has changed since, the times
    // differ and the next request reads again.
    m_frameCounts.insert(path, {watcher->result(), mtime});
    const int row = rowReadingFrom(path);
    if (row >= 0)
        emit dataChanged(index(row), index(row), {FrameCountRole});
}

void CaptureHistoryModel::scheduleThumbnailRead(const QString& path, const QDateTime& mtime) const
{
    if (m_menuIconReads.contains(path))
        return;
    const QString file = thumbnailTempPathFor(path, mtime);
    if (file.isEmpty())
        return;
    // Replaces the four characters ".jpg", so "name.jpg" gives "name-menu.jpg". The icon and a
    // full thumbnail of one version thus lie side by side in the folder.
    const QString iconFile = file.chopped(4) + QStringLiteral("-menu.jpg");

    m_menuIconReads.insert(path);
    CaptureHistoryModel* self = mutableSelf();
    auto* watcher = new QFutureWatcher<MenuIcon>(self);
    connect(watcher, &QFutureWatcherBase::finished, self,
            [self, watcher, path, iconFile, mtime] { self->finishThumbnailRead(watcher, path, iconFile, mtime); });
    watcher->setFuture(QtConcurrent::run(&self->m_pool, readMenuIcon, path, iconFile, mtime));
}

void CaptureHistoryModel::finishThumbnailRead(QFutureWatcher<MenuIcon>* watcher, const QString& path,
                                              const QString& iconFile, const QDateTime& mtime)
{
    const MenuIcon icon = watcher->result();
    watcher->deleteLater();
    m_menuIconReads.remove(path);
    // A write that failed halfway can leave a file behind that no entry refers to.
    if (icon.iconPath.isEmpty())
        QFile::remove(iconFile);

    const int row = rowReadingFrom(path);
    // The row went away during the read, so no one would use or later remove the icon.
    if (row < 0) {
        QFile::remove(iconFile);
        return;
    }
    // The file was rewritten during the read. The icon of the older version is dropped, and
    // announcing the roles makes the view ask again, which starts a read for the new time.
    if (sourceOf(row)->mtime != mtime) {
        QFile::remove(iconFile);
        emit dataChanged(index(row), index(row), kArtefactRoles);
        return;
    }
    const auto previous = m_menuIcons.constFind(path);
    // An icon of an earlier version has another name, as the name holds the time. Its file goes
    // when the new one takes over; when both names are equal it must stay.
    if (previous != m_menuIcons.cend() && !previous->iconPath.isEmpty() && previous->iconPath != iconFile)
        QFile::remove(previous->iconPath);
    m_menuIcons.insert(path, icon);
    emit dataChanged(index(row), index(row), kArtefactRoles);
}

QString CaptureHistoryModel::thumbnailTempPathFor(const QString& path, const QDateTime& mtime, Extracted kind) const
{
    // The folder is made on first use. An empty answer means that it could not be made, and
    // callers then give up the read.
    if (!m_tempFolder) {
        // In the cache folder, in a folder that a later start removes once this process is gone.
        m_tempFolder = ScratchSpace::makeFolder(QStringLiteral("history"));
        if (!m_tempFolder)
            return {};
    }
    // The digest of the whole path keeps equal file names from different folders apart. The time
    // gives each version a new name, so a view does not go on showing an image it has cached under
    // the old one.
    const QByteArray digest = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return m_tempFolder->filePath(QStringLiteral("%1-%2-%3.%4")
                                      .arg(QFileInfo(path).completeBaseName(), QString::fromLatin1(digest),
                                           QString::number(mtime.toMSecsSinceEpoch()),
                                           kind == Extracted::Thumbnail ? QStringLiteral("jpg") : QStringLiteral("png")));
}

bool CaptureHistoryModel::extractThumbnailFile(const QString& archivePath, const QString& outPath)
{
    ZipArchive archive;
    archive.setReadLimits(KescaptureFormat::MaxSectionSize, KescaptureFormat::MaxSectionSize);
    if (!archive.openForReading(archivePath))
        return false;
    const bool extracted = archive.extractEntry(KescaptureFormat::ThumbnailEntry, outPath);
    archive.close();
    if (!extracted)
        return false;

    QImage image(outPath);
    const QColorSpace colorSpace = image.colorSpace();
    // The file is written again only when a conversion is needed, which spares other thumbnails a
    // second lossy JPEG pass.
    if (!image.isNull() && colorSpace.isValid() && colorSpace != QColorSpace(QColorSpace::SRgb)) {
        convertToSRgb(&image);
        image.save(outPath, "JPEG", kJpegQuality);
    }
    return true;
}

bool CaptureHistoryModel::extractCaptureImageFile(const QString& archivePath, const QString& outPath)
{
    QImage image = DocumentSerializer().readCaptureImage(archivePath);
    if (image.isNull()) {
        // Without a capture image the stored thumbnail stands in for it. It is first written to
        // the output path as it is, then loaded and replaced with a PNG.
        if (!extractThumbnailFile(archivePath, outPath))
            return false;
        image = QImage(outPath);
    }
    convertToSRgb(&image);
    return !image.isNull() && image.save(outPath, "PNG");
}

bool CaptureHistoryModel::extractMenuIcon(const QString& archivePath, const QString& outPath, QString* error)
{
    error->clear();
    ZipArchive archive;
    archive.setReadLimits(KescaptureFormat::MaxSectionSize, 2 * KescaptureFormat::MaxSectionSize);
    if (!archive.openForReading(archivePath)) {
        *error = tr("This capture's archive could not be read. The file may be damaged or inaccessible. "
                    "Your capture has not been changed.");
        return false;
    }
    QCborMap manifest;
    // The manifest is checked before the thumbnail, so a document that cannot be opened gets its
    // message even if its thumbnail is intact.
    if (!DocumentSerializer::decodeSection(archive.readEntry(KescaptureFormat::ManifestEntry), &manifest)) {
        *error = tr("This capture's manifest is missing or damaged. Your capture has not been changed.");
        return false;
    }
    *error = manifestCompatibilityError(manifest);
    if (!error->isEmpty())
        return false;

    const QByteArray thumbnail = archive.readEntry(KescaptureFormat::ThumbnailEntry);
    archive.close();
    // Read as the thumbnailer reads it: a JPEG within the decoder's bounds, decoded in sRGB, or nothing.
    const QSize size = JpegThumbnailDecoder::readSize(thumbnail);
    // From here on a failure leaves the error empty, which tells the caller that the document is
    // readable and merely has no icon.
    if (!size.isValid())
        return false;
    // Shrinks to fit the icon side: 1920 by 1080 becomes 64 by 36. A thumbnail that already fits
    // keeps its size.
    const QSize icon = size.width() > kMenuIconSide || size.height() > kMenuIconSide
                           ? size.scaled(kMenuIconSide, kMenuIconSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1))
                           : size;
    QImage image = JpegThumbnailDecoder::decode(thumbnail, icon);
    if (image.isNull())
        return false;
    if (image.size() != icon)
        image = image.scaled(icon, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image.save(outPath, "JPEG", kJpegQuality);
}

void CaptureHistoryModel::rememberExtractedThumb(const QString& path, const QString& file, const QDateTime& mtime,
                                                 Extracted kind) const
{
    QHash<QString, ExtractedThumbnail>& extracted =
        kind == Extracted::Thumbnail ? m_extractedThumbnails : m_extractedImages;
    const auto previous = extracted.constFind(path);
    // One extracted file is kept for each path and kind, so the file of an older version is
    // deleted. The same name means the same file, which has just been written.
    if (previous != extracted.cend() && previous->file != file)
        QFile::remove(previous->file);
    extracted.insert(path, {file, mtime});
}

QString CaptureHistoryModel::cachedExtraction(const QString& path, const QDateTime& mtime, Extracted kind) const
{
    const QHash<QString, ExtractedThumbnail>& extracted =
        kind == Extracted::Thumbnail ? m_extractedThumbnails : m_extractedImages;
    const auto cached = extracted.constFind(path);
    // The file itself is checked too, since it lies in a temporary folder and the entry may
    // outlive it.
    if (cached != extracted.cend() && cached->mtime == mtime && QFileInfo::exists(cached->file))
        return cached->file;
    return {};
}

QString CaptureHistoryModel::extractThumbnailToTemp(int row)
{
    const std::optional<Source> source = sourceOf(row);
    if (!source)
        return {};
    const QString path = source->path;
    const QFileInfo document(path);
    if (!document.exists()) {
        scheduleFullRescan();
        return {};
    }
    // The time comes from disk and not from the row, which may not have been rescanned since the
    // document was last written.
    const QDateTime mtime = document.lastModified();
    const QString cached = cachedExtraction(path, mtime);
    if (!cached.isEmpty())
        return cached;
    const QString file = thumbnailTempPathFor(path, mtime);
    if (file.isEmpty())
        return {};

    // A background extraction may be writing this very file: take its outcome instead of writing too.
    bool extracted = false;
    const auto running = m_runningExtractions.constFind(file);
    if (running != m_runningExtractions.cend()) {
        // Blocks the calling thread until the worker is done. The entry stays in
        // m_runningExtractions, so finishExtraction still answers those who asked for it.
        running->watcher->waitForFinished();
        extracted = running->watcher->result();
    } else {
        extracted = extractThumbnailFile(path, file);
    }
    if (!extracted)
        return {};
    rememberExtractedThumb(path, file, mtime);
    return file;
}

void CaptureHistoryModel::extractThumbnailToTempAsync(int row, const QVariantMap& context)
{
    extractToTempAsync(row, context, Extracted::Thumbnail);
}

void CaptureHistoryModel::extractCaptureImageToTempAsync(int row, const QVariantMap& context)
{
    extractToTempAsync(row, context, Extracted::CaptureImage);
}

void CaptureHistoryModel::extractToTempAsync(int row, const QVariantMap& context, Extracted kind)
{
    // Every request is answered through answerExtraction, with an empty path on failure. An answer
    // known at once is emitted before this returns, so callers must be ready for it during the
    // call.
    const std::optional<Source> source = sourceOf(row);
    if (!source) {
        answerExtraction(kind, row, context, QString());
        return;
    }
    const QString path = source->path;
    const QFileInfo document(path);
    if (!document.exists()) {
        scheduleFullRescan();
        answerExtraction(kind, row, context, QString());
        return;
    }
    const QDateTime mtime = document.lastModified();
    const QString cached = cachedExtraction(path, mtime, kind);
    if (!cached.isEmpty()) {
        answerExtraction(kind, row, context, cached);
        return;
    }
    const QString file = thumbnailTempPathFor(path, mtime, kind);
    if (file.isEmpty()) {
        answerExtraction(kind, row, context, QString());
        return;
    }

    // Requests for the same file while one extraction runs share it, so the file has one writer.
    const auto running = m_runningExtractions.find(file);
    if (running != m_runningExtractions.end()) {
        // The request is not lost: finishExtraction answers each context gathered here when the
        // one worker ends.
        running->contexts.append(context);
        return;
    }
    auto* watcher = new QFutureWatcher<bool>(this);
    // Entered before the work starts, so that finishExtraction finds the record and a second
    // request for the file finds the running one.
    m_runningExtractions.insert(file, {watcher, path, mtime, {context}, kind});
    connect(watcher, &QFutureWatcherBase::finished, this, [this, file] { finishExtraction(file); });
    const auto extract = kind == Extracted::Thumbnail ? &CaptureHistoryModel::extractThumbnailFile
                                                      : &CaptureHistoryModel::extractCaptureImageFile;
    watcher->setFuture(QtConcurrent::run(&m_pool, extract, path, file));
}

void CaptureHistoryModel::answerExtraction(Extracted kind, int row, const QVariantMap& context, const QString& tempPath)
{
    if (kind == Extracted::Thumbnail)
        emit thumbnailExtracted(row, context, tempPath);
    else
        emit captureImageExtracted(row, context, tempPath);
}

void CaptureHistoryModel::finishExtraction(const QString& file)
{
    // Taken out before the answers go out. A receiver that asks again for the same file then meets
    // no finished extraction to wait for.
    const RunningExtraction extraction = m_runningExtractions.take(file);
    extraction.watcher->deleteLater();
    const bool extracted = extraction.watcher->result();

    const int row = rowOf(extraction.path);
    if (row < 0) {
        QFile::remove(file);
        for (const QVariantMap& context : extraction.contexts)
            answerExtraction(extraction.kind, -1, context, QString());
        return;
    }
    if (extracted)
        rememberExtractedThumb(extraction.path, file, extraction.mtime, extraction.kind);
    for (const QVariantMap& context : extraction.contexts)
        answerExtraction(extraction.kind, row, context, extracted ? file : QString());
}

void CaptureHistoryModel::forgetCachedArtefacts(const QString& path)
{
    m_frameCounts.remove(path);
    // A read that is still running no longer blocks a new one, in case a document appears at this
    // path again.
    m_frameCountReads.remove(path);
    // For a path without an extraction, take gives an empty record, which the test inside the loop
    // skips.
    for (const ExtractedThumbnail& extracted : {m_extractedThumbnails.take(path), m_extractedImages.take(path)}) {
        if (!extracted.file.isEmpty())
            QFile::remove(extracted.file);
    }
    const MenuIcon icon = m_menuIcons.take(path);
    if (!icon.iconPath.isEmpty())
        QFile::remove(icon.iconPath);
}

// Deletion

void CaptureHistoryModel::deleteCapture(const QString& path, Disposition disposition)
{
    const QString normalized = normalizedAbsolutePath(path);
    if (rowOf(normalized) < 0) {
        KLOG_DEBUG(kCategory, QStringLiteral("deleteCapture: not listed: %1").arg(normalized));
        return;
    }
    beginDelete({normalized}, disposition);
}

void CaptureHistoryModel::deleteAllCaptures(Disposition disposition)
{
    // The paths are copied first, because the deletion removes rows while it works through them.
    QList<QString> paths;
    paths.reserve(m_entries.size());
    for (const Entry& entry : std::as_const(m_entries))
        paths.append(entry.path);
    beginDelete(paths, disposition);
}

void CaptureHistoryModel::cancelDelete()
{
    if (!m_deleteInFlight || !m_cancelFlag)
        return;
    // Only asks the worker to stop; the deletion counts as running until finishDeleteBatch has
    // taken in the results.
    m_cancelFlag->store(1);
    KLOG_INFO(kCategory, QStringLiteral("Delete cancellation requested"));
}

void CaptureHistoryModel::beginDelete(const QList<QString>& paths, Disposition disposition)
{
    if (paths.isEmpty())
        return;
    // One deletion at a time, as the cancel flag and the batch record exist once. A second request
    // is dropped, not queued.
    if (m_deleteInFlight) {
        KLOG_WARN(kCategory, QStringLiteral("Delete already in flight, ignoring request"));
        return;
    }
    QList<QString> pendingList;
    QStringList diskList;
    // Pending rows are kept away from the worker, because no document has been adopted for them.
    // Their rows are simply removed.
    for (const QString& path : paths)
        (m_pendingPaths.contains(path) ? pendingList : diskList).append(path);

    m_deleteInFlight = true;
    // Shared with the worker, whose own reference keeps the flag alive even after finishDelete
    // lets go of this one.
    m_cancelFlag = std::make_shared<std::atomic_int>(0);
    emit deleteStarted(int(paths.size()));
    retireDeletedRows(pendingList);
    if (diskList.isEmpty()) {
        finishDelete(int(pendingList.size()), {}, {}, disposition, false);
        return;
    }

    auto* watcher = new QFutureWatcher<DeleteChunk>(this);
    m_deleteBatch = {watcher, int(pendingList.size()), int(diskList.size()), disposition};
    // Rows disappear as each chunk reports, so a long deletion shows progress. Failed paths are
    // left out and keep their rows.
    connect(watcher, &QFutureWatcherBase::resultReadyAt, this,
            [this, watcher](int chunk) { retireDeletedRows(watcher->resultAt(chunk).deletedPaths); });
    connect(watcher, &QFutureWatcherBase::finished, this, &CaptureHistoryModel::finishDeleteBatch);
    watcher->setFuture(QtConcurrent::run(&m_pool, deleteInChunks, diskList, disposition, m_cancelFlag));
}

void CaptureHistoryModel::finishDeleteBatch()
{
    const DeleteBatch batch = std::exchange(m_deleteBatch, {});
    batch.watcher->deleteLater();
    int deleted = 0;
    int attempted = 0;
    QList<QString> failedPaths;
    QString firstError;
    // The rows have been handled chunk by chunk already; this pass just adds up the counts and
    // keeps the first error text.
    for (const DeleteChunk& chunk : batch.watcher->future().results()) {
        deleted += int(chunk.deletedPaths.size());
        attempted += int(chunk.deletedPaths.size() + chunk.failedPaths.size());
        failedPaths.append(chunk.failedPaths);
        if (firstError.isEmpty())
            firstError = chunk.error;
    }
    // The worker runs every chunk unless it finds the cancel flag set first.
    const bool cancelled = attempted < batch.diskPaths;
    finishDelete(batch.pendingDeleted + deleted, failedPaths, firstError, batch.disposition, cancelled);
}

void CaptureHistoryModel::retireDeletedRows(const QList<QString>& paths)
{
    if (paths.isEmpty())
        return;
    const QSet<QString> retired(paths.cbegin(), paths.cend());
    QList<int> rows;
    for (int row = 0; row < m_entries.size(); ++row) {
        if (retired.contains(m_entries.at(row).path))
            rows.append(row);
    }
    // Back to front, one removal per run of consecutive rows, so the indexes still to go stay valid.
    qsizetype end = rows.size();
    while (end > 0) {
        // For rows 1, 2 and 5 this first removes 5 alone and then 1 to 2 together, so views get
        // two announcements instead of three.
        qsizetype start = end - 1;
        while (start > 0 && rows.at(start - 1) == rows.at(start) - 1)
            --start;
        beginRemoveRows(QModelIndex(), rows.at(start), rows.at(end - 1));
        m_entries.remove(rows.at(start), end - start);
        rowsReshaped();
        endRemoveRows();
        end = start;
    }
    // Done after the rows are gone, so a view reacting to the removal does not ask for artefacts
    // that are being dropped.
    for (const QString& path : paths) {
        m_pendingPaths.remove(path);
        forgetCachedArtefacts(path);
    }
    // Added up afresh from the rows that are left, so the result does not depend on which paths
    // still had a row.
    m_totalBytes = 0;
    for (const Entry& entry : std::as_const(m_entries))
        m_totalBytes += entry.fileSize;
    emit countChanged();
    emit totalBytesChanged();
    // Sent last, when rows, caches and totals agree, because a receiver may query the model
    // straight away.
    for (const QString& path : paths)
        emit captureDeleted(path);
}

void CaptureHistoryModel::finishDelete(int deleted, const QList<QString>& failedPaths, const QString& firstError,
                                       Disposition disposition, bool cancelled)
{
    // Cleared before the signals go out, so a receiver of deleteFinished can start the next
    // deletion at once.
    m_deleteInFlight = false;
    m_cancelFlag.reset();
    const int failed = int(failedPaths.size());
    if (failed > 0) {
        KLOG_WARN(kCategory, QStringLiteral("delete: %1 of %2 failed").arg(failed).arg(deleted + failed));
        // Only the first failed path is named, with the first error text; the number of failures
        // follows in deleteFinished.
        emit captureDeleteFailed(failedPaths.first(), firstError);
    }
    KLOG_INFO(kCategory, QStringLiteral("Deleted %1 captures (%2), %3 failed%4")
                             .arg(deleted)
                             .arg(disposition == MoveToTrash ? QStringLiteral("trash") : QStringLiteral("permanent"))
                             .arg(failed)
                             .arg(cancelled ? QStringLiteral(", cancelled") : QString()));
    emit deleteFinished(deleted, failed, cancelled);
}
