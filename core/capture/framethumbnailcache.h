#pragma once

#include <QFuture>
#include <QImage>
#include <QSize>
#include <QString>

// Stored frames' pictures at thumbnail size, made from the frame while the frame store still holds it in
// memory, so that a thumbnail of a stored frame needs no decode of its file. An entry belongs to the file
// as the store wrote it (its size, modification time and inode): a file changed or replaced since finds
// nothing. Only the few most recent frames are kept. Any thread.
class FrameThumbnailCache
{
public:
    // The longest side the kept pictures have: the longest side of a document's thumbnail.
    static constexpr int MaxSide = 2048;
    static constexpr int Capacity = 3;

    // Keeps the frame just written to path, shrunk to MaxSide on the global pool; a later find waits for it.
    // The picture is kept as a decode of the file gives it: dropsOpaqueAlpha when the file format stores
    // an opaque picture without its alpha channel.
    static void add(const QString& path, const QImage& frame, bool dropsOpaqueAlpha);
    // The kept picture of the file at path for a frame of size (the stored frame's size when invalid),
    // shrunk to fit within maxSide; null when nothing is kept for the file as it is now.
    static QImage find(const QString& path, const QSize& size, int maxSide);

    // What tells one version of a file from another: its size, modification time and inode.
    struct FileStamp
    {
        qint64 size = -1;
        qint64 modifiedNs = 0;
        quint64 inode = 0;

        bool operator==(const FileStamp&) const = default;
    };
    // The stamp of the file as it is now; a size of -1 when there is no file.
    static FileStamp stampOf(const QString& path);
    // Keeps a picture decoded from the file at path, as it was at stamp, for a frame of frameSize: kept only
    // when it is the frame shrunk to MaxSide and the file is still as it was.
    static void keepDecoded(const QString& path, const FileStamp& stamp, const QSize& frameSize, const QImage& picture);
    static void clear();

    // size shrunk to fit within maxSide, rounded as QImage::scaledToWidth and scaledToHeight round.
    static QSize fittedSize(const QSize& size, int maxSide);
};
