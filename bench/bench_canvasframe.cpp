// Frame cost of the editor canvas with 500 annotations on a 3840x2160 screen-like frame, beside the same
// canvas with the bare frame, in one run: the render-thread time (beforeRendering to afterRendering), the
// sync time (beforeSynchronizing to afterSynchronizing) and the swap time (afterRendering to frameSwapped,
// where a software rasteriser such as llvmpipe does most of its drawing; the goals are on render plus swap),
// median and 95th percentile over the frames of each case: panning 1 px a frame, dragging one annotation
// 1 px a frame, one zoom step a frame, and a 1:1 grab of the exportable content (its time from the request
// to the image). The drag and the grab start with the view at rest; the drag runs between the session's
// drag start and end, as the select tool's does. Vsync off. Needs an X server with OpenGL at 1920x1080:
// QT_QPA_PLATFORM=xcb cmake/run-under-xvfb.sh build/bench/bench_canvasframe [frames].
#include "annotationfactory.h"
#include "capturestorage.h"
#include "annotatedcanvasscene.h"
#include "compositionmodel.h"
#include "frameclock.h"
#include "quickbenchscene.h"
#include "quickbenchstats.h"
#include "screenlikeframe.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMetaObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

using QuickBench::Stats;
using QuickBench::settle;
using QuickBench::statsOf;
using QuickBench::waitForFrame;
using CaseResult = FrameClock::Stages;

// The time from a grab's request to its image, per grab.
Stats runGrabs(QQuickItem* item, int grabs)
{
    QList<double> times;
    for (int i = 0; i < grabs; ++i) {
        QElapsedTimer timer;
        timer.start();
        QSharedPointer<QQuickItemGrabResult> result = item->grabToImage();
        if (!result)
            break;
        QEventLoop loop;
        QObject::connect(result.data(), &QQuickItemGrabResult::ready, &loop, &QEventLoop::quit);
        loop.exec();
        times.append(double(timer.nsecsElapsed()) / 1e6);
    }
    return statsOf(times);
}

// Frames until the canvas no longer treats the view as moving, so that a case starts with the view at rest.
void rest(QQuickWindow* window, const QQuickItem* canvas)
{
    QElapsedTimer timer;
    timer.start();
    while (canvas->property("viewCacheActive").toBool() && timer.elapsed() < 10000)
        waitForFrame(window);
}

}

int main(int argc, char* argv[])
{
    QuickBench::useSurfaceWithoutVsync();
    QGuiApplication app(argc, argv);
    CaptureStorage::applyImageAllocationLimit();
    AnnotationFactory::initialize();
    const int frames = argc > 1 ? qMax(20, QString::fromLocal8Bit(argv[1]).toInt()) : 300;
    QTextStream out(stdout);

    const QSize frameSize(3840, 2160);
    QuickBenchScene scene;
    if (!scene.load(frameSize, AnnotatedCanvas::kScene, QUrl(QStringLiteral("qrc:/bench/CanvasFrameScene.qml")))) {
        out << scene.error() << "\n";
        return 1;
    }
    QQuickWindow* window = scene.window();
    FrameClock clock(window);
    window->show();
    settle(window, 5);
    if (window->rendererInterface()->graphicsApi() != QSGRendererInterface::OpenGL) {
        out << "no OpenGL renderer\n";
        return 1;
    }
    auto* canvas = window->property("canvas").value<QQuickItem*>();
    auto* exportable = canvas->property("exportableContent").value<QQuickItem*>();

    out << "1920x1080 window, 3840x2160 frame fitted, " << frames << " frames a case, vsync off; ms, median / p95\n\n";
    out << "case                 render bare     render 500      sync bare       sync 500        swap bare       swap 500\n";

    struct Row
    {
        QString name;
        CaseResult bare;
        CaseResult full;
    };
    QList<Row> rows{{QStringLiteral("pan 1 px"), {}, {}}, {QStringLiteral("drag 1 annotation"), {}, {}},
                    {QStringLiteral("zoom step"), {}, {}}};
    Stats grabBare;
    Stats grabFull;
    for (const bool full : {false, true}) {
        auto document = scene.frameDocument();
        if (!document) {
            out << "cannot load the frame\n";
            return 1;
        }
        const QString dragged = full ? AnnotatedCanvas::addAnnotations(document.get(), frameSize) : QString();
        QMetaObject::invokeMethod(window, "open", Q_ARG(QVariant, QVariant::fromValue<QObject*>(document.get())));
        settle(window, 30);

        const auto pick = [&](Row& row) -> CaseResult& { return full ? row.full : row.bare; };
        pick(rows[0]) = clock.run(frames, [&](int i) {
            QMetaObject::invokeMethod(window, "pan", Q_ARG(QVariant, i % 200 < 100 ? 1 : -1));
        });
        rest(window, canvas);
        QMetaObject::invokeMethod(window, "startDrag", Q_ARG(QVariant, dragged));
        pick(rows[1]) = clock.run(frames, [&](int i) {
            if (!dragged.isEmpty())
                document->compositionModel()->moveAnnotation(dragged, QPointF(i % 200 < 100 ? 1 : -1, 0));
        });
        QMetaObject::invokeMethod(window, "endDrag");
        pick(rows[2]) = clock.run(frames, [&](int i) {
            QMetaObject::invokeMethod(window, "zoomStep", Q_ARG(QVariant, i % 40 < 20 ? 1.02 : 1 / 1.02));
        });
        rest(window, canvas);
        (full ? grabFull : grabBare) = runGrabs(exportable, qMax(10, frames / 10));

        QMetaObject::invokeMethod(window, "close");
        settle(window, 5);
    }

    const auto cell = [](const Stats& s) { return QStringLiteral("%1 / %2").arg(s.median, 6, 'f', 2).arg(s.p95, 6, 'f', 2); };
    for (const Row& row : rows) {
        out << QStringLiteral("%1 %2  %3  %4  %5  %6  %7\n")
                   .arg(row.name, -20)
                   .arg(cell(row.bare.render), 14)
                   .arg(cell(row.full.render), 14)
                   .arg(cell(row.bare.sync), 14)
                   .arg(cell(row.full.sync), 14)
                   .arg(cell(row.bare.swap), 14)
                   .arg(cell(row.full.swap), 14);
    }
    out << QStringLiteral("%1 %2  %3   (request to image)\n").arg(QStringLiteral("1:1 export grab"), -20)
               .arg(cell(grabBare), 14).arg(cell(grabFull), 14);

    const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0; };
    // On a software rasteriser most of the drawing happens in the swap, so a frame is both together.
    const auto frameMs = [](const CaseResult& result) { return result.render.median + result.swap.median; };
    const double panRatio = ratio(frameMs(rows[0].full), frameMs(rows[0].bare));
    const double zoomRatio = ratio(frameMs(rows[2].full), frameMs(rows[2].bare));
    const double dragRatio = ratio(frameMs(rows[1].full), frameMs(rows[0].full));
    const double grabRatio = ratio(grabFull.median, grabBare.median);
    const auto verdict = [](bool met) { return met ? "met" : "missed"; };
    out << "\ngoals (medians of render thread plus swap):\n";
    out << QStringLiteral("  pan within 4x the bare frame: %1 (%2x)\n").arg(verdict(panRatio <= 4)).arg(panRatio, 0, 'f', 2);
    out << QStringLiteral("  zoom within 4x the bare frame: %1 (%2x)\n").arg(verdict(zoomRatio <= 4)).arg(zoomRatio, 0, 'f', 2);
    out << QStringLiteral("  one-annotation drag within 1.5x a pan frame: %1 (%2x)\n")
               .arg(verdict(dragRatio <= 1.5)).arg(dragRatio, 0, 'f', 2);
    out << QStringLiteral("  export grab within 4x the bare grab: %1 (%2x)\n").arg(verdict(grabRatio <= 4)).arg(grabRatio, 0, 'f', 2);
    scene.close();
    return 0;
}
