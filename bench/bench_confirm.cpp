// Confirms captures of 1, 10 and 60 frames at 3840x2160, with a still capture engine's cached frame and
// without it, and prints the confirm-to-editor latency and the finalisation time (signatures, collapse and
// storage) in milliseconds, both from the confirm. Every frame differs from the one before, so nothing
// collapses: the slowest finalisation. The frames are written before the clock starts, as the capture thread
// would have done during the capture.
//
//   bench_confirm [runs]      (default 3)

#include "capturemodel.h"
#include "capturestorage.h"
#include "crossplatformmanager.h"
#include "logger.h"
#include "memoryrelease.h"
#include "settingsmanager.h"
#include "stillframeengine.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

#include <unistd.h>

namespace {

const QSize kFrameSize(3840, 2160);

QImage desktopFrame(int variant)
{
    QImage image(kFrameSize, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient wallpaper(0, 0, kFrameSize.width(), kFrameSize.height());
    wallpaper.setColorAt(0, QColor(40, 70, 120));
    wallpaper.setColorAt(1, QColor(150, 80, 60));
    painter.fillRect(image.rect(), wallpaper);
    painter.fillRect(QRect(400, 300, 2000, 1200), QColor(245, 245, 245));
    painter.fillRect(QRect(400, 300, 2000, 60), QColor(210, 210, 215));
    for (int line = 0; line < 30; ++line)
        painter.fillRect(QRect(460, 420 + line * 36, 600 + (line * 97) % 1200, 14), QColor(60, 60, 60));
    // The moving part: a cursor-sized block that tells one grab from the next.
    painter.fillRect(QRect(2600 + variant * 40, 1600, 40, 40), Qt::black);
    return image;
}

struct Timing
{
    qint64 editorMs = 0;
    qint64 finalisedMs = 0;
    int keptFrames = 0;
};

// Writes the frames the way the capture thread does, then confirms them: with the engine's cached frame
// (the engine-frame road) or without it (the fast lane, which decodes the last frame file first).
Timing confirmOnce(int frameCount, bool engineFrame, const QList<QImage>& variants)
{
    CrossPlatformManager facade(new StillFrameEngine(variants.last()));
    Timing timing;
    {
        CaptureModel model(&facade, nullptr);
        const QString folder = model.ensureTempFramesDir();
        const CaptureStorage::Options options{SettingsManager::instance()->captureStorageFormat(),
                                              SettingsManager::instance()->captureStorageQuality(),
                                              SettingsManager::instance()->captureOriginalResolution()};
        QList<FrameData> frames;
        for (int i = 0; i < frameCount; ++i) {
            FrameData frame;
            frame.size = kFrameSize;
            frame.diskIndex = i;
            frame.pendingWrite = CaptureStorage::writeFrame(variants.at(i % variants.size()),
                                                            folder + QStringLiteral("/%1").arg(i), QSize(-1, -1), options);
            frames.append(frame);
        }
        for (FrameData& frame : frames)
            frame.pendingWrite.waitForFinished();

        const QImage engineImage = engineFrame ? facade.captureFrameImage() : QImage();
        QElapsedTimer timer;
        QEventLoop finalising;
        QObject::connect(&model, &CaptureModel::showEditor, &model, [&] {
            timing.editorMs = timer.elapsed();
            QTimer::singleShot(0, &model, &CaptureModel::beginPostCaptureWork);
        });
        QObject::connect(&model, &CaptureModel::captureFramesFinalized, &finalising, [&] {
            timing.finalisedMs = timer.elapsed();
            timing.keptFrames = model.frameCount();
            finalising.quit();
        });
        QObject::connect(&model, &CaptureModel::errorOccurred, &finalising, [&](const QString& error) {
            std::fprintf(stderr, "capture error: %s\n", qPrintable(error));
            finalising.quit();
        });
        timer.start();
        model.finishAsyncCapture(frames, engineImage, false);
        finalising.exec();
    }
    CaptureModel::waitForBackgroundWork();
    return timing;
}

double residentMiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

}

// What a long-running program keeps after its captures are confirmed, finalised and closed.
void printMemoryAfterCaptures(const QList<QImage>& variants)
{
    std::printf("\nRSS after confirmed and closed 3840x2160 captures (goal: 10 within 60 MB of 1)\n");
    double afterFirst = 0;
    for (int capture = 1; capture <= 10; ++capture) {
        confirmOnce(1, true, variants);
        // The turn of the event loop that follows a closed capture.
        QCoreApplication::processEvents();
        const double rss = residentMiB();
        if (capture == 1)
            afterFirst = rss;
        if (capture == 1 || capture == 5 || capture == 10)
            std::printf("  after %2d: %7.1f MiB (+%.1f MiB over the first)\n", capture, rss, rss - afterFirst);
    }
    std::fflush(stdout);
}

int main(int argc, char* argv[])
{
    // As the program does, first thing.
    MemoryRelease::configureAllocator();
    QGuiApplication app(argc, argv);
    const bool memoryOnly = argc > 1 && QByteArray(argv[1]) == "--memory";
    const int runs = argc > 1 && !memoryOnly ? std::max(1, QByteArray(argv[1]).toInt()) : 3;

    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toUtf8());
    CaptureStorage::applyImageAllocationLimit();
    Logger::s_logLevel = Logger::Warn;

    QList<QImage> variants;
    for (int variant = 0; variant < 4; ++variant)
        variants.append(desktopFrame(variant));

    if (memoryOnly) {
        printMemoryAfterCaptures(variants);
        return 0;
    }
    std::printf("%-8s %-14s %-12s %-14s %-6s\n", "frames", "road", "editor ms", "finalised ms", "kept");
    for (int frames : {1, 10, 60}) {
        for (bool engineFrame : {true, false}) {
            for (int run = 0; run < runs; ++run) {
                const Timing timing = confirmOnce(frames, engineFrame, variants);
                std::printf("%-8d %-14s %-12lld %-14lld %-6d\n", frames, engineFrame ? "engine frame" : "fast lane",
                            timing.editorMs, timing.finalisedMs, timing.keptFrames);
            }
        }
    }

    // In a fresh process, so that the runs above leave nothing in its heap.
    QProcess memory;
    memory.setProcessChannelMode(QProcess::ForwardedChannels);
    memory.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--memory")});
    memory.waitForFinished(-1);
    return 0;
}
