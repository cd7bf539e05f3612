/*
 * Builds small ZIP documents with chosen modification times, and records through inotify which
 * files of a folder get opened. The bytes of jpegThumbnail() can be handed to writeDocument(), and
 * setModified() has to come after that, since writing a file gives it a new time. setModified()
 * opens the file itself, so an OpenedFiles already watching the folder would list that too.
 * usePrivateUserFolders() stands apart and changes the environment of the whole process.
 */
#pragma once

#include "ziparchive.h"

#include <QBuffer>
#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/inotify.h>
#include <unistd.h>

// A save folder of documents for the history benchmark, the private user folders it runs in and the
// inotify record of the files its reads open.
namespace SaveFolder {

inline QByteArray jpegThumbnail(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

// A two-frame document laid out as the saver writes it: manifest, frame files, frame metadata,
// annotations and the thumbnail.
inline bool writeDocument(const QString& path, const QByteArray& thumbnail)
{
    const auto version = [](qint64 major, qint64 minor) {
        QCborMap map;
        map.insert(QStringLiteral("major"), major);
        map.insert(QStringLiteral("minor"), minor);
        return map;
    };
    QCborMap manifest;
    manifest.insert(QStringLiteral("formatVersion"), version(1, 1));
    manifest.insert(QStringLiteral("minReaderVersion"), version(1, 0));
    manifest.insert(QStringLiteral("appVersion"), QStringLiteral("1.3.3"));
    manifest.insert(QStringLiteral("createdDate"), QStringLiteral("2026-01-02T03:04:05"));
    manifest.insert(QStringLiteral("document"), QCborMap());

    ZipArchive archive;
    if (!archive.openForWriting(path)
        || !archive.addEntry(QStringLiteral("manifest.cbor"), manifest.toCborValue().toCbor(), true))
        return false;
    // Each record holds the bare file name while the archive entry carries the folder: frame 1 is
    // the entry frames/frame_1.webp, recorded as frame_1.webp with index 1.
    QCborArray frameData;
    for (int frame = 0; frame < 2; ++frame) {
        const QString name = QStringLiteral("frame_%1.webp").arg(frame);
        // The content is twelve bytes shaped like a WebP header with no picture behind it, so the
        // frames can be listed but not decoded.
        if (!archive.addEntry(QStringLiteral("frames/") + name, QByteArray("RIFF....WEBP"), false))
            return false;
        QCborMap record;
        record.insert(QStringLiteral("index"), frame);
        record.insert(QStringLiteral("storageFileName"), name);
        frameData.append(record);
    }
    QCborMap metadata;
    metadata.insert(QStringLiteral("version"), 2);
    metadata.insert(QStringLiteral("id"), QStringLiteral("capture"));
    metadata.insert(QStringLiteral("frameData"), frameData);
    // The chain stops at the first failure, so close() runs only after every entry went in.
    return archive.addEntry(QStringLiteral("frames/metadata.cbor"), metadata.toCborValue().toCbor(), true)
           && archive.addEntry(QStringLiteral("annotations.cbor"), QCborMap().toCborValue().toCbor(), true)
           && archive.addEntry(QStringLiteral("thumbnail.jpg"), thumbnail, false) && archive.close();
}

inline bool setModified(const QString& path, const QDateTime& time)
{
    QFile file(path);
    // ReadWrite keeps the content, where WriteOnly alone would truncate it, and setFileTime()
    // needs an open file.
    return file.open(QIODevice::ReadWrite) && file.setFileTime(time, QFileDevice::FileModificationTime);
}

// Names of the files of one folder that were opened, as inotify saw them.
class OpenedFiles
{
public:
    // The watch covers the folder's direct entries, not those inside its subfolders.
    explicit OpenedFiles(const QString& folder)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd >= 0)
            inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_OPEN);
    }
    ~OpenedFiles()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    bool isValid() const { return m_fd >= 0; }

    // Every file opened since the recorder was made.
    QStringList opened()
    {
        alignas(inotify_event) char buffer[16384];
        for (;;) {
            const ssize_t length = read(m_fd, buffer, sizeof buffer);
            // The descriptor is non-blocking, so an empty queue makes read() return -1 instead of
            // waiting, which ends the loop.
            if (length <= 0)
                break;
            for (char* at = buffer; at < buffer + length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                // Events without a name concern the watched folder itself, and opened subfolders
                // carry IN_ISDIR.
                if (event->len > 0 && !(event->mask & IN_ISDIR) && (event->mask & IN_OPEN))
                    m_opened.append(QFile::decodeName(event->name));
                // Records vary in length, and len counts the name with its padding: a 16-byte
                // header with a len of 16 puts the next record 32 bytes on.
                at += sizeof(inotify_event) + event->len;
            }
        }
        return m_opened;
    }

private:
    int m_fd = -1;
    // Kept between calls of opened(), so earlier names stay in the list and a file can appear more
    // than once.
    QStringList m_opened;
};

// Private configuration and data folders, set before the application object exists.
inline void usePrivateUserFolders(const QTemporaryDir& root)
{
    if (!root.isValid())
        qFatal("Cannot make a temporary folder");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(root.filePath(QStringLiteral("data"))));
    qputenv("HOME", QFile::encodeName(root.path()));
    const QString runtime = root.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    // The XDG specification wants the runtime folder open to its owner alone, hence mode 0700.
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
}

}
