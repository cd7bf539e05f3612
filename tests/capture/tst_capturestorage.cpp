/*
 * Checks the storage layer that encodes captured frames on a worker pool and reads them back,
 * whole or shrunk to a thumbnail. Writes go through writeFrame(), which returns a future and may
 * wait for a predecessor, or through storeFrame(), which works in the calling thread; both give a
 * Result that is compared with the file on disk. Reads go through readFrame() and
 * readFrameFitted(), the latter sharing FrameThumbnailCache with the store, so tests clear that
 * cache whenever they need a true decode. Each test works in its own temporary folder, which makes
 * a listing of that folder proof of what was left behind.
 */
#include "capturestorage.h"
#include "framethumbnailcache.h"
#include "screenlikeimage.h"
#include "storagepoolblocker.h"

#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QPromise>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <cstdio>

namespace {

// Hidden files are listed too, so a leftover temporary file with a leading dot would also be
// noticed. Names come sorted, which lets callers compare with a fixed list.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Turns the asynchronous write into a blocking one. The default future stands for "no
// predecessor", so the write may start as soon as a worker is free.
CaptureStorage::Result writeAndWait(const QImage& image, const QString& basePath, const QSize& target,
                                    const CaptureStorage::Options& options,
                                    const QFuture<void>& after = QFuture<void>())
{
    QFuture<CaptureStorage::Result> future = CaptureStorage::writeFrame(image, basePath, target, options, after);
    future.waitForFinished();
    return future.result();
}

// Looks for the name of the chunk that holds lossless WebP data. A file that cannot be opened also
// gives false, so callers check first that the write succeeded.
bool isLosslessWebP(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.readAll().contains("VP8L");
}

// Asks the external webpmux tool, which must be on the search path. If it cannot be started the
// result is an empty string, which the caller reports separately from a missing profile.
QString webpmuxInfo(const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("webpmux"), {QStringLiteral("-info"), path});
    process.waitForFinished();
    return QString::fromUtf8(process.readAllStandardOutput());
}

}

namespace {

// A frame shrunk for a thumbnail compared with a whole decode of the file scaled down.
void verifyFitted(const QImage& fitted, const QString& path, const QSize& requested, const QSize& expected,
                         const QColorSpace& colorSpace)
{
    QCOMPARE(fitted.size(), expected);
    // The same picture as decoding the whole frame and scaling it down.
    const QImage decoded = CaptureStorage::readFrame(path, requested);
    QCOMPARE(fitted.hasAlphaChannel(), decoded.hasAlphaChannel());
    QCOMPARE(fitted.colorSpace(), decoded.colorSpace());
    QCOMPARE(fitted.colorSpace(), colorSpace);
    // Both pictures are brought to the same 32-bit format so that pixel() values can be compared
    // channel by channel; alpha was already compared above.
    const QImage whole =
        decoded.scaled(expected, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
    const QImage mine = fitted.convertToFormat(QImage::Format_RGB32);
    qint64 difference = 0;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            const QRgb a = mine.pixel(x, y);
            const QRgb b = whole.pixel(x, y);
            difference += qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b));
        }
    }
    // The mean is taken over three channels per pixel. For 512x288 that is 442368 values, so the
    // summed difference must stay below 2654208. Exact equality is not asked for, because scaling
    // while decoding and scaling afterwards filter differently.
    const double meanDifference = double(difference) / (3.0 * expected.width() * expected.height());
    QVERIFY2(meanDifference < 6.0, qPrintable(QString::number(meanDifference)));
}

}

class TestCaptureStorage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { CaptureStorage::applyImageAllocationLimit(); }

    void workerPoolHasOneToFourThreads()
    {
        const int count = CaptureStorage::workerCount();
        QVERIFY(count >= 1 && count <= 4);
        QCOMPARE(CaptureStorage::workerPool()->maxThreadCount(), count);
        // Two calls must return the same pool. Tests that block or drain the pool rely on it being
        // the one the writes use.
        QCOMPARE(CaptureStorage::workerPool(), CaptureStorage::workerPool());
    }

    void writesFormatModeAndSize_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("quality");
        QTest::addColumn<bool>("keepOriginal");
        QTest::addColumn<QSize>("imageSize");
        QTest::addColumn<QSize>("target");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QSize>("storedSize");
        QTest::addColumn<bool>("fellBack");

        // Exactly twice the logical size below, as on a screen with pixel ratio 2.
        const QSize retina(3024, 1964);
        const QSize logical(1512, 982);
        const QSize small(302, 196);
        QTest::newRow("webp lossy at full size") << "webp" << 85 << true << retina << logical << "webp" << "lossy" << retina << false;
        // Quality 100 and above selects lossless WebP; 85 and even 0 stay lossy.
        QTest::newRow("webp 100 is lossless") << "webp" << 100 << true << small << logical << "webp" << "lossless" << small << false;
        QTest::newRow("webp above 100 is lossless") << "webp" << 250 << true << small << logical << "webp" << "lossless" << small << false;
        QTest::newRow("webp 0 is lossy") << "webp" << 0 << true << small << logical << "webp" << "lossy" << small << false;
        QTest::newRow("png") << "png" << 85 << true << small << logical << "png" << "lossless" << small << false;
        // The format name is matched with its case. Anything but "webp" is written as PNG, and
        // this does not count as a fallback because WebP was not what the options asked for.
        QTest::newRow("upper-case WEBP is png") << "WEBP" << 85 << true << small << logical << "png" << "lossless" << small << false;
        QTest::newRow("jpeg is png") << "jpeg" << 85 << true << small << logical << "png" << "lossless" << small << false;
        // WebP holds at most 16383 pixels a side, so 16384 is the first size that has to become
        // PNG; the row with 16383 checks the other side of the limit.
        QTest::newRow("too wide for webp") << "webp" << 85 << true << QSize(16384, 100) << logical << "png" << "lossless" << QSize(16384, 100) << true;
        QTest::newRow("too high for webp") << "webp" << 85 << true << QSize(60, 16384) << logical << "png" << "lossless" << QSize(60, 16384) << true;
        QTest::newRow("widest webp") << "webp" << 85 << true << QSize(16383, 100) << logical << "webp" << "lossy" << QSize(16383, 100) << false;
        // With keepOriginal false the target size takes effect; in the rows above it is passed too
        // but ignored.
        QTest::newRow("downscaled to logical") << "webp" << 85 << false << retina << logical << "webp" << "lossy" << logical << false;
        QTest::newRow("never enlarged") << "png" << 85 << false << QSize(1000, 500) << logical << "png" << "lossless" << QSize(1000, 500) << false;
        // Each side is limited on its own: the width 2000 is cut to 1512 while the height 500
        // already fits and stays, so the aspect ratio is not kept.
        QTest::newRow("bounded in one side") << "png" << 85 << false << QSize(2000, 500) << logical << "png" << "lossless" << QSize(1512, 500) << false;
        // An invalid target means no limit, so the frame keeps its size even with keepOriginal
        // false.
        QTest::newRow("no target") << "png" << 85 << false << small << QSize(-1, -1) << "png" << "lossless" << small << false;
        // The WebP limit is applied to the size after shrinking: 16384 becomes 8000, which fits,
        // so there is no fallback.
        QTest::newRow("oversized downscaled into webp") << "webp" << 85 << false << QSize(16384, 100) << QSize(8000, 100) << "webp" << "lossy" << QSize(8000, 100) << false;
    }

    void writesFormatModeAndSize()
    {
        QFETCH(QString, format);
        QFETCH(int, quality);
        QFETCH(bool, keepOriginal);
        QFETCH(QSize, imageSize);
        QFETCH(QSize, target);
        QFETCH(QString, suffix);
        QFETCH(QString, mode);
        QFETCH(QSize, storedSize);
        QFETCH(bool, fellBack);

        QTemporaryDir folder;
        const QString base = folder.filePath(QStringLiteral("7"));
        const QImage image = screenLikeImage(imageSize);
        // The braces fill the options in the order format, quality, keepOriginal; the fourth, the
        // quick first write, is left at its default and so is off.
        const CaptureStorage::Result result = writeAndWait(image, base, target, {format, quality, keepOriginal});

        QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
        // The base path has no suffix; the store adds the one for the format it really wrote,
        // which after a fallback is not the one requested.
        QCOMPARE(result.path, base + QLatin1Char('.') + suffix);
        QCOMPARE(result.format, suffix);
        QCOMPARE(result.mode, mode);
        QCOMPARE(result.storedSize, storedSize);
        QCOMPARE(result.fellBackToPng, fellBack);
        QCOMPARE(result.fileBytes, QFileInfo(result.path).size());
        QVERIFY(result.fileBytes > 0);
        QVERIFY(result.queueMs >= 0);
        // Only the finished file is left: the temporary file was renamed onto it.
        QCOMPARE(filesIn(folder.path()), QStringList{QFileInfo(result.path).fileName()});

        QImageReader reader(result.path);
        // Asked before read(), while the reader still stands at the start of the image. It must
        // agree with the suffix, so a PNG under a .webp name would be caught.
        QCOMPARE(QString::fromLatin1(reader.format()), suffix);
        const QImage stored = reader.read();
        QCOMPARE(stored.size(), storedSize);
        if (suffix == QLatin1String("webp"))
            QCOMPARE(isLosslessWebP(result.path), mode == QLatin1String("lossless"));
    }

    // A quick first write stands in only for a lossy WebP frame that WebP can hold.
    void quickFirstWrite_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("quality");
        QTest::addColumn<QSize>("imageSize");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<bool>("provisional");
        QTest::addColumn<bool>("fellBack");
        const QSize small(302, 196);
        // Lossy WebP is the one case where a PNG is written first and marked provisional. It is
        // not a fallback, since the frame could be held as WebP.
        QTest::newRow("lossy webp") << "webp" << 85 << small << "png" << true << false;
        QTest::newRow("lossless webp") << "webp" << 100 << small << "webp" << false << false;
        QTest::newRow("png") << "png" << 85 << small << "png" << false << false;
        QTest::newRow("too wide for webp") << "webp" << 85 << QSize(16384, 40) << "png" << false << true;
    }

    void quickFirstWrite()
    {
        QFETCH(QString, format);
        QFETCH(int, quality);
        QFETCH(QSize, imageSize);
        QFETCH(QString, suffix);
        QFETCH(bool, provisional);
        QFETCH(bool, fellBack);
        QTemporaryDir folder;
        // The fourth option asks for the quick first write; the target is left invalid so the
        // frame keeps its size.
        const CaptureStorage::Result result = writeAndWait(screenLikeImage(imageSize), folder.filePath(QStringLiteral("3")),
                                                           QSize(-1, -1), {format, quality, true, true});
        QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
        QCOMPARE(QFileInfo(result.path).fileName(), QStringLiteral("3.") + suffix);
        QCOMPARE(QString::fromLatin1(QImageReader(result.path).format()), suffix);
        QCOMPARE(result.provisional, provisional);
        QCOMPARE(result.fellBackToPng, fellBack);
    }

    void losslessFramesKeepEveryPixel_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("quality");
        QTest::addColumn<bool>("quick");
        QTest::newRow("webp lossless") << "webp" << 100 << false;
        QTest::newRow("png") << "png" << 85 << false;
        QTest::newRow("quick stand-in for lossy webp") << "webp" << 85 << true;
    }

    void losslessFramesKeepEveryPixel()
    {
        QFETCH(QString, format);
        QFETCH(int, quality);
        QFETCH(bool, quick);
        QTemporaryDir folder;
        QImage image = screenLikeImage(QSize(320, 200));
        // A translucent corner: the colour under it must survive too.
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                image.setPixelColor(x, y, QColor(200, 100, 50, 128));
        const CaptureStorage::Result result = writeAndWait(image, folder.filePath(QStringLiteral("0")), QSize(-1, -1),
                                                           {format, quality, true, quick});
        QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
        QCOMPARE(result.mode, QStringLiteral("lossless"));
        // Decoders may return another pixel format than the one drawn, and images of different
        // formats do not compare equal, so both sides are converted first.
        const QImage stored = QImage(result.path).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(stored, image.convertToFormat(QImage::Format_ARGB32));
    }

    void lossyQualityIsApplied()
    {
        QTemporaryDir folder;
        const QImage image = screenLikeImage(QSize(640, 400));
        // The same picture at qualities 1 and 95: if the quality were ignored, both files would
        // have the same size.
        const auto low = writeAndWait(image, folder.filePath(QStringLiteral("low")), QSize(-1, -1), {QStringLiteral("webp"), 1, true});
        const auto high = writeAndWait(image, folder.filePath(QStringLiteral("high")), QSize(-1, -1), {QStringLiteral("webp"), 95, true});
        // A failed write reports 0 bytes, which would pass the comparison below without this
        // check.
        QVERIFY(low.fileBytes > 0);
        QVERIFY(low.fileBytes < high.fileBytes);
    }

    void iccProfileBecomesAnIccpChunk_data()
    {
        QTest::addColumn<QColorSpace>("colorSpace");
        QTest::addColumn<bool>("hasChunk");
        QTest::newRow("sRGB") << QColorSpace(QColorSpace::SRgb) << true;
        QTest::newRow("Display P3") << QColorSpace(QColorSpace::DisplayP3) << true;
        QTest::newRow("no colour space") << QColorSpace() << false;
    }

    void iccProfileBecomesAnIccpChunk()
    {
        QFETCH(QColorSpace, colorSpace);
        QFETCH(bool, hasChunk);
        QTemporaryDir folder;
        const QImage image = screenLikeImage(QSize(200, 120), colorSpace);
        // Default options give a lossy WebP, which the chunk names below depend on.
        const auto result = writeAndWait(image, folder.filePath(QStringLiteral("1")), QSize(-1, -1), {});
        QVERIFY2(result.error.isEmpty(), qPrintable(result.error));

        // The profile is looked for in three ways: by an outside tool, in the raw bytes, and
        // through the colour space Qt reads back.
        const QString info = webpmuxInfo(result.path);
        QVERIFY2(!info.isEmpty(), "webpmux -info gave no output");
        QCOMPARE(info.contains(QLatin1String("ICC profile")), hasChunk);
        QFile file(result.path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QCOMPARE(bytes.contains("ICCP"), hasChunk);
        // A WebP file starts with "RIFF", a four-byte length and "WEBP", so the first chunk's name
        // is at offset 12. A profile needs the extended header, "VP8X"; without one the plain
        // lossy chunk comes first, whose name ends in a space.
        QCOMPARE(bytes.mid(12, 4), hasChunk ? QByteArray("VP8X") : QByteArray("VP8 "));
        const QImage stored(result.path);
        QCOMPARE(stored.size(), image.size());
        if (hasChunk)
            QCOMPARE(stored.colorSpace(), colorSpace);
    }

    void failuresLeaveNoFile_data()
    {
        QTest::addColumn<bool>("nullImage");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("folderPart");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("resultFormat");
        QTest::addColumn<QSize>("storedSize");

        // An empty image is refused before a format is chosen or a size worked out, so both stay
        // unset. In the two rows below the failure comes later, at the file, and the result still
        // names the format and size that were tried.
        QTest::newRow("empty image") << true << "webp" << "" << "Cannot store an empty capture frame" << "" << QSize(-1, -1);
        QTest::newRow("missing folder, webp") << false << "webp" << "/missing/sub" << "Cannot store capture frame: %1.webp" << "webp" << QSize(64, 48);
        QTest::newRow("missing folder, png") << false << "png" << "/missing/sub" << "Cannot store capture frame: %1.png" << "png" << QSize(64, 48);
    }

    void failuresLeaveNoFile()
    {
        QFETCH(bool, nullImage);
        QFETCH(QString, format);
        QFETCH(QString, folderPart);
        QFETCH(QString, error);
        QFETCH(QString, resultFormat);
        QFETCH(QSize, storedSize);

        QTemporaryDir folder;
        // In the missing-folder rows this path leads into folders that are not created, so opening
        // the output must fail.
        const QString base = folder.path() + folderPart + QStringLiteral("/3");
        const QImage image = nullImage ? QImage() : screenLikeImage(QSize(64, 48));
        const auto result = writeAndWait(image, base, QSize(-1, -1), {format, 85, true});
        // The base path is filled in where the row has a placeholder. The other text is used as it
        // is, since arg() without a placeholder prints a warning.
        QCOMPARE(result.error, error.contains(QLatin1String("%1")) ? error.arg(base) : error);
        QVERIFY(result.path.isEmpty());
        QCOMPARE(result.fileBytes, 0);
        QCOMPARE(result.format, resultFormat);
        QCOMPARE(result.storedSize, storedSize);
        // No file may be left, and that includes a temporary one from the failed write.
        QVERIFY(filesIn(folder.path()).isEmpty());
    }

    void unreadableSourceFile()
    {
        QTemporaryDir folder;
        QFile junk(folder.filePath(QStringLiteral("junk.png")));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("not an image");
        // Closing writes out the buffered text, so the store finds the file complete.
        junk.close();
        // A file that is not an image and a file that does not exist must give the same kind of
        // error, each naming its own source path.
        for (const QString& source : {junk.fileName(), folder.filePath(QStringLiteral("absent.png"))}) {
            const auto result = CaptureStorage::storeFrame(source, folder.filePath(QStringLiteral("out")), QSize(-1, -1), {});
            QCOMPARE(result.error, QStringLiteral("Cannot read capture frame: %1").arg(source));
            QCOMPARE(result.storedSize, QSize(-1, -1));
            QVERIFY(result.path.isEmpty());
        }
        // The source is left alone and nothing was created under the name "out".
        QCOMPARE(filesIn(folder.path()), QStringList{QStringLiteral("junk.png")});
    }

    void storesFromASourceFile()
    {
        QTemporaryDir folder;
        const QString source = folder.filePath(QStringLiteral("source.png"));
        QVERIFY(screenLikeImage(QSize(3024, 1964)).save(source));
        // The source is decoded and then limited to the target, 3024x1964 to 1512x982, because
        // keepOriginal is false.
        const auto result = CaptureStorage::storeFrame(source, folder.filePath(QStringLiteral("stored_4")),
                                                       QSize(1512, 982), {QStringLiteral("webp"), 85, false});
        QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
        QCOMPARE(result.path, folder.filePath(QStringLiteral("stored_4.webp")));
        QCOMPARE(result.storedSize, QSize(1512, 982));
        // storeFrame() does the work in the calling thread, so there is no time spent in the
        // queue.
        QCOMPARE(result.queueMs, 0);
    }

    void replacesAnExistingFrameFile()
    {
        QTemporaryDir folder;
        const QString base = folder.filePath(QStringLiteral("2"));
        QVERIFY(writeAndWait(screenLikeImage(QSize(50, 40)), base, QSize(-1, -1), {QStringLiteral("png"), 85, true}).error.isEmpty());
        // Another size than the first frame's 50x40, so the size read back tells which of the two
        // writes is in the file.
        const QImage second(QSize(80, 30), QImage::Format_ARGB32_Premultiplied);
        QImage filled = second;
        filled.fill(Qt::red);
        const auto result = writeAndWait(filled, base, QSize(-1, -1), {QStringLiteral("png"), 85, true});
        QVERIFY(result.error.isEmpty());
        QCOMPARE(QImage(result.path).size(), QSize(80, 30));
        // The second write takes the place of the first under the same name; neither a second name
        // nor a temporary file remains.
        QCOMPARE(filesIn(folder.path()), QStringList{QStringLiteral("2.png")});
    }

    // A predecessor only orders the write: whatever its outcome, the frame is written once it is done.
    void chainedWriteWaitsForItsPredecessor_data()
    {
        QTest::addColumn<QString>("outcome");
        QTest::newRow("finished") << "finished";
        QTest::newRow("cancelled") << "cancelled";
        QTest::newRow("failed") << "failed";
    }

    void chainedWriteWaitsForItsPredecessor()
    {
        QFETCH(QString, outcome);
        QTemporaryDir folder;
        QPromise<void> predecessor;
        // Marks the predecessor as running, so the write has something unfinished to wait for.
        predecessor.start();
        const QString base = folder.filePath(QStringLiteral("5"));
        QFuture<CaptureStorage::Result> write =
            CaptureStorage::writeFrame(screenLikeImage(QSize(64, 48)), base, QSize(-1, -1), {}, predecessor.future());

        // The task is not even queued while the predecessor runs.
        CaptureStorage::workerPool()->waitForDone();
        QVERIFY(!write.isFinished());
        QVERIFY(!QFile::exists(base + QStringLiteral(".webp")));

        if (outcome == QLatin1String("cancelled"))
            predecessor.future().cancel();
        else if (outcome == QLatin1String("failed"))
            predecessor.setException(std::make_exception_ptr(std::runtime_error("teardown failed")));
        // Needed in all three cases: cancelling or setting an exception does not by itself finish
        // the promise, and the write waits for the finish.
        predecessor.finish();

        write.waitForFinished();
        // A plain continuation of a cancelled future is cancelled with it. The write must not
        // inherit that, nor the exception, and has to deliver its one result.
        QVERIFY(!write.isCanceled());
        QCOMPARE(write.resultCount(), 1);
        QCOMPARE(write.result().path, base + QStringLiteral(".webp"));
        QVERIFY(QFile::exists(write.result().path));
    }

    void chainedWritesFinishInOrder()
    {
        QTemporaryDir folder;
        // A slow first write and a quick second one: unchained, the second would finish first.
        QList<int> finished;
        // The continuations run in whichever thread completes the future, so the list is guarded
        // by a mutex.
        QMutex mutex;
        const auto record = [&](int which) {
            // "which" is copied because the parameter is gone once record() returns, whereas the
            // list and the mutex live until the end of the test.
            return [&, which](const CaptureStorage::Result&) {
                QMutexLocker locker(&mutex);
                finished.append(which);
            };
        };
        QFuture<CaptureStorage::Result> first = CaptureStorage::writeFrame(
            screenLikeImage(QSize(1600, 1200)), folder.filePath(QStringLiteral("0")), QSize(-1, -1), {QStringLiteral("webp"), 100, true});
        // The second write waits for this continuation and not just for the first write, so 0 is
        // recorded before the second can start.
        QFuture<void> firstDone = first.then(QtFuture::Launch::Sync, record(0));
        QFuture<CaptureStorage::Result> second = CaptureStorage::writeFrame(
            screenLikeImage(QSize(16, 16)), folder.filePath(QStringLiteral("1")), QSize(-1, -1), {QStringLiteral("png"), 85, true}, firstDone);
        QFuture<void> secondDone = second.then(QtFuture::Launch::Sync, record(1));
        // Waiting for the continuation, not the write, ensures that 1 is already in the list and
        // that no callback still uses these locals when the test returns.
        secondDone.waitForFinished();
        QCOMPARE(finished, (QList<int>{0, 1}));
    }

    void callerMayReuseItsImageAtOnce()
    {
        QTemporaryDir folder;
        QImage image = screenLikeImage(QSize(120, 80));
        // A deep copy, since the image itself is painted over below.
        const QImage original = image.copy();
        QFuture<CaptureStorage::Result> write;
        {
            // Keeps the write waiting in the queue while the caller's image changes. The scope has
            // to end before the wait below, or the write could not run.
            StoragePoolBlocker blocker;
            write = CaptureStorage::writeFrame(image, folder.filePath(QStringLiteral("4")), QSize(-1, -1),
                                               {QStringLiteral("png"), 85, true});
            // Without its own hold on the pixels, the queued write would store a black picture.
            image.fill(Qt::black);
        }
        write.waitForFinished();
        QVERIFY(write.result().queueMs >= 0);
        QCOMPARE(QImage(write.result().path).convertToFormat(QImage::Format_ARGB32),
                 original.convertToFormat(QImage::Format_ARGB32));
    }

    void readFrameRescalesToTheRecordedSize_data()
    {
        QTest::addColumn<QSize>("requested");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("unknown size") << QSize(-1, -1) << QSize(151, 98);
        // One unknown side makes the whole size unknown, so the stored size 151x98 is kept and
        // nothing is derived from the given side.
        QTest::newRow("one side unknown") << QSize(302, -1) << QSize(151, 98);
        QTest::newRow("same size") << QSize(151, 98) << QSize(151, 98);
        // A frame stored at half its captured size comes back enlarged to the size it was captured
        // at.
        QTest::newRow("captured size") << QSize(302, 196) << QSize(302, 196);
        // The requested size is met exactly, even if that stretches the picture.
        QTest::newRow("other aspect") << QSize(100, 100) << QSize(100, 100);
    }

    void readFrameRescalesToTheRecordedSize()
    {
        QFETCH(QSize, requested);
        QFETCH(QSize, expected);
        QTemporaryDir folder;
        const auto result = CaptureStorage::storeFrame(screenLikeImage(QSize(151, 98)), folder.filePath(QStringLiteral("9")),
                                                       QSize(-1, -1), {});
        QCOMPARE(CaptureStorage::readFrame(result.path, requested).size(), expected);
        // A missing file gives a null image for every kind of requested size.
        QVERIFY(CaptureStorage::readFrame(folder.filePath(QStringLiteral("absent.webp")), requested).isNull());
    }

    // A frame shrunk for a thumbnail: kept from the store, or else WebP decoded at the fitted size and
    // every other file decoded whole; either way the same picture and colour profile as a whole decode
    // scaled down.
    void readFrameFittedShrinksToTheSide_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("quality");
        QTest::addColumn<QSize>("stored");
        QTest::addColumn<QSize>("requested");
        QTest::addColumn<QColorSpace>("colorSpace");
        QTest::addColumn<QSize>("expected");
        const QColorSpace none;
        const QColorSpace p3(QColorSpace::DisplayP3);
        // Smaller than the side, so it keeps its size; fitting shrinks but does not enlarge beyond
        // the recorded size.
        QTest::newRow("webp within the side") << "webp" << 85 << QSize(300, 200) << QSize(-1, -1) << none << QSize(300, 200);
        // The longer side becomes 512 and the other follows: 540 * 512 / 960 = 288.
        QTest::newRow("webp wider than the side") << "webp" << 85 << QSize(960, 540) << QSize(-1, -1) << none << QSize(512, 288);
        // Here the height is the longer side: 300 * 512 / 900 = 170.67, rounded to 171.
        QTest::newRow("webp taller than the side") << "webp" << 85 << QSize(300, 900) << QSize(-1, -1) << none << QSize(171, 512);
        QTest::newRow("webp lossless") << "webp" << 100 << QSize(960, 540) << QSize(-1, -1) << none << QSize(512, 288);
        // The fitted size follows the captured size, not the file's: 1920x1080 fits as 512x288, so
        // the stored 480x270 is slightly enlarged.
        QTest::newRow("webp stored smaller than captured") << "webp" << 85 << QSize(480, 270) << QSize(1920, 1080) << none << QSize(512, 288);
        QTest::newRow("webp with a colour profile") << "webp" << 85 << QSize(960, 540) << QSize(-1, -1) << p3 << QSize(512, 288);
        QTest::newRow("png wider than the side") << "png" << 85 << QSize(960, 540) << QSize(-1, -1) << none << QSize(512, 288);
        QTest::newRow("png at the captured size") << "png" << 85 << QSize(480, 270) << QSize(960, 540) << none << QSize(512, 288);
    }

    void readFrameFittedShrinksToTheSide()
    {
        QFETCH(QString, format);
        QFETCH(int, quality);
        QFETCH(QSize, stored);
        QFETCH(QSize, requested);
        QFETCH(QColorSpace, colorSpace);
        QFETCH(QSize, expected);
        constexpr int side = 512;
        QTemporaryDir folder;
        const auto result = CaptureStorage::storeFrame(screenLikeImage(stored, colorSpace), folder.filePath(QStringLiteral("7")),
                                                       QSize(-1, -1), {format, quality, true});
        QVERIFY2(result.error.isEmpty(), qPrintable(result.error));

        // The picture kept from the store, and the one decoded from the file when nothing is kept.
        for (const bool kept : {true, false}) {
            if (!kept)
                FrameThumbnailCache::clear();
            verifyFitted(CaptureStorage::readFrameFitted(result.path, requested, side), result.path, requested,
                         expected, colorSpace);
            // The checks in verifyFitted() cannot leave this function, so without this the loop
            // would go on after a failure.
            if (QTest::currentTestFailed())
                return;
        }
        QVERIFY(CaptureStorage::readFrameFitted(folder.filePath(QStringLiteral("absent.webp")), requested, side).isNull());
        // The file is there and readable, but a recorded size this wide is refused with a null
        // image.
        QVERIFY(CaptureStorage::readFrameFitted(result.path, QSize(70000, 10), side).isNull());
    }

    // A frame file changed after the store gives its new picture, never the one kept from the store.
    void readFrameFittedFollowsTheFile_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("stored again") << "store";
        QTest::newRow("written over") << "write";
        QTest::newRow("replaced by another file") << "rename";
        QTest::newRow("removed") << "remove";
    }

    void readFrameFittedFollowsTheFile()
    {
        QFETCH(QString, change);
        QTemporaryDir folder;
        const QString base = folder.filePath(QStringLiteral("3"));
        // At side 64 this frame becomes 64x40 and the second one 64x20, so both the size and the
        // colour at (10, 10) show which picture was returned.
        QImage first(320, 200, QImage::Format_RGB32);
        first.fill(Qt::red);
        // Another size as well: two writes within one tick of the file system's clock differ in size.
        QImage second(320, 100, QImage::Format_RGB32);
        second.fill(Qt::blue);
        const auto stored = CaptureStorage::storeFrame(first, base, QSize(-1, -1), {QStringLiteral("png"), 85, true});
        QVERIFY2(stored.error.isEmpty(), qPrintable(stored.error));
        // Also confirms that a red picture was available before the change; otherwise the later
        // blue would prove nothing about stale pictures.
        QCOMPARE(CaptureStorage::readFrameFitted(stored.path, QSize(), 64).pixel(10, 10), QColor(Qt::red).rgb());

        if (change == QLatin1String("store")) {
            CaptureStorage::storeFrame(second, base, QSize(-1, -1), {QStringLiteral("png"), 85, true});
        } else if (change == QLatin1String("write")) {
            QFile file(stored.path);
            // ReadWrite does not truncate, so the same file is overwritten in place and not
            // replaced by a new one.
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(second.save(&file, "PNG"));
            // Cuts off whatever remains of the old data if the new picture takes fewer bytes.
            file.resize(file.pos());
        } else if (change == QLatin1String("rename")) {
            const QString other = folder.filePath(QStringLiteral("other.png"));
            QVERIFY(second.save(other, "PNG"));
            // The C function replaces an existing target, which QFile::rename() refuses to do. The
            // path then leads to another file, not to changed contents of the old one.
            QVERIFY(::rename(QFile::encodeName(other).constData(), QFile::encodeName(stored.path).constData()) == 0);
        } else {
            QVERIFY(QFile::remove(stored.path));
        }

        const QImage fitted = CaptureStorage::readFrameFitted(stored.path, QSize(), 64);
        if (change == QLatin1String("remove")) {
            // The kept picture must not outlive its file.
            QVERIFY(fitted.isNull());
            return;
        }
        QCOMPARE(fitted.size(), QSize(64, 20));
        QCOMPARE(fitted.pixel(10, 10), QColor(Qt::blue).rgb());
    }

    // A frame file the store did not write this run (as a document opened from disk holds) is decoded once
    // for a thumbnail and its picture kept for the next read, while the file stays as it was; a picture
    // shrunk below the thumbnail's side is not kept, since it cannot stand for the frame.
    void decodedFrameIsKeptWhileItsFileStays_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QSize>("stored");
        QTest::addColumn<int>("side");
        QTest::addColumn<bool>("kept");
        QTest::newRow("webp") << "webp" << QSize(300, 200) << FrameThumbnailCache::MaxSide << true;
        QTest::newRow("png") << "png" << QSize(300, 200) << FrameThumbnailCache::MaxSide << true;
        // The side is smaller, but 300x200 still fits in 512 unshrunk, so the picture stands for
        // the whole frame and is kept.
        QTest::newRow("webp within a smaller side") << "webp" << QSize(300, 200) << 512 << true;
        // 960x540 comes out as 512x288, smaller than the frame, so it is returned but not kept.
        QTest::newRow("webp shrunk below the frame") << "webp" << QSize(960, 540) << 512 << false;
        QTest::newRow("png shrunk below the frame") << "png" << QSize(960, 540) << 512 << false;
    }

    void decodedFrameIsKeptWhileItsFileStays()
    {
        QFETCH(QString, format);
        QFETCH(QSize, stored);
        QFETCH(int, side);
        QFETCH(bool, kept);
        QTemporaryDir folder;
        const auto result = CaptureStorage::storeFrame(screenLikeImage(stored), folder.filePath(QStringLiteral("5")),
                                                       QSize(-1, -1), {format, 85, true});
        QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
        // Drops the picture kept by the store, so the file looks like one that came from elsewhere
        // and the next read has to decode it.
        FrameThumbnailCache::clear();

        const QImage decoded = CaptureStorage::readFrameFitted(result.path, QSize(-1, -1), side);
        QVERIFY(!decoded.isNull());
        // Asks the cache directly, which tells a kept picture apart from one decoded again;
        // readFrameFitted() would return a picture in both cases.
        const QImage found = FrameThumbnailCache::find(result.path, QSize(), side);
        QCOMPARE(!found.isNull(), kept);
        if (!kept)
            return;
        QCOMPARE(found, decoded);

        // As large as the stored frame, so the picture's size gives no hint that the file has
        // changed.
        QImage other(stored, QImage::Format_RGB32);
        other.fill(Qt::blue);
        QFile file(result.path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // PNG data goes into the file whatever its suffix, so in the webp rows the last read has
        // to go by the contents and not by the name.
        QVERIFY(other.save(&file, "PNG"));
        file.resize(file.pos());
        // Writes out buffered data before the cache and the reader look at the file.
        file.close();
        // Checked before the next read, which would put the new picture into the cache.
        QVERIFY(FrameThumbnailCache::find(result.path, QSize(), side).isNull());
        QCOMPARE(CaptureStorage::readFrameFitted(result.path, QSize(-1, -1), side).pixel(10, 10), QColor(Qt::blue).rgb());
    }

    void encodeWebPRefusesWhatItCannotHold()
    {
        QVERIFY(CaptureStorage::encodeWebP(QImage(), false, 100, 85, 1).isEmpty());
        // One pixel wider than WebP allows. The refusal is an empty array, the same as for a null
        // image.
        QVERIFY(CaptureStorage::encodeWebP(QImage(16384, 4, QImage::Format_ARGB32), false, 100, 85, 1).isEmpty());
        // An image that fits gives a complete file in memory: "RIFF" first, then four bytes of
        // length, then "WEBP" at offset 8.
        const QByteArray bytes = CaptureStorage::encodeWebP(screenLikeImage(QSize(16, 16)), false, 100, 85, 1);
        QVERIFY(bytes.startsWith("RIFF"));
        QCOMPARE(bytes.mid(8, 4), QByteArray("WEBP"));
    }
};

QTEST_MAIN(TestCaptureStorage)
#include "tst_capturestorage.moc"
