/*
 * Compiles JSON descriptions and compares the result with documents written out by hand, then
 * checks that the bytes written from them read back as the same document. Further tests cover
 * embedded asset files, the JSON path that an error message starts with, and the vertices made
 * from SVG path data. The last one runs the command line compiler as a process and compares its
 * file with what the library writes. Test functions with a _data partner run once for each row it
 * adds.
 */
#include "rivcompiler.h"
#include "rivreader.h"
#include "rivwriter.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace riv;

// Makes Document usable as a column type for QFETCH.
Q_DECLARE_METATYPE(riv::Document)

namespace {

// An artboard named "Main" of 100 x 50 around the given members of its JSON object.
QByteArray onArtboard(const QByteArray &members)
{
    // The comma belongs to the members: with none given it has to go as well, or the JSON would
    // not parse.
    return R"({"artboards": [{"name": "Main", "width": 100, "height": 50)" + (members.isEmpty() ? "" : ", " + members)
           + "}]}";
}

Artboard mainArtboard()
{
    return Artboard{ .name = "Main", .width = 100, .height = 50 };
}

Document withArtboard(const Artboard &artboard)
{
    return Document{ .artboards = { artboard } };
}

// The folder is where the paths of asset files in the description start from; by default that is
// the current directory.
std::optional<Document> compile(const QByteArray &description, QString *error = nullptr, const QDir &folder = QDir())
{
    return Compiler::compile(description, folder, error);
}

// A vertex with both handles on its own point, as straight lines make them.
Vertex corner(float x, float y)
{
    return Vertex{ x, y, x, y, x, y };
}

} // namespace

class TestRivCompiler : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void embedsAssetFiles();
    void errorsNameTheJsonPath_data();
    void errorsNameTheJsonPath();
    void svgPathData_data();
    void svgPathData();
    void rivcExitsWithoutOutputOnError();
};

void TestRivCompiler::roundTrip_data()
{
    QTest::addColumn<QByteArray>("description");
    QTest::addColumn<Document>("expected");

    // The hosted id is written as 32 hex digits and kept as 16 bytes. The second asset leaves the
    // hosted keys out, and the description as a whole has no artboards, which is accepted too.
    QTest::newRow("hosted assets") << QByteArray(R"({"assets": [
        {"kind": "image", "name": "logo", "extension": "png", "hostedId": "00112233445566778899aabbccddeeff",
         "hostedBaseUrl": "https://cdn.example/"},
        {"kind": "font", "name": "body", "extension": "ttf"}]})")
        << Document{ .assets = { Asset{ .kind = AssetKind::Image, .name = "logo", .extension = "png",
                                        .hostedId = QByteArray::fromHex("00112233445566778899aabbccddeeff"),
                                        .hostedBaseUrl = "https://cdn.example/" },
                                 Asset{ .kind = AssetKind::Font, .name = "body", .extension = "ttf" } } };

    // An empty string is a value like the others and keeps its place in the list.
    QTest::newRow("enum") << QByteArray(R"({"enums": [{"name": "Mood", "values": ["calm", "busy", ""]}]})")
                          << Document{ .enums = { Enum{ .name = "Mood", .values = { "calm", "busy", "" } } } };

    // References are written as names and compiled to indices. The instance "Default" names the
    // artboard "Main", which comes later in the description, and its list names "second" before
    // "first" to show that the order of items is kept.
    const QByteArray viewModels = R"({"assets": [{"kind": "image", "name": "logo"}],
        "enums": [{"name": "Mood", "values": ["calm", "busy"]}],
        "viewModels": [
          {"name": "Item", "properties": [{"name": "label", "kind": "string"}],
           "instances": [{"name": "first", "values": {"label": "one"}}, {"name": "second", "values": {"label": "zwei"}}]},
          {"name": "Robot", "properties": [
             {"name": "level", "kind": "number"}, {"name": "on", "kind": "boolean"}, {"name": "title", "kind": "string"},
             {"name": "accent", "kind": "colour"}, {"name": "mood", "kind": "enum", "enum": "Mood"},
             {"name": "poke", "kind": "trigger"}, {"name": "child", "kind": "viewModel", "viewModel": "Item"},
             {"name": "items", "kind": "list", "viewModel": "Item"}, {"name": "picture", "kind": "image"},
             {"name": "scene", "kind": "artboard"}],
           "instances": [{"name": "Default", "values": {"level": 2.5, "on": true, "title": "hé", "accent": "#80FF0000",
              "mood": "busy", "child": "second", "items": ["second", "first"], "picture": "logo", "scene": "Main"}},
              {"name": "Empty", "values": {"child": "first"}}],
           "defaultInstance": "Empty"}],
        "artboards": [{"name": "Main", "width": 100, "height": 50}]})";
    const Property label{ .name = "label", .kind = PropertyKind::String };
    const auto text = [](const QByteArray &t) { return Value{ .kind = PropertyKind::String, .text = t }; };
    // In the order of the description, since values are matched to properties by position. The
    // reference is an index into the enums for an enum property and into the view models for a
    // view model or list property; both happen to be 0 here.
    const QList<Property> robotProperties = {
        { .name = "level", .kind = PropertyKind::Number }, { .name = "on", .kind = PropertyKind::Boolean },
        { .name = "title", .kind = PropertyKind::String }, { .name = "accent", .kind = PropertyKind::Colour },
        { .name = "mood", .kind = PropertyKind::Enum, .reference = 0 }, { .name = "poke", .kind = PropertyKind::Trigger },
        { .name = "child", .kind = PropertyKind::ViewModel, .reference = 0 },
        { .name = "items", .kind = PropertyKind::List, .reference = 0 }, { .name = "picture", .kind = PropertyKind::Image },
        { .name = "scene", .kind = PropertyKind::Artboard },
    };
    // One value for each property, in the same order. "busy" is value 1 of its enum, "second" is
    // instance 1, and the list ["second", "first"] becomes 1, 0. The trigger has no value in the
    // description but still takes its place.
    const QList<Value> full = {
        { .kind = PropertyKind::Number, .number = 2.5f }, { .kind = PropertyKind::Boolean, .boolean = true },
        text("hé"), { .kind = PropertyKind::Colour, .colour = 0x80FF0000 }, { .kind = PropertyKind::Enum, .index = 1 },
        { .kind = PropertyKind::Trigger }, { .kind = PropertyKind::ViewModel, .index = 1 },
        { .kind = PropertyKind::List, .items = { 1, 0 } }, { .kind = PropertyKind::Image, .index = 0 },
        { .kind = PropertyKind::Artboard, .index = 0 },
    };
    // The instance "Empty" sets "child" and nothing else, and the compiler fills in the rest by
    // kind. An enum left out gets its first value, index 0, while an image or artboard left out
    // keeps the index a Value starts with.
    const QList<Value> empty = {
        { .kind = PropertyKind::Number }, { .kind = PropertyKind::Boolean }, text(""), { .kind = PropertyKind::Colour },
        { .kind = PropertyKind::Enum, .index = 0 }, { .kind = PropertyKind::Trigger },
        { .kind = PropertyKind::ViewModel, .index = 0 }, { .kind = PropertyKind::List }, { .kind = PropertyKind::Image },
        { .kind = PropertyKind::Artboard },
    };
    // The asset needs no kind here, because image is the default. The default instance "Empty" is
    // the second one, so its index is 1.
    QTest::newRow("view models of every property kind")
        << viewModels
        << Document{ .assets = { Asset{ .name = "logo" } },
                     .enums = { Enum{ .name = "Mood", .values = { "calm", "busy" } } },
                     .viewModels = { ViewModel{ .name = "Item", .properties = { label },
                                                .instances = { { .name = "first", .values = { text("one") } },
                                                               { .name = "second", .values = { text("zwei") } } } },
                                     ViewModel{ .name = "Robot", .properties = robotProperties,
                                                .instances = { { .name = "Default", .values = full },
                                                               { .name = "Empty", .values = empty } },
                                                .defaultInstance = 1 } },
                     .artboards = { mainArtboard() } };

    QTest::newRow("group nodes with parents and transforms")
        << onArtboard(R"("nodes": [{"name": "root"}, {"name": "lid", "parent": "root", "x": 1.5, "y": -2, "rotation": 0.25,
            "scaleX": 2, "scaleY": 3, "opacity": 0.5, "focusable": true}])")
        << withArtboard([] {
               Artboard a = mainArtboard();
               // The parent's name becomes the index of a node earlier in the list. "root" sets
               // nothing but its name and must come out with the defaults of Node, a group without
               // a parent.
               a.nodes = { Node{ .name = "root" },
                           Node{ .name = "lid", .parent = 0, .x = 1.5f, .y = -2, .rotation = 0.25f, .scaleX = 2, .scaleY = 3,
                                 .opacity = 0.5f, .focusable = true } };
               return a;
           }());

    QTest::newRow("shape paths and paints")
        << onArtboard(R"("nodes": [{"name": "s", "kind": "shape", "paths": [
              {"kind": "rectangle", "width": 10, "height": 5, "cornerRadius": 2}, {"kind": "ellipse", "width": 4, "height": 3},
              {"kind": "path", "closed": true, "vertices": [{"x": 0, "y": 0, "outX": 1, "outY": 0},
                                                            {"x": 5, "y": 5, "inX": 4, "inY": 5}]}],
            "paints": [{"kind": "fill", "fillRule": "evenOdd", "colour": "#336699"},
              {"kind": "stroke", "thickness": 3, "cap": "round", "join": "bevel",
               "gradient": {"kind": "radial", "start": [1, 2], "end": [3, 4],
                            "stops": [{"position": 0, "colour": "#FF000000"}, {"position": 1, "colour": "#00FFFFFF"}]}}]}])")
        << withArtboard([] {
               Artboard a = mainArtboard();
               // A handle left out lies on its vertex: the first vertex gives just its out handle
               // (1, 0), so its in handle is (0, 0), and the second gives just its in handle (4,
               // 5), so its out handle is (5, 5). Six-digit colours become opaque, "#336699"
               // turning into 0xFF336699, and a paint with a gradient takes its style from the
               // gradient's kind.
               a.nodes = { Node{ .name = "s", .kind = NodeKind::Shape,
                                 .paths = { Path{ .kind = PathKind::Rectangle, .width = 10, .height = 5, .cornerRadius = 2 },
                                            Path{ .kind = PathKind::Ellipse, .width = 4, .height = 3 },
                                            Path{ .kind = PathKind::Points,
                                                  .vertices = { Vertex{ 0, 0, 0, 0, 1, 0 }, Vertex{ 5, 5, 4, 5, 5, 5 } },
                                                  .closed = true } },
                                 .paints = { Paint{ .fillRule = FillRule::EvenOdd, .colour = 0xFF336699 },
                                             Paint{ .kind = PaintKind::Stroke, .thickness = 3, .cap = StrokeCap::Round,
                                                    .join = StrokeJoin::Bevel, .style = PaintStyle::Radial, .startX = 1,
                                                    .startY = 2, .endX = 3, .endY = 4,
                                                    .stops = { { 0, 0xFF000000 }, { 1, 0x00FFFFFF } } } } } };
               return a;
           }());

    QTest::newRow("image, text and nested artboard nodes")
        << QByteArray(R"({"assets": [{"kind": "image", "name": "logo"}, {"kind": "font", "name": "body"}],
            "artboards": [{"name": "Main", "width": 100, "height": 50, "nodes": [
              {"name": "pic", "kind": "image", "image": "logo"},
              {"name": "caption", "kind": "text", "font": "body", "size": 18, "colour": "#FF112233", "alignment": "centre",
               "runs": [{"name": "greeting", "text": "Hello"}, {"name": "who", "text": " world"}]},
              {"name": "inner", "kind": "nestedArtboard", "artboard": "Badge"}]},
              {"name": "Badge", "width": 1, "height": 16384}]})")
        << [] {
               Artboard a = mainArtboard();
               // The font's index counts all assets, not fonts alone: "body" is 1 because the
               // image "logo" comes before it. The nested artboard is again named before it is
               // described. "Badge" has the shortest and the longest side that is allowed, 1 and
               // 16384.
               a.nodes = { Node{ .name = "pic", .kind = NodeKind::Image, .asset = 0 },
                           Node{ .name = "caption", .kind = NodeKind::Text, .asset = 1, .textSize = 18,
                                 .textColour = 0xFF112233, .alignment = TextAlignment::Centre,
                                 .runs = { { "greeting", "Hello" }, { "who", " world" } } },
                           Node{ .name = "inner", .kind = NodeKind::NestedArtboard, .artboard = 1 } };
               return Document{ .assets = { Asset{ .name = "logo" }, Asset{ .kind = AssetKind::Font, .name = "body" } },
                                .artboards = { a, Artboard{ .name = "Badge", .width = 1, .height = 16384 } } };
           }();

    QTest::newRow("linear animation")
        << onArtboard(R"("nodes": [{"name": "s", "kind": "shape", "paints": [{"colour": "#000000"}]}],
            "animations": [{"name": "idle", "fps": 24, "duration": 48, "loop": "pingPong", "speed": -0.5, "keyed": [
              {"node": "s", "property": "x", "keyframes": [{"frame": 0, "value": 1, "interpolation": "hold"},
                {"frame": 12, "value": 4, "interpolation": "cubic", "controls": [0.1, 0.2, 0.3, 0.4]}]},
              {"node": "s", "property": "paintColour", "slot": 0, "keyframes": [{"frame": 3, "value": "#40102030"}]}]}])")
        << withArtboard([] {
               Artboard a = mainArtboard();
               // A fill of "#000000" equals a default Paint, so opaque black is the colour a paint
               // starts with.
               a.nodes = { Node{ .name = "s", .kind = NodeKind::Shape, .paints = { Paint{} } } };
               a.animations = { LinearAnimation{
                   .name = "idle", .fps = 24, .duration = 48, .loop = LoopMode::PingPong, .speed = -0.5f,
                   .keyed = { KeyedProperty{ .node = 0, .target = Target::X,
                                             .keyframes = { Keyframe{ .frame = 0, .value = 1, .interpolation = Interpolation::Hold },
                                                            Keyframe{ .frame = 12, .value = 4, .interpolation = Interpolation::Cubic,
                                                                      .x1 = 0.1f, .y1 = 0.2f, .x2 = 0.3f, .y2 = 0.4f } } },
                              KeyedProperty{ .node = 0, .target = Target::PaintColour, .slot = 0,
                                             .keyframes = { Keyframe{ .frame = 3, .colour = 0x40102030 } } } } } };
               return a;
           }());

    // One machine with each kind of state, each way to write a condition's value and the three
    // kinds of action. Paths such as "inner/depth" go through the nested view model. They are
    // looked up in the view model the artboard names as its default, so "defaultViewModel" is
    // needed for them to compile.
    const QByteArray machineDescription = R"({"enums": [{"name": "Mood", "values": ["calm", "busy"]}],
        "viewModels": [{"name": "Inner", "properties": [{"name": "depth", "kind": "number"}]},
          {"name": "Robot", "properties": [{"name": "level", "kind": "number"}, {"name": "on", "kind": "boolean"},
            {"name": "mood", "kind": "enum", "enum": "Mood"}, {"name": "poke", "kind": "trigger"},
            {"name": "title", "kind": "string"}, {"name": "accent", "kind": "colour"},
            {"name": "inner", "kind": "viewModel", "viewModel": "Inner"}]}],
        "artboards": [{"name": "Main", "width": 100, "height": 50, "defaultViewModel": "Robot",
          "defaultStateMachine": "ui",
          "nodes": [{"name": "button", "kind": "shape", "focusable": true, "paints": [{"colour": "#000000"}]},
                    {"name": "field", "kind": "text", "focusable": true, "runs": [{"name": "value", "text": ""}]}],
          "animations": [{"name": "idle"}],
          "stateMachines": [{"name": "ui",
            "layers": [{"name": "main", "states": [{"kind": "entry"}, {"kind": "any"}, {"kind": "exit"},
                                                   {"kind": "animation", "animation": "idle", "speed": 2}],
              "transitions": [{"from": 0, "to": 3, "flags": 1, "exitTime": 0.5, "conditions": [
                  {"path": "level", "op": ">=", "value": 3}, {"path": "on", "op": "!=", "value": true},
                  {"path": "mood", "op": "=", "value": "busy"}, {"path": "poke", "op": "fired"},
                  {"path": "inner/depth", "op": "<", "value": -1}]},
                {"from": 3, "to": 2}]}],
            "listeners": [{"target": "button", "event": "dragEnd", "opaque": true, "actions": [
                {"kind": "fire", "path": "poke"}, {"kind": "set", "path": "level", "value": 7},
                {"kind": "set", "path": "on", "value": true}, {"kind": "set", "path": "title", "value": "hi"},
                {"kind": "set", "path": "accent", "value": "#FF00FF00"}, {"kind": "set", "path": "mood", "value": "calm"},
                {"kind": "toggle", "path": "on"}]}],
            "keyBindings": [{"node": "button", "key": 16777220, "modifiers": 2, "phase": "release",
                             "actions": [{"kind": "fire", "path": "poke"}]}],
            "textInputs": [{"node": "field", "path": "title"}]}],
          "bindings": [{"path": "inner/depth", "node": "button", "target": "rotation"},
                       {"path": "accent", "node": "button", "target": "paintColour", "slot": 0},
                       {"path": "on", "node": "field", "target": "visible"},
                       {"path": "title", "node": "field", "target": "textRun", "slot": 0}]}]})";
    QTest::newRow("state machine, actions and bindings") << machineDescription << [] {
        const auto number = [](float n) { return Value{ .kind = PropertyKind::Number, .number = n }; };
        const Value on{ .kind = PropertyKind::Boolean, .boolean = true };
        Artboard a = mainArtboard();
        // "ui" is the first state machine and "Robot" the second view model, after "Inner".
        a.defaultStateMachine = 0;
        a.defaultViewModel = 1;
        a.nodes = { Node{ .name = "button", .kind = NodeKind::Shape, .focusable = true, .paints = { Paint{} } },
                    Node{ .name = "field", .kind = NodeKind::Text, .focusable = true, .runs = { { "value", "" } } } };
        a.animations = { LinearAnimation{ .name = "idle" } };
        // Transitions name states by their position in the layer, already in the description: 0 is
        // the entry state and 3 the one that plays "idle". That state holds the animation's index
        // 0 and the speed 2.
        const Layer layer{
            .name = "main",
            .states = { { StateKind::Entry }, { StateKind::Any }, { StateKind::Exit }, { StateKind::Animation, 0, 2 } },
            .transitions = {
                Transition{ .from = 0, .to = 3, .flags = Transition::Disabled, .exitTime = 0.5f,
                            .conditions = { { "level", Comparison::GreaterOrEqual, number(3) },
                                            { "on", Comparison::NotEqual, on },
                                            { "mood", Comparison::Equal, Value{ .kind = PropertyKind::Enum, .index = 1 } },
                                            { "poke", Comparison::Fired, Value{ .kind = PropertyKind::Trigger } },
                                            { "inner/depth", Comparison::Less, number(-1) } } },
                Transition{ .from = 3, .to = 2 } } };
        const Action fire{ .kind = ActionKind::FireTrigger, .path = "poke" };
        // Set is the one action here that needs a value; fire and toggle are described by their
        // path alone.
        const auto set = [](const QByteArray &path, const Value &value) {
            return Action{ .kind = ActionKind::Set, .path = path, .value = value };
        };
        a.stateMachines = { StateMachine{
            .name = "ui",
            .layers = { layer },
            .listeners = { Listener{ .target = 0, .event = PointerEvent::DragEnd, .opaque = true,
                                     .actions = { fire, set("level", number(7)), set("on", on),
                                                  set("title", Value{ .kind = PropertyKind::String, .text = "hi" }),
                                                  set("accent", Value{ .kind = PropertyKind::Colour, .colour = 0xFF00FF00 }),
                                                  set("mood", Value{ .kind = PropertyKind::Enum, .index = 0 }),
                                                  Action{ .kind = ActionKind::Toggle, .path = "on" } } } },
            .keyBindings = { KeyBinding{ .node = 0, .key = 16777220, .modifiers = 2, .phase = KeyPhase::Release,
                                         .actions = { fire } } },
            .textInputs = { TextInput{ .node = 1, .path = "title" } } } };
        // A binding without a slot has -1. With one, it means the paint for "paintColour" and the
        // run for "textRun". The paths stay text in the document, while the nodes become indices:
        // "button" is 0 and "field" is 1.
        a.bindings = { { "inner/depth", 0, Target::Rotation, -1 }, { "accent", 0, Target::PaintColour, 0 },
                       { "on", 1, Target::Visibility, -1 }, { "title", 1, Target::TextRun, 0 } };
        // A reference of -1 marks a property that refers to nothing. "mood" refers to enum 0 and
        // "inner" to view model 0, so the order of both lists matters.
        return Document{ .enums = { Enum{ .name = "Mood", .values = { "calm", "busy" } } },
                         .viewModels = { ViewModel{ .name = "Inner", .properties = { { "depth", PropertyKind::Number, -1 } } },
                                         ViewModel{ .name = "Robot",
                                                    .properties = { { "level", PropertyKind::Number, -1 },
                                                                    { "on", PropertyKind::Boolean, -1 },
                                                                    { "mood", PropertyKind::Enum, 0 },
                                                                    { "poke", PropertyKind::Trigger, -1 },
                                                                    { "title", PropertyKind::String, -1 },
                                                                    { "accent", PropertyKind::Colour, -1 },
                                                                    { "inner", PropertyKind::ViewModel, 0 } } } },
                         .artboards = { a } };
    }();

    // The default artboard is named ahead of the list it belongs to, and is not the first one, so
    // an index left at 0 would be noticed.
    QTest::newRow("default artboard") << QByteArray(R"({"defaultArtboard": "B", "artboards": [
        {"name": "A", "width": 1, "height": 1}, {"name": "B", "width": 2, "height": 2}]})")
                                      << Document{ .defaultArtboard = 1,
                                                   .artboards = { Artboard{ .name = "A", .width = 1, .height = 1 },
                                                                  Artboard{ .name = "B", .width = 2, .height = 2 } } };
}

void TestRivCompiler::roundTrip()
{
    QFETCH(QByteArray, description);
    QFETCH(Document, expected);

    QString error;
    // The error text is the message of the check, so a description that does not compile says
    // where it went wrong.
    const std::optional<Document> compiled = compile(description, &error);
    QVERIFY2(compiled, qPrintable(error));
    QVERIFY(*compiled == expected);

    const QByteArray bytes = Writer::write(*compiled);
    // Compiling the same description a second time has to give the same bytes, so nothing in the
    // output may depend on something that varies between runs over it, such as the order of a
    // hash.
    QCOMPARE(Writer::write(*compile(description)), bytes);
    Document read;
    QCOMPARE(Reader::read(bytes, &read), ImportResult::Success);
    // Compared with the document written by hand, not with the compiled one: a field that the
    // writer or the reader drops shows up here, whatever the compiler made of it.
    QVERIFY(read == expected);
}

void TestRivCompiler::embedsAssetFiles()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("scripts")));
    // True only when the file could be opened and took all the bytes, so a full or read-only disk
    // fails the test at this point and not later as a compiler error.
    const auto put = [&](const QString &name, const QByteArray &bytes) {
        QFile file(folder.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    // The length is given because the bytes contain zeros: without it the array would end at the
    // first one, after 8 bytes. This is the start of a PNG and not a whole picture, which is
    // enough, since the compiler embeds the bytes without decoding them.
    const QByteArray image("\x89PNG\r\n\x1a\n\0\0", 10);
    QVERIFY(put(QStringLiteral("logo.png"), image));
    QVERIFY(put(QStringLiteral("scripts/blink.luau.bin"), QByteArray("\x1bLua", 4)));

    QString error;
    // The script's "folder" is a property of the asset and no search path: "bytecode" has to name
    // the subfolder again, and like "file" it starts from the folder passed to compile.
    const auto document = compile(R"({"assets": [{"kind": "image", "name": "logo", "extension": "png", "file": "logo.png"},
        {"kind": "script", "name": "blink", "folder": "scripts", "module": true, "verified": true,
         "bytecode": "scripts/blink.luau.bin"}]})",
                                  &error, QDir(folder.path()));
    QVERIFY2(document, qPrintable(error));
    QCOMPARE(document->assets.size(), 2);
    // Wrapped in an optional because embedded bytes may be absent; that is a different state from
    // present but empty.
    QCOMPARE(document->assets.at(0).embedded, std::optional(image));
    const Asset script{ .kind = AssetKind::Script, .name = "blink", .folder = "scripts", .module = true, .verified = true,
                        .bytecode = "\x1bLua" };
    QVERIFY(document->assets.at(1) == script);

    // A file that cannot be read is an error and gives no document, instead of an asset without
    // bytes.
    QVERIFY(!compile(R"({"assets": [{"name": "gone", "file": "missing.png"}]})", &error, QDir(folder.path())));
    // The start of the message is compared, the part that holds the JSON path and the reason; what
    // follows it is left open.
    QVERIFY2(error.startsWith(QStringLiteral("assets[0].file: cannot read ")), qPrintable(error));
}

void TestRivCompiler::errorsNameTheJsonPath_data()
{
    QTest::addColumn<QByteArray>("description");
    QTest::addColumn<QString>("error");

    // Ends in a comma and takes the places 0 to 2, so the node a row adds is nodes[3]. An error
    // that named the wrong position, or always the first, would not pass.
    const QByteArray nodes = R"("nodes": [{"name": "a"}, {"name": "b"}, {"name": "c"}, )";
    QTest::newRow("unknown parent") << onArtboard(nodes + R"({"name": "d", "parent": "lid"}])")
                                    << u"artboards[0].nodes[3].parent: no node named \"lid\""_qs;
    // "b" exists but comes later, and the message is the same as for an unknown name. Because a
    // parent has to come first, nodes cannot form a circle.
    QTest::newRow("parent not yet defined") << onArtboard(R"("nodes": [{"name": "a", "parent": "b"}, {"name": "b"}])")
                                            << u"artboards[0].nodes[0].parent: no node named \"b\""_qs;
    // Two more nodes are put in between, which makes the faulty one nodes[5]. The command is named
    // in the message by its letter.
    QTest::newRow("arc in path data")
        << onArtboard(nodes + R"({"name": "d"}, {"name": "e"}, {"name": "f", "kind": "shape", "path": "M0 0 A 5 5 0 0 1 10 10"}])")
        << u"artboards[0].nodes[5].path: unsupported path command A"_qs;
    // The empty text means that the words are not compared in full, since they depend on the JSON
    // parser; the test then checks just the prefix.
    QTest::newRow("not JSON") << QByteArray("{\"artboards\": [") << QString();
    // A key the compiler does not know is refused and not ignored, so a slip such as this one
    // cannot quietly leave a default in place.
    QTest::newRow("misspelt key") << onArtboard(R"("nodes": [{"name": "a", "colr": "#000000"}])")
                                  << u"artboards[0].nodes[0].colr: unknown key"_qs;
    QTest::newRow("unknown kind") << onArtboard(R"("nodes": [{"name": "a", "kind": "blob"}])")
                                  << u"artboards[0].nodes[0].kind: unknown value \"blob\""_qs;
    QTest::newRow("bad colour") << onArtboard(R"("nodes": [{"name": "a", "kind": "text", "colour": "red"}])")
                                << u"artboards[0].nodes[0].colour: not a colour (#RRGGBB or #AARRGGBB)"_qs;
    // The path is misspelt on purpose. The artboard does name a view model, so what fails is the
    // lookup of the property in it.
    QTest::newRow("unknown view-model path")
        << QByteArray(R"({"viewModels": [{"name": "VM", "properties": [{"name": "level", "kind": "number"}]}],
            "artboards": [{"name": "Main", "width": 10, "height": 10, "defaultViewModel": "VM",
              "stateMachines": [{"name": "sm", "layers": [{"states": [{"kind": "entry"}],
                "transitions": [{"from": 0, "to": 0, "conditions": [{"path": "levle", "op": ">", "value": 1}]}]}]}]}]})")
        << u"artboards[0].stateMachines[0].layers[0].transitions[0].conditions[0].path: no property \"levle\" in the artboard's view model"_qs;
    // Equal frames are refused like falling ones: 4 after 4 does not rise. The message names the
    // second of the two, keyframes[1].
    QTest::newRow("keyframes not rising")
        << onArtboard(R"("nodes": [{"name": "a"}], "animations": [{"name": "x", "keyed": [{"node": "a", "property": "x",
            "keyframes": [{"frame": 4}, {"frame": 4}]}]}])")
        << u"artboards[0].animations[0].keyed[0].keyframes[1]: frames do not rise"_qs;
    // The error is on the artboard and not on its width, since both sides are checked against the
    // same range.
    QTest::newRow("artboard too wide") << QByteArray(R"({"artboards": [{"name": "A", "width": 100000, "height": 10}]})")
                                       << u"artboards[0]: a side outside 1 to 16384"_qs;
    // Values are keyed by property name, so the JSON path ends in the key as written and not in an
    // index.
    QTest::newRow("unknown instance value")
        << QByteArray(R"({"viewModels": [{"name": "VM", "properties": [{"name": "level", "kind": "number"}],
            "instances": [{"name": "i", "values": {"lvl": 1}}]}]})")
        << u"viewModels[0].instances[0].values.lvl: no such property"_qs;
}

void TestRivCompiler::errorsNameTheJsonPath()
{
    QFETCH(QByteArray, description);
    QFETCH(QString, error);

    QString reported;
    // No document may come back together with an error.
    QVERIFY(!compile(description, &reported));
    if (error.isEmpty())
        QVERIFY2(reported.startsWith(QStringLiteral("description: ")), qPrintable(reported));
    else
        QCOMPARE(reported, error);
}

void TestRivCompiler::svgPathData_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<QList<Path>>("expected");

    // Fills in the kind, so that a row states its vertices and whether the subpath is closed.
    const auto points = [](QList<Vertex> vertices, bool closed) {
        return Path{ .kind = PathKind::Points, .vertices = vertices, .closed = closed };
    };
    // The first five rows write this one square in different ways and must all arrive at the same
    // four vertices.
    const QList<Path> square = { points({ corner(0, 0), corner(10, 0), corner(10, 10), corner(0, 10) }, true) };
    QTest::newRow("absolute lines") << u"M0,0 L10,0 L10,10 L0,10 Z"_qs << square;
    // Numbers that go on after a command repeat it: "l10 0 0 10 -10 0" is three relative lines, to
    // (10, 0), (10, 10) and (0, 10).
    QTest::newRow("relative lines, implicit repeats") << u"m0 0 l10 0 0 10 -10 0 z"_qs << square;
    // H and V set one coordinate and keep the other; h-10 then goes from (10, 10) back to (0, 10).
    QTest::newRow("horizontal and vertical") << u"M0 0H10V10h-10z"_qs << square;
    // The line back to (0, 0) before Z adds no fifth vertex, because closing the path draws that
    // edge already.
    QTest::newRow("closing segment drawn to the start") << u"M0 0 L10 0 L10 10 L0 10 L0 0 Z"_qs << square;
    // Further pairs after a move are lines, not further moves.
    QTest::newRow("implicit lines after a move") << u"M0 0 10 0 10 10 0 10z"_qs << square;
    // Numbers need no separator where a sign or a second point starts the next one: "1e1-5" is 10
    // and -5, and ".5.5" is 0.5 and 0.5. Without Z the path stays open.
    QTest::newRow("open, exponents and signs")
        << u"M1e1-5 .5.5"_qs << QList<Path>{ points({ corner(10, -5), corner(0.5f, 0.5f) }, false) };
    // The smooth curve mirrors the previous in handle across its vertex: (3, 4) around (5, 5)
    // gives the out handle (7, 6). The numbers after the small s are relative to (5, 5), so its
    // handle is (10, 10) and its end (10, 5).
    QTest::newRow("cubic and smooth cubic")
        << u"M0 0 C1 2 3 4 5 5 s5 5 5 0"_qs
        << QList<Path>{ points({ Vertex{ 0, 0, 0, 0, 1, 2 }, Vertex{ 5, 5, 3, 4, 7, 6 }, Vertex{ 10, 5, 10, 10, 10, 5 } }, false) };
    // A quadratic curve becomes a cubic one whose handles lie two thirds of the way to the control
    // point: for (3, 3) that is (2, 2) from the start and (4, 2) from the end at (6, 0). T mirrors
    // the control point itself to (9, -3), and the same rule gives (8, -2) and (10, -2).
    QTest::newRow("quadratic and smooth quadratic")
        << u"M0 0 Q3 3 6 0 T12 0"_qs
        << QList<Path>{ points({ Vertex{ 0, 0, 0, 0, 2, 2 }, Vertex{ 6, 0, 4, 2, 8, -2 }, Vertex{ 12, 0, 10, -2, 12, 0 } }, false) };
    // Closing returns the current point to the start of the subpath, so the relative move goes
    // from (0, 0) to (5, 5) and not from (2, 2) to (7, 7).
    QTest::newRow("two subpaths, relative after close")
        << u"M0 0 h2 v2 z m5 5 h1"_qs
        << QList<Path>{ points({ corner(0, 0), corner(2, 0), corner(2, 2) }, true), points({ corner(5, 5), corner(6, 5) }, false) };
}

void TestRivCompiler::svgPathData()
{
    QFETCH(QString, data);
    QFETCH(QList<Path>, expected);

    // The path data goes into the JSON string without escaping, so a row must not contain quotes
    // or backslashes.
    const QByteArray description = onArtboard(R"("nodes": [{"name": "s", "kind": "shape", "path": ")" + data.toUtf8() + "\"}]");
    QString error;
    const std::optional<Document> document = compile(description, &error);
    QVERIFY2(document, qPrintable(error));
    const QList<Path> paths = document->artboards.at(0).nodes.at(0).paths;
    // The sizes are compared before the loops index into both lists; QCOMPARE leaves the test on a
    // difference, so at() stays in range.
    QCOMPARE(paths.size(), expected.size());
    for (qsizetype i = 0; i < paths.size(); ++i) {
        QCOMPARE(paths.at(i).closed, expected.at(i).closed);
        QCOMPARE(paths.at(i).vertices.size(), expected.at(i).vertices.size());
        for (qsizetype v = 0; v < paths.at(i).vertices.size(); ++v) {
            const Vertex a = paths.at(i).vertices.at(v), b = expected.at(i).vertices.at(v);
            const QList<float> got{ a.x, a.y, a.inX, a.inY, a.outX, a.outY }, want{ b.x, b.y, b.inX, b.inY, b.outX, b.outY };
            // A small tolerance, since the thirds in converted quadratic curves are not exact as
            // floats. The message tells which path and vertex differ.
            for (qsizetype c = 0; c < got.size(); ++c)
                QVERIFY2(qAbs(got.at(c) - want.at(c)) < 1e-5f, qPrintable(QStringLiteral("path %1 vertex %2").arg(i).arg(v)));
        }
    }
}

void TestRivCompiler::rivcExitsWithoutOutputOnError()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString input = folder.filePath(QStringLiteral("robot.json"));
    const QString output = folder.filePath(QStringLiteral("robot.riv"));
    // Writes the description over the previous one and gives back the exit code and the error
    // output. -1 stands for an input that could not be written, which neither of the expected
    // codes matches.
    const auto run = [&](const QByteArray &description) {
        QFile file(input);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(description) != description.size())
            return std::pair(-1, QString());
        // Closing flushes the file, which has to happen before the other process opens it.
        file.close();
        QProcess rivc;
        rivc.start(QStringLiteral(RIVC_PATH), { input, output });
        rivc.waitForFinished();
        return std::pair(rivc.exitCode(), QString::fromUtf8(rivc.readAllStandardError()));
    };

    // The failing run comes first, while the folder has no output yet; after a good run the check
    // that no file was left behind would mean nothing.
    const auto [failure, message] = run(onArtboard(R"("nodes": [{"name": "a", "parent": "lid"}])"));
    QCOMPARE(failure, 1);
    // The tool may put words of its own around the message, so it is searched for and not compared
    // as a whole.
    QVERIFY2(message.contains(u"artboards[0].nodes[0].parent: no node named \"lid\""_qs), qPrintable(message));
    QVERIFY(!QFile::exists(output));

    const QByteArray good = onArtboard(R"("nodes": [{"name": "a"}])");
    QCOMPARE(run(good).first, 0);
    QFile written(output);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // The tool has to write byte for byte what the library gives for the same description.
    QCOMPARE(written.readAll(), Writer::write(*compile(good)));
}

// Compiling needs no window or screen, so the test runs with a core application and works without
// a display.
QTEST_GUILESS_MAIN(TestRivCompiler)
#include "tst_rivcompiler.moc"
