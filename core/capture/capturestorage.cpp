/*
 * Encodes captured frames to disk and reads them back. writeFrame() queues a task on a small pool
 * of its own; the task calls storeFrame(), which scales the picture, picks WebP or PNG, writes
 * through a QSaveFile and hands a stored frame to FrameThumbnailCache. readFrameFitted() asks that
 * cache first, then lets libwebp decode at the wanted size, and falls back to readFrame() and Qt's
 * readers. Failures are told through a null image, empty bytes or Result::error. The pool and the
 * one-time sharp-YUV warm-up are shared by the whole process.
 */
#include "capturestorage.h"

#include "framethumbnailcache.h"
#include "pngwriter.h"

#include <QColorSpace>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPromise>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>
#include <QThreadPool>

#include <webp/decode.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <cerrno>
#include <csignal>
#include <memory>
#include <mutex>

namespace {

QThreadPool* createWorkerPool()
{
    auto* pool = new QThreadPool;
    pool->setMaxThreadCount(CaptureStorage::workerCount());
    return pool;
}

// Shrinks but does not enlarge, each side on its own: 3840x2160 with a target of 1920x1080 gives
// 1920x1080, while 1000x800 with 1920x600 gives 1000x600. A negative side in the target means no
// limit, and the image is returned as it is.
QImage scaledToTarget(const QImage& image, const QSize& targetSize, bool keepOriginalResolution)
{
    if (keepOriginalResolution || targetSize.width() < 0 || targetSize.height() < 0)
        return image;
    const QSize bounded = image.size().boundedTo(targetSize);
    if (bounded == image.size())
        return image;
    return image.scaled(bounded, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

bool writeAll(QSaveFile& file, const QByteArray& bytes)
{
    // A short write counts as a failure; the caller then skips commit() and the QSaveFile throws
    // its temporary file away.
    return file.write(bytes) == bytes.size();
}

// Owns the libwebp objects of one encode so that every exit frees them.
struct WebPEncodeState
{
    WebPPicture picture;
    WebPMemoryWriter writer;
    // The picture holds no meaningful data until WebPPictureInit succeeds, so the destructor may
    // free it only once this is set.
    bool pictureReady = false;

    WebPEncodeState() { WebPMemoryWriterInit(&writer); }
    ~WebPEncodeState()
    {
        if (pictureReady)
            WebPPictureFree(&picture);
        WebPMemoryWriterClear(&writer);
    }
};

// libwebp 1.2 fills its sharp-YUV tables on the first sharp encode without a lock, so first encodes running
// side by side can read half-made tables. One small encode, finished before any other starts, fills them.
void prepareSharpYuvTables()
{
    static std::once_flag once;
    // Threads that arrive while the lambda runs are held here until it returns, so none gets to
    // its own encode before the warm-up is over.
    std::call_once(once, [] {
        WebPConfig config;
        WebPEncodeState state;
        if (!WebPConfigInit(&config) || !WebPPictureInit(&state.picture))
            return;
        state.pictureReady = true;
        config.use_sharp_yuv = 1;
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(Qt::gray);
        state.picture.use_argb = 1;
        state.picture.width = image.width();
        state.picture.height = image.height();
        if (!WebPPictureImportBGRA(&state.picture, image.constBits(), int(image.bytesPerLine())))
            return;
        state.picture.writer = WebPMemoryWrite;
        state.picture.custom_ptr = &state.writer;
        WebPEncode(&config, &state.picture);
    });
}

// Wraps the bare WebP bytes in a container with an ICCP chunk. The mux is told not to copy (the 0
// arguments), so bitstream and profile must stay alive until it is deleted. Returns empty bytes
// when a step fails, which encodeWebP() passes on as a failed encode.
QByteArray withIccProfile(const uint8_t* bitstream, size_t size, const QByteArray& profile)
{
    WebPMux* mux = WebPMuxNew();
    if (!mux)
        return {};
    const WebPData image{bitstream, size};
    const WebPData icc{reinterpret_cast<const uint8_t*>(profile.constData()), size_t(profile.size())};
    WebPData assembled;
    WebPDataInit(&assembled);
    QByteArray result;
    if (WebPMuxSetImage(mux, &image, 0) == WEBP_MUX_OK && WebPMuxSetChunk(mux, "ICCP", &icc, 0) == WEBP_MUX_OK
        && WebPMuxAssemble(mux, &assembled) == WEBP_MUX_OK) {
        // The assembled bytes belong to libwebp, so they are copied before WebPDataClear frees
        // them.
        result = QByteArray(reinterpret_cast<const char*>(assembled.bytes), qsizetype(assembled.size));
    }
    WebPDataClear(&assembled);
    WebPMuxDelete(mux);
    return result;
}

}

void CaptureStorage::applyImageAllocationLimit()
{
    QImageReader::setAllocationLimit(kImageAllocationLimitMb);
}

int CaptureStorage::workerCount()
{
    // One thread at least, four at most: 2 cores give 2, 16 give 4. CaptureThread uses the same
    // number as its limit for writes in flight.
    return qBound(1, QThread::idealThreadCount(), 4);
}

QThreadPool* CaptureStorage::workerPool()
{
    // Kept for the life of the process: writes may still be queued while other statics go away.
    static QThreadPool* const pool = createWorkerPool();
    return pool;
}

QFuture<CaptureStorage::Result> CaptureStorage::writeFrame(const QImage& image, const QString& basePath,
                                                           const QSize& targetSize, const Options& options,
                                                           const QFuture<void>& after)
{
    QElapsedTimer timer;
    timer.start();
    // QPromise can only be moved, but the task lambda has to be copyable to pass through the pool
    // and the continuations, so the promise is shared by pointer.
    auto promise = std::make_shared<QPromise<Result>>();
    promise->start();
    QFuture<Result> future = promise->future();

    auto task = [promise, image, basePath, targetSize, options, timer] {
        // The timer was copied while running since the call of writeFrame(), so this covers the
        // wait for the predecessor as well as the time in the pool's queue.
        const qint64 queueMs = timer.elapsed();
        Result result = storeFrame(image, basePath, targetSize, options);
        result.queueMs = queueMs;
        promise->addResult(result);
        promise->finish();
    };
    if (after.isFinished()) {
        workerPool()->start(task);
        return future;
    }

    // A cancelled or failed predecessor still lets this frame be written; it only delays it. A cancelled
    // future skips plain continuations, so the cancel is first turned into an ordinary finish.
    auto startTask = [task] { workerPool()->start(task); };
    // Just one of the two handlers starts the task: then() after a finish, onFailed() after an
    // exception. Launch::Sync is enough, since startTask only queues the work and does no encoding
    // on the thread that ended the predecessor.
    QFuture<void>(after).onCanceled([] {}).then(QtFuture::Launch::Sync, startTask).onFailed(startTask);
    return future;
}

CaptureStorage::Result CaptureStorage::storeFrame(const QImage& image, const QString& basePath,
                                                  const QSize& targetSize, const Options& options)
{
    QElapsedTimer timer;
    timer.start();
    Result result;
    if (image.isNull()) {
        result.error = QStringLiteral("Cannot store an empty capture frame");
        return result;
    }

    const QImage stored = scaledToTarget(image, targetSize, options.keepOriginalResolution);
    result.storedSize = stored.size();

    const bool webpRequested = options.format == QLatin1String("webp");
    const bool fitsWebP = stored.width() < kWebPMaxDimension && stored.height() < kWebPMaxDimension;
    // With webp at quality 85 and quickFirstWrite the frame becomes a provisional PNG. At quality
    // 100 nothing is deferred and lossless WebP is written at once, and a frame too large for WebP
    // is a final PNG with fellBackToPng set.
    result.provisional = options.quickFirstWrite && webpRequested && fitsWebP && options.quality < 100;
    const bool useWebP = webpRequested && fitsWebP && !result.provisional;
    result.format = useWebP ? QStringLiteral("webp") : QStringLiteral("png");
    result.fellBackToPng = webpRequested && !fitsWebP;
    result.mode = useWebP && options.quality < 100 ? QStringLiteral("lossy") : QStringLiteral("lossless");
    result.path = basePath + QLatin1Char('.') + result.format;

    QSaveFile file(result.path);
    bool written = false;
    if (file.open(QIODevice::WriteOnly)) {
        if (useWebP) {
            const QByteArray bytes = encodeWebP(stored, options.quality >= 100, 100, qBound(1, options.quality, 100), 1);
            if (bytes.isEmpty()) {
                file.cancelWriting();
                // The recursion ends after one step because the png format never enters the WebP
                // branch. It starts again from the unscaled image with the same target, so the
                // size comes out the same.
                Result fallback = storeFrame(image, basePath, targetSize,
                                             {QStringLiteral("png"), 100, options.keepOriginalResolution});
                fallback.fellBackToPng = true;
                fallback.encodeMs = timer.elapsed();
                return fallback;
            }
            written = writeAll(file, bytes);
        } else {
            if (result.provisional) {
                const QByteArray png = PngWriter::encode(stored);
                written = !png.isEmpty() && writeAll(file, png);
            } else {
                // The default compression level: Qt maps quality 90 and 100 to no compression at all.
                QImageWriter writer(&file, "PNG");
                written = writer.write(stored);
            }
        }
        // commit() is what puts the file in place, so it runs only after a full write; otherwise a
        // file already at that path stays untouched.
        written = written && file.commit();
    }
    if (written)
        FrameThumbnailCache::add(result.path, stored, useWebP);
    if (!written) {
        result.error = QStringLiteral("Cannot store capture frame: %1").arg(result.path);
        result.path.clear();
    }

    result.encodeMs = timer.elapsed();
    result.fileBytes = result.path.isEmpty() ? 0 : QFileInfo(result.path).size();
    return result;
}

CaptureStorage::Result CaptureStorage::storeFrame(const QString& sourcePath, const QString& basePath,
                                                  const QSize& targetSize, const Options& options)
{
    const QImage image(sourcePath);
    if (image.isNull()) {
        Result result;
        result.error = QStringLiteral("Cannot read capture frame: %1").arg(sourcePath);
        return result;
    }
    return storeFrame(image, basePath, targetSize, options);
}

QByteArray CaptureStorage::encodeWebP(const QImage& image, bool lossless, int nearLossless, int quality,
                                      int losslessLevel)
{
    if (image.isNull() || image.width() >= kWebPMaxDimension || image.height() >= kWebPMaxDimension)
        return {};

    WebPConfig config;
    WebPEncodeState state;
    if (!WebPConfigPreset(&config, WEBP_PRESET_DEFAULT, 75.0f) || !WebPPictureInit(&state.picture))
        return {};
    state.pictureReady = true;

    config.lossless = lossless ? 1 : 0;
    config.quality = float(qBound(0, quality, 100));
    config.method = 3;
    // The lossless preset sets method and quality itself, so the two values above count for lossy
    // encoding only.
    if (lossless && !WebPConfigLosslessPreset(&config, qBound(0, losslessLevel, 9)))
        return {};
    config.near_lossless = qBound(0, nearLossless, 100);
    // Keep the colour under transparent pixels unless near-lossless may change it anyway.
    config.exact = (!lossless || nearLossless >= 100) ? 1 : 0;
    config.alpha_quality = 100;
    config.thread_level = 1;
    config.low_memory = 1;
    config.use_sharp_yuv = 1;
    if (!WebPValidateConfig(&config))
        return {};
    prepareSharpYuvTables();

    // Format_ARGB32 lies in memory as B, G, R, A on little-endian machines.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    state.picture.use_argb = 1;
    state.picture.width = argb.width();
    state.picture.height = argb.height();
    if (!WebPPictureImportBGRA(&state.picture, argb.constBits(), int(argb.bytesPerLine())))
        return {};

    state.picture.writer = WebPMemoryWrite;
    state.picture.custom_ptr = &state.writer;
    if (!WebPEncode(&config, &state.picture))
        return {};

    const QByteArray profile = image.colorSpace().iccProfile();
    if (profile.isEmpty())
        return QByteArray(reinterpret_cast<const char*>(state.writer.mem), qsizetype(state.writer.size));
    return withIccProfile(state.writer.mem, state.writer.size, profile);
}

bool CaptureStorage::isFrameSizeAllowed(const QSize& size)
{
    // Multiplied in 64 bits, as 32767x32767x4 does not fit an int. The limit is 2147483648 bytes:
    // 32767x16384 needs 2147418112 and passes, 32767x16385 needs 2147549180 and is refused.
    return size.width() > 0 && size.height() > 0 && size.width() <= kMaxFrameSide && size.height() <= kMaxFrameSide
        && qint64(size.width()) * size.height() * 4 <= qint64(kImageAllocationLimitMb) * 1024 * 1024;
}

namespace {

// Null when the bytes are no WebP image; the colour profile of the file is kept.
QImage decodeWebPAt(const QByteArray& bytes, const QSize& target)
{
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config) || WebPGetFeatures(data, size_t(bytes.size()), &config.input) != VP8_STATUS_OK)
        return {};
    const QSize stored(config.input.width, config.input.height);
    const QSize size = target.isValid() && !target.isEmpty() ? target : stored;
    if (size != stored) {
        config.options.use_scaling = 1;
        config.options.scaled_width = size.width();
        config.options.scaled_height = size.height();
    }
    QImage image(size, config.input.has_alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull())
        return {};
    config.options.use_threads = 1;
    config.output.colorspace = MODE_BGRA;
    // libwebp writes straight into the pixels of the QImage, so there is no second buffer to copy
    // or free. Stride and size must therefore be those of the QImage.
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = image.bits();
    config.output.u.RGBA.stride = int(image.bytesPerLine());
    config.output.u.RGBA.size = size_t(image.sizeInBytes());
    if (WebPDecode(data, size_t(bytes.size()), &config) != VP8_STATUS_OK)
        return {};
    const WebPData whole{data, size_t(bytes.size())};
    // The mux only refers to the bytes, and the chunk it returns is not owned here, so the profile
    // is read before the mux is deleted.
    if (WebPMux* mux = WebPMuxCreate(&whole, 0)) {
        WebPData icc{nullptr, 0};
        if (WebPMuxGetChunk(mux, "ICCP", &icc) == WEBP_MUX_OK && icc.size > 0)
            image.setColorSpace(QColorSpace::fromIccProfile(
                QByteArray(reinterpret_cast<const char*>(icc.bytes), qsizetype(icc.size))));
        WebPMuxDelete(mux);
    }
    return image;
}

}

QImage CaptureStorage::readFrameFitted(const QString& path, const QSize& size, int maxSide)
{
    const bool sized = size.width() >= 0 && size.height() >= 0;
    if (sized && !size.isEmpty() && !isFrameSizeAllowed(size))
        return QImage();
    const QImage kept = FrameThumbnailCache::find(path, sized ? size : QSize(), maxSide);
    if (!kept.isNull())
        return kept;
    // A file the store did not write this run (a document opened from disk) is decoded once: the picture
    // is kept for the next read while the file stays as it was.
    const FrameThumbnailCache::FileStamp stamp = FrameThumbnailCache::stampOf(path);
    // The stamp above is taken before the read: taken afterwards, it could describe a newer file
    // than the one whose bytes are decoded here.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QImage();
    const QByteArray bytes = file.readAll();
    int width = 0;
    int height = 0;
    // Reads the header only, which both tells WebP from other files and gives the stored size. A
    // failed decode falls through to Qt's readers.
    if (WebPGetInfo(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()), &width, &height)) {
        const QSize frame = sized && !size.isEmpty() ? size : QSize(width, height);
        const QImage image = decodeWebPAt(bytes, FrameThumbnailCache::fittedSize(frame, maxSide));
        if (!image.isNull()) {
            FrameThumbnailCache::keepDecoded(path, stamp, frame, image);
            return image;
        }
    }
    // Qt has to load the picture in full here. It is shrunk only when its longer side exceeds
    // maxSide, so a small one is not enlarged.
    const QImage whole = readFrame(path, size);
    const QImage fitted = whole.isNull() || qMax(whole.width(), whole.height()) <= maxSide
        ? whole
        : whole.scaled(FrameThumbnailCache::fittedSize(whole.size(), maxSide), Qt::IgnoreAspectRatio,
                       Qt::SmoothTransformation);
    FrameThumbnailCache::keepDecoded(path, stamp, whole.size(), fitted);
    return fitted;
}

QImage CaptureStorage::readFrame(const QString& path, const QSize& size)
{
    // Checked before the file is touched, so an outsized request does not lead to a huge scaled
    // image.
    if (size.width() >= 0 && size.height() >= 0 && !size.isEmpty() && !isFrameSizeAllowed(size))
        return QImage();
    const QImage image(path);
    if (image.isNull() || size.width() < 0 || size.height() < 0 || size == image.size())
        return image;
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
