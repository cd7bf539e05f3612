/*
 * Drives RiveArtboard over small artboards compiled from JSON descriptions and compares what it
 * reports with values worked out by hand. A description is compiled, imported into a File against
 * a raster context, and the artboard instance taken from that file is handed to the RiveArtboard
 * under test. Where a test needs to see what really changed, it goes past the wrapper to raw(), to
 * a bound view model or to the drawn pixels. Focus, key and text tests first move the focus, since
 * input goes to the focused node, and the two that check view model values also create a state
 * machine and bind a form to it beforehand.
 */
#include "riveartboard.h"
#include "rivestatemachine.h"
#include "rivartboardinstance.h"
#include "rivfile.h"
#include "rivfixture.h"
#include "rivfocusmanager.h"
#include "rivlinearanimationinstance.h"
#include "rivrastercontext.h"
#include "rivstatemachineinstance.h"
#include "rivviewmodelinstance.h"

#include <QTest>

#include <cmath>

using namespace riv;

namespace {

// Timelines "A" (one-shot, 1 s), "Loop" (0.5 s) and "Ping" (ping-pong, 24 frames at 24 fps); state machines
// whose first layer holds entry 0, any 1, exit 2, then "A" 3 and "Loop" 4.
const QByteArray Graphs = R"({"artboards": [{"name": "Main", "width": 120, "height": 80,
    "animations": [{"name": "A", "duration": 60}, {"name": "Loop", "duration": 30, "loop": "loop"},
                   {"name": "Ping", "fps": 24, "duration": 24, "loop": "pingPong"}],
    "stateMachines": [
      {"name": "Flow", "layers": [{"states": [{"kind": "entry"}, {"kind": "any"}, {"kind": "exit"},
          {"kind": "animation", "animation": "A"}, {"kind": "animation", "animation": "Loop"}],
        "transitions": [{"from": 0, "to": 3}, {"from": 3, "to": 4}, {"from": 4, "to": 3}]}]},
      {"name": "OnLayerOne", "layers": [{"states": [{"kind": "entry"}, {"kind": "any"}, {"kind": "exit"}]},
        {"states": [{"kind": "entry"}, {"kind": "animation", "animation": "A"}], "transitions": [{"from": 0, "to": 1}]}]},
      {"name": "DisabledEdge", "layers": [{"states": [{"kind": "entry"}, {"kind": "any"}, {"kind": "exit"},
          {"kind": "animation", "animation": "A"}, {"kind": "animation", "animation": "Loop"}],
        "transitions": [{"from": 0, "to": 3}, {"from": 3, "to": 4, "flags": 1}, {"from": 4, "to": 3}]}]},
      {"name": "DisabledEntry", "layers": [{"states": [{"kind": "entry"}, {"kind": "any"}, {"kind": "exit"},
          {"kind": "animation", "animation": "A"}, {"kind": "animation", "animation": "Loop"}],
        "transitions": [{"from": 0, "to": 3, "flags": 1}, {"from": 3, "to": 4}, {"from": 4, "to": 3}]}]},
      {"name": "NoLayers"}]},
  {"name": "Empty", "width": 10, "height": 10}]})";

// A view model with a number "hits" and a string "entry"; nodes left, middle (shapes 20 × 20) and a text node
// right, all focusable, in one row; Return on the middle one sets "hits" to 1, and the right one takes text into
// "entry".
const QByteArray Focus = R"({"viewModels": [{"name": "Form",
      "properties": [{"name": "hits", "kind": "number"}, {"name": "entry", "kind": "string"}]}],
  "artboards": [{"name": "Main", "width": 120, "height": 40, "defaultViewModel": "Form",
    "nodes": [
      {"name": "left", "kind": "shape", "focusable": true, "paths": [{"kind": "rectangle", "width": 20, "height": 20}]},
      {"name": "middle", "kind": "shape", "x": 40, "focusable": true,
       "paths": [{"kind": "rectangle", "width": 20, "height": 20}]},
      {"name": "right", "kind": "text", "x": 90, "y": 10, "focusable": true, "runs": [{"name": "r", "text": ""}]}],
    "stateMachines": [{"name": "Keys",
      "keyBindings": [{"node": "middle", "key": 257, "actions": [{"kind": "set", "path": "hits", "value": 1}]}],
      "textInputs": [{"node": "right", "path": "entry"}]}]},
  {"name": "Plain", "width": 10, "height": 10, "nodes": [{"name": "box", "kind": "shape"}]}]})";

// The order of the members matters: the context must exist before the file is imported with its
// address, and the artboard is taken from the file. Destruction runs the other way, so the
// artboard goes first and the context last.
struct Loaded
{
    RasterRenderContext context;
    std::shared_ptr<File> file;
    RiveArtboard artboard;

    // The name serves twice, to find the instance in the file and as the name the wrapper reports.
    // The folder is where compile() finds asset files that a description names, so only
    // descriptions with such assets need to pass it.
    Loaded(const QByteArray &description, const QByteArray &artboardName = "Main", const QDir &folder = QDir())
        : file(rivfixture::import(rivfixture::compile(description, folder), &context))
        , artboard(file->artboardNamed(artboardName), QString::fromUtf8(artboardName))
    {
    }
};

// One element of the "transitions" list that stateMachineGraph() reports. Ends are given by state
// name, so the unnamed entry, any and exit states all appear as an empty string.
QVariantMap edge(const QString &from, const QString &to)
{
    return QVariantMap{ { QStringLiteral("from"), from }, { QStringLiteral("to"), to } };
}

// Gives the index of the focused node, or -1 when none has the focus. The focus manager is
// dereferenced unchecked, so call this only for an artboard with focusable nodes; "Plain" has no
// manager.
qint32 focused(const RiveArtboard &artboard)
{
    return artboard.raw()->focusManager()->focused();
}

} // namespace

// Qt Test runs the private slots in the order of their declaration. A slot ending in _data fills
// the table for the slot of the same name, which then runs once per row.
class tst_RiveArtboard : public QObject
{
    Q_OBJECT

private slots:
    void stateMachineGraph_data();
    void stateMachineGraph();
    void timelines_data();
    void timelines();
    void names();
    void size();
    void creation();
    void withoutAnInstanceEverythingIsEmpty();
    void focusMovesAcrossTheRow();
    void keysReachTheFocusedNodesBindings();
    void textGoesToTheFocusedTextInput();
    void withoutFocusableNodesNothingIsHandled();
    void textRuns_data();
    void textRuns();
    void aNewTextRunIsDrawn();
    void childrenDieBeforeTheInstance();
};

// The expected maps hold only layer 0 of a machine. An empty map stands both for a machine without
// layers and for a name that isn't found, so a caller can't tell the two apart.
void tst_RiveArtboard::stateMachineGraph_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariantMap>("expected");

    // The entry, any and exit states have no name; an animation state goes by the name of its
    // timeline.
    const QStringList fiveStates = { "", "", "", "A", "Loop" };
    const auto graph = [](const QString &entry, const QStringList &states, const QVariantList &transitions) {
        return QVariantMap{ { "entry", entry }, { "states", states }, { "transitions", transitions } };
    };
    // "Flow" has three transitions but four edges are expected, because the one from entry to "A"
    // is listed twice. Both come from that single transition: in "DisabledEntry", where it is
    // switched off, neither is left.
    const QVariantMap flow = graph("A", fiveStates, { edge("", "A"), edge("", "A"), edge("A", "Loop"), edge("Loop", "A") });
    QTest::newRow("entry, A, Loop, back to A") << "Flow" << flow;
    QTest::newRow("an empty name takes the first machine") << "" << flow;
    // Layer 1 of this machine does lead to "A", yet nothing of it may show up: layer 0 has three
    // unnamed states and no transitions, so the entry is empty too.
    QTest::newRow("content only on layer 1") << "OnLayerOne" << graph("", { "", "", "" }, {});
    // Flag 1 on the transition from "A" to "Loop" takes out that edge alone. The states stay
    // listed, as does the edge back.
    QTest::newRow("a disabled transition") << "DisabledEdge"
                                           << graph("A", fiveStates, { edge("", "A"), edge("", "A"), edge("Loop", "A") });
    // With its transition disabled the entry leads nowhere, so "entry" is empty although "A" and
    // "Loop" still lead to each other.
    QTest::newRow("a disabled entry transition") << "DisabledEntry"
                                                 << graph("", fiveStates, { edge("A", "Loop"), edge("Loop", "A") });
    QTest::newRow("no layers") << "NoLayers" << QVariantMap();
    QTest::newRow("an unknown name") << "Missing" << QVariantMap();
    QTest::newRow("a name differing in case") << "flow" << QVariantMap();
}

void tst_RiveArtboard::stateMachineGraph()
{
    QFETCH(QString, name);
    QFETCH(QVariantMap, expected);
    Loaded loaded(Graphs);
    const QVariantMap graph = loaded.artboard.stateMachineGraph(name);
    QCOMPARE(graph, expected);
    // An empty map has neither key, and value() would then give an invalid variant, so the types
    // are checked only for rows that have a graph.
    if (!graph.isEmpty()) {
        QCOMPARE(graph.value("states").typeId(), QMetaType::QStringList);
        QCOMPARE(graph.value("entry").typeId(), QMetaType::QString);
    }
}

// Durations are in seconds, frames divided by the frame rate. "Loop" has 30 frames and no rate of
// its own, and the expected 0.5 s means that 60 fps is assumed; "Ping" gives 24 / 24 = 1.
void tst_RiveArtboard::timelines_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("duration");
    QTest::addColumn<bool>("loops");

    QTest::newRow("one-shot") << "A" << 1.0 << false;
    QTest::newRow("loop") << "Loop" << 0.5 << true;
    // A ping-pong timeline never ends by itself either, so it counts as looping.
    QTest::newRow("ping-pong at 24 fps") << "Ping" << 1.0 << true;
    QTest::newRow("a name differing in case") << "a" << 0.0 << false;
    // No fallback to the first timeline here, unlike stateMachineGraph() and createAnimation(),
    // which take the first one for an empty name.
    QTest::newRow("an empty name") << "" << 0.0 << false;
    QTest::newRow("an unknown name") << "Missing" << 0.0 << false;
}

void tst_RiveArtboard::timelines()
{
    QFETCH(QString, name);
    QFETCH(double, duration);
    QFETCH(bool, loops);
    Loaded loaded(Graphs);
    QCOMPARE(loaded.artboard.animationDuration(name), duration);
    QCOMPARE(loaded.artboard.animationLoops(name), loops);
}

void tst_RiveArtboard::names()
{
    Loaded loaded(Graphs);
    QCOMPARE(loaded.artboard.name(), QStringLiteral("Main"));
    QCOMPARE(loaded.artboard.animationNames(), QStringList({ "A", "Loop", "Ping" }));
    // Read through the property system, so the test also fails if the property isn't declared:
    // property() would give an invalid variant and an empty list. The order is that of the
    // description, and the machine without layers is listed as well.
    QCOMPARE(loaded.artboard.property("stateMachineNames").toStringList(),
             QStringList({ "Flow", "OnLayerOne", "DisabledEdge", "DisabledEntry", "NoLayers" }));
}

void tst_RiveArtboard::size()
{
    Loaded loaded(Graphs);
    RiveArtboard &artboard = loaded.artboard;
    QCOMPARE(artboard.property("width").toDouble(), 120.0);
    QCOMPARE(artboard.property("height").toDouble(), 80.0);

    // A refused size leaves both sides as they were, even when only one of them is bad. NaN needs
    // a row of its own because each ordered comparison with it is false, so a plain test for "less
    // than 0" would let it through.
    for (const QSizeF refused : { QSizeF(50, -1), QSizeF(-0.5, 50), QSizeF(qQNaN(), 50) }) {
        artboard.setSize(refused);
        QCOMPARE(QSizeF(artboard.width(), artboard.height()), QSizeF(120, 80));
    }
    // Zero is the smallest size accepted; only what lies below it is refused.
    artboard.setSize(QSizeF(0, 0));
    QCOMPARE(QSizeF(artboard.width(), artboard.height()), QSizeF(0, 0));
    artboard.setSize(QSizeF(30.5, 40));
    QCOMPARE(QSizeF(artboard.width(), artboard.height()), QSizeF(30.5, 40));
    // The new size must reach the instance, not just the wrapper. 30.5 has an exact float form, so
    // nothing is lost on the way from double.
    QCOMPARE(artboard.raw()->bounds().maxX, 30.5f);
    // Goes back to the 120 × 80 of the description, not to the size set before the last one, which
    // was 0 × 0.
    artboard.resetSize();
    QCOMPARE(QSizeF(artboard.width(), artboard.height()), QSizeF(120, 80));
}

void tst_RiveArtboard::creation()
{
    Loaded loaded(Graphs);
    // A null name picks the first timeline, whereas a name that is given must match exactly:
    // "ping" below finds nothing.
    const std::unique_ptr<LinearAnimationInstance> first = loaded.artboard.createAnimation(QString());
    QVERIFY(first);
    QCOMPARE(first->name(), QByteArray("A"));
    QCOMPARE(loaded.artboard.createAnimation(QStringLiteral("Ping"))->name(), QByteArray("Ping"));
    QVERIFY(!loaded.artboard.createAnimation(QStringLiteral("ping")));

    const std::unique_ptr<RiveStateMachine> machine = loaded.artboard.createStateMachine(QStringLiteral("DisabledEdge"));
    QVERIFY(machine);
    QCOMPARE(machine->name(), QStringLiteral("DisabledEdge"));
    // The new machine has no QObject parent, so the unique_ptr is its only owner. Whoever gives it
    // a parent has to release the pointer, or it would be deleted twice.
    QCOMPARE(machine->parent(), nullptr);
    QCOMPARE(loaded.artboard.createStateMachine(QString())->name(), QStringLiteral("Flow"));
    QVERIFY(!loaded.artboard.createStateMachine(QStringLiteral("Missing")));

    // With no timelines and no machines there is no first one to fall back on, so an empty name
    // gives null or an empty map here.
    Loaded empty(Graphs, "Empty");
    QVERIFY(!empty.artboard.createAnimation(QString()));
    QVERIFY(!empty.artboard.createStateMachine(QString()));
    QCOMPARE(empty.artboard.stateMachineGraph(QString()), QVariantMap());
}

// A RiveArtboard may hold no instance. Getters then give zero or empty values, the create methods
// give null, and text and input calls report that nothing was handled.
void tst_RiveArtboard::withoutAnInstanceEverythingIsEmpty()
{
    RiveArtboard artboard(nullptr, QStringLiteral("none"));
    QCOMPARE(artboard.width(), 0.0);
    // Neither call has anything to act on, and the size asked for isn't remembered: the height is
    // still 0 afterwards.
    artboard.setSize(QSizeF(10, 10));
    artboard.resetSize();
    QCOMPARE(artboard.height(), 0.0);
    QCOMPARE(artboard.stateMachineNames(), QStringList());
    QCOMPARE(artboard.animationNames(), QStringList());
    QCOMPARE(artboard.animationDuration(QStringLiteral("A")), 0.0);
    QCOMPARE(artboard.stateMachineGraph(QString()), QVariantMap());
    QVERIFY(!artboard.createAnimation(QString()));
    QVERIFY(!artboard.createStateMachine(QString()));
    QVERIFY(!artboard.setTextRun(QStringLiteral("title"), QStringLiteral("Hi")));
    QVERIFY(!artboard.keyInput(Qt::Key_Return, 0, true, false));
    QVERIFY(!artboard.textInput(QStringLiteral("a")));
    QVERIFY(!artboard.focusNext());
}

void tst_RiveArtboard::focusMovesAcrossTheRow()
{
    Loaded loaded(Focus);
    RiveArtboard &artboard = loaded.artboard;
    // Node indices in the order of the description, which in this artboard is also the order from
    // left to right.
    const qint32 left = 0, middle = 1, right = 2;
    QCOMPARE(focused(artboard), -1);
    QVERIFY(!artboard.focusLeft()); // nothing focused yet

    // Four steps over three nodes, so that the last one shows the wrap from the right node back to
    // the left: 0, 1, 2, 0. focusPrevious() then wraps the other way, from 0 to 2.
    QList<qint32> cycle;
    for (int i = 0; i < 4; ++i) {
        QVERIFY(artboard.focusNext());
        cycle.append(focused(artboard));
    }
    QCOMPARE(cycle, QList<qint32>({ left, middle, right, left }));
    QVERIFY(artboard.focusPrevious());
    QCOMPARE(focused(artboard), right);

    QVERIFY(artboard.focusLeft());
    QCOMPARE(focused(artboard), middle);
    QVERIFY(artboard.focusRight());
    QCOMPARE(focused(artboard), right);
    QVERIFY(artboard.focusLeft());
    QVERIFY(artboard.focusLeft());
    QCOMPARE(focused(artboard), left);
    // Moves by direction don't wrap. At the left end focusLeft() gives false and the focus stays,
    // and nothing counts as above or below although the right node sits at y 10 and the others at
    // y 0.
    QVERIFY(!artboard.focusLeft());
    QVERIFY(!artboard.focusUp());
    QVERIFY(!artboard.focusDown());
    QCOMPARE(focused(artboard), left);
}

// Keys are given to the artboard, but the binding belongs to the state machine and its action
// writes to the view model. So the machine has to be created, bound to the form and kept alive
// before a key can change "hits". The last two arguments of keyInput() say whether the key is down
// and whether it is a repeat.
void tst_RiveArtboard::keysReachTheFocusedNodesBindings()
{
    Loaded loaded(Focus);
    RiveArtboard &artboard = loaded.artboard;
    const std::unique_ptr<RiveStateMachine> machine = artboard.createStateMachine(QString());
    const std::shared_ptr<ViewModelInstance> form = loaded.file->createViewModelInstance("Form");
    machine->bindViewModelInstance(form);
    // Looks the value up anew at each call, so it shows what an action has just written.
    const auto hits = [&form] { return form->value("hits")->number; };

    artboard.focusNext(); // left: no binding
    QVERIFY(!artboard.keyInput(Qt::Key_Return, Qt::NoModifier, true, false));
    artboard.focusNext(); // middle
    QVERIFY(!artboard.keyInput(Qt::Key_Return, Qt::ShiftModifier, true, false)); // modifiers match exactly
    QVERIFY(!artboard.keyInput(Qt::Key_Return, Qt::NoModifier, false, false)); // bound to the press only
    QVERIFY(!artboard.keyInput(Qt::Key_Backtab, Qt::NoModifier, true, false)); // no runtime code
    QCOMPARE(hits(), 0.0f);
    // Enter on the keypad reaches the binding for Return, and the keypad modifier isn't held
    // against it, while Shift above was enough to miss.
    QVERIFY(artboard.keyInput(Qt::Key_Enter, Qt::KeypadModifier, true, false));
    QCOMPARE(hits(), 1.0f);
    // Back to 0, or the next check would find the 1 left by the first press and prove nothing
    // about the repeat.
    form->set("hits", Value{ .kind = PropertyKind::Number, .number = 0 });
    QVERIFY(artboard.keyInput(Qt::Key_Return, Qt::NoModifier, true, true)); // a held key repeats its press
    QCOMPARE(hits(), 1.0f);
    // The binding's action keeps the next advance from settling.
    QVERIFY(machine->advance(0));
    // No time passes in either call. The first reports more to do because of the action, and with
    // nothing new since then the second reports that the machine has settled.
    QVERIFY(!machine->advance(0));
}

void tst_RiveArtboard::textGoesToTheFocusedTextInput()
{
    Loaded loaded(Focus);
    RiveArtboard &artboard = loaded.artboard;
    const std::unique_ptr<RiveStateMachine> machine = artboard.createStateMachine(QString());
    const std::shared_ptr<ViewModelInstance> form = loaded.file->createViewModelInstance("Form");
    machine->bindViewModelInstance(form);
    const auto entry = [&form] { return QString::fromUtf8(form->value("entry")->text); };

    artboard.focusNext(); // left is no text input
    QVERIFY(!artboard.textInput(QStringLiteral("x")));
    // From the first node, going back wraps to the last, which is the text input.
    artboard.focusPrevious(); // right
    QVERIFY(artboard.textInput(QStringLiteral("ab")));
    // Empty text counts as not handled, even with a text input focused.
    QVERIFY(!artboard.textInput(QString()));
    // Text is appended to what is there. In UTF-8 "é" takes two bytes and the emoji four, so
    // "abé😀" is 8 bytes long and the Backspace below must take off four of them at once.
    QVERIFY(artboard.textInput(QStringLiteral("é😀")));
    QCOMPARE(entry(), QStringLiteral("abé😀"));
    // Backspace removes one character, however many bytes it takes.
    QVERIFY(artboard.keyInput(Qt::Key_Backspace, Qt::NoModifier, true, false));
    QCOMPARE(entry(), QStringLiteral("abé"));
    QVERIFY(!artboard.keyInput(Qt::Key_Backspace, Qt::NoModifier, false, false));
    // One press more than the three characters left in "abé", so the last one meets an empty entry
    // and must leave it empty. Its result isn't checked.
    for (int i = 0; i < 4; ++i)
        artboard.keyInput(Qt::Key_Backspace, Qt::NoModifier, true, false);
    QCOMPARE(entry(), QString());
}

void tst_RiveArtboard::withoutFocusableNodesNothingIsHandled()
{
    Loaded loaded(Focus, "Plain");
    RiveArtboard &artboard = loaded.artboard;
    // An artboard without focusable nodes has no focus manager at all, so each call below has to
    // cope with a null one and give false.
    QVERIFY(!artboard.raw()->focusManager());
    QVERIFY(!artboard.focusNext());
    QVERIFY(!artboard.focusPrevious());
    QVERIFY(!artboard.focusLeft());
    QVERIFY(!artboard.focusRight());
    QVERIFY(!artboard.focusUp());
    QVERIFY(!artboard.focusDown());
    QVERIFY(!artboard.keyInput(Qt::Key_Return, 0, true, false));
    QVERIFY(!artboard.textInput(QStringLiteral("a")));
}

namespace {

// The "title" run starts empty, so whatever ink appears later comes from text that a test has set.
// "label" lies inside the nested artboard and is reached by the path "card", the name of the
// nesting node.
const QByteArray Runs = R"({"assets": [{"kind": "font", "name": "sans", "extension": "ttf", "file": "DejaVuSans.ttf"}],
  "artboards": [{"name": "Main", "width": 100, "height": 40,
    "nodes": [{"name": "heading", "kind": "text", "font": "sans", "size": 20, "colour": "#000000",
               "runs": [{"name": "title", "text": ""}]},
              {"name": "card", "kind": "nestedArtboard", "artboard": "Card"}]},
  {"name": "Card", "width": 10, "height": 10,
    "nodes": [{"name": "caption", "kind": "text", "runs": [{"name": "label", "text": "old"}]}]}]})";

// The description gives only the bare name of the font file, so the DejaVu fonts have to be
// installed in this folder.
const QDir FontFolder(QStringLiteral("/usr/share/fonts/truetype/dejavu"));

} // namespace

// "set" is the expected answer of setTextRunAtPath(). An empty path means the artboard itself, and
// nested artboards aren't searched unless the path names them. "heading" exists but is a text
// node, so it fails just as the unknown "cards" does.
void tst_RiveArtboard::textRuns_data()
{
    QTest::addColumn<QString>("run");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("set");

    QTest::newRow("a run of the artboard") << "title" << "" << true;
    QTest::newRow("an empty run name") << "" << "" << false;
    QTest::newRow("an unknown run") << "subtitle" << "" << false;
    QTest::newRow("a name differing in case") << "Title" << "" << false;
    QTest::newRow("a run of a nested artboard") << "label" << "card" << true;
    QTest::newRow("a nested artboard's run without its path") << "label" << "" << false;
    QTest::newRow("a path naming no nested artboard") << "label" << "heading" << false;
    QTest::newRow("a path naming no node") << "label" << "cards" << false;
}

void tst_RiveArtboard::textRuns()
{
    QFETCH(QString, run);
    QFETCH(QString, path);
    QFETCH(bool, set);
    Loaded loaded(Runs, "Main", FontFolder);
    QCOMPARE(loaded.artboard.setTextRunAtPath(run, QStringLiteral("Hi"), path), set);
    // Asks the instance the same question directly, so a refusal has to mean that there is no such
    // run, and a success that the text really arrived.
    const std::optional<TextRunReference> found = loaded.artboard.raw()->getTextRun(run.toUtf8(), path.toUtf8());
    QCOMPARE(found.has_value(), set);
    if (found)
        QCOMPARE(found->text(), QByteArray("Hi"));
}

void tst_RiveArtboard::aNewTextRunIsDrawn()
{
    Loaded loaded(Runs, "Main", FontFolder);
    // Counts the pixels that are more than half opaque. The heading is black, so its alpha is what
    // can be counted.
    const auto ink = [&loaded] {
        const QImage image = rivfixture::draw(loaded.artboard.raw(), QSize(100, 40));
        int inked = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                inked += rivfixture::at(image, x, y).a > 128;
        }
        return inked;
    };
    // Zero also shows that the nested card adds no ink, so the counts below are the heading's
    // alone.
    QCOMPARE(ink(), 0);
    QVERIFY(loaded.artboard.setTextRun(QStringLiteral("title"), QStringLiteral("Hi")));
    loaded.artboard.raw()->advance(0);
    const int hi = ink();
    QVERIFY(hi > 20);
    QVERIFY(loaded.artboard.setTextRun(QStringLiteral("title"), QStringLiteral("Hi Hi")));
    // Twice the letters should give about twice the ink, and asking for more than one and a half
    // times leaves room for rounding: from 60 pixels it would have to pass 90. No advance() comes
    // before this drawing, so the new text has to show without one.
    QVERIFY(ink() > hi * 3 / 2);
}

// ~QObject deletes children only after the members of the derived class are gone. A state machine
// that is a child of the artboard would then outlive the instance it runs on, so the children have
// to be deleted earlier, while raw() still works.
void tst_RiveArtboard::childrenDieBeforeTheInstance()
{
    RasterRenderContext context;
    const std::shared_ptr<File> file = rivfixture::import(Focus, &context);
    auto *artboard = new RiveArtboard(file->artboardDefault(), QStringLiteral("Main"));
    std::unique_ptr<RiveStateMachine> machine = artboard->createStateMachine(QString());
    machine->setParent(artboard);
    QList<double> widthsSeen;
    // release() hands the machine over to its new parent. The slot runs inside the delete below,
    // while the locals it captures still exist, and notes the width of the instance, or -1 if that
    // is already gone.
    connect(machine.release(), &QObject::destroyed, this, [&] {
        widthsSeen.append(artboard->raw() ? double(artboard->raw()->width()) : -1.0);
    });
    delete artboard;
    // Exactly one entry, so the machine died once, and 120 means the instance was still there.
    QCOMPARE(widthsSeen, QList<double>({ 120.0 }));
}

QTEST_MAIN(tst_RiveArtboard)
#include "tst_riveartboard.moc"
