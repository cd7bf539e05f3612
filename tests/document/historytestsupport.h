/*
 * Writes small capture archives entry by entry through ZipArchive and records which files of a
 * folder get opened or written. A test fills in a Document, and writeDocument turns its fields
 * into entries, calling writeCaptureFrame when a real frame image is set. FileEventRecorder
 * gathers inotify events from its construction on, so it is created before the action under test.
 * HISTORY_TEST_MAIN sets up private user folders, then the application, and then runs the test
 * class.
 */
#pragma once

#include "capturehistorymodel.h"
#include "logger.h"
#include "ziparchive.h"

#include <QBuffer>
#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMutex>
#include <QMutexLocker>
#include <QSocketNotifier>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <sys/inotify.h>
#include <unistd.h>

// Documents, folders and observers shared by the capture history tests.
namespace HistoryTest {

inline QCborMap versionMap(qint64 major, qint64 minor)
{
    QCborMap version;
    version.insert(QStringLiteral("major"), major);
    version.insert(QStringLiteral("minor"), minor);
    return version;
}

// Callers choose only the minimum reader version; the format version stays at 1.1. A higher
// readerMajor gives a document that asks for a newer reader.
inline QCborMap manifestMap(qint64 readerMajor = 1, qint64 readerMinor = 0)
{
    QCborMap map;
    map.insert(QStringLiteral("formatVersion"), versionMap(1, 1));
    map.insert(QStringLiteral("minReaderVersion"), versionMap(readerMajor, readerMinor));
    map.insert(QStringLiteral("appVersion"), QStringLiteral("1.3.3"));
    map.insert(QStringLiteral("createdDate"), QStringLiteral("2026-01-02T03:04:05"));
    map.insert(QStringLiteral("document"), QCborMap());
    return map;
}

inline QByteArray jpeg(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // JPEG is lossy even at this quality, so colours read back should be compared with some
    // tolerance.
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

inline QImage filled(int width, int height, const QColor& color = QColor(40, 120, 200))
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// The defaults describe a complete document with placeholder frames, so a test sets only the
// fields it cares about. Setting frameImage switches to one real frame, and frames is then
// ignored.
struct Document
{
    QByteArray manifest = manifestMap().toCborValue().toCbor();
    int frames = 2;
    // When false, frameImage is not written either, because the real frame is added in the same
    // step as the metadata.
    bool withFrameMetadata = true;
    QByteArray thumbnail = jpeg(filled(320, 180));
    // Kept apart from the bytes, so a thumbnail entry can be left out altogether or be present
    // with empty data.
    bool withThumbnail = true;
    // A real capture: one PNG frame of this image and the selection cut from it (logical pixels).
    QImage frameImage;
    QRect selection;
    // Relates the selection to the frame's pixels: at 2.0, a selection 100 wide covers 200 pixels
    // of frameImage.
    double devicePixelRatio = 1.0;
    int annotations = 0;
};

inline QCborMap rectMap(const QRect& rect)
{
    QCborMap map;
    map.insert(QStringLiteral("x"), rect.x());
    map.insert(QStringLiteral("y"), rect.y());
    map.insert(QStringLiteral("width"), rect.width());
    map.insert(QStringLiteral("height"), rect.height());
    return map;
}

// Adds the frame file to the archive and its description to the caller's metadata, which must not
// have been encoded yet. On false the caller gives up the whole document.
inline bool writeCaptureFrame(ZipArchive& archive, const Document& document, QCborMap* metadata)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!document.frameImage.save(&buffer, "PNG"))
        return false;
    const QString name = QStringLiteral("frame_0.png");
    QCborMap record;
    record.insert(QStringLiteral("index"), 0);
    record.insert(QStringLiteral("storageFileName"), name);
    record.insert(QStringLiteral("width"), document.frameImage.width());
    record.insert(QStringLiteral("height"), document.frameImage.height());
    // The stored size equals the original size, so the frame counts as kept at full resolution.
    record.insert(QStringLiteral("storedWidth"), document.frameImage.width());
    record.insert(QStringLiteral("storedHeight"), document.frameImage.height());
    // Replaces the empty list that writeDocument put under this key.
    metadata->insert(QStringLiteral("frameData"), QCborArray{record});
    metadata->insert(QStringLiteral("currentSelection"), rectMap(document.selection));
    metadata->insert(QStringLiteral("selectionMask"), rectMap(document.selection));
    metadata->insert(QStringLiteral("devicePixelRatio"), document.devicePixelRatio);
    // PNG data is already compressed, so the entry is stored without deflating.
    return archive.addEntry(QStringLiteral("frames/") + name, png, false);
}

// A document laid out as the saver writes it: manifest, frame files, frame metadata, annotations,
// assets and the thumbnail.
inline bool writeDocument(const QString& path, const Document& document = {})
{
    ZipArchive archive;
    if (!archive.openForWriting(path) || !archive.addEntry(QStringLiteral("manifest.cbor"), document.manifest, true))
        return false;
    QCborArray frameData;
    // Runs zero times when a frame image is set, which leaves frameData empty for
    // writeCaptureFrame to fill.
    for (int frame = 0; frame < (document.frameImage.isNull() ? document.frames : 0); ++frame) {
        const QString name = QStringLiteral("frame_%1.webp").arg(frame);
        // These twelve bytes carry only the RIFF and WEBP marks, so the frame exists as an entry
        // but cannot be decoded.
        if (!archive.addEntry(QStringLiteral("frames/") + name, QByteArray("RIFF....WEBP"), false))
            return false;
        QCborMap record;
        record.insert(QStringLiteral("index"), frame);
        record.insert(QStringLiteral("storageFileName"), name);
        frameData.append(record);
    }
    if (document.withFrameMetadata) {
        QCborMap metadata;
        metadata.insert(QStringLiteral("version"), 2);
        metadata.insert(QStringLiteral("id"), QStringLiteral("capture"));
        metadata.insert(QStringLiteral("frameData"), frameData);
        // This has to come before the metadata entry is encoded just below, since it fills in the
        // frame list, the selection and the pixel ratio.
        if (!document.frameImage.isNull() && !writeCaptureFrame(archive, document, &metadata))
            return false;
        if (!archive.addEntry(QStringLiteral("frames/metadata.cbor"), metadata.toCborValue().toCbor(), true))
            return false;
    }
    QCborArray annotations;
    // With no annotations the entry is still written, holding an empty array.
    for (int annotation = 0; annotation < document.annotations; ++annotation)
        annotations.append(QCborMap{{QStringLiteral("type"), QStringLiteral("rectangle")}});
    const QCborMap composition{{QStringLiteral("annotations"), annotations}};
    if (!archive.addEntry(QStringLiteral("annotations.cbor"), composition.toCborValue().toCbor(), true))
        return false;
    if (document.withThumbnail && !archive.addEntry(QStringLiteral("thumbnail.jpg"), document.thumbnail, false))
        return false;
    return archive.close();
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline bool setModified(const QString& path, const QDateTime& time)
{
    QFile file(path);
    // Changing the time needs an open file, and ReadWrite leaves the contents in place. A
    // FileEventRecorder on the folder sees this as an open and a close after writing, so set times
    // before creating one.
    return file.open(QIODevice::ReadWrite) && file.setFileTime(time, QFileDevice::FileModificationTime);
}

// Waits until the model's listing of the folder is in: its rows are the folder's from then on.
inline bool waitForListing(const CaptureHistoryModel& model)
{
    // Runs the event loop while it waits, returns at once if no scan is in progress, and gives
    // false after ten seconds.
    return QTest::qWaitFor([&model] { return !model.isScanning(); }, 10000);
}

// Names of the files of one folder that were opened, and closed after writing, as inotify saw them.
class FileEventRecorder
{
public:
    explicit FileEventRecorder(const QString& folder)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd >= 0)
            inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_OPEN | IN_CLOSE_WRITE);
    }
    ~FileEventRecorder()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    bool isValid() const { return m_fd >= 0; }

    // Both lists grow from construction on and are not cleared by a call, so a test that wants
    // only new events compares with an earlier result. A file opened twice is listed twice.
    QStringList opened() { return drained().opened; }
    QStringList written() { return drained().written; }

private:
    struct Events
    {
        QStringList opened;
        QStringList written;
    };

    // Moves all waiting events into m_events. One queue serves both kinds, so they are sorted
    // together; otherwise asking for opened files would throw away the written ones.
    const Events& drained()
    {
        // The buffer is read as inotify_event records, so it needs their alignment.
        alignas(inotify_event) char buffer[16384];
        for (;;) {
            const ssize_t length = read(m_fd, buffer, sizeof buffer);
            // A negative length is the usual end, as the empty queue reports an error in
            // non-blocking mode.
            if (length <= 0)
                break;
            for (char* at = buffer; at < buffer + length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                // Events about the watched folder itself carry no name, and those about subfolders
                // are marked as directories; both are skipped.
                if (event->len > 0 && !(event->mask & IN_ISDIR)) {
                    const QString name = QFile::decodeName(event->name);
                    if (event->mask & IN_OPEN)
                        m_events.opened.append(name);
                    if (event->mask & IN_CLOSE_WRITE)
                        m_events.written.append(name);
                }
                // Records vary in length: the name follows the fixed part, and len includes its
                // padding, so both are needed to reach the next record.
                at += sizeof(inotify_event) + event->len;
            }
        }
        return m_events;
    }

    int m_fd = -1;
    Events m_events;
};

// Private configuration and data folders, set before the application object exists.
inline void usePrivateUserFolders(const QTemporaryDir& root)
{
    // Stops the program here, so that no test runs against the user's real folders.
    if (!root.isValid())
        qFatal("Cannot make a temporary folder");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(root.filePath(QStringLiteral("data"))));
    qputenv("HOME", QFile::encodeName(root.path()));
    const QString runtime = root.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    // The runtime folder has to be accessible to its owner alone; Qt complains about wider
    // permissions.
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
}

}

// The folders must be set before the application object, which may read them as it starts. root is
// declared first and so destroyed last, which keeps the folders in place until the test object and
// the application are gone.
#define HISTORY_TEST_MAIN(TestClass)                                             \
    int main(int argc, char* argv[])                                             \
    {                                                                            \
        QTemporaryDir root;                                                      \
        HistoryTest::usePrivateUserFolders(root);                                \
        QGuiApplication app(argc, argv);                                         \
        QCoreApplication::setOrganizationName(QStringLiteral("orvendale"));      \
        QCoreApplication::setApplicationName(QStringLiteral("kestrelio"));       \
        TestClass test;                                                          \
        return QTest::qExec(&test, argc, argv);                                  \
    }
