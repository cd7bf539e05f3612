// A select-all drag in the editor canvas, as the select tool makes it: 10 and 50 annotations of the kinds a
// user draws most (arrows, lines, rectangles, ellipses, pen strokes) on a fitted 1920x1080 screen-like frame,
// all selected and moved 1 px a frame between the session's drag start and end, once with their shadows on
// and once without, through the annotation renderers and the program's surface format. Medians and 95th
// percentiles of render plus swap (a software rasteriser draws in the swap) and of sync. Goal: with 50, the
// shadowed drag within 2x the same drag without shadows. Vsync off. Needs an X server with OpenGL:
// QT_QPA_PLATFORM=xcb cmake/run-under-xvfb.sh build/bench/bench_shadowdrag [frames].
#include "annotatedcanvasscene.h"
#include "annotationfactory.h"
#include "capturestorage.h"
#include "compositionmodel.h"
#include "documentcommandstack.h"
#include "frameclock.h"
#include "quickbenchscene.h"
#include "quickbenchstats.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTextStream>

#include <memory>
#include <optional>

namespace {

const QSize kFrameSize(1920, 1080);

struct DragFrames
{
    QuickBench::Stats frame; // render plus swap
    QuickBench::Stats sync;
};

// The drag of every annotation of a document of `count`, with or without shadows; nothing when the frame
// did not load or an annotation did not follow the drag.
std::optional<DragFrames> measureDrag(QuickBenchScene& scene, FrameClock& clock, int count, bool shadows, int frames)
{
    QQuickWindow* window = scene.window();
    auto document = scene.frameDocument();
    if (!document)
        return std::nullopt;
    AnnotatedCanvas::addAnnotations(document.get(), kFrameSize, count, shadows);
    const QStringList ids = document->compositionModel()->getAnnotationOrder();
    QMetaObject::invokeMethod(window, "open", Q_ARG(QVariant, QVariant::fromValue<QObject*>(document.get())));
    QuickBench::settle(window, 30);
    CompositionModel* composition = document->compositionModel();
    const QRectF before = composition->boundsOf(ids);

    QMetaObject::invokeMethod(window, "startDrag", Q_ARG(QVariant, ids.first()));
    // Half the frames to the right and half back; every annotation must end where the moves add up to.
    int net = 0;
    const FrameClock::Stages stages = clock.run(frames, [&](int i) {
        const int dx = i < frames / 2 ? 1 : -1;
        document->commandStack()->batchMoveAnnotations(ids, QPointF(dx, 0));
        net += dx;
    });
    QMetaObject::invokeMethod(window, "endDrag");
    const QRectF after = composition->boundsOf(ids);
    QMetaObject::invokeMethod(window, "close");
    QuickBench::settle(window, 5);
    if (before.isEmpty() || after != before.translated(net, 0))
        return std::nullopt;
    return DragFrames{{stages.render.median + stages.swap.median, stages.render.p95 + stages.swap.p95}, stages.sync};
}

}

int main(int argc, char* argv[])
{
    QuickBench::useSurfaceWithoutVsync();
    QGuiApplication app(argc, argv);
    CaptureStorage::applyImageAllocationLimit();
    AnnotationFactory::initialize();
    const int frames = argc > 1 ? qMax(20, QString::fromLocal8Bit(argv[1]).toInt()) : 200;
    QTextStream out(stdout);

    QuickBenchScene scene;
    if (!scene.load(kFrameSize, AnnotatedCanvas::kScene, QUrl(QStringLiteral("qrc:/bench/ShadowDragScene.qml")))) {
        out << scene.error() << "\n";
        return 1;
    }
    QQuickWindow* window = scene.window();
    FrameClock clock(window);
    window->show();
    QuickBench::settle(window, 5);
    if (window->rendererInterface()->graphicsApi() != QSGRendererInterface::OpenGL) {
        out << "no OpenGL renderer: the shadows would draw nothing\n";
        return 1;
    }

    out << "1920x1080 window and frame, select-all drag 1 px a frame, " << frames << " frames, vsync off\n";
    out << "annotations  render+swap plain (median / p95)  render+swap shadowed  sync plain  sync shadowed  ratio\n";
    double ratioAt50 = 0;
    for (const int count : {10, 50}) {
        const std::optional<DragFrames> plain = measureDrag(scene, clock, count, false, frames);
        const std::optional<DragFrames> shadowed = measureDrag(scene, clock, count, true, frames);
        if (!plain || !shadowed) {
            out << "the drag did not move the annotations, or the frame did not load\n";
            return 1;
        }
        const double ratio = shadowed->frame.median / plain->frame.median;
        if (count == 50)
            ratioAt50 = ratio;
        out << QStringLiteral("%1  %2 / %3 ms  %4 / %5 ms  %6 ms  %7 ms  %8x\n")
                   .arg(count, 11)
                   .arg(plain->frame.median, 8, 'f', 2)
                   .arg(plain->frame.p95, 7, 'f', 2)
                   .arg(shadowed->frame.median, 8, 'f', 2)
                   .arg(shadowed->frame.p95, 7, 'f', 2)
                   .arg(plain->sync.median, 8, 'f', 2)
                   .arg(shadowed->sync.median, 8, 'f', 2)
                   .arg(ratio, 5, 'f', 2);
        out.flush();
    }
    out << "\ngoal: the select-all drag of 50 shadowed annotations within 2x the drag without shadows: "
        << (ratioAt50 <= 2.0 ? "met" : "missed") << QStringLiteral(" (%1x)\n").arg(ratioAt50, 0, 'f', 2);
    scene.close();
    return 0;
}
