// Writes frames of screen-like content through the frame store and prints milliseconds per frame and frames
// per second for each format, size and pool size, beside libwebp's cwebp on the same images and settings.
//
//   bench_capturestorage [frames]      (default 60)

#include "capturestorage.h"
#include "screenlikeframe.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThreadPool>

#include <cstdio>

namespace {

// One measured row. A default-constructed Run is all zeros, which is also what runCwebp returns
// when cwebp fails, so such a row prints as zeros.
struct Run
{
    // Mean encoding time of a single frame, not elapsed time divided by frames; with several
    // workers the two differ.
    double msPerFrame = 0;
    double framesPerSecond = 0;
    qint64 bytesPerFrame = 0;
};

Run runStore(const QList<QImage>& frames, const CaptureStorage::Options& options, int threads, const QString& folder)
{
    // The limit stays on the shared pool after this returns, so every run sets its own before
    // queuing the first write.
    CaptureStorage::workerPool()->setMaxThreadCount(threads);
    QList<QFuture<CaptureStorage::Result>> writes;
    QElapsedTimer timer;
    timer.start();
    for (qsizetype i = 0; i < frames.size(); ++i)
        writes.append(CaptureStorage::writeFrame(frames.at(i), folder + QStringLiteral("/%1").arg(i), QSize(-1, -1), options));
    qint64 encodeMs = 0;
    qint64 bytes = 0;
    // Waiting in queue order is enough: the loop ends only once the slowest write is done, so the
    // elapsed time read after it covers the whole batch.
    for (QFuture<CaptureStorage::Result>& write : writes) {
        write.waitForFinished();
        encodeMs += write.result().encodeMs;
        bytes += write.result().fileBytes;
    }
    const double wallMs = double(timer.elapsed());
    // Encoding time is summed over the workers while the rate uses wall time: 60 frames of 100 ms
    // each, finished in 1500 ms on 4 threads, give 100 ms per frame and 40 fps. The list must not
    // be empty, as the byte count is an integer division by its size.
    return {double(encodeMs) / double(frames.size()), 1000.0 * double(frames.size()) / wallMs, bytes / frames.size()};
}

// cwebp with the store's settings: exact, alpha quality 100, threads, low memory; lossy at method 3 with
// sharp YUV, lossless through preset level 1 alone (a later -m would override the preset's method).
Run runCwebp(const QStringList& pngFiles, int quality, const QString& folder)
{
    QStringList settings{QStringLiteral("-exact"), QStringLiteral("-alpha_q"), QStringLiteral("100"), QStringLiteral("-mt"),
                         QStringLiteral("-low_memory"), QStringLiteral("-v")};
    if (quality >= 100)
        settings << QStringLiteral("-lossless") << QStringLiteral("-z") << QStringLiteral("1");
    else
        settings << QStringLiteral("-q") << QString::number(quality) << QStringLiteral("-m") << QStringLiteral("3")
                 << QStringLiteral("-sharp_yuv");

    double encodeSeconds = 0;
    qint64 bytes = 0;
    for (qsizetype i = 0; i < pngFiles.size(); ++i) {
        const QString output = folder + QStringLiteral("/cwebp_%1.webp").arg(i);
        QProcess cwebp;
        cwebp.start(QStringLiteral("cwebp"), QStringList(settings) << pngFiles.at(i) << QStringLiteral("-o") << output);
        // -1 waits without a timeout. One failed image discards the whole run, since a mean over
        // part of the images would not compare with the store's.
        if (!cwebp.waitForFinished(-1) || cwebp.exitCode() != 0)
            return {};
        // "Time to encode picture: 0.123s" leaves out reading the PNG.
        const QString log = QString::fromUtf8(cwebp.readAllStandardError());
        const qsizetype at = log.indexOf(QLatin1String("Time to encode picture:"));
        // 23 is the length of the searched label. From " 0.123s" the part before the first "s" is
        // kept and trimmed, giving 0.123 seconds.
        if (at >= 0)
            encodeSeconds += log.mid(at + 23).section(QLatin1Char('s'), 0, 0).trimmed().toDouble();
        bytes += QFileInfo(output).size();
    }
    const double msPerFrame = 1000.0 * encodeSeconds / double(pngFiles.size());
    // The images are encoded one after another, so the rate is the inverse of the encoding time:
    // 250 ms gives 4 fps. Process start-up and PNG reading are left out of both.
    return {msPerFrame, msPerFrame > 0 ? 1000.0 / msPerFrame : 0, bytes / pngFiles.size()};
}

void print(const char* label, const QSize& size, int threads, const Run& run)
{
    std::printf("%-22s %4dx%-4d threads %d: %8.1f ms/frame %7.2f fps %9lld bytes/frame\n", label, size.width(),
                size.height(), threads, run.msPerFrame, run.framesPerSecond, static_cast<long long>(run.bytesPerFrame));
    std::fflush(stdout);
}

}

int main(int argc, char* argv[])
{
    // Must be set before the application object is built, which is when Qt loads its platform
    // plugin; no display is needed then.
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QGuiApplication app(argc, argv);
    CaptureStorage::applyImageAllocationLimit();
    // Text that is not a number converts to 0 and is raised to 1, as are negative counts, which
    // keeps the divisions by the frame count valid.
    const int frameCount = argc > 1 ? qMax(1, QString::fromLocal8Bit(argv[1]).toInt()) : 60;
    const bool haveCwebp = !QStandardPaths::findExecutable(QStringLiteral("cwebp")).isEmpty();

    struct Format
    {
        const char* label;
        CaptureStorage::Options options;
    };
    const Format formats[] = {
        {"webp lossy q85", {QStringLiteral("webp"), 85, true}},
        {"webp lossless", {QStringLiteral("webp"), 100, true}},
        {"png", {QStringLiteral("png"), 85, true}},
    };

    for (const QSize size : {QSize(1920, 1080), QSize(3840, 2160)}) {
        // Scoped to one size, so its images and outputs are deleted before the next size starts.
        QTemporaryDir folder;
        QList<QImage> frames;
        QStringList pngFiles;
        // All frames are drawn and saved before any run, so none of this work falls inside a timed
        // section.
        for (int i = 0; i < frameCount; ++i) {
            frames.append(screenLikeFrame(size, i));
            if (haveCwebp) {
                pngFiles.append(folder.filePath(QStringLiteral("source_%1.png").arg(i)));
                frames.last().save(pngFiles.last());
            }
        }
        std::printf("%d frames of %dx%d\n", frameCount, size.width(), size.height());
        for (const Format& format : formats) {
            for (int threads : {1, 4}) {
                const QString out = folder.filePath(QStringLiteral("store_%1").arg(threads));
                QDir().mkpath(out);
                print(format.label, size, threads, runStore(frames, format.options, threads, out));
            }
            // The 1 means one image at a time; -mt still lets each cwebp process use threads of
            // its own.
            if (haveCwebp && format.options.format == QLatin1String("webp"))
                print("  cwebp, same settings", size, 1, runCwebp(pngFiles, format.options.quality, folder.path()));
        }
    }
    if (!haveCwebp)
        std::printf("cwebp not found: install the webp package to compare\n");
    return 0;
}
