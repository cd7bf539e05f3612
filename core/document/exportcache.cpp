/*
 * Renders a Qt Quick item to images, keeps them with the undo state they were requested at, and
 * encodes them to files on demand. requestImage answers from a valid entry, joins a running grab
 * for the same key or starts one; completeGrab then stores the result if the content is unchanged
 * and calls the waiters. requestFilePath takes the same route and adds writeFile. Undo index
 * changes drop entries that no longer match. The lists have no lock, so calls belong on one
 * thread.
 */
#include "exportcache.h"

#include "documentcommandstack.h"
#include "imageencoder.h"
#include "itemgrab.h"
#include "logger.h"
#include "scratchspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QUndoStack>

#include <memory>

namespace {

const QString kCategory = QStringLiteral("ExportCache");
// The largest render made ahead of an export: a grab costs the renderer several times the image's own
// bytes, which past a large screen's worth is too much to spend on an export that may never come.
constexpr qint64 kMaxPrewarmPixels = qint64(4096) * 4096;

}

bool ExportCache::ImageKey::operator==(const ImageKey& other) const
{
    return qFuzzyCompare(scale, other.scale) && qFuzzyCompare(dpiMultiplier, other.dpiMultiplier);
}

ExportCache::ExportCache(DocumentCommandStack* commandStack, QObject* parent)
    : QObject(parent)
    , m_commandStack(commandStack)
{
    // Without a stack no stamp counts as current, so renders are delivered but not kept.
    if (m_commandStack)
        connect(m_commandStack, &DocumentCommandStack::undoIndexChanged, this, &ExportCache::onUndoIndexChanged);
}

DocumentCommandStack* ExportCache::commandStack() const
{
    return m_commandStack;
}

QString ExportCache::folderPath() const
{
    const QTemporaryDir* folder = tempDir();
    return folder ? folder->path() : QString();
}

const QTemporaryDir* ExportCache::tempDir() const
{
    // A failed attempt leaves the pointer null, so the next call tries again.
    if (!m_tempDir) {
        // Pictures, handed to other programs by path: in the cache folder, in a folder that a later start removes
        // once this process is gone.
        m_tempDir = ScratchSpace::makeFolder(QStringLiteral("exportcache"));
        if (!m_tempDir) {
            KLOG_ERROR(kCategory, QStringLiteral("Failed to create temp dir"));
            return nullptr;
        }
    }
    return m_tempDir.get();
}

ExportCache::Stamp ExportCache::currentStamp() const
{
    if (!m_commandStack)
        return {0, 0};
    return {m_commandStack->undoStack()->index(), m_commandStack->contentVersion()};
}

// The revision must be equal, while the index may differ if the stack calls the content
// equivalent: a render stamped at index 5 can outlive a move to 6. The default index of -1 matches
// nothing.
bool ExportCache::stillShows(const Stamp& stamp) const
{
    return m_commandStack && stamp.undoIndex >= 0 && stamp.contentRevision == m_commandStack->contentVersion()
           && m_commandStack->isContentEquivalent(stamp.undoIndex);
}

bool ExportCache::isValid(const Entry& entry) const
{
    return !entry.image.isNull() && stillShows({entry.undoIndex, entry.contentRevision});
}

ExportCache::Entry* ExportCache::findEntry(const ImageKey& key)
{
    for (auto& [entryKey, entry] : m_entries) {
        if (entryKey == key)
            return &entry;
    }
    return nullptr;
}

const ExportCache::Entry* ExportCache::findEntry(const ImageKey& key) const
{
    return const_cast<ExportCache*>(this)->findEntry(key);
}

ExportCache::Entry& ExportCache::upsertEntry(const ImageKey& key)
{
    if (Entry* entry = findEntry(key))
        return *entry;
    m_entries.append({key, Entry()});
    return m_entries.last().second;
}

ExportCache::InFlight* ExportCache::findInFlight(const ImageKey& key)
{
    for (auto& [flightKey, flight] : m_inFlight) {
        if (flightKey == key)
            return &flight;
    }
    return nullptr;
}

void ExportCache::removeInFlight(const ImageKey& key)
{
    for (qsizetype i = 0; i < m_inFlight.size(); ++i) {
        if (m_inFlight.at(i).first == key) {
            m_inFlight.removeAt(i);
            return;
        }
    }
}

bool ExportCache::hasValidImage(const ImageKey& key) const
{
    const Entry* entry = findEntry(key);
    return entry && isValid(*entry);
}

// This object is the timer's context, so a delivery still pending when the cache is destroyed is
// dropped.
void ExportCache::deliverLater(const std::function<void()>& delivery)
{
    QTimer::singleShot(0, this, delivery);
}

void ExportCache::requestImage(QQuickItem* item, const ImageKey& key, const ImageCallback& ready,
                               const ErrorCallback& error, const Transform& transform)
{
    if (!item) {
        if (error)
            error(QStringLiteral("No source item"));
        return;
    }
    if (item->width() <= 0 || item->height() <= 0) {
        if (error)
            error(QStringLiteral("Invalid item dimensions"));
        return;
    }
    // A hit runs ready from the event loop, after this call has returned, while the errors above
    // run inside it. The closure holds its own image, so the entry may be dropped in between.
    if (const Entry* entry = findEntry(key); entry && isValid(*entry)) {
        const QImage image = entry->image;
        deliverLater([ready, image] { ready(image); });
        return;
    }
    // A joining request's own transform is not used: all waiters get the result of the first
    // request's transform. A cached image is likewise returned as it was stored.
    if (InFlight* flight = findInFlight(key)) {
        flight->callbacks.append(ready);
        if (error)
            flight->errorCallbacks.append(error);
        return;
    }
    InFlight flight;
    flight.callbacks.append(ready);
    if (error)
        flight.errorCallbacks.append(error);
    flight.transform = transform;
    flight.stamp = currentStamp();
    // Registered before dispatching, because both outcomes of the grab look the request up by key.
    m_inFlight.append({key, flight});
    if (m_inFlight.size() == 1)
        emit busyChanged();
    dispatchGrab(item, key);
}

// Sizes are cut to whole pixels, not rounded: a width of 333 at scale 0.5 and multiplier 1 gives
// 166. The key must already be in flight, since the failure branch reads its record.
void ExportCache::dispatchGrab(QQuickItem* item, const ImageKey& key)
{
    // The grab gives exactly the target's pixels whatever the window's pixel ratio.
    const QSize target(int(item->width() * key.scale * key.dpiMultiplier),
                       int(item->height() * key.scale * key.dpiMultiplier));
    KLOG_DEBUG(kCategory, QStringLiteral("Grabbing %1x%2 at scale=%3 dpiMul=%4 -> target=%5x%6")
                              .arg(item->width(), 0, 'g', 6)
                              .arg(item->height(), 0, 'g', 6)
                              .arg(key.scale, 0, 'g', 6)
                              .arg(key.dpiMultiplier, 0, 'g', 6)
                              .arg(target.width())
                              .arg(target.height()));
    const bool started = ItemGrab::grab(item, target, this,
                                        [this, key](const QImage& image) { completeGrab(key, image); });
    if (!started) {
        KLOG_ERROR(kCategory, QStringLiteral("grabToImage returned null"));
        // Copied out first, as removing the record destroys its lists and a callback may add a new
        // request.
        const QList<ErrorCallback> errors = findInFlight(key)->errorCallbacks;
        removeInFlight(key);
        for (const ErrorCallback& error : errors)
            error(QStringLiteral("grabToImage returned null"));
        if (m_inFlight.isEmpty())
            emit busyChanged();
    }
}

void ExportCache::completeGrab(const ImageKey& key, const QImage& grabbed)
{
    InFlight* found = findInFlight(key);
    if (!found)
        return;
    // The record leaves the list before any callback runs, so a callback can request the same key
    // again without joining a finished grab.
    const InFlight flight = std::move(*found);
    removeInFlight(key);

    if (grabbed.isNull()) {
        for (const ErrorCallback& error : flight.errorCallbacks)
            error(QStringLiteral("Failed to capture image"));
    } else {
        QImage image = grabbed;
        if (flight.transform) {
            const QImage transformed = flight.transform(grabbed);
            // A transform that returns a null image falls back to the plain grab.
            if (!transformed.isNull())
                image = transformed;
        }
        // An edit made while the grab ran may or may not show in it: such a render is handed to its
        // waiters but not kept.
        if (stillShows(flight.stamp)) {
            Entry& entry = upsertEntry(key);
            entry.image = image;
            entry.undoIndex = flight.stamp.undoIndex;
            entry.contentRevision = flight.stamp.contentRevision;
            // Files encoded from the key's previous image no longer match. The folder stays for
            // the next ones.
            deleteFiles(entry);
        }
        // Runs after the entry is stored, since requestFilePath's callback looks it up again.
        for (const ImageCallback& ready : flight.callbacks)
            ready(image);
    }
    if (m_inFlight.isEmpty())
        emit busyChanged();
}

void ExportCache::requestFilePath(QQuickItem* item, const ImageKey& key, const QString& format, int quality,
                                  const QString& fileName, const FileCallback& ready, const ErrorCallback& error,
                                  const Transform& transform)
{
    if (!tempDir()) {
        if (error)
            error(QStringLiteral("Export cache temp dir unavailable"));
        return;
    }
    const QString name = fileKey(format, quality, fileName);
    if (Entry* entry = findEntry(key); entry && isValid(*entry)) {
        const QString existing = entry->files.value(name);
        const QImage image = entry->image;
        // The file may have been removed from disk since it was written; it is then encoded again
        // from the kept image.
        if (!existing.isEmpty() && QFile::exists(existing)) {
            deliverLater([ready, existing, image] { ready(existing, image); });
            return;
        }
        QString message;
        const QString path = writeFile(*entry, format, quality, fileName, message);
        if (path.isEmpty()) {
            if (error)
                error(message);
            return;
        }
        deliverLater([ready, path, image] { ready(path, image); });
        return;
    }
    requestImage(
        item, key,
        [this, key, format, quality, fileName, ready, error](const QImage&) {
            // The image argument is unused because writeFile records the folder and path in the
            // entry. There may be none if the content changed during the grab, and the request
            // then ends in error.
            Entry* entry = findEntry(key);
            if (!entry) {
                if (error)
                    error(QStringLiteral("Cache entry disappeared after grab"));
                return;
            }
            QString message;
            const QString path = writeFile(*entry, format, quality, fileName, message);
            if (path.isEmpty()) {
                if (error)
                    error(message);
                return;
            }
            ready(path, entry->image);
        },
        error, transform);
}

// For example, png at quality 90 for shot.png gives PNG|90|shot.png.
QString ExportCache::fileKey(const QString& format, int quality, const QString& fileName)
{
    return QStringLiteral("%1|%2|%3").arg(format.toUpper()).arg(quality).arg(fileName);
}

QString ExportCache::writeFile(Entry& entry, const QString& format, int quality, const QString& fileName,
                               QString& error)
{
    const QTemporaryDir* tempFolder = tempDir();
    if (!tempFolder) {
        error = QStringLiteral("Temp dir unavailable");
        return {};
    }
    if (entry.image.isNull()) {
        error = QStringLiteral("No cached image to encode");
        return {};
    }
    if (entry.folder.isEmpty()) {
        const QString folder = tempFolder->filePath(QString::number(m_nextEntryFolder++));
        if (!QDir().mkpath(folder)) {
            error = QStringLiteral("Cannot open %1: %2").arg(folder, QStringLiteral("cannot create folder"));
            return {};
        }
        entry.folder = folder;
    }
    // Only the last part of the name counts: a/shot.png becomes shot.png directly in the entry's
    // folder.
    const QString path = QDir(entry.folder).filePath(QFileInfo(fileName).fileName());
    // Encoding comes before opening, so a failed encode does not truncate a file already there.
    const QByteArray bytes = ImageEncoder::encode(entry.image, format, quality);
    if (bytes.isEmpty()) {
        error = QStringLiteral("Encoding failed (format=%1)").arg(format.toUpper());
        return {};
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error = QStringLiteral("Cannot open %1: %2").arg(path, file.errorString());
        return {};
    }
    if (file.write(bytes) != bytes.size()) {
        error = QStringLiteral("Short write to %1").arg(path);
        return {};
    }
    file.close();
    entry.files.insert(fileKey(format, quality, fileName), path);
    KLOG_DEBUG(kCategory, QStringLiteral("Wrote file %1 (%2 bytes)").arg(Logger::quoted(path)).arg(bytes.size()));
    return path;
}

// Leaves the folder in place, because a refreshed entry writes to it again; callers that drop the
// entry remove it afterwards, once it is empty.
void ExportCache::deleteFiles(Entry& entry)
{
    for (const QString& path : std::as_const(entry.files))
        QFile::remove(path);
    entry.files.clear();
}

// The new index is not needed, since isValid asks the stack itself. After a removal i stays put,
// as the next entry has moved into its place.
void ExportCache::onUndoIndexChanged(int)
{
    for (qsizetype i = 0; i < m_entries.size();) {
        if (isValid(m_entries.at(i).second)) {
            ++i;
            continue;
        }
        deleteFiles(m_entries[i].second);
        if (!m_entries.at(i).second.folder.isEmpty())
            QDir().rmdir(m_entries.at(i).second.folder);
        m_entries.removeAt(i);
    }
}

// Grabs in flight are not cancelled: one that finishes later can still store an entry.
void ExportCache::invalidateAll()
{
    for (auto& [key, entry] : m_entries) {
        deleteFiles(entry);
        if (!entry.folder.isEmpty())
            QDir().rmdir(entry.folder);
    }
    m_entries.clear();
}

void ExportCache::prewarm(QQuickItem* item)
{
    prewarm(item, 2.0);
}

void ExportCache::prewarm(QQuickItem* item, double dpiMultiplier)
{
    if (!item || item->width() <= 0 || item->height() <= 0)
        return;
    const int index = m_commandStack ? m_commandStack->undoStack()->index() : 0;
    if (m_lastPrewarmIndex >= 0 && m_commandStack && m_commandStack->isContentEquivalent(m_lastPrewarmIndex))
        return;
    const ImageKey key{1.0, dpiMultiplier};
    if (findInFlight(key))
        return;
    // At 2.0, an item of 1920 by 1080 gives 3840 by 2160, or 8,294,400 pixels, and passes the
    // limit of 16,777,216; one of 3000 by 2000 gives 24,000,000 and is refused.
    const qint64 pixels = qint64(item->width() * dpiMultiplier) * qint64(item->height() * dpiMultiplier);
    if (pixels > kMaxPrewarmPixels) {
        KLOG_DEBUG(kCategory, QStringLiteral("Not prewarming a render of %1 pixels").arg(pixels));
        return;
    }
    // Set only past the size check, so a refused item is considered again on the next call even if
    // the content is unchanged.
    m_lastPrewarmIndex = index;
    if (hasValidImage(key))
        return;
    KLOG_DEBUG(kCategory, QStringLiteral("Prewarming cache"));
    // The empty callback suffices, as completeGrab stores the image for a later request with the
    // same key.
    requestImage(
        item, key, [](const QImage&) {},
        [](const QString& message) { KLOG_WARN(kCategory, QStringLiteral("Prewarm grab failed: %1").arg(message)); });
}
