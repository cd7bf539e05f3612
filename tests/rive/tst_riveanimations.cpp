/*
 * Checks two compiled Rive animation files by playing them in real windows, reading their names,
 * timings and state graphs, and comparing grabbed pixels. A test opens a fresh window through
 * showFile, then polls until the content has arrived, since names, durations and the view model
 * are read from the loaded view. For the monitor file, walkSpine turns a machine's graph into an
 * ordered chain of timelines, which waitForState and the timing tests then follow. Grabbed frames
 * pass through differingShare or pixelAt for checking, and many are also saved as PNG files. The
 * window is shared by the helpers through the fixture.
 */
#include "rivartboardinstance.h"
#include "rivestatemachine.h"
#include "riveview.h"
#include "riveviewfixture.h"
#include "riveviewmodelinstance.h"
#include "rivfile.h"
#include "rivlinearanimationinstance.h"
#include "rivrastercontext.h"
#include "rivstatemachineinstance.h"

#include <QDir>
#include <QJSEngine>
#include <QTest>

#include <cmath>

using namespace riveviewfixture;

namespace {

// ANIMATION_FOLDER must expand to a string literal, as it is joined to the file name at compile
// time.
const QString OnboardingFile = QStringLiteral(ANIMATION_FOLDER "/onboarding.riv");
const QString MonitorFile = QStringLiteral(ANIMATION_FOLDER "/monitor_texture.riv");
// The order counts: monitorHoldsTheSections compares this list as a whole with what the file
// reports, and machineSpines_data makes a test row of each entry.
const QStringList Machines = { "shortcuts", "capture_history", "screenshots", "editor" };
// The artboard is the monitor's 16:9 screen, shown here at half its size.
const QSize MonitorView(960, 540);
// Turns artboard points into view points and must change together with MonitorView: the accent
// point 1660, 124 lies at 830, 62 in the 960 by 540 view.
constexpr double MonitorScale = 0.5;
// Accent-coloured: the editor's export button, shown in every sub-step of "editor".
const QPointF EditorAccent(1660, 124);
// Serves twice: as a drawn pixel, compared with a tolerance, and as the property's value after a
// reload, compared exactly.
const QRgb DefaultAccent = qRgb(0x16, 0x80, 0xA6);

// A file that cannot be opened gives an empty array without any message, so the caller has to
// check what it makes of the bytes.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Takes a point in artboard units to a pixel of a grabbed image, which is larger than the window
// by the device pixel ratio. With scale 0.5, x 1660 reads column 830 at ratio 1 and column 1660 at
// ratio 2. Fractions are cut off, and the point must lie inside the image.
QRgb pixelAt(const QImage &image, QPointF artboardPoint, double scale)
{
    const qreal dpr = image.devicePixelRatio();
    return image.pixel(int(artboardPoint.x() * scale * dpr), int(artboardPoint.y() * scale * dpr));
}

// The share of pixels of which some channel differs by more than the tolerance.
double differingShare(const QImage &a, const QImage &b, int tolerance)
{
    // Images of unlike size count as wholly different. This also keeps the loops below, which take
    // their bounds from the first image, inside the second.
    if (a.size() != b.size())
        return 1;
    // Both must have 32 bits a pixel in the same layout before their lines can be read as QRgb.
    const QImage first = a.convertToFormat(QImage::Format_ARGB32), second = b.convertToFormat(QImage::Format_ARGB32);
    qint64 differing = 0;
    for (int y = 0; y < first.height(); ++y) {
        const auto *p = reinterpret_cast<const QRgb *>(first.constScanLine(y));
        const auto *q = reinterpret_cast<const QRgb *>(second.constScanLine(y));
        for (int x = 0; x < first.width(); ++x) {
            if (std::abs(qRed(p[x]) - qRed(q[x])) > tolerance || std::abs(qGreen(p[x]) - qGreen(q[x])) > tolerance
                || std::abs(qBlue(p[x]) - qBlue(q[x])) > tolerance)
                ++differing;
        }
    }
    // The product is taken in double, so a large image cannot overflow an int. Two empty images
    // give 0 / 0, which is not a number and fails a greater-than as well as a less-than check.
    return double(differing) / (double(first.width()) * first.height());
}

// The tolerance is inclusive and holds for each channel on its own; alpha is not compared. With
// expected red 0x16 (22) and tolerance 8, reds from 14 to 30 pass.
bool near(QRgb actual, QRgb expected, int tolerance)
{
    return std::abs(qRed(actual) - qRed(expected)) <= tolerance && std::abs(qGreen(actual) - qGreen(expected)) <= tolerance
           && std::abs(qBlue(actual) - qBlue(expected)) <= tolerance;
}

// The spine of a machine, walked over its graph the way the onboarding monitor derives its sequence: from the
// entry along each state's one onward timeline edge (edges from the entry and the any-state are no links), to a
// state with none or one whose target was seen. A state with two onward edges gives no chain.
struct Spine
{
    // Timeline names in playing order, starting at the graph's entry; empty if the walk met a
    // branching state.
    QStringList chain;
    bool loops = false;
    // The state with more than one onward edge, or empty if the walk found none.
    QString branching;
};

// Edges A to B, B to C and C to B give the chain A, B, C with loops set. With only A to B, the
// chain is A, B and loops is whatever B's own timeline says. The walk ends on any graph, because a
// state already seen is not entered again.
Spine walkSpine(const RiveView *view, const QVariantMap &graph)
{
    Spine spine;
    QHash<QString, QStringList> onward;
    for (const QVariant &edge : graph.value(QStringLiteral("transitions")).toList()) {
        const QVariantMap transition = edge.toMap();
        const QString from = transition.value(QStringLiteral("from")).toString();
        if (!from.isEmpty())
            onward[from].append(transition.value(QStringLiteral("to")).toString());
    }
    QSet<QString> seen;
    QString state = graph.value(QStringLiteral("entry")).toString();
    while (!state.isEmpty()) {
        QStringList targets = onward.value(state);
        // An edge without a target leads to no state and must not count as a branch. Two edges to
        // the same target are still two, and do count.
        targets.removeAll(QString());
        if (targets.size() > 1) {
            spine.branching = state;
            spine.chain.clear();
            return spine;
        }
        // Marked as seen before the target is checked, so an edge from a state to itself is
        // recognised as a loop.
        seen.insert(state);
        spine.chain.append(state);
        // With no way onward, the machine stays in this state, so only the timeline's own looping
        // keeps the picture moving.
        if (targets.isEmpty()) {
            spine.loops = view->animationLoops(state);
            break;
        }
        if (seen.contains(targets.first())) {
            spine.loops = true;
            break;
        }
        state = targets.first();
    }
    return spine;
}

// Writes one value through the instance's props map, as the UI does.
void writeProp(RiveViewModelInstance *instance, const QString &name, const QString &literal)
{
    QJSEngine engine;
    // Without this, the engine could take ownership of an instance that has no parent and delete
    // it when the engine goes out of scope at the end of this function.
    QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    engine.globalObject().setProperty(QStringLiteral("vm"), engine.newQObject(instance));
    // The literal is pasted in as JavaScript source, so text must bring its own quotes while a
    // number stands bare: vm.props.editorStep = 3, but vm.props.accentColor = '#FFFF0000'.
    const QJSValue result = engine.evaluate(QStringLiteral("vm.props.%1 = %2").arg(name, literal));
    // A failed check returns from this helper only; the calling test is marked as failed but
    // carries on with its next line.
    QVERIFY2(!result.isError(), qPrintable(result.toString()));
}

} // namespace

// The program's two animation files as the build compiles them, in views on OpenGL: what the permissions window
// and the onboarding monitor rely on of them, and frames written out for a person to look at.
class tst_RiveAnimations : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds these slots by name. It runs initTestCase once before the others, and a slot
    // ending in _data supplies the rows for the test of the same name, so such a pair must be
    // renamed together.
    void initTestCase();
    void onboardingTimelines_data();
    void onboardingTimelines();
    void onboardingHoldsOnlyItsTimelines();
    void onboardingLoopsWithoutAJump_data();
    void onboardingLoopsWithoutAJump();
    void monitorHoldsTheSections();
    void machineSpines_data();
    void machineSpines();
    void machinesReachTheirTailsInTime_data();
    void machinesReachTheirTailsInTime();
    void machinesPlayTheirSegments_data();
    void machinesPlayTheirSegments();
    void editorStepPicksItsSubStep();
    void accentColourTintsTheArtwork();
    void reloadRestoresTheDefaults();
    void introRestsOnTheDesktop();

private:
    // A view of the file filling a shown window of that size.
    RiveView *showFile(const QString &file, const QSize &size, RiveView::PlaybackMode mode);
    // Whether the view has its content, asking for a frame.
    bool loaded(const RiveView *view);
    QImage grab(int frames = 2);
    // The monitor playing the machine in a view of half its size.
    RiveView *playMachine(const QString &machine);
    // Waits until the view's machine plays the state past the share of its duration, or a state after it in the
    // chain (a person's frame may come late, the order may not).
    void waitForState(RiveView *view, const QStringList &chain, qsizetype index, double share);
    void writeFrame(const QString &name, const QImage &image);

    // Held by the fixture so that loaded, grab and waitForState can reach it. Each showFile puts a
    // new window here, which destroys the one before.
    std::unique_ptr<QQuickWindow> m_window;
    QDir m_frames;
};

void tst_RiveAnimations::initTestCase()
{
    QVERIFY2(QFile::exists(OnboardingFile), qPrintable(OnboardingFile));
    m_frames = QDir(QStringLiteral(ANIMATION_FRAME_FOLDER));
    // The path "." stands for the frame folder itself, which is created here with any missing
    // parents. A failure in this slot keeps the tests from running at all.
    QVERIFY(m_frames.mkpath(QStringLiteral(".")));
}

RiveView *tst_RiveAnimations::showFile(const QString &file, const QSize &size, RiveView::PlaybackMode mode)
{
    m_window = showWindow(size);
    RiveView *view = addView(m_window.get(), QUrl::fromLocalFile(file), size);
    view->setPlaybackMode(mode);
    // Fill stretches the artboard over the whole view, so one scale factor is enough for pixelAt
    // as long as the view has the artboard's proportions.
    view->setFit(RiveView::Fit::Fill);
    return view;
}

bool tst_RiveAnimations::loaded(const RiveView *view)
{
    m_window->update();
    // The list of names doubles as the sign of loading. Meant for polling: each call requests
    // another frame, so the window keeps drawing while a test waits.
    return !view->animationNames().isEmpty();
}

QImage tst_RiveAnimations::grab(int frames)
{
    // A change made just before the grab shows up only once a frame has been drawn with it, hence
    // the wait.
    waitFrames(m_window.get(), frames);
    return m_window->grabWindow();
}

void tst_RiveAnimations::writeFrame(const QString &name, const QImage &image)
{
    QVERIFY2(image.save(m_frames.filePath(name + QStringLiteral(".png"))), qPrintable(name));
}

void tst_RiveAnimations::onboardingTimelines_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<int>("frames");

    // An empty name plays the first.
    QTest::newRow("first") << QString() << 19.0 << 1140;
    // Frames are seconds times 60: 19 s give 1140, 14 s give 840 and 17 s give 1020.
    QTest::newRow("Recording") << QStringLiteral("Recording") << 19.0 << 1140;
    QTest::newRow("Accessibility") << QStringLiteral("Accessibility") << 14.0 << 840;
    QTest::newRow("Extension") << QStringLiteral("Extension") << 17.0 << 1020;
}

void tst_RiveAnimations::onboardingTimelines()
{
    QFETCH(QString, name);
    QFETCH(double, seconds);
    QFETCH(int, frames);

    RiveView *view = showFile(OnboardingFile, QSize(240, 240), RiveView::PlaybackMode::Animation);
    view->setPlaying(false);
    view->setAnimationName(name);
    // The comma expression requests a frame at every poll and yields the count to compare. Its own
    // parentheses keep the macro from taking it as two arguments.
    QTRY_COMPARE_WITH_TIMEOUT((m_window->update(), view->frameCount()), frames, 30000);
    QCOMPARE(view->fps(), 60);
    // Duration and looping are looked up by timeline name, so the row with the empty name checks
    // only the frame count and rate.
    if (!name.isEmpty()) {
        QCOMPARE(view->animationDuration(name), seconds);
        QVERIFY(view->animationLoops(name));
    }
}

void tst_RiveAnimations::onboardingHoldsOnlyItsTimelines()
{
    RiveView *view = showFile(OnboardingFile, QSize(240, 240), RiveView::PlaybackMode::Animation);
    QTRY_VERIFY_WITH_TIMEOUT(loaded(view), 30000);
    QCOMPARE(view->animationNames(), (QStringList{ "Recording", "Accessibility", "Extension" }));
    QCOMPARE(view->stateMachineNames(), QStringList());
    QCOMPARE(view->viewModelNames(), QStringList());
    QVERIFY(!view->viewModel());
}

void tst_RiveAnimations::onboardingLoopsWithoutAJump_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : { "Recording", "Accessibility", "Extension" })
        QTest::newRow(name) << QString::fromLatin1(name);
}

void tst_RiveAnimations::onboardingLoopsWithoutAJump()
{
    QFETCH(QString, name);

    RiveView *view = showFile(OnboardingFile, QSize(480, 480), RiveView::PlaybackMode::Animation);
    view->setPlaying(false);
    // Replaces the Fill set by showFile, so the artboard keeps its proportions in the frames
    // written out.
    view->setFit(RiveView::Fit::Contain);
    view->setAnimationName(name);
    QTRY_VERIFY_WITH_TIMEOUT(loaded(view), 30000);
    // Rounded, because a duration times 60 may fall just below a whole number, and a plain cast to
    // int would then lose a frame.
    QCOMPARE(view->frameCount(), int(std::lround(view->animationDuration(name) * 60)));
    const int count = view->frameCount();
    QList<QImage> frames;
    // The start, the middle and the last frame before the loop wraps.
    for (const int frame : { 0, count / 2, count - 1 }) {
        // For a count of 1140 these are the frames 0, 570 and 1139. Playback is paused, so the
        // view stays on the frame while it is grabbed.
        view->setCurrentFrame(frame);
        QTRY_COMPARE_WITH_TIMEOUT((m_window->update(), view->currentFrame()), frame, 30000);
        frames.append(grab());
        writeFrame(QStringLiteral("onboarding_%1_%2").arg(name).arg(frame), frames.last());
    }
    // The middle must differ visibly from both ends, while the ends must nearly match, under a
    // stricter tolerance. In a 480 by 480 image of 230400 pixels, that means more than 1152
    // changed pixels for the first two checks and fewer than 231 for the last.
    QCOMPARE_GT(differingShare(frames.at(0), frames.at(1), 24), 0.005);
    QCOMPARE_GT(differingShare(frames.at(1), frames.at(2), 24), 0.005);
    QCOMPARE_LT(differingShare(frames.at(0), frames.at(2), 12), 0.001);
}

void tst_RiveAnimations::monitorHoldsTheSections()
{
    RiveView *view = showFile(MonitorFile, QSize(480, 270), RiveView::PlaybackMode::Animation);
    QTRY_VERIFY_WITH_TIMEOUT(loaded(view), 30000);
    QCOMPARE(view->stateMachineNames(), Machines);
    QVERIFY(view->animationNames().contains(QStringLiteral("intro")));
    // Waited for separately, as having the animation names does not show that the view model is
    // there too.
    QTRY_VERIFY_WITH_TIMEOUT((m_window->update(), view->viewModel()), 30000);
    const QStringList properties = view->viewModel()->propertyNames();
    QVERIFY2(properties.contains(QStringLiteral("accentColor")) && properties.contains(QStringLiteral("editorStep")),
             qPrintable(properties.join(u',')));
}

void tst_RiveAnimations::machineSpines_data()
{
    QTest::addColumn<QString>("machine");
    for (const QString &machine : Machines)
        QTest::newRow(qPrintable(machine)) << machine;
}

void tst_RiveAnimations::machineSpines()
{
    QFETCH(QString, machine);

    RiveView *view = showFile(MonitorFile, QSize(480, 270), RiveView::PlaybackMode::Animation);
    QTRY_VERIFY_WITH_TIMEOUT(loaded(view), 30000);
    const Spine spine = walkSpine(view, view->stateMachineGraph(machine));
    // Checked first, since a branch also empties the chain; this way the failure names the state
    // to look at.
    QVERIFY2(spine.branching.isEmpty(), qPrintable(spine.branching));
    QVERIFY(!spine.chain.isEmpty());
    QVERIFY(spine.loops);
    double total = 0;
    for (const QString &state : spine.chain) {
        QCOMPARE_GT(view->animationDuration(state), 0.0);
        total += view->animationDuration(state);
    }
    QVERIFY2(total >= 8 && total <= 20, qPrintable(QString::number(total)));
    // One-shot segments before the looping tail.
    for (const QString &state : spine.chain.first(spine.chain.size() - 1))
        QVERIFY2(!view->animationLoops(state), qPrintable(state));
}

void tst_RiveAnimations::machinesReachTheirTailsInTime_data()
{
    machineSpines_data();
}

void tst_RiveAnimations::machinesReachTheirTailsInTime()
{
    QFETCH(QString, machine);

    // On the runtime at 60 steps a second, so the count is the content's own time.
    riv::RasterRenderContext context;
    riv::ImportResult result;
    // The context, file, artboard and machine are declared in order of dependence, so they are
    // destroyed in reverse and each outlives what was made from it.
    const std::shared_ptr<riv::File> file = riv::File::import(readFile(MonitorFile), &context, &result);
    QVERIFY(file);
    const std::unique_ptr<riv::ArtboardInstance> artboard = file->artboardAt(0);
    const std::unique_ptr<riv::StateMachineInstance> running = artboard->stateMachineNamed(machine.toUtf8());
    QVERIFY(running);

    // The view only supplies the graph and the durations; the machine being timed is the separate
    // one above, stepped by hand.
    RiveView *view = showFile(MonitorFile, QSize(240, 135), RiveView::PlaybackMode::Animation);
    QTRY_VERIFY_WITH_TIMEOUT(loaded(view), 30000);
    const Spine spine = walkSpine(view, view->stateMachineGraph(machine));
    double total = 0;
    for (const QString &state : spine.chain)
        total += view->animationDuration(state);
    const QByteArray tail = spine.chain.last().toUtf8();
    int steps = 0;
    // Looks at the last of the animations currently playing. With none playing it gives an empty
    // name, so the loop below goes on stepping.
    const auto playing = [&running] {
        const qsizetype count = running->currentAnimationCount();
        return count > 0 ? running->currentAnimationByIndex(count - 1)->name() : QByteArray();
    };
    // Allows one second more than the durations add up to, so a machine that never gets to its
    // tail still ends the loop. For a total of 10 s, it gives up once steps has passed 660.
    while (playing() != tail && steps <= (total + 1) * 60) {
        running->advanceAndApply(1.0f / 60);
        ++steps;
    }
    QVERIFY2(playing() == tail, qPrintable(QStringLiteral("%1 after %2 s").arg(QString::fromUtf8(playing())).arg(steps / 60.0)));
}

// Returns before the content has arrived, so the caller must wait before it reads the machine, the
// view model or a duration.
RiveView *tst_RiveAnimations::playMachine(const QString &machine)
{
    RiveView *view = showFile(MonitorFile, MonitorView, RiveView::PlaybackMode::StateMachine);
    view->setAnimationName(QStringLiteral("intro"));
    view->setStateMachineName(machine);
    return view;
}

void tst_RiveAnimations::waitForState(RiveView *view, const QStringList &chain, qsizetype index, double share)
{
    // The duration is read once, up front, so the content must already be loaded.
    const double due = view->animationDuration(chain.at(index)) * share;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            m_window->update();
            const RiveStateMachine *machine = view->stateMachine();
            // A missing machine, or a timeline outside the chain such as one played before it,
            // gives -1 and the wait goes on. For index 1, share 0.5 and a 4 s timeline, the wait
            // ends at 2 s into state 1, or at any time in state 2.
            const qsizetype at = machine ? chain.indexOf(machine->currentStateTimeline()) : -1;
            return at > index || (at == index && machine->currentStateTime() >= due);
        }(),
        60000);
}

void tst_RiveAnimations::machinesPlayTheirSegments_data()
{
    machineSpines_data();
}

void tst_RiveAnimations::machinesPlayTheirSegments()
{
    QFETCH(QString, machine);

    RiveView *view = playMachine(machine);
    QTRY_VERIFY_WITH_TIMEOUT(loaded(view), 30000);
    // Doubles the playing speed to shorten the test; waitForState goes by the machine's own state
    // time, not by the clock.
    view->setSpeed(2);
    const Spine spine = walkSpine(view, view->stateMachineGraph(machine));
    QVERIFY(!spine.chain.isEmpty());
    QList<QImage> frames;
    for (qsizetype i = 0; i < spine.chain.size(); ++i) {
        waitForState(view, spine.chain, i, 0.5);
        frames.append(m_window->grabWindow());
        writeFrame(QStringLiteral("monitor_%1_%2").arg(i).arg(spine.chain.at(i)), frames.last());
    }
    QTRY_COMPARE_WITH_TIMEOUT((m_window->update(), view->stateMachine()->currentStateTimeline()), spine.chain.last(),
                              60000);
    // Each segment shows something of its own.
    for (qsizetype i = 1; i < frames.size(); ++i)
        QCOMPARE_GT(differingShare(frames.at(i - 1), frames.at(i), 24), 0.002);
}

void tst_RiveAnimations::editorStepPicksItsSubStep()
{
    RiveView *view = playMachine(QStringLiteral("editor"));
    QTRY_VERIFY_WITH_TIMEOUT((m_window->update(), view->stateMachine() && view->viewModel()), 30000);
    view->setSpeed(4);
    // The steps are written only after the machine has arrived at its first sub-step, so that each
    // write below is answered by a change of state.
    QTRY_COMPARE_WITH_TIMEOUT((m_window->update(), view->stateMachine()->currentStateTimeline()),
                              QStringLiteral("editor_step0"), 30000);
    // Visits every sub-step, goes back to 0 and then jumps from 0 to 3, so steps that are not
    // neighbours are covered too. The second visit to 3 writes over the first one's frame.
    for (const int step : { 1, 2, 3, 4, 0, 3 }) {
        writeProp(view->viewModel(), QStringLiteral("editorStep"), QString::number(step));
        waitFrames(m_window.get(), 2);
        const QString state = QStringLiteral("editor_step%1").arg(step);
        // Compared once, without retrying: the machine must have switched within the two frames
        // waited for.
        QCOMPARE(view->stateMachine()->currentStateTimeline(), state);
        // With a chain of one state, no later state can end the wait, so the frame shows this
        // sub-step at least halfway through.
        waitForState(view, { state }, 0, 0.5);
        writeFrame(QStringLiteral("monitor_editor_%1").arg(state), m_window->grabWindow());
    }
}

void tst_RiveAnimations::accentColourTintsTheArtwork()
{
    RiveView *view = playMachine(QStringLiteral("editor"));
    QTRY_VERIFY_WITH_TIMEOUT((m_window->update(), view->stateMachine() && view->viewModel()), 30000);
    // Polls with one frame per grab until the button is drawn in its default colour, which proves
    // that the point is on the artwork before the tint is tried.
    QTRY_VERIFY_WITH_TIMEOUT(near(pixelAt(grab(1), EditorAccent, MonitorScale), DefaultAccent, 8), 30000);
    // Qt reads eight digits as alpha, red, green, blue, so this is opaque red.
    writeProp(view->viewModel(), QStringLiteral("accentColor"), QStringLiteral("'#FFFF0000'"));
    const QRgb tinted = pixelAt(grab(), EditorAccent, MonitorScale);
    QVERIFY2(near(tinted, qRgb(255, 0, 0), 8), qPrintable(QColor(tinted).name()));
}

void tst_RiveAnimations::reloadRestoresTheDefaults()
{
    RiveView *view = playMachine(QStringLiteral("editor"));
    QTRY_VERIFY_WITH_TIMEOUT((m_window->update(), view->viewModel()), 30000);
    // Both properties are moved off their defaults first; otherwise the checks after the reload
    // would pass even if nothing had been reset.
    writeProp(view->viewModel(), QStringLiteral("accentColor"), QStringLiteral("'#FFFF0000'"));
    writeProp(view->viewModel(), QStringLiteral("editorStep"), QStringLiteral("3"));
    QTRY_COMPARE_WITH_TIMEOUT((m_window->update(), view->stateMachine()->currentStateTimeline()),
                              QStringLiteral("editor_step3"), 30000);
    // Kept only to compare addresses with the instance made by the reload; it must not be
    // dereferenced once the source is cleared.
    const RiveViewModelInstance *before = view->viewModel();
    view->setSource(QUrl());
    // Gives the view frames with no source, so that setting the same file again is a real reload.
    waitFrames(m_window.get(), 2);
    view->setSource(QUrl::fromLocalFile(MonitorFile));
    QTRY_VERIFY_WITH_TIMEOUT((m_window->update(), view->viewModel() && view->viewModel() != before), 30000);
    QCOMPARE(view->viewModel()->props()->value("accentColor").value<QColor>(), QColor(DefaultAccent));
    QCOMPARE(view->viewModel()->props()->value("editorStep").toDouble(), 0.0);
    QTRY_COMPARE_WITH_TIMEOUT((m_window->update(), view->stateMachine()->currentStateTimeline()),
                              QStringLiteral("editor_step0"), 30000);
}

void tst_RiveAnimations::introRestsOnTheDesktop()
{
    // At the artboard's full size the scale is 1, so the probe points below are artboard
    // coordinates and view coordinates alike.
    RiveView *view = showFile(MonitorFile, QSize(1920, 1080), RiveView::PlaybackMode::Animation);
    QTRY_VERIFY_WITH_TIMEOUT(loaded(view), 30000);
    view->setAnimationName(QStringLiteral("intro"));
    view->setPlaying(false);
    const QImage rest = grab();
    writeFrame(QStringLiteral("monitor_intro"), rest);
    struct Probe
    {
        const char *what;
        // May be fractional, as pixelAt applies the device ratio before cutting: y 12.7 reads row
        // 12 at ratio 1 and row 25 at ratio 2.
        QPointF at;
        QRgb colour;
    };
    // The wallpaper's gradient halfway, the menu bar, the tray mark's ring and the empty middle of the dock.
    const QList<Probe> probes = { { "wallpaper", { 960, 540 }, qRgb(0x18, 0x26, 0x2D) },
                                  { "menu bar", { 500, 20 }, qRgb(0x14, 0x15, 0x15) },
                                  { "tray mark", { 1702, 12.7 }, qRgb(0xFB, 0xFC, 0xF8) },
                                  { "tray mark's hole", { 1702, 16.5 }, qRgb(0x14, 0x15, 0x16) } };
    for (const Probe &probe : probes) {
        const QRgb seen = pixelAt(rest, probe.at, 1);
        // The message gives the probe's name and the colour found, so a failure can be placed
        // without opening the written frame.
        QVERIFY2(near(seen, probe.colour, 10), qPrintable(QStringLiteral("%1: %2").arg(probe.what, QColor(seen).name())));
    }
}

// Supplies main with an application object, which the windows need. The moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(tst_RiveAnimations)
#include "tst_riveanimations.moc"
