/*
 * Compares frames drawn through RiveDeferredRenderer, which records an artboard's drawing and
 * replays it into an image, with the same artboard drawn straight into an image. The file is
 * imported with the renderer's recordingFactory(), so the renderer has to exist before the file,
 * and the artboard comes from the file. render() does a whole frame in one call, while record()
 * and replay() split it, so that a recording can be replayed on another thread and after its
 * artboard has changed or gone. Images are compared without tolerance: size, format and pixels
 * have to agree.
 */
#include "rivartboardinstance.h"
#include "rivedeferredrenderer.h"
#include "riveview.h"
#include "rivfile.h"
#include "rivfixture.h"
#include "rivlayout.h"
#include "rivlinearanimationinstance.h"
#include "rivrastercontext.h"
#include "rivrenderer.h"

#include <QImageReader>
#include <QTest>
#include <QThread>

using namespace riv;

namespace {

// Shapes, a stroke, a gradient, a group's opacity and an image, so every kind of drawn object is recorded; with
// the timelines given.
Document scene(const QByteArray &animations = "[]")
{
    // The timelines are spliced in as the text of a JSON array, so the default "[]" gives a scene
    // without any.
    Document document = rivfixture::compile(R"({"assets": [{"kind": "image", "name": "dots", "extension": "png"}],
      "artboards": [{"name": "Main", "width": 120, "height": 80, "nodes": [
        {"name": "g", "opacity": 0.6, "rotation": 0.2, "x": 10},
        {"name": "box", "parent": "g", "kind": "shape", "x": 5, "y": 5,
         "paths": [{"kind": "rectangle", "width": 50, "height": 30, "cornerRadius": 6}],
         "paints": [{"gradient": {"kind": "linear", "start": [0, 0], "end": [50, 0],
                                  "stops": [{"position": 0, "colour": "#FF0000"}, {"position": 1, "colour": "#0000FF"}]}},
                    {"kind": "stroke", "thickness": 3, "join": "round", "colour": "#80000000"}]},
        {"name": "ring", "kind": "shape", "x": 70, "y": 20, "path": "M0 20 C0 0 40 0 40 20 S0 40 0 20 Z",
         "paints": [{"kind": "stroke", "thickness": 4, "cap": "round", "colour": "#00AA00"}]},
        {"name": "picture", "kind": "image", "image": "dots", "x": 80, "y": 50, "scaleX": 3, "scaleY": 3}],
      "animations": )" + animations + "}]}");
    // The single opaque blue pixel lies off both diagonals' symmetry, so a mirrored or transposed
    // picture would not match; the others are translucent, so blending is tested too.
    QImage dots(4, 4, QImage::Format_ARGB32);
    dots.fill(qRgba(255, 200, 0, 160));
    dots.setPixel(1, 2, qRgba(0, 0, 255, 255));
    // The description only names the picture, so its bytes are put into the document here and the
    // import needs no file beside it.
    document.assets[0].embedded = rivfixture::png(dots);
    return document;
}

} // namespace

class tst_RiveDeferredRenderer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void createWithoutRenderContextFails();
    void rendersAsDrawingStraightIntoTheImage_data();
    void rendersAsDrawingStraightIntoTheImage();
    void frameDoneRunsOnceAfterTheReplay();
    void aRecordingReplaysAsDrawnOnAnotherThread_data();
    void aRecordingReplaysAsDrawnOnAnotherThread();
    void outOfRangeModesDrawAsContainAndCentre_data();
    void outOfRangeModesDrawAsContainAndCentre();
};

// Called once, before the first test. The limit is static in QImageReader and counted in
// megabytes, so it holds for the whole process; the 4 × 4 picture needs only 64 bytes.
void tst_RiveDeferredRenderer::initTestCase()
{
    QImageReader::setAllocationLimit(64);
}

void tst_RiveDeferredRenderer::createWithoutRenderContextFails()
{
    QString error;
    QVERIFY(!RiveDeferredRenderer::create(nullptr, &error));
    QCOMPARE(error, QStringLiteral("Rive GPU canvas context unavailable for this backend"));
    // The error pointer may be null, in which case the failure shows only in the result.
    QVERIFY(!RiveDeferredRenderer::create(nullptr, nullptr));
    RasterRenderContext context;
    QString untouched = QStringLiteral("as it was");
    // Success doesn't clear the string, so a caller has to go by the returned pointer and not by
    // an empty error.
    QVERIFY(RiveDeferredRenderer::create(&context, &untouched));
    QCOMPARE(untouched, QStringLiteral("as it was"));
}

// The artboard is 120 × 80 and the target 150 × 110, so the three modes scale differently. Contain
// takes 1.25 and leaves 10 pixels of height, Cover takes 1.375 and runs 15 pixels over in width,
// and Fill stretches by 1.25 across and 1.375 down.
void tst_RiveDeferredRenderer::rendersAsDrawingStraightIntoTheImage_data()
{
    QTest::addColumn<int>("fit");
    QTest::addColumn<int>("alignment");
    QTest::newRow("Contain, centre") << int(RiveView::Fit::Contain) << int(RiveView::Alignment::Center);
    QTest::newRow("Cover, bottom right") << int(RiveView::Fit::Cover) << int(RiveView::Alignment::BottomRight);
    QTest::newRow("Fill, top left") << int(RiveView::Fit::Fill) << int(RiveView::Alignment::TopLeft);
}

void tst_RiveDeferredRenderer::rendersAsDrawingStraightIntoTheImage()
{
    QFETCH(int, fit);
    QFETCH(int, alignment);
    const QSize size(150, 110);
    RasterRenderContext context;
    const std::unique_ptr<RiveDeferredRenderer> renderer = RiveDeferredRenderer::create(&context, nullptr);
    const std::shared_ptr<File> file = rivfixture::import(scene(), renderer->recordingFactory());
    const std::unique_ptr<ArtboardInstance> artboard = file->artboardDefault();

    // White at the start, so anything render() failed to clear would differ from the straight
    // drawing.
    QImage deferred(size, QImage::Format_RGBA8888_Premultiplied);
    deferred.fill(Qt::white); // cleared before the frame
    renderer->render(artboard.get(), size, fitFromIndex(fit), alignmentFromIndex(alignment),
                     &deferred, [] {});

    QImage direct = rivfixture::frame(size);
    {
        // The block ends the life of this renderer before the image it draws into is compared.
        const std::unique_ptr<Renderer> straight = context.beginFrame(&direct);
        straight->transform(riv::computeAlignment(fitFromIndex(fit), alignmentFromIndex(alignment), AABB{ 0, 0, 150, 110 },
                                                  artboard->bounds(), 1));
        artboard->draw(straight.get());
    }
    QCOMPARE(deferred, direct);
    // Two blank images would be equal as well, so at least one of two probed points must have been
    // painted.
    QVERIFY(rivfixture::at(direct, 75, 55).a > 0 || rivfixture::at(direct, 40, 40).a > 0);
}

void tst_RiveDeferredRenderer::frameDoneRunsOnceAfterTheReplay()
{
    RasterRenderContext context;
    const std::unique_ptr<RiveDeferredRenderer> renderer = RiveDeferredRenderer::create(&context, nullptr);
    const std::shared_ptr<File> file = rivfixture::import(scene(), renderer->recordingFactory());
    const std::unique_ptr<ArtboardInstance> artboard = file->artboardDefault();
    QImage target = rivfixture::frame(QSize(120, 80));
    QList<int> paintedAtDone;
    // Counts painted pixels at the moment of the call, which shows whether the replay had already
    // reached the target by then.
    const auto frameDone = [&] {
        int painted = 0;
        for (int y = 0; y < target.height(); ++y) {
            for (int x = 0; x < target.width(); ++x)
                painted += rivfixture::at(target, x, y).a > 0;
        }
        paintedAtDone.append(painted);
    };
    renderer->render(artboard.get(), target.size(), Fit::None, Alignment::center, &target, frameDone);
    // Checked right after render() returns, so the callback has to run within the call and not at
    // some later turn of the event loop.
    QCOMPARE(paintedAtDone.size(), 1);
    QVERIFY2(paintedAtDone.first() > 1000, "the frame is drawn when frameDone runs");
    // The target still holds the first frame. The second must cover as many pixels, and calls back
    // once more.
    renderer->render(artboard.get(), target.size(), Fit::None, Alignment::center, &target, frameDone);
    QCOMPARE(paintedAtDone.size(), 2);
    QCOMPARE(paintedAtDone.at(1), paintedAtDone.at(0));
}

void tst_RiveDeferredRenderer::aRecordingReplaysAsDrawnOnAnotherThread_data()
{
    QTest::addColumn<bool>("artboardGoes");
    QTest::newRow("after its paints change") << false;
    QTest::newRow("after the artboard and its file go") << true;
}

// A recording must carry everything it needs: neither a later change to the paints nor the loss of
// the artboard and file may alter what it replays. The images "drawn" and "replayed" are therefore
// the same moment, drawn at once and drawn late.
void tst_RiveDeferredRenderer::aRecordingReplaysAsDrawnOnAnotherThread()
{
    QFETCH(bool, artboardGoes);
    const QSize size(120, 80);
    RasterRenderContext context;
    const std::unique_ptr<RiveDeferredRenderer> renderer = RiveDeferredRenderer::create(&context, nullptr);
    // "fade" turns the ring's stroke white.
    std::shared_ptr<File> file = rivfixture::import(scene(R"([{"name": "fade", "fps": 60, "duration": 60, "keyed": [
        {"node": "ring", "property": "paintColour", "slot": 0,
         "keyframes": [{"frame": 0, "value": "#FF00AA00"}, {"frame": 60, "value": "#FFFFFFFF"}]}]}])"),
                                                    renderer->recordingFactory());
    std::unique_ptr<ArtboardInstance> artboard = file->artboardDefault();
    const std::unique_ptr<LinearAnimationInstance> fade = artboard->animationNamed("fade");
    QVERIFY(fade);
    // Applies frame 0, where the ring has the green it also has in the scene. The render and the
    // recording below are both made in this state.
    fade->advanceAndApply(0);
    QImage drawn = rivfixture::frame(size);
    renderer->render(artboard.get(), size, Fit::Contain, Alignment::center, &drawn, [] {});
    const RecordedFrame recording = renderer->record(artboard.get(), size, Fit::Contain, Alignment::center);

    // One second at 60 fps is frame 60, the last key, where the ring is white. Rendering again
    // makes the renderer work with the changed paint before the old recording is replayed.
    fade->advanceAndApply(1);
    QImage faded = rivfixture::frame(size);
    renderer->render(artboard.get(), size, Fit::Contain, Alignment::center, &faded, [] {});
    // If the change didn't show, the comparison at the end would pass even for a recording that
    // follows its artboard.
    QVERIFY(faded != drawn);
    if (artboardGoes) {
        artboard.reset();
        file.reset();
    }

    QImage replayed(size, QImage::Format_RGBA8888_Premultiplied);
    replayed.fill(Qt::white); // cleared before the frame
    // The lambda takes the recording and the image by reference, so this thread touches neither
    // until wait() has returned true.
    const std::unique_ptr<QThread> thread(QThread::create([&] { renderer->replay(recording, &replayed); }));
    thread->start();
    QVERIFY(thread->wait(30000));
    QCOMPARE(replayed, drawn);
}

// Only the bad value is replaced. Fit 8 with TopLeft must draw like Contain with TopLeft, so a
// wrong fit doesn't reset the alignment, nor a wrong alignment the fit.
void tst_RiveDeferredRenderer::outOfRangeModesDrawAsContainAndCentre_data()
{
    QTest::addColumn<int>("fit");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<int>("sameFit");
    QTest::addColumn<int>("sameAlignment");
    QTest::newRow("fit 8") << 8 << int(RiveView::Alignment::TopLeft) << int(RiveView::Fit::Contain)
                           << int(RiveView::Alignment::TopLeft);
    QTest::newRow("fit -1") << -1 << int(RiveView::Alignment::BottomRight) << int(RiveView::Fit::Contain)
                            << int(RiveView::Alignment::BottomRight);
    QTest::newRow("alignment 9") << int(RiveView::Fit::None) << 9 << int(RiveView::Fit::None)
                                 << int(RiveView::Alignment::Center);
}

void tst_RiveDeferredRenderer::outOfRangeModesDrawAsContainAndCentre()
{
    QFETCH(int, fit);
    QFETCH(int, alignment);
    QFETCH(int, sameFit);
    QFETCH(int, sameAlignment);
    RasterRenderContext context;
    const std::unique_ptr<RiveDeferredRenderer> renderer = RiveDeferredRenderer::create(&context, nullptr);
    const std::shared_ptr<File> file = rivfixture::import(scene(), renderer->recordingFactory());
    const std::unique_ptr<ArtboardInstance> artboard = file->artboardDefault();
    // The wide target makes the alignment visible. Contain scales 120 × 80 by 0.75 to 90 × 60 and
    // leaves 110 pixels of width, so left, centre and right give different images; with None 80
    // pixels are left, which puts the centred artboard at x 40.
    const auto rendered = [&](int f, int a) {
        QImage target = rivfixture::frame(QSize(200, 60));
        renderer->render(artboard.get(), target.size(), fitFromIndex(f), alignmentFromIndex(a),
                         &target, [] {});
        return target;
    };
    QCOMPARE(rendered(fit, alignment), rendered(sameFit, sameAlignment));
}

QTEST_MAIN(tst_RiveDeferredRenderer)
#include "tst_rivedeferredrenderer.moc"
