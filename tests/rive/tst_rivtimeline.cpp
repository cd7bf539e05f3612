/*
 * Tests keyframe playback from description to pixels. Each test splices a JSON description holding
 * one box and one animation, imports it into a Played, steps the animation with advanceAndApply
 * and reads the keyed value back from the artboard. Stepping the animation writes to the nodes
 * directly, so values can be compared without advancing the artboard. The artboard's own advance
 * is tested apart, for its answer on whether anything changed.
 */
#include "rivartboardinstance.h"
#include "rivfile.h"
#include "rivfixture.h"
#include "rivlinearanimationinstance.h"
#include "rivrastercontext.h"

#include <QTest>

#include <cmath>

using namespace riv;

namespace {

// A 10 × 10 red box and one animation of 1 s at 60 fps that keys the given property.
QByteArray animated(const QByteArray &keyed, const QByteArray &loop = "oneShot", int fps = 60, int duration = 60)
{
    // keyed lands inside an object that already holds "node", so it must be bare JSON members
    // without braces of their own. The duration counts frames, not seconds: 30 frames at 24 fps
    // last 1.25 s.
    return R"({"artboards": [{"name": "Main", "width": 100, "height": 100,
        "nodes": [{"name": "box", "kind": "shape", "paths": [{"kind": "rectangle", "width": 10, "height": 10}],
                   "paints": [{"colour": "#FF0000"}]}],
        "animations": [{"name": "play", "fps": )" + QByteArray::number(fps) + R"(, "duration": )"
           + QByteArray::number(duration) + R"(, "loop": ")" + loop + R"(", "keyed": [{"node": "box", )" + keyed
           + "}]}]}]}";
}

// At 60 fps the value equals the frame number, so x is 60 times the time in seconds: 0.25 s is
// frame 15 and x = 15.
const QByteArray SlideX = R"("property": "x", "keyframes": [{"frame": 0, "value": 0}, {"frame": 60, "value": 60}])";

// The y of a cubic timing curve at x, read off a dense sampling of the curve.
double sampledCurve(double x1, double y1, double x2, double y2, double x)
{
    // A Bézier coordinate whose end points are 0 and 1: the first adds nothing and the last adds
    // t³, so only the two control values a and b are passed in.
    const auto at = [](double a, double b, double t) { return 3 * (1 - t) * (1 - t) * t * a + 3 * (1 - t) * t * t * b + t * t * t; };
    constexpr int Samples = 200'000;
    double previousX = 0, previousY = 0;
    for (int i = 1; i <= Samples; ++i) {
        const double t = double(i) / Samples, sx = at(x1, x2, t), sy = at(y1, y2, t);
        // The first sample at or beyond x closes the interval around it. For x above 0 the
        // previous sample lay below x, so the divisor is positive, and a straight line between the
        // two samples gives y.
        if (sx >= x)
            return previousY + (sy - previousY) * (x - previousX) / (sx - previousX);
        previousX = sx;
        previousY = sy;
    }
    // The last sample has t = 1 and a curve x of exactly 1, so only an x above 1 gets here; it
    // takes the curve's end value.
    return 1;
}

// The member order matters: the file is imported with the context, the artboard comes from the
// file and the animation from the artboard. Members are built in this order and destroyed in
// reverse, so the context goes last.
struct Played
{
    RasterRenderContext context;
    std::shared_ptr<File> file;
    std::unique_ptr<ArtboardInstance> artboard;
    std::unique_ptr<LinearAnimationInstance> animation;

    explicit Played(const QByteArray &description)
        : file(rivfixture::import(description, &context))
        , artboard(file->artboardDefault())
        , animation(artboard->animationNamed("play"))
    {
    }
    float value(Target target) const { return artboard->number(artboard->nodeNamed("box"), target); }
};

} // namespace

// Qt Test runs the private slots in the order declared; a slot ending in _data is not a test but
// fills the rows for the slot of the same name without the suffix.
class tst_RivTimeline : public QObject
{
    Q_OBJECT

private slots:
    void linearKeyMovesTheDrawnBox();
    void interpolation_data();
    void interpolation();
    void colourKeysMixPerChannel();
    void loopModes_data();
    void loopModes();
    void oneShotAnswersUntilItsEnd();
    void frameCount_data();
    void frameCount();
    void artboardAdvanceAnswersWhetherAnythingChanged();
    void instanceOutlivesItsFile();
};

void tst_RivTimeline::linearKeyMovesTheDrawnBox()
{
    Played played(animated(SlideX));
    QVERIFY(played.animation->advanceAndApply(0.5f));
    QCOMPARE(played.value(Target::X), 30.0f);
    // The artboard's advance does not step the animation again: the box is still drawn at 30, not
    // at 60.
    played.artboard->advance(0.5f);
    const QImage image = rivfixture::draw(played.artboard.get(), QSize(100, 100));
    // At x = 30 the box, 10 wide, covers the columns 30 to 39, so 29 and 40 are the first ones
    // outside it on either side.
    QCOMPARE(rivfixture::at(image, 30, 5).a, 255);
    QCOMPARE(rivfixture::at(image, 39, 5).a, 255);
    QCOMPARE(rivfixture::at(image, 29, 5).a, 0);
    QCOMPARE(rivfixture::at(image, 40, 5).a, 0);
}

void tst_RivTimeline::interpolation_data()
{
    QTest::addColumn<QByteArray>("firstKey");
    QTest::addColumn<float>("seconds");
    QTest::addColumn<double>("expected");

    const QByteArray hold = R"("interpolation": "hold")";
    QTest::newRow("hold keeps the earlier value") << hold << 0.75f << 0.0;
    // 59/60 s is frame 59, the last whole frame before the second key. An implementation that
    // eased or rounded up would already leave 0 here.
    QTest::newRow("hold, just before the next key") << hold << 59.0f / 60 << 0.0;
    QTest::newRow("linear") << QByteArray(R"("interpolation": "linear")") << 0.25f << 0.25;
    const QByteArray cubic = R"("interpolation": "cubic", "controls": [0.42, 0, 0.58, 1])";
    // The animation lasts 1 s, so the seconds are also the fraction of the way between the keys
    // and can be used as the curve's x.
    for (const float seconds : { 0.1f, 0.25f, 0.5f, 0.8f })
        QTest::addRow("cubic at %.2f s", seconds) << cubic << seconds << sampledCurve(0.42, 0, 0.58, 1, seconds);
    // 2 s is twice the length of the animation; the value has to stay at the last key instead of
    // running on to 2.
    QTest::newRow("after the last key") << QByteArray(R"("interpolation": "linear")") << 2.0f << 1.0;
}

void tst_RivTimeline::interpolation()
{
    QFETCH(QByteArray, firstKey);
    QFETCH(float, seconds);
    QFETCH(double, expected);
    // The interpolation is given on the first key and governs the stretch up to the second. With
    // values from 0 to 1 the opacity read back is the eased fraction itself.
    Played played(animated(R"("property": "opacity", "keyframes": [{"frame": 0, "value": 0, )" + firstKey
                           + R"(}, {"frame": 60, "value": 1}])"));
    played.animation->advanceAndApply(seconds);
    QVERIFY2(std::abs(played.value(Target::Opacity) - expected) < 1e-4,
             qPrintable(QStringLiteral("%1 instead of %2").arg(played.value(Target::Opacity)).arg(expected)));
}

void tst_RivTimeline::colourKeysMixPerChannel()
{
    Played played(animated(R"("property": "paintColour", "slot": 0,
        "keyframes": [{"frame": 0, "value": "#FF000000"}, {"frame": 60, "value": "#80FF8040"}])"));
    played.animation->advanceAndApply(0.5f);
    const qint32 box = played.artboard->nodeNamed("box");
    // Each channel is halfway, with halves rounded up: alpha (255 + 128) / 2 = 191.5 gives c0, red
    // 127.5 gives 80, green 64 gives 40 and blue 32 gives 20.
    QCOMPARE(QString::number(played.artboard->colour(box, Target::PaintColour, 0), 16), QStringLiteral("c0804020"));
}

void tst_RivTimeline::loopModes_data()
{
    QTest::addColumn<QByteArray>("loop");
    QTest::addColumn<QList<float>>("steps");
    QTest::addColumn<float>("time");

    QTest::newRow("one-shot stops at its end") << QByteArray("oneShot") << QList<float>{ 1.25f } << 1.0f;
    QTest::newRow("loop wraps") << QByteArray("loop") << QList<float>{ 1.25f } << 0.25f;
    QTest::newRow("loop wraps across steps") << QByteArray("loop") << QList<float>{ 0.5f, 0.5f, 0.25f } << 0.25f;
    // Ping-pong repeats every 2 s, forwards then back: 1.25 s is 0.25 s past the end, so the time
    // is 1 - 0.25 = 0.75. For 10.25 s, five whole cycles drop out and 0.25 is left.
    QTest::newRow("ping-pong turns back") << QByteArray("pingPong") << QList<float>{ 1.25f } << 0.75f;
    QTest::newRow("ping-pong keeps going back") << QByteArray("pingPong") << QList<float>{ 1.25f, 0.5f } << 0.25f;
    QTest::newRow("ping-pong turns forwards again") << QByteArray("pingPong") << QList<float>{ 1.25f, 1.0f } << 0.25f;
    QTest::newRow("ping-pong, many cycles in one step") << QByteArray("pingPong") << QList<float>{ 10.25f } << 0.25f;
}

void tst_RivTimeline::loopModes()
{
    QFETCH(QByteArray, loop);
    QFETCH(QList<float>, steps);
    QFETCH(float, time);
    Played played(animated(SlideX, loop));
    for (const float step : steps)
        played.animation->advanceAndApply(step);
    QVERIFY2(std::abs(played.animation->time() - time) < 1e-5, qPrintable(QString::number(played.animation->time())));
    // The applied value must follow the folded time, not the total time played.
    QVERIFY(std::abs(played.value(Target::X) - 60 * time) < 1e-3);
}

void tst_RivTimeline::oneShotAnswersUntilItsEnd()
{
    Played played(animated(SlideX));
    QList<bool> answers;
    for (int i = 0; i < 6; ++i)
        answers.append(played.animation->advanceAndApply(0.25f));
    // The fourth step lands exactly on the 1 s end and already answers false; steps after it keep
    // answering false and leave x on the last key.
    QCOMPARE(answers, (QList<bool>{ true, true, true, false, false, false }));
    QCOMPARE(played.value(Target::X), 60.0f);
}

void tst_RivTimeline::frameCount_data()
{
    QTest::addColumn<int>("fps");
    QTest::addColumn<int>("duration");
    QTest::newRow("60 fps, 1 s") << 60 << 60;
    QTest::newRow("24 fps, 1.25 s") << 24 << 30;
    QTest::newRow("240 fps, 7 frames") << 240 << 7;
    QTest::newRow("30 fps, no frames") << 30 << 0;
}

void tst_RivTimeline::frameCount()
{
    QFETCH(int, fps);
    QFETCH(int, duration);
    Played played(animated(SlideX, "oneShot", fps, duration));
    QCOMPARE(played.animation->fps(), fps);
    // The length in seconds is a float, and 7 / 240 has no exact one, so the product may miss 7
    // slightly; rounding recovers the frame count. No frames give 0 s and 0 again.
    QCOMPARE(std::lround(played.animation->durationSeconds() * float(played.animation->fps())), duration);
}

void tst_RivTimeline::artboardAdvanceAnswersWhetherAnythingChanged()
{
    Played played(animated(SlideX, "loop"));
    QVERIFY(played.artboard->advance(0)); // the first advance lays the nodes out
    QVERIFY(!played.artboard->advance(0.1f));
    played.animation->advanceAndApply(0);
    QVERIFY2(!played.artboard->advance(0.1f), "applying the values the nodes already have changes nothing");
    // This moves x from 0 to 6. The next advance reports that change once, and the one after it
    // has nothing left to report.
    played.animation->advanceAndApply(0.1f);
    QVERIFY(played.artboard->advance(0.1f));
    QVERIFY(!played.artboard->advance(0.1f));
}

void tst_RivTimeline::instanceOutlivesItsFile()
{
    RasterRenderContext context;
    std::shared_ptr<File> file = rivfixture::import(animated(SlideX), &context);
    const std::unique_ptr<ArtboardInstance> artboard = file->artboardNamed("Main");
    // Names are matched with their case.
    QVERIFY(!file->artboardNamed("main"));
    // The test's own handle goes before the animation is created, so the artboard must keep
    // whatever it needs from the file.
    file.reset();
    const std::unique_ptr<LinearAnimationInstance> animation = artboard->animationNamed("play");
    QVERIFY(animation);
    animation->advanceAndApply(1);
    // After 1 s the box covers the columns 60 to 69, with 65 in the middle. The applied value
    // shows in the drawing here without an artboard advance.
    QCOMPARE(rivfixture::at(rivfixture::draw(artboard.get(), QSize(100, 100)), 65, 5).a, 255);
}

// The class is declared in this source file, so the moc output for it has to be included here,
// after the declaration.
QTEST_MAIN(tst_RivTimeline)
#include "tst_rivtimeline.moc"
