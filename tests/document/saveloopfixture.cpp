/*
 * Builds a 640 by 480 document with one patterned frame and fifty rectangles, then snapshots and
 * writes it to the same path without end. Exit codes 2, 3 and 4 mean a wrong argument count, a
 * frame that could not be stored and a failed save.
 */
#include "annotationfactory.h"
#include "capturemetadatamap.h"
#include "document.h"
#include "documentserializer.h"
#include "logger.h"

#include <QGuiApplication>
#include <QImage>

#include <cstdio>

// Saves one document over the path it is given until it is killed; says "saving" before the first save.
int main(int argc, char** argv)
{
    // Qt picks its platform plugin while QGuiApplication is constructed, so this has to come
    // first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc != 2)
        return 2;
    AnnotationFactory::initialize();
    Logger::s_logLevel = Logger::Critical;

    auto* capture = new CaptureModel;
    capture->fromCbor(captureMetadataMap({QSize(640, 480)}, QRect(0, 0, 640, 480), 1.0));
    QImage frame(640, 480, QImage::Format_ARGB32);
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x)
            frame.setPixel(x, y, qRgba((x * 7919 + y * 104729) % 251, (x * y) % 253, (x ^ y) % 255, 255));
    }
    if (!frame.save(capture->ensureTempFramesDir() + QStringLiteral("/0.png")))
        return 3;
    Document document(capture);
    for (int index = 0; index < 50; ++index)
        document.addAnnotation(QStringLiteral("rectangle"), {});

    const QString path = QString::fromLocal8Bit(argv[1]);
    DocumentSerializer serializer;
    std::puts("saving");
    // The loop never returns, so a buffered line would not reach a reader on a pipe without this
    // flush.
    std::fflush(stdout);
    for (;;) {
        if (!serializer.saveDocument(serializer.createSaveSnapshot(&document, QImage()), path))
            return 4;
    }
}
