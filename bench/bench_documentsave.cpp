// Save and load of two heavy documents: one 3840x2160 frame with 200 annotations, and 200 pen strokes of
// 2,000 points. Reports the GUI-thread snapshot time, the worker's write time, the load time, and the
// floor of writing and syncing the same number of bytes.
#include "annotationfactory.h"
#include "compositionmodel.h"
#include "document.h"
#include "documentserializer.h"
#include "freehandannotation.h"
#include "logger.h"

#include <QCborArray>
#include <QCborMap>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUuid>

#include <cstdio>
#include <unistd.h>

namespace {

CaptureModel* largeFrameCapture()
{
    auto* capture = new CaptureModel;
    QCborMap frame;
    frame.insert(QStringLiteral("diskIndex"), 0);
    frame.insert(QStringLiteral("width"), 3840);
    frame.insert(QStringLiteral("height"), 2160);
    QCborMap rect;
    rect.insert(QStringLiteral("x"), 0);
    rect.insert(QStringLiteral("y"), 0);
    rect.insert(QStringLiteral("width"), 3840);
    rect.insert(QStringLiteral("height"), 2160);
    QCborMap metadata;
    metadata.insert(QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces));
    metadata.insert(QStringLiteral("frameData"), QCborArray{frame});
    metadata.insert(QStringLiteral("selectionMask"), rect);
    metadata.insert(QStringLiteral("currentSelection"), rect);
    capture->fromCbor(metadata);
    QImage image(3840, 2160, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgb((x / 16) % 256, (y / 16) % 256, int(random.bounded(32)));
    }
    image.save(capture->ensureTempFramesDir() + QStringLiteral("/0.png"), "PNG");
    return capture;
}

double floorMs(qint64 bytes, const QString& path)
{
    const QByteArray data(bytes, 'x');
    QElapsedTimer timer;
    timer.start();
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(data);
    file.flush();
    ::fsync(file.handle());
    file.close();
    const double elapsed = timer.nsecsElapsed() / 1e6;
    QFile::remove(path);
    return elapsed;
}

void measure(const char* label, Document* document, const QString& path)
{
    QElapsedTimer timer;
    timer.start();
    DocumentSerializer serializer;
    const DocumentSaveSnapshot snapshot = serializer.createSaveSnapshot(document, QImage());
    const double snapshotMs = timer.nsecsElapsed() / 1e6;
    timer.restart();
    const bool saved = serializer.saveDocument(snapshot, path);
    const double writeMs = timer.nsecsElapsed() / 1e6;
    const qint64 bytes = QFileInfo(path).size();
    timer.restart();
    Document loaded(new CaptureModel);
    const bool opened = DocumentSerializer().loadDocument(&loaded, path);
    const double loadMs = timer.nsecsElapsed() / 1e6;
    const double floor = floorMs(bytes, path + QStringLiteral(".floor"));
    std::printf("%s: saved=%d opened=%d bytes=%lld snapshot(GUI)=%.1f ms write(worker)=%.1f ms load=%.1f ms "
                "floor=%.1f ms ratio=%.2f\n",
                label, saved, opened, static_cast<long long>(bytes), snapshotMs, writeMs, loadMs, floor,
                floor > 0 ? (snapshotMs + writeMs) / floor : 0.0);
}

}

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    Logger::s_logLevel = Logger::Error;
    AnnotationFactory::initialize();
    QTemporaryDir dir;

    Document annotated(largeFrameCapture());
    for (int i = 0; i < 200; ++i)
        annotated.addAnnotation(i % 2 ? QStringLiteral("rectangle") : QStringLiteral("arrow"), {});
    measure("4K frame + 200 annotations", &annotated, dir.filePath(QStringLiteral("annotated.kescapture")));

    Document strokes(nullptr);
    QRandomGenerator random(11);
    for (int i = 0; i < 200; ++i) {
        const QString id = strokes.addAnnotation(QStringLiteral("pen"), {});
        auto* pen = qobject_cast<FreehandAnnotation*>(strokes.getAnnotation(id));
        for (int p = 0; p < 2000; ++p)
            pen->addPoint(p * 0.5, 100 + random.bounded(50.0), 0.5);
    }
    measure("200 pen strokes x 2000 points", &strokes, dir.filePath(QStringLiteral("strokes.kescapture")));
    return 0;
}
