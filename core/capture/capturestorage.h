#pragma once

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QSize>
#include <QString>

class QThreadPool;

// Writes and reads the image files of captured frames: WebP (with the image's ICC profile) or PNG, optionally
// downscaled, always through a temporary file that replaces the target, so a frame file is complete or absent.
class CaptureStorage
{
public:
    struct Options
    {
        QString format = QStringLiteral("webp"); // exactly "webp", anything else is PNG
        int quality = 85; // WebP: below 100 lossy at this quality, 100 or more lossless
        bool keepOriginalResolution = true;
        // A lossy WebP frame is first written as a quick lossless PNG, to be encoded as asked afterwards:
        // the encode takes several times as long as the PNG.
        bool quickFirstWrite = false;
    };

    struct Result
    {
        QString path; // empty when nothing was written
        QSize storedSize{-1, -1};
        QString format;
        QString mode;
        QString error;
        qint64 encodeMs = 0;
        qint64 queueMs = 0;
        qint64 fileBytes = 0;
        bool fellBackToPng = false;
        bool provisional = false; // a quick PNG standing in for the lossy WebP the options ask for
    };

    // WebP cannot hold an image this many pixels or more on a side.
    static constexpr int kWebPMaxDimension = 16384;
    // Qt's image reader refuses anything above this; large enough for the tallest stitched frame.
    static constexpr int kImageAllocationLimitMb = 2048;

    // The largest frame a capture may describe: a side the painter can address and, at 4 bytes a pixel,
    // no more than the image reader's allocation limit.
    static constexpr int kMaxFrameSide = 32767;
    static bool isFrameSizeAllowed(const QSize& size);

    // Sets the image reader's allocation limit. Called once at start-up (and by tests).
    static void applyImageAllocationLimit();

    static int workerCount();
    static QThreadPool* workerPool();

    // Stores the frame on the pool once `after` has finished (whatever its outcome: it only orders writes).
    static QFuture<Result> writeFrame(const QImage& image, const QString& basePath, const QSize& targetSize,
                                      const Options& options, const QFuture<void>& after = QFuture<void>());
    static Result storeFrame(const QImage& image, const QString& basePath, const QSize& targetSize,
                             const Options& options);
    static Result storeFrame(const QString& sourcePath, const QString& basePath, const QSize& targetSize,
                             const Options& options);
    static QByteArray encodeWebP(const QImage& image, bool lossless, int nearLossless, int quality,
                                 int losslessLevel);
    // The frame file scaled to size; a size beyond the frame limits is refused with a null image.
    static QImage readFrame(const QString& path, const QSize& size);
    // The frame file at size (its stored size when size is invalid), shrunk to fit within maxSide: a
    // WebP frame is decoded at that size by libwebp, never whole; any other file is decoded and scaled.
    static QImage readFrameFitted(const QString& path, const QSize& size, int maxSide);
};
