/*
 * Guards one thumbnail entry and a set of folder paths with a single mutex, so that a test and the
 * change that follows it are one step to other threads.
 */
#include "documentsavecache.h"

#include <QDir>
#include <QFileInfo>

std::optional<ZipArchive::PreparedEntry> DocumentSaveCache::thumbnailEntry(qint64 pictureKey) const
{
    const std::lock_guard lock(m_mutex);
    if (!m_thumbnailEntry.isValid || m_thumbnailKey != pictureKey)
        return std::nullopt;
    return m_thumbnailEntry;
}

void DocumentSaveCache::keepThumbnailEntry(qint64 pictureKey, const ZipArchive::PreparedEntry& entry)
{
    const std::lock_guard lock(m_mutex);
    m_thumbnailKey = pictureKey;
    m_thumbnailEntry = entry;
}

bool DocumentSaveCache::markLookedThrough(const QString& folder)
{
    // Different spellings must give one key: /a/b/../c/ and /a/c both become /a/c.
    const QString key = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const std::lock_guard lock(m_mutex);
    if (m_lookedThrough.contains(key))
        return false;
    m_lookedThrough.insert(key);
    return true;
}
