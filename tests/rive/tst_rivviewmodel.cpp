/*
 * Tests view model instances and the way their values reach an artboard. Every test builds its own
 * Cards from one JSON description, so a changed value never leaks into the next test. Values are
 * read and set by path on an instance; once it is bound, the artboard takes them over at once, and
 * later changes at its next advance. In the other direction, a state machine's listener writes
 * into the bound instance. Many checks are on refusals: a wrong kind, name, path or index must
 * answer false or null.
 */
#include "rivartboardinstance.h"
#include "rivfile.h"
#include "rivfixture.h"
#include "rivlinearanimationinstance.h"
#include "rivrastercontext.h"
#include "rivstatemachineinstance.h"
#include "rivviewmodelinstance.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace riv;

namespace {

// View models "Item" (a number "size") and "Card" (number "x", colour "tint", boolean "shown", string "caption",
// enum "mood", trigger "go", nested "child", list "items", artboard "inset", image "picture"); the artboard "Main"
// binds them to a box, a text run, a nested artboard node and an image node, and runs a machine of one looping state.
const QByteArray CardsFile = R"({"enums": [{"name": "Mood", "values": ["calm", "busy"]}],
  "viewModels": [
    {"name": "Item", "properties": [{"name": "size", "kind": "number"}],
     "instances": [{"name": "Small", "values": {"size": 1}}, {"name": "Large", "values": {"size": 9}}],
     "defaultInstance": "Small"},
    {"name": "Card", "properties": [{"name": "x", "kind": "number"}, {"name": "tint", "kind": "colour"},
        {"name": "shown", "kind": "boolean"}, {"name": "caption", "kind": "string"},
        {"name": "mood", "kind": "enum", "enum": "Mood"}, {"name": "go", "kind": "trigger"},
        {"name": "child", "kind": "viewModel", "viewModel": "Item"},
        {"name": "items", "kind": "list", "viewModel": "Item"}, {"name": "inset", "kind": "artboard"},
        {"name": "picture", "kind": "image"}],
     "instances": [
        {"name": "Blue", "values": {"x": 5, "tint": "#0000FF", "shown": true, "caption": "hello", "mood": "busy",
                                    "child": "Large", "items": ["Small", "Large", "Small"]}},
        {"name": "Plain", "values": {"child": "Small"}}],
     "defaultInstance": "Blue"}],
  "artboards": [
    {"name": "Main", "width": 100, "height": 40, "defaultViewModel": "Card",
     "nodes": [{"name": "box", "kind": "shape", "paths": [{"kind": "rectangle", "width": 20, "height": 20}],
                "paints": [{"colour": "#FF0000"}]},
               {"name": "label", "kind": "text", "runs": [{"name": "caption", "text": "authored"}]},
               {"name": "slot", "kind": "nestedArtboard", "x": 60, "artboard": "Green"},
               {"name": "photo", "kind": "image", "x": 30, "y": 25}],
     "animations": [{"name": "Spin", "duration": 30, "loop": "loop"}],
     "stateMachines": [{"name": "Run", "layers": [{"states": [{"kind": "entry"}, {"kind": "animation", "animation": "Spin"}],
        "transitions": [{"from": 0, "to": 1}]}],
        "listeners": [{"target": "box", "event": "down", "actions": [{"kind": "fire", "path": "go"}]}]}],
     "bindings": [{"path": "x", "node": "box", "target": "x"}, {"path": "tint", "node": "box", "target": "paintColour", "slot": 0},
                  {"path": "shown", "node": "box", "target": "visible"},
                  {"path": "caption", "node": "label", "target": "textRun", "slot": 0},
                  {"path": "inset", "node": "slot", "target": "artboard"},
                  {"path": "picture", "node": "photo", "target": "image"}]},
    {"name": "Green", "width": 20, "height": 20, "nodes": [{"name": "fill", "kind": "shape",
        "paths": [{"kind": "rectangle", "width": 20, "height": 20}], "paints": [{"colour": "#00FF00"}]}]},
    {"name": "Yellow", "width": 20, "height": 20, "nodes": [{"name": "fill", "kind": "shape",
        "paths": [{"kind": "rectangle", "width": 20, "height": 20}], "paints": [{"colour": "#FFFF00"}]}]},
    {"name": "Bare", "width": 10, "height": 10}]})";

// The kind has to be set along with the number, since set() refuses a value whose kind differs
// from the property's.
Value number(float value)
{
    return Value{ .kind = PropertyKind::Number, .number = value };
}

// Context, file and artboard are declared in the order they depend on each other, so destruction
// runs from the artboard back to the context.
struct Cards
{
    RasterRenderContext context;
    std::shared_ptr<File> file;
    std::unique_ptr<ArtboardInstance> artboard;

    Cards() : file(rivfixture::import(CardsFile, &context)), artboard(file->artboardNamed("Main")) { }
    qint32 box() const { return artboard->nodeNamed("box"); }
    // Each call draws the whole artboard anew but does not advance it, so it shows the state the
    // last binding, advance or direct change left.
    rivfixture::Rgba pixel(int x, int y) const { return rivfixture::at(rivfixture::draw(artboard.get(), QSize(100, 40)), x, y); }
};

const rivfixture::Rgba Red{ 255, 0, 0, 255 }, Blue{ 0, 0, 255, 255 }, Green{ 0, 255, 0, 255 }, Yellow{ 255, 255, 0, 255 };

} // namespace

class tst_RivViewModel : public QObject
{
    Q_OBJECT

private slots:
    void instancesAreFreshCopies();
    void scalarValues();
    void nestedAndListValues();
    void bindingsApplyOnBindingAndAtAdvance();
    void artboardAndImageValuesFillTheirNodes();
    void instanceOutlivesTheArtboard();
    void listenerActionsReachTheValuesAtOnce();
    void oddAdvancesAndPointers();
};

void tst_RivViewModel::instancesAreFreshCopies()
{
    Cards cards;
    const std::shared_ptr<ViewModelInstance> first = cards.file->createViewModelInstance("Card");
    QVERIFY(first);
    // No instance name was given, so the view model's default instance, Blue, is the one copied.
    QCOMPARE(first->name(), QByteArray("Blue"));
    QCOMPARE(first->value("x")->number, 5.0f);
    // Both a value of the copy and one inside its nested child are changed; the second copy must
    // still show the authored 5 and 9, which proves that the child is copied too.
    first->set("x", number(50));
    first->nested("child")->set("size", number(0));
    // The artboard names Card as its default view model, so this leads to the same Blue instance
    // by another way.
    const std::shared_ptr<ViewModelInstance> second = cards.file->createDefaultViewModelInstance(*cards.artboard);
    QCOMPARE(second->value("x")->number, 5.0f);
    QCOMPARE(second->value("child/size")->number, 9.0f);
    // Plain authors no x, so the number starts at 0 and does not borrow Blue's 5.
    QCOMPARE(cards.file->createViewModelInstance("Card", "Plain")->value("x")->number, 0.0f);

    // Names are matched with their case, an unknown instance name does not fall back to the
    // default, and the artboard Bare has no default view model: all three give null.
    QVERIFY(!cards.file->createViewModelInstance("card"));
    QVERIFY(!cards.file->createViewModelInstance("Card", "Missing"));
    QVERIFY(!cards.file->createDefaultViewModelInstance(*cards.file->artboardNamed("Bare")));
}

void tst_RivViewModel::scalarValues()
{
    Cards cards;
    const std::shared_ptr<ViewModelInstance> card = cards.file->createViewModelInstance("Card");
    // An enum is stored as the index into its list of names: calm is 0 and busy is 1.
    QCOMPARE(card->value("mood")->index, 1);
    QVERIFY(card->setEnumValue("mood", "calm"));
    QCOMPARE(card->value("mood")->index, 0);
    QVERIFY(!card->setEnumValue("mood", "Calm"));
    // With two names the valid indices are 0 and 1, so 2 and -1 lie just outside either end. The
    // refused calls must leave the index where it was.
    QVERIFY(!card->set("mood", Value{ .kind = PropertyKind::Enum, .index = 2 }));
    QVERIFY(!card->set("mood", Value{ .kind = PropertyKind::Enum, .index = -1 }));
    QCOMPARE(card->value("mood")->index, 0);

    QVERIFY(!card->set("x", Value{ .kind = PropertyKind::Boolean, .boolean = true })); // another kind
    QVERIFY(!card->set("missing", number(1)));
    QVERIFY(!card->value("child")); // not a scalar
    // A slash steps into a nested instance. Writing by path and reading through nested() must meet
    // in the same object, not in a copy.
    QVERIFY(card->set("child/size", number(3)));
    QCOMPARE(card->nested("child")->value("size")->number, 3.0f);
    // Paths that must find nothing: empty ones, an empty step at the start, middle or end, and a
    // step into x, which is a number and has nothing inside.
    for (const QByteArray path : { "", "/", "x/", "child/", "child//size", "x/size", "/x" })
        QVERIFY2(!card->value(path), path.constData());

    // A trigger is kept as a count of how often it fired, so two firings between two looks are not
    // lost. Firing a property of another kind is refused.
    QCOMPARE(card->triggerCount("go"), 0u);
    QVERIFY(card->fireTrigger("go"));
    QVERIFY(card->fireTrigger("go"));
    QCOMPARE(card->triggerCount("go"), 2u);
    QVERIFY(!card->fireTrigger("x"));
}

void tst_RivViewModel::nestedAndListValues()
{
    Cards cards;
    const std::shared_ptr<ViewModelInstance> card = cards.file->createViewModelInstance("Card");
    // Reads the list afresh on each call, so every comparison sees the list as the calls before it
    // left it.
    const auto sizes = [&card] {
        QList<float> sizes;
        for (qsizetype i = 0; i < card->listSize("items"); ++i)
            sizes.append(card->listItem("items", i)->value("size")->number);
        return sizes;
    };
    // The authored items are Small, Large, Small, whose sizes are 1, 9 and 1.
    QCOMPARE(sizes(), QList<float>({ 1, 9, 1 }));
    QVERIFY(card->swapListItems("items", 0, 1));
    QCOMPARE(sizes(), QList<float>({ 9, 1, 1 }));
    // Index 3 is one past the end of the three items; the refused swap must not disturb the order.
    QVERIFY(!card->swapListItems("items", 0, 3));
    QVERIFY(card->removeListItem("items", 2));
    // The same index again: after the removal two items are left, so 2 is now out of range.
    QVERIFY(!card->removeListItem("items", 2));
    QVERIFY(!card->removeListItem("items", -1));
    QCOMPARE(sizes(), QList<float>({ 9, 1 }));
    QVERIFY(!card->listItem("items", 2));
    // The list's items are copies of their own: a change to one leaves the others.
    card->listItem("items", 1)->set("size", number(4));
    QCOMPARE(sizes(), QList<float>({ 9, 4 }));

    const std::shared_ptr<ViewModelInstance> item = cards.file->createViewModelInstance("Item", "Small");
    // Unlike the copies made from the file, an instance set here is shared: the 7 written to item
    // afterwards is seen through the card.
    QVERIFY(card->setNested("child", item));
    item->set("size", number(7));
    QCOMPARE(card->value("child/size")->number, 7.0f);
    // The child property is declared for Item, so a Card is refused, as are null and a property
    // that is no nested view model.
    QVERIFY(!card->setNested("child", cards.file->createViewModelInstance("Card"))); // another view model
    QVERIFY(!card->setNested("child", nullptr));
    QVERIFY(!card->setNested("x", item));
}

void tst_RivViewModel::bindingsApplyOnBindingAndAtAdvance()
{
    Cards cards;
    // Nothing is bound yet, so the box has its authored place and its authored red.
    QCOMPARE(cards.pixel(2, 2), Red);
    const std::shared_ptr<ViewModelInstance> card = cards.file->createViewModelInstance("Card");
    cards.artboard->bindViewModelInstance(card);
    // At once: the box has moved to x = 5 and turned blue.
    QCOMPARE(cards.artboard->number(cards.box(), Target::X), 5.0f);
    // At x = 5 the box, 20 wide, covers the columns 5 to 24.
    QCOMPARE(cards.pixel(7, 2), Blue);
    QCOMPARE(cards.artboard->getTextRun("caption")->text(), QByteArray("hello"));

    // The colour is written as 0xAARRGGBB, so this is opaque red.
    card->set("tint", Value{ .kind = PropertyKind::Colour, .colour = 0xFFFF0000 });
    card->set("x", number(30));
    card->set("caption", Value{ .kind = PropertyKind::String, .text = "bye" });
    QCOMPARE(cards.pixel(7, 2), Blue); // not before the advance
    // No time needs to pass: an advance of 0 s carries the changed values to the nodes and answers
    // true because something moved.
    QVERIFY(cards.artboard->advance(0));
    // The box now covers the columns 30 to 49, so column 32 is red and column 7, where it stood
    // before, is empty.
    QCOMPARE(cards.pixel(32, 2), Red);
    QCOMPARE(cards.pixel(7, 2).a, 0);
    QCOMPARE(cards.artboard->getTextRun("caption")->text(), QByteArray("bye"));
    QVERIFY(!cards.artboard->advance(0)); // nothing changed since

    card->set("shown", Value{ .kind = PropertyKind::Boolean, .boolean = false });
    cards.artboard->advance(0);
    // The same pixel was red before, so only the hidden box explains the empty alpha.
    QCOMPARE(cards.pixel(32, 2).a, 0);
}

void tst_RivViewModel::artboardAndImageValuesFillTheirNodes()
{
    Cards cards;
    const std::shared_ptr<ViewModelInstance> card = cards.file->createViewModelInstance("Card");
    cards.artboard->bindViewModelInstance(card);
    // The nested artboard sits at x = 60 and is 20 wide, so column 65 lies well within it.
    QCOMPARE(cards.pixel(65, 5), Green); // the value holds no artboard: the authored one stays
    QVERIFY(card->setArtboard("inset", cards.file->bindableArtboardNamed("Yellow")));
    cards.artboard->advance(0);
    QCOMPARE(cards.pixel(65, 5), Yellow);
    // An unknown name gives a bindable artboard without a file, which is how a failed lookup is
    // told.
    QVERIFY(!cards.file->bindableArtboardNamed("yellow").file);
    // The file is right but holds only four artboards, so index 99 must be refused. The next call
    // is refused for the property's kind, x being a number.
    QVERIFY(!card->setArtboard("inset", BindableArtboard{ cards.file, 99 }));
    QVERIFY(!card->setArtboard("x", cards.file->bindableArtboardNamed("Green")));

    // The image node at (30, 25) has no picture yet, so nothing is drawn there; this pixel turns
    // blue only once the value is set and the artboard advanced.
    QCOMPARE(cards.pixel(32, 27).a, 0);
    QImage blue(4, 4, QImage::Format_RGBA8888);
    blue.fill(Qt::blue);
    // The picture goes through PNG bytes and is decoded by the same context the artboard was
    // imported with.
    QVERIFY(card->setImage("picture", cards.context.decodeImage(rivfixture::png(blue))));
    QVERIFY(!card->setImage("inset", nullptr));
    cards.artboard->advance(0);
    QCOMPARE(cards.pixel(32, 27), Blue);
}

void tst_RivViewModel::instanceOutlivesTheArtboard()
{
    // Declared outside the block so that it is the one object left when the block ends.
    std::shared_ptr<ViewModelInstance> card;
    {
        Cards cards;
        card = cards.file->createViewModelInstance("Card");
        cards.artboard->bindViewModelInstance(card);
        // Declared after cards, so the machine is destroyed before the artboard it came from.
        std::unique_ptr<StateMachineInstance> machine = cards.artboard->stateMachineNamed("Run");
        // The instance is bound to both the artboard and the machine, and the advance puts the
        // bindings to use, so both have dealt with it before they go.
        machine->bindViewModelInstance(card);
        machine->advanceAndApply(0.1f);
    }
    // The artboard, its machine and the file's last other holder are gone; the values stand on their own.
    QVERIFY(card->set("x", number(1)));
    QVERIFY(card->fireTrigger("go"));
    // 9 is the authored size of Large, so the nested child must have survived as well.
    QCOMPARE(card->value("child/size")->number, 9.0f);
    // The definition is still read here although the test holds no file any more, so the instance
    // has to keep it reachable.
    QCOMPARE(card->viewModel().name, QByteArray("Card"));
}

void tst_RivViewModel::listenerActionsReachTheValuesAtOnce()
{
    Cards cards;
    const std::shared_ptr<ViewModelInstance> card = cards.file->createViewModelInstance("Card");
    // Bound to the artboard only, the machine's actions go to the artboard's instance.
    cards.artboard->bindViewModelInstance(card);
    std::unique_ptr<StateMachineInstance> machine = cards.artboard->stateMachineNamed("Run");
    // Binding has moved the box to x = 5, so the point (7, 2) is on it. The listener fires "go",
    // and the count is checked with no advance in between.
    QCOMPARE(machine->pointerDown(QPointF(7, 2)), HitResult::Hit);
    QCOMPARE(card->triggerCount("go"), 1u);
}

void tst_RivViewModel::oddAdvancesAndPointers()
{
    Cards cards;
    std::unique_ptr<StateMachineInstance> machine = cards.artboard->stateMachineNamed("Run");
    const float nan = std::numeric_limits<float>::quiet_NaN(), infinity = std::numeric_limits<float>::infinity();
    // This first step takes the machine from its entry state into the looping Spin, so that there
    // is a current animation to look at below.
    QVERIFY(machine->advanceAndApply(0.1f));
    // All the steps go to one machine in a row, so a time spoilt by one of them would still show
    // in the next. Whatever comes in, the looping time must stay finite and within 0 up to 0.5 s.
    for (const float seconds : { nan, infinity, -infinity, -0.2f, 1e30f, 0.0f }) {
        machine->advanceAndApply(seconds);
        QCOMPARE(machine->currentAnimationCount(), 1);
        const float time = machine->currentAnimationByIndex(0)->time();
        QVERIFY2(std::isfinite(time) && time >= 0 && time < 0.5f, qPrintable(QString::number(time)));
    }
    // Points that are not numbers, infinite or far away are paired with extreme pointer ids; each
    // call has to answer that nothing was hit.
    for (const QPointF point : { QPointF(nan, 1), QPointF(infinity, infinity), QPointF(-1e30, 1e30) }) {
        QCOMPARE(machine->pointerDown(point, std::numeric_limits<int>::max()), HitResult::None);
        QCOMPARE(machine->pointerMove(point, std::numeric_limits<int>::min()), HitResult::None);
        QCOMPARE(machine->pointerUp(point, -1), HitResult::None);
    }
    // A box scaled to nothing cannot be hit.
    cards.artboard->setNumber(cards.box(), Target::ScaleX, -1, 0);
    // The box has no width left but still starts at x = 0, so the point lies on the line it has
    // shrunk to and must not count as a hit.
    QCOMPARE(machine->pointerDown(QPointF(0, 2)), HitResult::None);
    // The machine has one layer and one current animation, so both indices are out of range and
    // must answer false and null.
    QVERIFY(!machine->stateChangedByIndex(5));
    QVERIFY(!machine->currentAnimationByIndex(1));
}

QTEST_MAIN(tst_RivViewModel)
#include "tst_rivviewmodel.moc"
