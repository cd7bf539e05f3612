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
    static void clear();

    // size shrunk to fit within maxSide, rounded as QImage::scaledToWidth and scaledToHeight round.
    static QSize fittedSize(const QSize& size, int maxSide);
};
