// Measures the export path on a 3840x2160 screen-like render: our PNG encode beside the floor (zlib level 1,
// SUB filter, RGBA, coded here) and Qt's default PNG writer; the editor's copy of the exportable content of a
// 3840x2160 capture in the editor canvas (grab, encode, file write, clipboard), bare and with 500 annotations
// without and with their shadows; the GUI thread's share of a background copy; and xclip's paste of the result.
// Needs an X server with OpenGL:
//
//   QT_QPA_PLATFORM=xcb cmake/run-under-xvfb.sh build/bench/bench_export [runs]      (default 5)

#include "annotatedcanvasscene.h"
#include "annotationfactory.h"
#include "capturestorage.h"
#include "exportmanager.h"
#include "logger.h"
#include "quickbenchscene.h"
#include "quickbenchstats.h"
#include "screenlikeframe.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImageWriter>
#include <QProcess>
#include <QMetaObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThreadPool>

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>

namespace {

// Holds the checksum that the floor's CRC pass computes; the pass is there for its time, and the
// value is not printed.
uLong g_floorChecksum = 0;

// Runs the work the given number of times and returns the middle of the sorted times: with 5 runs
// index 2, the third; with 4 runs also index 2, the slower of the two middle ones. The count must
// be at least 1, as an empty list has no element to return; main clamps it.
double medianMs(int runs, const std::function<void()>& work)
{
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.append(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

// The least a PNG encoder does: straight RGBA rows, the SUB filter and one deflate pass at level 1.
qsizetype floorEncode(const QImage& source)
{
    // The conversion is part of the timed floor. This format stores the bytes as R, G, B, A on any
    // byte order, with the alpha not premultiplied, as PNG wants them.
    const QImage image = source.convertToFormat(QImage::Format_RGBA8888);
    // One byte more than the pixels, for the filter type that precedes every PNG row: 3840 * 4 + 1
    // = 15,361 bytes.
    const qsizetype rowBytes = qsizetype(image.width()) * 4 + 1;
    z_stream stream{};
    deflateInit(&stream, 1);
    // Sized for the worst case of the whole image, so the output cannot run out between rows and
    // no loop has to drain it.
    QByteArray out(qsizetype(deflateBound(&stream, uLong(rowBytes * image.height()))), Qt::Uninitialized);
    QByteArray row(rowBytes, Qt::Uninitialized);
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    for (int y = 0; y < image.height(); ++y) {
        const uchar* in = image.constScanLine(y);
        auto* filtered = reinterpret_cast<uchar*>(row.data());
        // Filter type 1 is SUB: each byte is stored as its difference from the same channel of the
        // pixel to the left.
        filtered[0] = 1;
        // The first pixel has no left neighbour, so its four bytes are stored as they are.
        // Differences wrap modulo 256: 10 after 250 is stored as 16, and a decoder adding 250 gets
        // 10 back.
        for (qsizetype i = 0; i < rowBytes - 1; ++i)
            filtered[1 + i] = uchar(in[i] - (i >= 4 ? in[i - 4] : 0));
        // The same row buffer is refilled for every line. That works because deflate, with room
        // left in the output, takes in the whole row before it returns.
        stream.next_in = filtered;
        stream.avail_in = uInt(rowBytes);
        // Only the last row finishes the stream; flushing earlier would cost compression.
        deflate(&stream, y == image.height() - 1 ? Z_FINISH : Z_NO_FLUSH);
    }
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    // Every chunk carries a checksum.
    g_floorChecksum = crc32(0, reinterpret_cast<const Bytef*>(out.constData()), uInt(out.size()));
    return out.size();
}

// Encodes in memory with the writer's default settings, so neither disk time nor a chosen
// compression level enters the comparison.
QByteArray qtPng(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return bytes;
}

// Keeps the event loop turning until the condition holds or the time is up, so that queued signals
// and rendering go on meanwhile. The condition is asked once more at the end, so one met in the
// last pass still counts.
bool waitFor(const std::function<bool()>& done, int timeoutMs = 60000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

// The editor's copy, as the utility bar makes it, of the exportable content of a 3840x2160 capture in the
// editor canvas, bare or with 500 annotations: from the call to exportCompleted, and the grab alone.
struct CopyTimes
{
    double grabMs = 0;
    double copyMs = 0;
};

enum class Annotations { None, Unshadowed, Shadowed };

// Opens a fresh document in the shared window, times the grab and then the whole copy, and closes
// it again. Returns nothing when the document or the canvas's exportable item is not there.
std::optional<CopyTimes> measureCanvasCopy(int runs, QuickBenchScene& scene, ExportManager& manager,
                                           Annotations annotations)
{
    QQuickWindow* window = scene.window();
    // Owned here while the window gets a bare pointer, so the window is closed below before this
    // goes out of scope.
    const std::unique_ptr<Document> document = scene.frameDocument();
    if (!document)
        return std::nullopt;
    if (annotations != Annotations::None)
        AnnotatedCanvas::addAnnotations(document.get(), QSize(3840, 2160), 500, annotations == Annotations::Shadowed);
    QMetaObject::invokeMethod(window, "open", Q_ARG(QVariant, QVariant::fromValue<QObject*>(document.get())));
    QuickBench::settle(window, 30);
    auto* canvas = window->property("canvas").value<QQuickItem*>();
    auto* exportable = canvas != nullptr ? canvas->property("exportableContent").value<QQuickItem*>() : nullptr;
    if (exportable == nullptr)
        return std::nullopt;

    CopyTimes times;
    // The grab delivers its image through a callback, so a null image means it is still pending.
    times.grabMs = medianMs(runs, [&] {
        QImage grabbed;
        manager.performGrab(exportable, 1.0, 1.0, [&grabbed](const QImage& image) { grabbed = image; });
        waitFor([&] { return !grabbed.isNull(); });
    });
    times.copyMs = medianMs(runs, [&] {
        bool done = false;
        const auto connection = QObject::connect(&manager, &ExportManager::exportCompleted, [&done] { done = true; });
        manager.copyToClipboard(exportable, 1.0);
        waitFor([&] { return done; });
        // The handler writes to this run's local flag; left connected, it would write to a dead
        // variable when the next run completes.
        QObject::disconnect(connection);
    });
    QMetaObject::invokeMethod(window, "close");
    QuickBench::settle(window, 5);
    return times;
}

void measureEditorCopy(int runs, double floorMs)
{
    QuickBenchScene scene;
    if (!scene.load(QSize(3840, 2160), AnnotatedCanvas::kScene, QUrl(QStringLiteral("qrc:/bench/ExportScene.qml")))) {
        std::printf("editor copy: cannot create the canvas: %s\n", qPrintable(scene.error()));
        return;
    }
    QQuickWindow* window = scene.window();
    window->show();
    QuickBench::settle(window, 5);
    // The graphics API is known only once the scene graph is initialised, hence after the window
    // is shown.
    const bool openGL = window->rendererInterface()->graphicsApi() == QSGRendererInterface::OpenGL;
    std::printf("editor copy of a 3840x2160 capture in the canvas, rendered %s\n", openGL ? "with OpenGL" : "without OpenGL");
    ExportManager manager;
    manager.setExportDPI(window->devicePixelRatio());
    const std::optional<CopyTimes> bare = measureCanvasCopy(runs, scene, manager, Annotations::None);
    const std::optional<CopyTimes> unshadowed = measureCanvasCopy(runs, scene, manager, Annotations::Unshadowed);
    const std::optional<CopyTimes> full = measureCanvasCopy(runs, scene, manager, Annotations::Shadowed);
    scene.close();
    if (!bare || !unshadowed || !full) {
        std::printf("editor copy: the canvas did not load the capture\n");
        return;
    }
    // The grab is taken as given and the encoder gets 1.3 times the floor: a 20 ms grab and a 100
    // ms floor allow 20 + 130 + 10 = 160 ms.
    const double goal = bare->grabMs + 1.3 * floorMs + 10.0;
    std::printf("  bare canvas       grab %8.1f ms  copy %8.1f ms (goal at most grab + 1.3 x floor + 10 ms = %.1f ms: %s)\n",
                bare->grabMs, bare->copyMs, goal, bare->copyMs <= goal ? "met" : "missed");
    std::printf("  500 unshadowed    grab %8.1f ms  copy %8.1f ms, %.2fx the bare copy\n", unshadowed->grabMs,
                unshadowed->copyMs, unshadowed->copyMs / bare->copyMs);
    const double ratio = full->copyMs / bare->copyMs;
    std::printf("  500 annotations   grab %8.1f ms  copy %8.1f ms, %.2fx the bare copy (goal at most 1.5x: %s)\n",
                full->grabMs, full->copyMs, ratio, ratio <= 1.5 ? "met" : "missed");
}

// The GUI thread's time of a background copy: the call, then the handler once the worker is done.
void measureBackgroundCopy(int runs, const QImage& frame)
{
    // Total first, call second: sorting orders by the total, and the call time printed belongs to
    // that same median run.
    QList<std::pair<double, double>> guiMs;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        ExportManager::copyImageToClipboardAsync(frame);
        const double callMs = double(timer.nsecsElapsed()) / 1e6;
        // Blocks without handling events, so the worker's time stays out of both timings and its
        // queued result waits for the event pass timed below.
        QThreadPool::globalInstance()->waitForDone();
        timer.restart();
        QCoreApplication::processEvents();
        guiMs.append({callMs + double(timer.nsecsElapsed()) / 1e6, callMs});
    }
    std::sort(guiMs.begin(), guiMs.end());
    const auto [median, callMs] = guiMs.at(guiMs.size() / 2);
    std::printf("background copy: %.2f ms on the GUI thread, %.2f ms of it in the call (goal at most 5 ms: %s)\n",
                median, callMs, median <= 5.0 ? "met" : "missed");
}

// Reads back what the copies before it left on the clipboard, so it has to run after them.
void measurePaste(int runs)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty()) {
        std::printf("xclip not found: install it to measure the paste\n");
        return;
    }
    qsizetype bytes = 0;
    const double pasteMs = medianMs(runs, [&bytes] {
        QProcess xclip;
        xclip.start(QStringLiteral("xclip"), {"-selection", "clipboard", "-t", "image/png", "-o"});
        // This process may itself own the clipboard and must then answer xclip's request, so
        // events are handled while waiting; a blocking wait would leave xclip without its data.
        waitFor([&] { return xclip.state() == QProcess::NotRunning; });
        bytes = xclip.readAllStandardOutput().size();
    });
    std::printf("xclip paste of image/png: %.1f ms for %lld bytes\n", pasteMs, static_cast<long long>(bytes));
}

}

int main(int argc, char* argv[])
{
    // The clipboard file goes to a private folder of this run.
    QTemporaryDir runtime;
    // Set before the application exists, so that everything looking up the runtime folder finds
    // the private one.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QuickBench::useSurfaceWithoutVsync();
    QGuiApplication app(argc, argv);
    Logger::s_logLevel = Logger::Error;
    CaptureStorage::applyImageAllocationLimit();
    AnnotationFactory::initialize();
    // Text that is not a number parses as 0 and, like 0 or a negative count, becomes 1 run.
    const int runs = argc > 1 ? qMax(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;

    const QImage frame = screenLikeFrame(QSize(3840, 2160), 1);
    ExportManager manager;
    qsizetype ourBytes = 0;
    qsizetype floorBytes = 0;
    qsizetype qtBytes = 0;
    const double ourMs = medianMs(runs, [&] { ourBytes = manager.encodeImage(frame, QStringLiteral("PNG"), -1).size(); });
    const double floorMs = medianMs(runs, [&] { floorBytes = floorEncode(frame); });
    const double qtMs = medianMs(runs, [&] { qtBytes = qtPng(frame).size(); });
    std::printf("PNG of a 3840x2160 screen-like render, median of %d runs\n", runs);
    std::printf("  encodeImage  %8.1f ms %10lld bytes\n", ourMs, static_cast<long long>(ourBytes));
    std::printf("  floor        %8.1f ms %10lld bytes\n", floorMs, static_cast<long long>(floorBytes));
    std::printf("  Qt's writer  %8.1f ms %10lld bytes\n", qtMs, static_cast<long long>(qtBytes));
    // Time is held against the floor, but size against Qt's writer, since the floor's single
    // filter and fastest level give up size for speed.
    std::printf("  time %.2fx the floor (goal at most 1.3x: %s), size %.2fx Qt's (goal at most 1.5x: %s)\n",
                ourMs / floorMs, ourMs <= 1.3 * floorMs ? "met" : "missed", double(ourBytes) / double(qtBytes),
                ourBytes <= 1.5 * double(qtBytes) ? "met" : "missed");
    // Puts the encoder's figures out before the canvas is created, so they survive if the graphics
    // part aborts.
    std::fflush(stdout);

    measureEditorCopy(runs, floorMs);
    measureBackgroundCopy(runs, frame);
    measurePaste(runs);
    return 0;
}
