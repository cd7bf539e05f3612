// Confirms captures at 3840x2160 and prints how long the editor waits for the confirmed frame.
//
// Live: a capture thread grabs screen-like frames from an engine at its own rate and writes them through the
// frame store, which keeps its workers busy, so the thread's last writes are still in flight when the capture
// is confirmed, as after a real capture. Measured with the engine's cached frame and without it (the fast
// lane), in microseconds from the confirm: the confirm call itself on the GUI thread, the editor's request
// with its frame in the image provider, and the end of finalisation. Beside them, the floor: one frame's
// write through the store, measured in the same run.
//
// Written first: captures of 1, 10 and 60 frames whose writes all end before the clock starts, as before.
// Every frame differs from the one before, so nothing collapses: the slowest finalisation.
//
// Last, in a fresh process, the RSS after 1, 5 and 10 confirmed and closed captures.
//
//   bench_confirm [runs]      (default 3)
//   bench_confirm --live [runs]

#include "captureimageprovider.h"
#include "capturemodel.h"
#include "capturestorage.h"
#include "crossplatformmanager.h"
#include "logger.h"
#include "null/nullcaptureengine.h"
#include "screenlikeframe.h"
#include "memoryrelease.h"
#include "settingsmanager.h"
#include "stillframeengine.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <atomic>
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

// A screen that changes on every grab: four screen-like frames in turn. The cached latest frame is the
// last grab, or none for the fast lane.
class ChangingScreenEngine : public NullCaptureEngine
{
public:
    ChangingScreenEngine(const QList<QImage>& frames, bool cachesFrames)
        : NullCaptureEngine(QStringLiteral("benchmark"))
        , m_frames(frames)
        , m_cachesFrames(cachesFrames)
    {
    }

    int grabs() const { return m_grabs; }

    QImage captureFrameImage() override
    {
        const QImage frame = m_frames.at(m_grabs.fetch_add(1) % m_frames.size());
        QMutexLocker locker(&m_mutex);
        if (m_cachesFrames)
            m_latest = frame;
        return frame;
    }

    QImage captureScreen(int) override { return captureFrameImage(); }

    QImage getLatestFrame() override
    {
        QMutexLocker locker(&m_mutex);
        return m_latest;
    }

    void invalidateCachedFrame() override
    {
        QMutexLocker locker(&m_mutex);
        m_latest = QImage();
    }

    void prepareForScreen(int) override {}
    void stopCapture() override {}
    void warmupStream() override {}

private:
    const QList<QImage> m_frames;
    const bool m_cachesFrames;
    std::atomic<int> m_grabs{0};
    QMutex m_mutex;
    QImage m_latest;
};

struct LiveTiming
{
    qint64 callUs = 0;
    qint64 editorUs = -1;
    qint64 finalisedUs = -1;
    int writesInFlight = 0;
    int keptFrames = 0;
    // Where the editor's frame came from: "memory" (one of the last grabs, exactly), "file" (within the
    // lossy store's error of one), or "WRONG".
    const char* editorFrame = "none";
};

double meanDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 255.0;
    const QImage first = a.convertToFormat(QImage::Format_RGB32);
    const QImage second = b.convertToFormat(QImage::Format_RGB32);
    qint64 sum = 0;
    for (int y = 0; y < first.height(); y += 4) {
        const auto* lineA = reinterpret_cast<const QRgb*>(first.constScanLine(y));
        const auto* lineB = reinterpret_cast<const QRgb*>(second.constScanLine(y));
        for (int x = 0; x < first.width(); x += 4)
            sum += qAbs(qGray(lineA[x]) - qGray(lineB[x]));
    }
    return double(sum) / double(((first.height() + 3) / 4) * ((first.width() + 3) / 4));
}

// The editor's frame against the last grabs before the confirm (the thread may have been inside one).
const char* editorFrameSource(const QImage& shown, const QList<QImage>& frames, int grabs)
{
    for (int back = 1; back <= 2 && grabs - back >= 0; ++back) {
        if (shown == frames.at((grabs - back) % frames.size()))
            return "memory";
    }
    for (int back = 1; back <= 2 && grabs - back >= 0; ++back) {
        if (meanDifference(shown, frames.at((grabs - back) % frames.size())) < 2.0)
            return "file";
    }
    return "WRONG";
}

// Lets a live capture run until the store's workers are all busy with its frames, then confirms it.
LiveTiming confirmLive(bool engineFrame, const QList<QImage>& frames)
{
    auto* engine = new ChangingScreenEngine(frames, engineFrame);
    CrossPlatformManager facade(engine);
    LiveTiming timing;
    {
        CaptureImageProvider provider;
        CaptureModel model(&facade, nullptr);
        model.setImageProvider(&provider);
        model.startAsyncCapture(false, true);
        QThreadPool* store = CaptureStorage::workerPool();
        QDeadlineTimer running(20000);
        while (!running.hasExpired()
               && (engine->grabs() < 2 * CaptureStorage::workerCount() || store->activeThreadCount() < CaptureStorage::workerCount()))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        timing.writesInFlight = store->activeThreadCount();

        QElapsedTimer timer;
        QEventLoop finalising;
        QObject::connect(&model, &CaptureModel::showEditor, &model, [&] {
            timing.editorUs = timer.nsecsElapsed() / 1000;
            const QString id = model.imageProviderUrl().mid(int(qstrlen("image://capture/"))).section(QLatin1Char('?'), 0, 0);
            timing.editorFrame = editorFrameSource(provider.requestImage(id, nullptr, QSize()), frames, engine->grabs());
            QTimer::singleShot(0, &model, &CaptureModel::beginPostCaptureWork);
        });
        QObject::connect(&model, &CaptureModel::captureFramesFinalized, &finalising, [&] {
            timing.finalisedUs = timer.nsecsElapsed() / 1000;
            timing.keptFrames = model.frameCount();
            finalising.quit();
        });
        QObject::connect(&model, &CaptureModel::errorOccurred, &finalising, [&](const QString& error) {
            std::fprintf(stderr, "capture error: %s\n", qPrintable(error));
            finalising.quit();
        });
        QTimer::singleShot(60000, &finalising, &QEventLoop::quit);
        timer.start();
        model.stopAsyncCapture();
        timing.callUs = timer.nsecsElapsed() / 1000;
        if (timing.finalisedUs < 0)
            finalising.exec();
    }
    CaptureModel::waitForBackgroundWork();
    return timing;
}

// What one frame's write through the store costs alone, with nothing else in flight.
qint64 oneWriteUs(const QImage& frame)
{
    QTemporaryDir folder;
    const CaptureStorage::Options options{SettingsManager::instance()->captureStorageFormat(),
                                          SettingsManager::instance()->captureStorageQuality(),
                                          SettingsManager::instance()->captureOriginalResolution()};
    QElapsedTimer timer;
    timer.start();
    CaptureStorage::writeFrame(frame, folder.filePath(QStringLiteral("0")), QSize(-1, -1), options).waitForFinished();
    return timer.nsecsElapsed() / 1000;
}

// False when a confirm showed no editor, a frame other than the confirmed one, or kept no frame.
bool printLiveConfirms(int runs)
{
    bool failed = false;
    QList<QImage> frames;
    for (int seed = 0; seed < 4; ++seed)
        frames.append(screenLikeFrame(kFrameSize, seed));
    std::printf("\nLive capture confirmed with the capture thread's writes in flight (us from the confirm)\n");
    std::printf("%-14s %-4s %10s %12s %8s %14s %8s %6s %14s\n", "road", "run", "call us", "editor us", "frame",
                "finalised us", "writes", "kept", "floor write us");
    for (bool engineFrame : {true, false}) {
        for (int run = 1; run <= runs; ++run) {
            const LiveTiming timing = confirmLive(engineFrame, frames);
            const qint64 floor = oneWriteUs(frames.at(run % frames.size()));
            std::printf("%-14s %-4d %10lld %12lld %8s %14lld %8d %6d %14lld\n", engineFrame ? "engine frame" : "fast lane", run,
                        timing.callUs, timing.editorUs, timing.editorFrame, timing.finalisedUs, timing.writesInFlight,
                        timing.keptFrames, floor);
            std::fflush(stdout);
            if (qstrcmp(timing.editorFrame, "WRONG") == 0 || timing.editorUs < 0 || timing.keptFrames < 1)
                failed = true;
        }
    }
    return !failed;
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
    // One screen of the frames' size, so the capture thread stores them at full size.
    QTemporaryFile screens;
    if (screens.open()) {
        screens.write(R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": 3840, "height": 2160,
                          "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        screens.flush();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.fileName().toUtf8());
    }
    QGuiApplication app(argc, argv);
    const bool memoryOnly = argc > 1 && QByteArray(argv[1]) == "--memory";
    const bool liveOnly = argc > 1 && QByteArray(argv[1]) == "--live";
    const int runsArgument = liveOnly ? 2 : 1;
    const int runs = argc > runsArgument && !memoryOnly ? std::max(1, QByteArray(argv[runsArgument]).toInt()) : 3;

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
    if (!printLiveConfirms(runs)) {
        std::fprintf(stderr, "A live confirm went wrong\n");
        return 1;
    }
    if (liveOnly)
        return 0;
    std::printf("\nFrames written before the confirm (ms from the confirm)\n");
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
    std::fflush(stdout);
    QProcess memory;
    memory.setProcessChannelMode(QProcess::ForwardedChannels);
    memory.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--memory")});
    memory.waitForFinished(-1);
    return 0;
}
