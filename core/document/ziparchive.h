#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QIODevice;

// Whole-entry access to a zip file: the only code of the program that touches the zip container of
// documents. Failures are logged under "ZipArchive" and reported as false, empty, -1 or an empty list;
// nothing throws. One instance belongs to one thread at a time.
class ZipArchive
{
public:
    ZipArchive() = default;
    ~ZipArchive();

    bool openForWriting(const QString& path);
    bool openForReading(const QString& path);
    // Through a device the caller opened and keeps open: the archive never opens the file by name.
    // A writer's device must be empty; closing the archive flushes the device but leaves it open.
    bool openForWriting(QIODevice* device);
    bool openForReading(QIODevice* device);
    // For a writer this writes the central directory: the file is complete only after it succeeds.
    bool close();

    bool addEntry(const QString& name, const QByteArray& data, bool compress);

    // The whole entry with its CRC checked; empty on any failure and for an empty entry.
    QByteArray readEntry(const QString& name);
    bool extractEntry(const QString& name, const QString& targetPath);
    qint64 entryUncompressedSize(const QString& name);
    QStringList entryNames();

    // A relative name of non-empty parts, none of them "." or "..": it cannot leave a target folder.
    static bool isSafeEntryName(const QString& name);

    // Caps on what one reader buffers: a single entry, and all entries read or extracted together.
    void setReadLimits(qint64 maxEntrySize, qint64 maxTotalSize);
    static constexpr qint64 DefaultMaxEntrySize = qint64(1) << 30;
    static constexpr qint64 DefaultMaxTotalSize = qint64(8) << 30;

private:
    Q_DISABLE_COPY_MOVE(ZipArchive)

    bool isReading() const { return m_handle != nullptr && !m_writing; }
    bool locate(const QString& name);
    QByteArray readCurrentEntry(const QString& name, qint64 declaredSize, qint64 allowedSize);

    void* m_handle = nullptr;
    bool m_writing = false;
    qint64 m_maxEntrySize = DefaultMaxEntrySize;
    qint64 m_maxTotalSize = DefaultMaxTotalSize;
    qint64 m_totalRead = 0;
};
