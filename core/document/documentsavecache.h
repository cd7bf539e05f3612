#pragma once

#include "ziparchive.h"

#include <QSet>
#include <QString>

#include <mutex>
#include <optional>

// What saves keep for the saves after them: the thumbnail entry last made, known by the picture it was
// made from (a picture's cache key changes with its pixels), and the folders already looked through for
// temporaries of interrupted saves. The documents of one run share one. Any thread.
class DocumentSaveCache
{
public:
    // The entry kept for the picture with this cache key, if it is the last one made.
    std::optional<ZipArchive::PreparedEntry> thumbnailEntry(qint64 pictureKey) const;
    void keepThumbnailEntry(qint64 pictureKey, const ZipArchive::PreparedEntry& entry);
    // True the first time a folder is named, false every time after.
    bool markLookedThrough(const QString& folder);

private:
    mutable std::mutex m_mutex;
    qint64 m_thumbnailKey = 0;
    ZipArchive::PreparedEntry m_thumbnailEntry;
    QSet<QString> m_lookedThrough;
};
