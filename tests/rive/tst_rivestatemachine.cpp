/*
 * Drives RiveStateMachine on small files whose JSON is put together here: layer numbers the
 * states, machine wraps the layers, and machineFile adds the view model, the box and the
 * timelines. The Machine fixture imports such a file, creates the state machine and binds a view
 * model instance to it. The tests then advance in steps of 0.1 s, or send pointer events, and read
 * the outcome from the recorded signals, the return values and the view model. Changes to the view
 * model move the machine no sooner than the next advance.
 */
#include "riveartboard.h"
#include "rivestatemachine.h"
#include "rivartboardinstance.h"
#include "rivfile.h"
#include "rivfixture.h"
#include "rivrastercontext.h"
#include "rivstatemachineinstance.h"
#include "rivviewmodelinstance.h"
#include "signalrecorder.h"

#include <QSignalSpy>
#include <QTest>

using namespace riv;

namespace {

using Changes = QList<std::pair<QString, QString>>;

// A view model with a number "step", a trigger "go" and a number "hits"; a 20 × 20 box at (10, 10); and timelines
// "A" (one-shot, 1 s), "B" (loop, 0.5 s), "C0" to "C2" (loops) and "Short" (one-shot, 0.2 s).
QByteArray machineFile(const QByteArray &machines)
{
    // Durations count frames at 60 a second, so 60 is 1 s and 12 is 0.2 s. "step" starts at -1,
    // which none of the conditions on 0, 1 and 2 matches. The argument is spliced into a JSON
    // array, so several machines would need commas between them.
    return R"({"viewModels": [{"name": "Panel",
        "properties": [{"name": "step", "kind": "number"}, {"name": "go", "kind": "trigger"},
                       {"name": "hits", "kind": "number"}, {"name": "hovered", "kind": "boolean"}],
        "instances": [{"name": "Start", "values": {"step": -1}}], "defaultInstance": "Start"}],
      "artboards": [{"name": "Main", "width": 100, "height": 100, "defaultViewModel": "Panel",
        "nodes": [{"name": "box", "kind": "shape", "x": 10, "y": 10,
                   "paths": [{"kind": "rectangle", "width": 20, "height": 20}], "paints": [{"colour": "#FF0000"}]}],
        "animations": [{"name": "A", "duration": 60}, {"name": "B", "duration": 30, "loop": "loop"},
                       {"name": "C0", "duration": 60, "loop": "loop"}, {"name": "C1", "duration": 60, "loop": "loop"},
                       {"name": "C2", "duration": 60, "loop": "loop"}, {"name": "Short", "duration": 12}],
        "stateMachines": [)" + machines + "]}]}";
}

// States 0 entry, 1 any, 2 exit, then animation states of the named timelines.
QByteArray layer(const QList<QByteArray> &timelines, const QByteArray &transitions)
{
    // The three fixed states come first, so the first timeline is state 3: for "A" and "B", "A" is
    // 3 and "B" is 4. Transitions refer to states by these numbers, and changing the fixed part
    // would shift all of them.
    QByteArray states = R"({"kind": "entry"}, {"kind": "any"}, {"kind": "exit"})";
    for (const QByteArray &timeline : timelines)
        states += R"(, {"kind": "animation", "animation": ")" + timeline + R"("})";
    return R"({"states": [)" + states + R"(], "transitions": [)" + transitions + "]}";
}

QByteArray machine(const QByteArray &layers, const QByteArray &extra = {})
{
    // The extra text follows the closed array of layers inside the same object, so it must begin
    // with a comma, as the listeners below do.
    return R"({"name": "Flow", "layers": [)" + layers + "]" + extra + "}";
}

// States 3 to 7 are "A", "B", "C0", "C1" and "C2". Left alone, the machine goes from entry to "A"
// and after its 1 s to "B". The edges from the any state lead to the "C" timelines as soon as
// "step" is 0, 1 or 2.
const QByteArray Flow = machine(layer({ "A", "B", "C0", "C1", "C2" }, R"(
    {"from": 0, "to": 3}, {"from": 3, "to": 4, "exitTime": 1},
    {"from": 1, "to": 5, "conditions": [{"path": "step", "op": "=", "value": 0}]},
    {"from": 1, "to": 6, "conditions": [{"path": "step", "op": "=", "value": 1}]},
    {"from": 1, "to": 7, "conditions": [{"path": "step", "op": "=", "value": 2}]})"));

Value number(float value)
{
    return Value{ .kind = PropertyKind::Number, .number = value };
}

// Members are initialised in the order declared, and later ones build on earlier ones: the file on
// the context, the artboard on the file, the state machine on the artboard. Moving one up would
// use a member before it exists. Destruction runs the other way, so the context goes last.
struct Machine
{
    RasterRenderContext context;
    std::shared_ptr<File> file;
    RiveArtboard artboard;
    std::unique_ptr<RiveStateMachine> machine;
    std::shared_ptr<ViewModelInstance> viewModel;
    QSignalSpy changes;

    explicit Machine(const QByteArray &machines)
        : file(rivfixture::import(machineFile(machines), &context))
        , artboard(file->artboardDefault(), QStringLiteral("Main"))
        , machine(artboard.createStateMachine(QString()))
        , viewModel(file->createDefaultViewModelInstance(*artboard.raw()))
        , changes(machine.get(), &RiveStateMachine::stateChanged)
    {
        // The spy is already connected here, so a state change caused by the binding would be
        // recorded too.
        machine->bindViewModelInstance(viewModel);
    }

    // The state changes since the last call.
    Changes takeChanges()
    {
        // A pair holds the layer's index as text and the timeline's name, such as "0" and "A".
        // Clearing the spy afterwards limits the next check to what happens from then on.
        Changes taken;
        for (const QList<QVariant> &change : std::as_const(changes))
            taken.append({ change.at(0).toString(), change.at(1).toString() });
        changes.clear();
        return taken;
    }
};

} // namespace

class tst_RiveStateMachine : public QObject
{
    Q_OBJECT

private slots:
    void flowPublishesStatesTimelinesAndTimes();
    void anyStateFollowsTheViewModel();
    void settling_data();
    void settling();
    void layersReportTheirChangesInOrder();
    void triggersCountInTheNextAdvanceOnly();
    void hitResults_data();
    void hitResults();
    void withoutAnInstanceNothingHappens();
    void pointerDownHitsTheShape_data();
    void pointerDownHitsTheShape();
    void enterAndExitFireOncePerCrossing();
    void dragEndReachesTheDragStartListener();
};

void tst_RiveStateMachine::flowPublishesStatesTimelinesAndTimes()
{
    Machine m(Flow);
    SignalRecorder recorder(m.machine.get());

    QVERIFY(m.machine->advance(0.1f));
    QCOMPARE(m.takeChanges(), Changes({ { "0", "A" } }));
    QCOMPARE(m.machine->currentStateTimeline(), QStringLiteral("A"));
    // No change of time is reported: the step that enters a state leaves its time at 0.
    QCOMPARE(recorder.names, QStringList({ "stateChanged", "currentStateTimelineChanged" }));

    // "A" plays 1 s, then its exit time leads to "B".
    int steps = 0;
    // The bound of 20 ends the loop if the change never comes. Clearing the recorder inside it
    // keeps only the signals of the last step, the one that switches.
    while (m.changes.isEmpty() && steps < 20) {
        recorder.names.clear();
        m.machine->advance(0.1f);
        ++steps;
    }
    // "A" was entered at time 0, so ten steps of 0.1 s bring it to 1 s.
    QCOMPARE(steps, 10);
    QCOMPARE(m.takeChanges(), Changes({ { "0", "B" } }));
    QCOMPARE(recorder.names, QStringList({ "stateChanged", "currentStateTimelineChanged", "currentStateTimeChanged" }));
    QCOMPARE(m.machine->currentStateTimeline(), QStringLiteral("B"));
    QCOMPARE(m.machine->currentStateTime(), 0.0);

    // "B" loops every 0.5 s: within five steps of 0.1 s its time falls back once, with no new timeline.
    bool wrapped = false;
    // Starting at 0, the fifth step reaches 0.5 s and wraps; the sixth pass is a spare.
    for (int i = 0; i < 6 && !wrapped; ++i) {
        const double before = m.machine->currentStateTime();
        recorder.names.clear();
        QVERIFY(m.machine->advance(0.1f));
        wrapped = m.machine->currentStateTime() < before;
        QCOMPARE(recorder.names, QStringList({ "currentStateTimeChanged" }));
    }
    QVERIFY(wrapped);
    QCOMPARE(m.machine->currentStateTimeline(), QStringLiteral("B"));

    // The first advance by 0 takes up anything left over from the loop. The second has nothing to
    // do and must emit no signal.
    m.machine->advance(0);
    recorder.names.clear();
    m.machine->advance(0);
    QCOMPARE(recorder.names, QStringList());
}

void tst_RiveStateMachine::anyStateFollowsTheViewModel()
{
    Machine m(Flow);
    m.machine->advance(0.1f);
    m.takeChanges();

    // "step" = 2 opens the edge to state 7. It is taken from the any state, so "A" need not reach
    // its exit time first.
    QVERIFY(m.viewModel->set("step", number(2)));
    m.machine->advance(0.1f);
    QCOMPARE(m.takeChanges(), Changes({ { "0", "C2" } }));
    QCOMPARE(m.machine->currentStateTimeline(), QStringLiteral("C2"));
    // The edge to the state already current is not taken again.
    m.machine->advance(0.1f);
    QCOMPARE(m.takeChanges(), Changes());

    QVERIFY(m.viewModel->set("step", number(0)));
    m.machine->advance(0.1f);
    QCOMPARE(m.takeChanges(), Changes({ { "0", "C0" } }));
}

void tst_RiveStateMachine::settling_data()
{
    QTest::addColumn<QByteArray>("transitions");
    QTest::addColumn<Changes>("firstChanges");
    QTest::addColumn<int>("busySteps"); // advances of 0.1 s that answer true before it settles

    // The first advance enters "Short" at 0, the second brings it to 0.1 s, and both answer true.
    // The third reaches the end at 0.2 s and answers false.
    QTest::newRow("a one-shot with no way out") << QByteArray(R"({"from": 0, "to": 3})") << Changes({ { "0", "Short" } }) << 2;
    // The exit state plays no timeline, so the change is reported with an empty name.
    QTest::newRow("the exit state") << QByteArray(R"({"from": 0, "to": 2})") << Changes({ { "0", "" } }) << 1;
    // The flag value 1 turns the transition off. The machine never leaves the entry state, so
    // there is no change and the first advance already answers false.
    QTest::newRow("a disabled entry transition") << QByteArray(R"({"from": 0, "to": 3, "flags": 1})") << Changes() << 0;
    QTest::newRow("a disabled transition out of a one-shot")
        << QByteArray(R"({"from": 0, "to": 3}, {"from": 3, "to": 2, "flags": 1})") << Changes({ { "0", "Short" } }) << 2;
}

void tst_RiveStateMachine::settling()
{
    QFETCH(QByteArray, transitions);
    QFETCH(Changes, firstChanges);
    QFETCH(int, busySteps);
    Machine m(machine(layer({ "Short" }, transitions)));

    QList<bool> answers;
    // Three advances beyond the busy ones show that the machine stays settled. With 2 busy steps
    // the answers are true, true, false, false, false.
    for (int i = 0; i < busySteps + 3; ++i) {
        answers.append(m.machine->advance(0.1f));
        if (i == 0)
            QCOMPARE(m.takeChanges(), firstChanges);
    }
    QList<bool> expected(busySteps + 3, false);
    std::fill_n(expected.begin(), busySteps, true);
    QCOMPARE(answers, expected);
    QCOMPARE(m.takeChanges(), Changes());
}

void tst_RiveStateMachine::layersReportTheirChangesInOrder()
{
    // State numbers are local to a layer, so 3 means "A" in the first and "B" in the second.
    Machine m(machine(layer({ "A" }, R"({"from": 0, "to": 3})") + ", " + layer({ "B" }, R"({"from": 0, "to": 3})")));
    m.machine->advance(0.1f);
    QCOMPARE(m.takeChanges(), Changes({ { "0", "A" }, { "1", "B" } }));
    // The last layer's timeline is the one published.
    QCOMPARE(m.machine->currentStateTimeline(), QStringLiteral("B"));
}

void tst_RiveStateMachine::triggersCountInTheNextAdvanceOnly()
{
    // The two edges run in opposite directions on the same trigger. If a firing lasted beyond one
    // advance, the machine would go straight back to "Short".
    Machine m(machine(layer({ "Short", "A" }, R"({"from": 0, "to": 3},
        {"from": 3, "to": 4, "conditions": [{"path": "go", "op": "fired"}]},
        {"from": 4, "to": 3, "conditions": [{"path": "go", "op": "fired"}]})")));
    // Four steps bring "Short" past its 0.2 s, so the false below comes from a settled machine and
    // the later true from the trigger.
    for (int i = 0; i < 4; ++i)
        m.machine->advance(0.1f);
    m.takeChanges();
    QVERIFY(!m.machine->advance(0.1f)); // "Short" has ended and nothing is pending

    QVERIFY(m.viewModel->fireTrigger("go"));
    QVERIFY(m.machine->advance(0.1f));
    QCOMPARE(m.takeChanges(), Changes({ { "0", "A" } }));
    // Consumed: the edge back from "A" on the same trigger waits for another firing.
    m.machine->advance(0.1f);
    QCOMPARE(m.takeChanges(), Changes());
    m.viewModel->fireTrigger("go");
    m.machine->advance(0.1f);
    QCOMPARE(m.takeChanges(), Changes({ { "0", "Short" } }));
}

void tst_RiveStateMachine::hitResults_data()
{
    QTest::addColumn<int>("runtimeResult");
    QTest::addColumn<RiveStateMachine::HitResult>("expected");

    QTest::newRow("0") << 0 << RiveStateMachine::HitResult::None;
    QTest::newRow("1") << 1 << RiveStateMachine::HitResult::Hit;
    QTest::newRow("2") << 2 << RiveStateMachine::HitResult::HitOpaque;
    // Numbers other than 0, 1 and 2 count as no hit.
    QTest::newRow("3") << 3 << RiveStateMachine::HitResult::None;
    QTest::newRow("-1") << -1 << RiveStateMachine::HitResult::None;
}

void tst_RiveStateMachine::hitResults()
{
    QFETCH(int, runtimeResult);
    QFETCH(RiveStateMachine::HitResult, expected);
    QCOMPARE(RiveStateMachine::hitResultFrom(runtimeResult), expected);
}

void tst_RiveStateMachine::withoutAnInstanceNothingHappens()
{
    // A null instance is allowed: calls answer with None, false or an empty name and emit nothing.
    RiveStateMachine machine(nullptr);
    SignalRecorder recorder(&machine);
    QCOMPARE(machine.pointerDown(QPointF(1, 1)), RiveStateMachine::HitResult::None);
    QCOMPARE(machine.pointerUp(QPointF(1, 1)), RiveStateMachine::HitResult::None);
    QVERIFY(!machine.advance(0.1f));
    QCOMPARE(machine.name(), QString());
    QCOMPARE(recorder.names, QStringList());
}

void tst_RiveStateMachine::pointerDownHitsTheShape_data()
{
    QTest::addColumn<bool>("opaque");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<RiveStateMachine::HitResult>("expected");

    QTest::newRow("inside") << false << QPointF(15, 15) << RiveStateMachine::HitResult::Hit;
    // The box is 20 wide and starts at 10, so it reaches from 10 to 30 on both axes; 29.5 is just
    // inside and 31 outside.
    QTest::newRow("inside, at the far corner") << false << QPointF(29.5, 29.5) << RiveStateMachine::HitResult::Hit;
    QTest::newRow("outside") << false << QPointF(31, 15) << RiveStateMachine::HitResult::None;
    // (5, 5) would hit if the box's own position were ignored, since its rectangle would then
    // cover 0 to 20.
    QTest::newRow("at the artboard's origin, outside the moved box") << false << QPointF(5, 5)
                                                                     << RiveStateMachine::HitResult::None;
    QTest::newRow("an opaque listener") << true << QPointF(15, 15) << RiveStateMachine::HitResult::HitOpaque;
}

void tst_RiveStateMachine::pointerDownHitsTheShape()
{
    QFETCH(bool, opaque);
    QFETCH(QPointF, point);
    QFETCH(RiveStateMachine::HitResult, expected);
    // The listener fires "go", and the edge from "A" to "B" waits for it, so a hit can be followed
    // from the pointer to a change of state.
    Machine m(machine(layer({ "A", "B" }, R"({"from": 0, "to": 3},
        {"from": 3, "to": 4, "conditions": [{"path": "go", "op": "fired"}]})"),
        R"(, "listeners": [{"target": "box", "event": "down", "opaque": )" + QByteArray(opaque ? "true" : "false")
            + R"(, "actions": [{"kind": "fire", "path": "go"}]}])"));
    // The machine must be in "A" before the press, because the edge under test starts there.
    m.machine->advance(0.1f);
    m.takeChanges();

    QCOMPARE(m.machine->pointerDown(point), expected);
    const bool hit = expected != RiveStateMachine::HitResult::None;
    // The trigger is counted during pointerDown itself; the state changes only with the advance
    // after it.
    QCOMPARE(m.viewModel->triggerCount("go"), hit ? 1u : 0u);
    m.machine->advance(0.1f);
    QCOMPARE(m.takeChanges(), hit ? Changes({ { "0", "B" } }) : Changes());
}

void tst_RiveStateMachine::enterAndExitFireOncePerCrossing()
{
    // Entering sets "hits" to a fixed 1, so the test puts it back to 0 to notice another enter.
    // Leaving toggles "hovered", so a second exit would show as false again.
    Machine m(machine(layer({ "A" }, R"({"from": 0, "to": 3})"), R"(, "listeners": [
        {"target": "box", "event": "enter", "actions": [{"kind": "set", "path": "hits", "value": 1}]},
        {"target": "box", "event": "exit", "actions": [{"kind": "toggle", "path": "hovered"}]}])"));
    const auto hits = [&m] { return m.viewModel->value("hits")->number; };
    const auto exits = [&m] { return m.viewModel->value("hovered")->boolean; };

    QCOMPARE(m.machine->pointerMove(QPointF(0, 0)), RiveStateMachine::HitResult::None);
    QCOMPARE(hits(), 0.0f);
    QCOMPARE(m.machine->pointerMove(QPointF(15, 15)), RiveStateMachine::HitResult::Hit);
    QCOMPARE(hits(), 1.0f);
    m.viewModel->set("hits", number(0));
    m.machine->pointerMove(QPointF(20, 20)); // still inside: no second enter
    QCOMPARE(hits(), 0.0f);
    QVERIFY(!exits());
    m.machine->pointerMove(QPointF(50, 50));
    QVERIFY(exits()); // toggled once
    m.machine->pointerMove(QPointF(60, 60));
    QVERIFY(exits());
    // Another pointer is tracked on its own.
    m.machine->pointerMove(QPointF(15, 15), 1);
    QCOMPARE(hits(), 1.0f);
    // The point lies inside the box. The pointer's leaving counts as an exit wherever it was, and
    // the toggle takes "hovered" back to false.
    m.machine->pointerExit(QPointF(15, 15), 1);
    QVERIFY(!exits());
}

void tst_RiveStateMachine::dragEndReachesTheDragStartListener()
{
    // The two listeners write to different properties, so the start and the end of a drag can be
    // told apart: "hits" becomes 1, "step" goes from -1 to 7.
    Machine m(machine(layer({ "Short" }, R"({"from": 0, "to": 3})"), R"(, "listeners": [
        {"target": "box", "event": "dragStart", "actions": [{"kind": "set", "path": "hits", "value": 1}]},
        {"target": "box", "event": "dragEnd", "actions": [{"kind": "set", "path": "step", "value": 7}]}])"));
    // The machine is brought to rest first, so that a true from a later advance can only come from
    // the listener events.
    for (int i = 0; i < 3; ++i)
        m.machine->advance(0.1f);
    QVERIFY(!m.machine->advance(0.1f));

    // A press alone starts no drag.
    m.machine->pointerDown(QPointF(12, 12));
    QCOMPARE(m.viewModel->value("hits")->number, 0.0f);
    // Drags are started and ended on the runtime's instance behind raw(), while the presses and
    // moves go through the wrapper.
    m.machine->raw()->dragStart(QPointF(12, 12));
    QCOMPARE(m.viewModel->value("hits")->number, 1.0f);
    QCOMPARE(m.viewModel->value("step")->number, -1.0f);
    // The end far outside the box still ends the drag that began on it.
    m.machine->pointerMove(QPointF(90, 90));
    m.machine->raw()->dragEnd(QPointF(90, 90));
    QCOMPARE(m.viewModel->value("step")->number, 7.0f);
    m.machine->pointerUp(QPointF(90, 90));
    // The listener events keep the next advance from settling.
    QVERIFY(m.machine->advance(0.1f));
    // One advance uses up the events, and the machine is at rest again.
    QVERIFY(!m.machine->advance(0.1f));

    // An up without a drag start reaches no drag-end listener.
    m.viewModel->set("step", number(0));
    // "step" was set to 0 just before, so a drag-end listener reached by mistake would show as 7.
    m.machine->pointerUp(QPointF(12, 12));
    QCOMPARE(m.viewModel->value("step")->number, 0.0f);
}

QTEST_MAIN(tst_RiveStateMachine)
#include "tst_rivestatemachine.moc"
