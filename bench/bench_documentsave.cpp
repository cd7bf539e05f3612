// Saves through the document as the editor does. A 3840x2160 screen-like frame that the frame store wrote
// as WebP, with 0 / 200 / 1,000 / 5,000 annotations, saved on both paths: the editor's (the document shown in
// the editor canvas, whose exportable content the save grabs at 2048 pixels wide for the thumbnail) and the
// one without an editor item (the thumbnail made from the frame). Beside it a document of 200 pen strokes of
// 2,000 points. Each row is the median of several saves: the GUI-thread part of the save (on the editor path
// from the call until the grab is done and the save handed to the pool, the grab included; of the first save
// too, which encodes every annotation; later saves, one annotation edited before each, encode only what
// changed), the whole save until it completes, the load, and the floor of writing and syncing the same number
// of bytes. Beside each count, the first save of a document left alone long enough for its annotations'
// entries to be encoded ahead, as a user's save comes after the last edit. CPU is the time every thread of
// the process spent working during the save: above the save time the work ran in parallel, below it the save
// waited. The allocator is set up as the program sets it up (a limit of heap arenas, a fixed mapping
// threshold), which the save's threads share.
// Goals: GUI thread under 16 ms on every path; the frame document within 3x of its floor, the stroke
// document within 4x. Needs an X server with OpenGL:
//   QT_QPA_PLATFORM=xcb cmake/run-under-xvfb.sh build/bench/bench_documentsave
#include "annotatedcanvasscene.h"
#include "annotation.h"
#include "annotationfactory.h"
#include "compositionmodel.h"
#include "capturemodel.h"
#include "capturestorage.h"
#include "document.h"
#include "documentserializer.h"
#include "freehandannotation.h"
#include "logger.h"
#include "memoryrelease.h"
#include "quickbenchscene.h"
#include "quickbenchstats.h"
#include "screenlikeframe.h"
#include "storedframecapture.h"

#include <QCborArray>
#include <QCborMap>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMetaObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kRuns = 5;
const QSize kFrameSize(3840, 2160);

// User and system time of every thread of the process so far.
double processCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

void addAnnotations(Document* document, int count)
{
    static const QStringList types{QStringLiteral("rectangle"), QStringLiteral("arrow"), QStringLiteral("ellipse"),
                                   QStringLiteral("text"), QStringLiteral("counter")};
    for (int i = 0; i < count; ++i) {
        QMap<QString, QVariant> properties;
        properties.insert(QStringLiteral("x"), (i * 37) % 3600);
        properties.insert(QStringLiteral("y"), (i * 53) % 2000);
        document->addAnnotation(types.at(i % types.size()), properties);
    }
}

void addStrokes(Document* document)
{
    QRandomGenerator random(11);
    for (int i = 0; i < 200; ++i) {
        const QString id = document->addAnnotation(QStringLiteral("pen"), {});
        auto* pen = qobject_cast<FreehandAnnotation*>(document->getAnnotation(id));
        for (int p = 0; p < 2000; ++p)
            pen->addPoint(p * 0.5, 100 + random.bounded(50.0), 0.5);
    }
}

double floorMs(qint64 bytes, const QString& path)
{
    const QByteArray data(bytes, 'x');
    QElapsedTimer timer;
    timer.start();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return 0;
    file.write(data);
    file.flush();
    ::fsync(file.handle());
    file.close();
    const double elapsed = timer.nsecsElapsed() / 1e6;
    QFile::remove(path);
    return elapsed;
}

struct Row
{
    double guiMs = 0;
    double firstGuiMs = 0;
    double totalMs = 0;
    double cpuMs = 0;
    double loadMs = 0;
    double floorMs = 0;
    qint64 bytes = 0;
    bool saved = true;
    bool opened = true;
};

// One save through the document. On the editor path the GUI-thread part runs from the call until the grab
// of `item` is done and the save is handed to the pool; on the other it is the save call. The rest runs on
// the pool until the document reports the save complete.
bool saveOnce(Document* document, QQuickItem* item, const QString& target, double* guiMs, double* totalMs,
              double* cpuMs)
{
    const double cpuBefore = processCpuMs();
    bool saved = false;
    QEventLoop loop;
    QElapsedTimer timer;
    const auto onSaved = QObject::connect(document, &Document::documentSaved, &loop, [&saved] { saved = true; });
    const auto onCompleted = QObject::connect(document, &Document::documentSaveCompleted, &loop, &QEventLoop::quit);
    const auto onGrabbed = QObject::connect(document, &Document::isCapturingThumbnailChanged, &loop, [&] {
        if (!document->isCapturingThumbnail())
            *guiMs = timer.nsecsElapsed() / 1e6;
    });
    timer.start();
    document->saveWithThumbnailAsync(item, target);
    if (item == nullptr)
        *guiMs = timer.nsecsElapsed() / 1e6;
    if (document->isWritingFile() || document->isCapturingThumbnail())
        loop.exec();
    *totalMs = timer.nsecsElapsed() / 1e6;
    *cpuMs = processCpuMs() - cpuBefore;
    for (const auto& connection : {onSaved, onCompleted, onGrabbed})
        QObject::disconnect(connection);
    return saved;
}

Row measure(Document* document, QQuickItem* item, const QString& target, bool withCapture)
{
    std::vector<double> gui;
    std::vector<double> total;
    std::vector<double> cpu;
    std::vector<double> load;
    std::vector<double> floors;
    Row row;
    const QStringList ids = document->compositionModel()->getAnnotationOrder();
    for (int run = 0; run < kRuns; ++run) {
        // An edit between saves, as a user makes one.
        if (run > 0 && !ids.isEmpty()) {
            Annotation* edited = document->getAnnotation(ids.at(run % ids.size()));
            edited->setProperty("startPoint", QPointF(run, run));
        }
        double guiMs = 0;
        double totalMs = 0;
        double cpuMs = 0;
        row.saved = saveOnce(document, item, target, &guiMs, &totalMs, &cpuMs) && row.saved;
        gui.push_back(guiMs);
        total.push_back(totalMs);
        cpu.push_back(cpuMs);
        row.bytes = QFileInfo(target).size();
        {
            QElapsedTimer timer;
            timer.start();
            Document loaded(withCapture ? new CaptureModel : nullptr);
            row.opened = DocumentSerializer().loadDocument(&loaded, target) && row.opened;
            load.push_back(timer.nsecsElapsed() / 1e6);
        }
        // The reopened document's annotations are deleted later, its frame is decoded on the pool and the
        // memory it freed is trimmed on the next turn of the event loop (2-5 ms at 5,000 annotations, with
        // the heap locked): that work is done before the floor and the next save, which would otherwise
        // share the machine with it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        QThreadPool::globalInstance()->waitForDone();
        floors.push_back(floorMs(row.bytes, target + QStringLiteral(".floor")));
    }
    row.firstGuiMs = gui.front();
    row.guiMs = median(gui);
    row.totalMs = median(total);
    row.cpuMs = median(cpu);
    row.loadMs = median(load);
    row.floorMs = median(floors);
    return row;
}

// The document shown in the editor canvas for as long as this lives; its exportable content is what the
// editor's save grabs.
class ShownDocument
{
public:
    ShownDocument(QuickBenchScene& scene, Document* document)
        : m_window(scene.window())
    {
        document->captureModel()->setImageProvider(scene.provider());
        QMetaObject::invokeMethod(m_window, "open", Q_ARG(QVariant, QVariant::fromValue<QObject*>(document)));
        QuickBench::settle(m_window, 10);
        if (auto* canvas = m_window->property("canvas").value<QQuickItem*>())
            m_exportable = canvas->property("exportableContent").value<QQuickItem*>();
    }
    ~ShownDocument()
    {
        QMetaObject::invokeMethod(m_window, "close");
        QuickBench::settle(m_window, 3);
    }

    QQuickItem* exportable() const { return m_exportable; }

private:
    QQuickWindow* m_window;
    QQuickItem* m_exportable = nullptr;
};

// The first save once the event loop has run until the model encoded every entry ahead; how long that
// took is beside it.
void measureSettledFirstSave(QuickBenchScene& scene, int count, const QImage& frame, const QString& target)
{
    Document document(storedFrameCapture(frame));
    addAnnotations(&document, count);
    const ShownDocument shown(scene, &document);
    QElapsedTimer settling;
    settling.start();
    while (!document.compositionModel()->areEncodedEntriesCurrent() && settling.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const double settledMs = settling.nsecsElapsed() / 1e6;
    double guiMs = 0;
    double totalMs = 0;
    double cpuMs = 0;
    const bool saved = saveOnce(&document, shown.exportable(), target, &guiMs, &totalMs, &cpuMs);
    std::printf("4K WebP frame + %d annotations, first save after idle: saved=%d GUI=%5.1f ms save=%7.1f ms "
                "(entries current after %6.1f ms of idle event loop)\n",
                count, saved, guiMs, totalMs, settledMs);
    std::fflush(stdout);
}

void print(const char* label, const Row& row)
{
    std::printf("%-44s saved=%d opened=%d bytes=%9lld GUI=%5.1f ms (first %5.1f) save=%7.1f ms (CPU %6.1f ms) "
                "load=%6.1f ms floor=%6.1f ms ratio=%5.2f\n",
                label, row.saved, row.opened, static_cast<long long>(row.bytes), row.guiMs, row.firstGuiMs,
                row.totalMs, row.cpuMs, row.loadMs, row.floorMs, row.floorMs > 0 ? row.totalMs / row.floorMs : 0.0);
    std::fflush(stdout);
}

}

int main(int argc, char** argv)
{
    // The allocator set up as the program sets it up: its limits decide what the pool's threads wait for.
    MemoryRelease::configureAllocator();
    QuickBench::useSurfaceWithoutVsync();
    QGuiApplication app(argc, argv);
    Logger::s_logLevel = Logger::Error;
    AnnotationFactory::initialize();
    CaptureStorage::applyImageAllocationLimit();
    QTemporaryDir dir;
    QuickBenchScene scene;
    if (!scene.load(kFrameSize, AnnotatedCanvas::kScene, QUrl(QStringLiteral("qrc:/bench/DocumentSaveScene.qml")))) {
        std::printf("cannot create the editor canvas: %s\n", qPrintable(scene.error()));
        return 1;
    }
    scene.window()->show();
    QuickBench::settle(scene.window(), 5);
    std::printf("median of %d saves; GUI is the GUI thread's part (the editor's grab included), save runs until "
                "the save completes\n", kRuns);

    const QImage frame = screenLikeFrame(kFrameSize, 1);
    for (const int count : {0, 200, 1000, 5000}) {
        Document document(storedFrameCapture(frame));
        addAnnotations(&document, count);
        const QString target = dir.filePath(QStringLiteral("frame-%1.kescapture").arg(count));
        {
            const ShownDocument shown(scene, &document);
            const QByteArray editor = QStringLiteral("4K WebP frame + %1 annotations, editor").arg(count).toUtf8();
            print(editor.constData(), measure(&document, shown.exportable(), target, true));
        }
        const QByteArray bare = QStringLiteral("4K WebP frame + %1 annotations, no item").arg(count).toUtf8();
        print(bare.constData(), measure(&document, nullptr, target, true));
        measureSettledFirstSave(scene, count, frame, target);
    }

    Document strokes(nullptr);
    addStrokes(&strokes);
    print("200 pen strokes x 2000 points", measure(&strokes, nullptr, dir.filePath(QStringLiteral("strokes.kescapture")),
                                                   false));
    scene.close();
    return 0;
}
