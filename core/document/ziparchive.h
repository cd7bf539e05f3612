#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class QFile;
class QIODevice;
class ZipEndRecord;
class ZipWriter;

// Whole-entry access to a zip file: the only code of the program that touches the zip container of
// documents (reading through minizip, writing through ZipWriter). Failures are logged under "ZipArchive"
// and reported as false, empty, -1 or an empty list; nothing throws. One instance belongs to one thread at a time.
class ZipArchive
{
public:
    ZipArchive();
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

    // An entry made ready for writing, on any thread: the deflate stream of its bytes (the bytes
    // themselves when stored), their CRC and size, and the level they were compressed at.
    struct PreparedEntry
    {
        QByteArray payload;
        qint64 compressedSize = 0;
        quint32 crc = 0;
        qint64 size = 0;
        int level = 0; // 0: stored
        bool isValid = false;
    };
    static constexpr int StoredLevel = 0;
    static constexpr int FastestLevel = 1;
    static constexpr int DefaultLevel = 6;
    // Large data is deflated in slices on the global thread pool, each primed with the bytes before it,
    // and the slices joined into one stream that any reader inflates as one.
    static PreparedEntry prepareEntry(const QByteArray& data, int level);
    // A part of an entry's data deflated apart from the rest: a run of deflate blocks that ends on a byte
    // boundary and refers to nothing before its own start, so that pieces joined in their order and
    // closed are one stream. Kept pieces let a later entry reuse the compression of unchanged data.
    struct DeflatedPiece
    {
        QByteArray payload;
        quint32 crc = 0;
        qint64 size = 0;
        bool isValid = false;
    };
    // Large data is deflated in slices on the global thread pool, as for prepareEntry.
    static DeflatedPiece deflatePiece(const QByteArray& data, int level);
    // The pieces in their order as one deflated entry; level is what its header records.
    static PreparedEntry joinPieces(const QList<DeflatedPiece>& pieces, int level);
    // Writes the prepared bytes as they are: the archive holds them exactly as addEntry at that level would.
    bool addPreparedEntry(const QString& name, const PreparedEntry& entry);
    // The system's error code of the last write to the file that failed, 0 where none was given.
    int writeErrorCode() const { return m_writeErrorCode; }

    // What became of one read: an entry that is not there is told apart from one that is there but
    // cannot be had whole (bad data or CRC, short, or beyond the read limits).
    enum class ReadStatus { Read, NotOpen, Missing, Damaged, TooLarge };

    // The whole entry with its CRC checked; null on any failure, empty for an empty entry.
    QByteArray readEntry(const QString& name, ReadStatus* status = nullptr);
    // At most maxSize bytes from the start of the entry, enough for a file's header: null on a failure.
    // The CRC cannot be checked on part of an entry.
    QByteArray readEntryHead(const QString& name, qint64 maxSize);
    // Streams the entry to the file; a failed extraction leaves no file behind.
    bool extractEntry(const QString& name, const QString& targetPath, ReadStatus* status = nullptr);
    bool hasEntry(const QString& name) const { return m_index.contains(name); }
    qint64 entryUncompressedSize(const QString& name);
    // Whether the directory records the entry as it was prepared: method, sizes and CRC.
    bool entryMatches(const QString& name, const PreparedEntry& entry);
    QStringList entryNames();

    // Why the last open for reading or read of an entry failed, in the words a user reads ("it is not a
    // zip archive", "two entries share the name …"); empty when it succeeded.
    QString failure() const { return m_failure; }
    // The names the directory lists more than once, where the first record counts.
    QStringList repeatedNames() const { return m_repeatedNames; }

    // A relative name of non-empty parts, none of them "." or "..": it cannot leave a target folder.
    static bool isSafeEntryName(const QString& name);

    // Caps on what one reader buffers: a single entry, and all entries read or extracted together.
    void setReadLimits(qint64 maxEntrySize, qint64 maxTotalSize);
    static constexpr qint64 DefaultMaxEntrySize = qint64(1) << 30;
    static constexpr qint64 DefaultMaxTotalSize = qint64(8) << 30;
    // Readers disagree on which of two same-named entries counts, so documents refuse such an archive;
    // a reader that only shows a picture may take the first record, as minizip's own lookup does. Set
    // before opening.
    enum class DuplicateNames { Refuse, UseFirst };
    void setDuplicateNames(DuplicateNames policy) { m_duplicateNames = policy; }
    // An archive with more entries than this is refused on open.
    static constexpr qint64 MaxEntryCount = 100000;

private:
    Q_DISABLE_COPY_MOVE(ZipArchive)

    bool isReading() const { return m_handle != nullptr; }
    bool closeWriter();
    QString writeErrorText() const;
    // Fails the open with the cause a user is told, logging it with the source.
    bool refuseOpen(const QString& source, const QString& cause);
    // The end record, read again from the file or device the reader opened.
    ZipEndRecord readEndRecord() const;
    bool indexDirectory(const QString& source);
    bool locate(const QString& name);
    qint64 allowedEntrySize() const;
    // Opens the located entry and checks its declared size; on failure sets status and logs.
    bool openCurrentEntry(const QString& name, qint64* declaredSize, ReadStatus* status);
    QByteArray readCurrentEntry(const QString& name, qint64 declaredSize, qint64 allowedSize, ReadStatus* status);
    bool closeCurrentEntry(const QString& name, ReadStatus* status);

    void* m_handle = nullptr;
    std::unique_ptr<ZipWriter> m_writer;
    // The device the writer writes to, and the file behind it when the archive opened one by name.
    QIODevice* m_writtenDevice = nullptr;
    std::unique_ptr<QFile> m_output;
    qint64 m_maxEntrySize = DefaultMaxEntrySize;
    qint64 m_maxTotalSize = DefaultMaxTotalSize;
    DuplicateNames m_duplicateNames = DuplicateNames::Refuse;
    QStringList m_repeatedNames;
    QString m_failure;
    // What the reader opened: a path, or a caller's device.
    QString m_readPath;
    QIODevice* m_readDevice = nullptr;
    qint64 m_totalRead = 0;
    int m_writeErrorCode = 0;
    // The central directory read once on open: names in directory order and where each entry stands.
    struct EntryPosition
    {
        quint64 directoryOffset = 0;
        quint64 fileNumber = 0;
    };
    QStringList m_names;
    QHash<QString, EntryPosition> m_index;
};
