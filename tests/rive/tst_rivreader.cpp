/*
 * Checks that reading a .riv file either yields a document that keeps the format's rules or
 * refuses it, within a bounded heap. The inputs are documents broken by a mutation, CBOR written
 * by hand, and random edits of valid bytes. readCounted wraps Reader::read in a heap measurement,
 * while play goes on through File::import to pointer events, animation and drawing. Import also
 * applies the instance budget, which is compared with the instances really made. The heap peak is
 * one shared counter, so a measurement must be reset, run and read before the next one starts.
 */
#include "heapcounter.h"
#include "rivartboardinstance.h"
#include "rivfile.h"
#include "rivfixture.h"
#include "rivformat.h"
#include "rivinstancebudget.h"
#include "rivlinearanimationinstance.h"
#include "rivrastercontext.h"
#include "rivreader.h"
#include "rivrenderer.h"
#include "rivstatemachineinstance.h"
#include "rivviewmodelinstance.h"
#include "rivwriter.h"

#include <QBuffer>
#include <QCborArray>
#include <QCborMap>
#include <QCborStreamWriter>
#include <QCborValue>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTest>

#include <functional>
#include <limits>

using namespace riv;

using Mutation = std::function<void(Document &)>;
// Lets a test's data column carry the function. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Mutation)

namespace {

// A small file that holds every kind of reference the reader checks.
const QByteArray FixtureDescription = R"({
  "enums": [{"name": "Mood", "values": ["calm", "busy"]}],
  "viewModels": [{"name": "Robot", "properties": [{"name": "level", "kind": "number"}, {"name": "mood", "kind": "enum", "enum": "Mood"},
                  {"name": "poke", "kind": "trigger"}, {"name": "title", "kind": "string"}],
                  "instances": [{"name": "Default", "values": {"level": 1, "mood": "busy", "title": "hi"}}]}],
  "artboards": [
    {"name": "Main", "width": 200, "height": 100, "defaultViewModel": "Robot", "defaultStateMachine": "ui",
     "nodes": [{"name": "root"}, {"name": "lid", "parent": "root", "kind": "shape", "focusable": true,
                "path": "M0 0 h10 v10 q-5 5 -10 0 z", "paints": [{"colour": "#336699"}]},
               {"name": "label", "parent": "root", "kind": "text", "focusable": true, "runs": [{"name": "r", "text": "x"}]},
               {"name": "badge", "kind": "nestedArtboard", "artboard": "Badge"}],
     "animations": [{"name": "open", "fps": 30, "duration": 30, "loop": "loop", "keyed": [
        {"node": "lid", "property": "rotation", "keyframes": [{"frame": 0, "value": 0}, {"frame": 30, "value": 1.5}]}]}],
     "stateMachines": [{"name": "ui", "layers": [{"name": "l", "states": [{"kind": "entry"}, {"kind": "animation", "animation": "open"}],
        "transitions": [{"from": 0, "to": 1, "conditions": [{"path": "level", "op": ">", "value": 0}]}]}],
        "listeners": [{"target": "lid", "event": "down", "actions": [{"kind": "fire", "path": "poke"}]}],
        "keyBindings": [{"node": "lid", "key": 32, "actions": [{"kind": "set", "path": "mood", "value": "calm"}]}],
        "textInputs": [{"node": "label", "path": "title"}]}],
     "bindings": [{"path": "level", "node": "lid", "target": "x"}]},
    {"name": "Badge", "width": 10, "height": 10}]})";

// Compiled afresh on each call, so a mutation stays within its own row. The mutations address its
// parts by index: artboard 0 is Main and 1 is Badge; in Main, node 0 is root, 1 is lid, 2 is label
// and 3 is badge.
Document fixture()
{
    return rivfixture::compile(FixtureDescription);
}

// The heap a reading of these bytes may use at its peak.
qint64 heapBound(const QByteArray &bytes)
{
    // The fixed 8 MiB covers small inputs, and the factor of 16 lets the heap grow with the bytes
    // really present rather than with the lengths they claim. For 40 bytes the bound is 640 +
    // 8388608 = 8389248 bytes.
    return 16 * qint64(bytes.size()) + 8 * 1024 * 1024;
}

// Reads the bytes into a document of its own and drops it, so callers learn just the result and
// the peak. The peak is taken while that document still exists, and so covers what the reader left
// in it as well as its working memory.
ImportResult readCounted(const QByteArray &bytes, qint64 *peak)
{
    HeapCounter::resetPeak();
    Document document;
    const ImportResult result = Reader::read(bytes, &document);
    *peak = HeapCounter::peakSinceReset();
    return result;
}

// The container by hand, for the crafted rows the writer cannot produce.
QByteArray container(const std::function<void(QCborStreamWriter &)> &documentMap)
{
    QByteArray bytes;
    QCborStreamWriter cbor(&bytes);
    // The four places are the magic, the major version, the minor version and the document map,
    // which documentMap has to write.
    cbor.startArray(4);
    cbor.append(QLatin1StringView("KRIV"));
    cbor.append(quint64(1));
    cbor.append(quint64(0));
    documentMap(cbor);
    // Closes one container, the innermost still open. A documentMap that leaves several open
    // therefore gets bytes that end too early, which some of the crafted rows rely on.
    cbor.endArray();
    return bytes;
}

// One artboard of 10 x 10 with that many nodes, each written by writeNode.
QByteArray withNodes(int count, const std::function<void(QCborStreamWriter &)> &writeNode)
{
    return container([&](QCborStreamWriter &cbor) {
        cbor.startMap();
        // Key 4 of the document map holds the artboards. In an artboard, keys 1 and 2 are the
        // width and height and key 5 holds the nodes.
        cbor.append(quint64(4));
        cbor.startArray(1);
        cbor.startMap();
        for (quint64 key : { 1, 2 }) {
            cbor.append(key);
            cbor.append(10.0f);
        }
        cbor.append(quint64(5));
        // The length is written up front, so writeNode must write exactly one complete item per
        // call or the count no longer matches.
        cbor.startArray(quint64(count));
        for (int i = 0; i < count; ++i)
            writeNode(cbor);
        cbor.endArray();
        cbor.endMap();
        cbor.endArray();
        cbor.endMap();
    });
}

// Fills up with zero bytes, which CBOR reads as the integer 0, so the padding is itself
// well-formed data. The bytes must not be longer than the size asked for.
QByteArray padded(QByteArray bytes, qsizetype size)
{
    bytes.append(size - bytes.size(), '\0');
    return bytes;
}

// Appends artboards that nest each other in a chain of that depth.
void chainArtboards(Document &document, int depth)
{
    // References are indices into the whole document, so the chain starts from the artboards
    // already there. After the fixture's two, a depth of 8 adds artboards 2 to 10, nine of them
    // with eight references in between.
    const auto first = qint32(document.artboards.size());
    for (int i = 0; i <= depth; ++i)
        document.artboards.append(Artboard{ .name = "chain", .width = 1, .height = 1,
                                            .nodes = { Node{ .kind = NodeKind::NestedArtboard, .artboard = first + i + 1 } } });
    // The last artboard would point one past the end of the list, so it loses its node and ends
    // the chain.
    document.artboards.last().nodes.clear();
}

// The program's own animation files, compiled from their committed descriptions.
QList<std::pair<const char *, Document>> shippedDocuments()
{
    const QDir assets(QStringLiteral(ANIMATION_DESCRIPTION_FOLDER));
    QList<std::pair<const char *, Document>> documents;
    // The names are string literals, so the pointers in the list stay valid after the return and
    // can name test rows.
    for (const char *name : { "onboarding", "monitor_texture" }) {
        QFile description(assets.filePath(QString::fromLatin1(name) + QStringLiteral(".riv.json")));
        // A missing description aborts the whole run, since an empty list would let the tests that
        // loop over these documents pass without checking anything.
        if (!description.open(QIODevice::ReadOnly))
            qFatal("fixture: %s", qPrintable(description.fileName()));
        documents.append({ name, rivfixture::compile(description.readAll(), assets) });
    }
    return documents;
}

// That many view models, each holding that many nested properties of the one before; the artboard's view model
// is the last.
Document nestedViewModels(int count, int width)
{
    Document document;
    for (int i = 0; i < count; ++i) {
        ViewModel viewModel{ .name = "vm" + QByteArray::number(i) };
        // The first view model has none before it and stays empty. With a width of 2 the instances
        // double at each step: 12 view models make 2^12 - 1 = 4095 instances. With a width of 1
        // there is one instance per view model, but they nest as deep as the count.
        for (int p = 0; i > 0 && p < width; ++p)
            viewModel.properties.append(
                Property{ .name = "p" + QByteArray::number(p), .kind = PropertyKind::ViewModel, .reference = i - 1 });
        document.viewModels.append(viewModel);
    }
    document.artboards.append(Artboard{ .name = "A", .width = 1, .height = 1, .defaultViewModel = count - 1 });
    return document;
}

// The fixture with a view model of one property of that kind whose one instance's value carries items: an
// enum's reference names the view model's own index, the others the fixture's view model or nothing.
Document withItemsOn(PropertyKind kind, qsizetype items)
{
    Document document = fixture();
    // The fixture holds one view model and one enum, so own is 1 both for Holder and for the enum
    // appended below. Items on the enum row would thus make Holder contain itself if they were
    // taken for instances of the view model its reference names.
    const auto own = qint32(document.viewModels.size());
    document.enums.append(Enum{ .name = "Two", .values = { "a", "b" } });
    qint32 reference = -1;
    if (kind == PropertyKind::Enum)
        reference = own;
    else if (kind == PropertyKind::ViewModel || kind == PropertyKind::List)
        reference = 0;
    // Index 0 picks the first enum value or the first instance of the nested view model. The other
    // kinds carry no index, which is -1.
    Value value{ .kind = kind, .index = kind == PropertyKind::ViewModel || kind == PropertyKind::Enum ? 0 : -1 };
    // Each item is instance 0 of the referenced view model, so a list of 50 repeats the same
    // instance definition 50 times.
    value.items.fill(0, items);
    document.viewModels.append(ViewModel{ .name = "Holder",
                                          .properties = { Property{ .name = "p", .kind = kind, .reference = reference } },
                                          .instances = { Instance{ .name = "i", .values = { value } } } });
    return document;
}

// How many view-model instances the instance holds, itself included, found through its properties.
qint64 instancesHeldBy(const ViewModelInstance &instance)
{
    // Counts by walking the live objects, not the document, so the result can be held against
    // InstanceBudget. Shared definitions count once for each place they are made: a list of 50
    // plain instances gives 1 + 50 = 51.
    qint64 count = 1;
    for (const Property &property : instance.viewModel().properties) {
        if (property.kind == PropertyKind::ViewModel)
            count += instancesHeldBy(*instance.nested(property.name));
        // The kind is part of the loop condition, so listSize is not asked of a property that is
        // no list.
        for (qsizetype i = 0; property.kind == PropertyKind::List && i < instance.listSize(property.name); ++i)
            count += instancesHeldBy(*instance.listItem(property.name, i));
    }
    return count;
}

// One artboard and that many embedded copies of one solid PNG of that size.
Document embeddedImages(int count, const QSize &size)
{
    // One colour compresses to very little, so the file stays small while its pixels add up: 40
    // images of 5600 × 5600 are 1254400000 pixels.
    QImage solid(size, QImage::Format_RGB32);
    solid.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    solid.save(&buffer, "PNG");
    Document document;
    document.artboards.append(Artboard{ .name = "A", .width = 1, .height = 1 });
    for (int i = 0; i < count; ++i)
        document.assets.append(Asset{ .kind = AssetKind::Image, .name = "solid", .extension = "png", .embedded = png });
    return document;
}

// The heap the import and play of a file accepted within the budget may take at its peak.
qint64 playHeapBound(const QByteArray &bytes)
{
    // Import and play make objects for what the file describes, which the reader's bound does not
    // cover, hence 32 MiB on top of it.
    return heapBound(bytes) + 32 * 1024 * 1024;
}

// Imports the bytes and plays what they make as a view would: the default artboard with its view model and its
// default state machine (else its first animation), pointed at, advanced and drawn a few times.
void play(const QByteArray &bytes)
{
    // Declared first, so that it outlives the file and the artboard made with it.
    RasterRenderContext context;
    const std::shared_ptr<File> file = File::import(bytes, &context);
    const std::unique_ptr<ArtboardInstance> artboard = file ? file->artboardDefault() : nullptr;
    // A refused import and a file without an artboard both end here with nothing played; neither
    // is a failure for the caller, which looks at the heap.
    if (!artboard)
        return;
    // The view model is bound before the state machine is made and advanced, so that conditions
    // and bindings find their values from the first step.
    if (std::shared_ptr<ViewModelInstance> viewModel = file->createDefaultViewModelInstance(*artboard))
        artboard->bindViewModelInstance(std::move(viewModel));
    const std::unique_ptr<StateMachineInstance> machine = artboard->defaultStateMachine();
    // Null when there is a machine, and possibly null without one, which is why the loop tests it
    // again.
    const std::unique_ptr<LinearAnimationInstance> animation = machine ? nullptr : artboard->animationAt(0);
    QImage frame(64, 64, QImage::Format_RGBA8888_Premultiplied);
    for (int step = 0; step < 4; ++step) {
        // The pointer goes along the diagonal from the top left corner to the bottom right one, at
        // 0, 1/3, 2/3 and 3/3 of the size.
        const QPointF point(artboard->width() * step / 3, artboard->height() * step / 3);
        if (machine) {
            machine->pointerDown(point);
            machine->pointerMove(point);
            machine->pointerUp(point);
            machine->advanceAndApply(0.25f);
        } else if (animation) {
            animation->advanceAndApply(0.25f);
        }
        // The artboard is advanced after the machine or animation has applied its values, and
        // before the drawing that shows them.
        artboard->advance(0.25f);
        frame.fill(Qt::transparent);
        // The holder that beginFrame returns is a temporary. It lives to the end of this
        // statement, so the pointer taken from it is good for the whole of draw.
        artboard->draw(context.beginFrame(&frame).get());
    }
}

} // namespace

// The tests go from plain results over broken rules and crafted bytes to random edits and the
// budget. As in any QtTest class, a slot ending in _data fills the rows of its namesake.
class TestRivReader : public QObject
{
    Q_OBJECT

private slots:
    void importResults_data();
    void importResults();
    void newerMinorVersionSkipsWhatItDoesNotKnow();
    void brokenRulesAreMalformed_data();
    void brokenRulesAreMalformed();
    void nestedArtboardsReadEightDeep();
    void itemsOnlyOnLists_data();
    void itemsOnlyOnLists();
    void madeInstancesAreTheMeasuredOnes();
    void craftedBytesAreMalformed_data();
    void craftedBytesAreMalformed();
    void everyPrefixIsMalformed();
    void mutantsReturnWithinTheHeapBound_data();
    void mutantsReturnWithinTheHeapBound();
    void instancesPastTheBudgetAreRefusedAtImport_data();
    void instancesPastTheBudgetAreRefusedAtImport();
    void shippedFilesUseATenthOfTheBudget();
};

void TestRivReader::importResults_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<ImportResult>("result");
    QTest::addColumn<QString>("message");

    const QString malformed = QStringLiteral("Malformed .riv file");
    const Document document = fixture();
    QTest::newRow("valid") << Writer::write(document) << ImportResult::Success << QString();
    QTest::newRow("empty") << QByteArray() << ImportResult::Malformed << malformed;
    // The last two arguments are the major and minor version. Another major version, older or
    // newer, gets its own result and message, unlike damaged bytes.
    QTest::newRow("major version 2") << Writer::write(document, 2, 0) << ImportResult::UnsupportedVersion
                                     << QStringLiteral("Unsupported .riv version");
    QTest::newRow("major version 0") << Writer::write(document, 0, 3) << ImportResult::UnsupportedVersion
                                     << QStringLiteral("Unsupported .riv version");
    QTest::newRow("a map, not an array") << QCborValue(QCborMap{ { 0, QStringLiteral("KRIV") } }).toCbor()
                                         << ImportResult::Malformed << malformed;
    QTest::newRow("another magic") << QCborValue(QCborArray{ QStringLiteral("KRIF"), 1, 0, QCborMap() }).toCbor()
                                   << ImportResult::Malformed << malformed;
    // The same four letters, but as a CBOR byte string instead of a text string, so the type of
    // the magic counts as well as its content.
    QTest::newRow("magic as bytes") << QCborValue(QCborArray{ QByteArray("KRIV"), 1, 0, QCborMap() }).toCbor()
                                    << ImportResult::Malformed << malformed;
    QTest::newRow("no document") << QCborValue(QCborArray{ QStringLiteral("KRIV"), 1, 0 }).toCbor()
                                 << ImportResult::Malformed << malformed;
    // Each half is valid by itself; bytes after the first complete array are enough to refuse the
    // file.
    QTest::newRow("two arrays") << Writer::write(document) + Writer::write(document) << ImportResult::Malformed
                                << malformed;
    // A document map without entries is accepted, so a file that reads may hold no artboard at
    // all.
    QTest::newRow("empty document") << QCborValue(QCborArray{ QStringLiteral("KRIV"), 1, 0, QCborMap() }).toCbor()
                                    << ImportResult::Success << QString();
}

void TestRivReader::importResults()
{
    QFETCH(QByteArray, bytes);
    QFETCH(ImportResult, result);
    QFETCH(QString, message);

    // The 7 is a mark: a refused reading must leave the caller's document as it was, and the mark
    // would be lost if a half-read document were handed over.
    Document read{ .defaultArtboard = 7 };
    QCOMPARE(Reader::read(bytes, &read), result);
    QCOMPARE(Reader::message(result), message);
    if (result != ImportResult::Success)
        QCOMPARE(read.defaultArtboard, 7);
}

void TestRivReader::newerMinorVersionSkipsWhatItDoesNotKnow()
{
    // A newer writer's file: a key the document does not know holding nested objects, a node key, a path kind
    // and an action kind this reader has not met.
    QCborMap node{ { 0, QStringLiteral("s") }, { 2, int(NodeKind::Shape) }, { 40, QCborArray{ 1, QCborMap{ { 0, 1 } } } },
                   { 10, QCborArray{ QCborMap{ { 0, 9 }, { 1, 3.5 }, { 30, QStringLiteral("spline") } },
                                     QCborMap{ { 0, int(PathKind::Ellipse) }, { 1, 4.0 }, { 2, 2.0 } } } } };
    // Action kind 12 is unknown and comes first, so the known action behind it shows that the
    // reader found the end of what it skipped.
    QCborMap listener{ { 0, 0 },
                       { 3, QCborArray{ QCborMap{ { 0, 12 }, { 1, QStringLiteral("x") } },
                                        QCborMap{ { 0, int(ActionKind::FireTrigger) }, { 1, QStringLiteral("poke") } } } } };
    QCborMap machine{ { 0, QStringLiteral("sm") }, { 2, QCborArray{ listener } } };
    QCborMap artboard{ { 0, QStringLiteral("A") }, { 1, 10.0 }, { 2, 10.0 }, { 4, 0 }, { 5, QCborArray{ node } },
                       { 7, QCborArray{ machine } } };
    QCborMap property{ { 0, QStringLiteral("poke") }, { 1, int(PropertyKind::Trigger) } };
    QCborMap documentMap{ { 3, QCborArray{ QCborMap{ { 0, QStringLiteral("VM") }, { 1, QCborArray{ property } } } } },
                          { 4, QCborArray{ artboard } },
                          { 9, QCborArray{ QCborMap{ { 0, QStringLiteral("future") }, { 1, QCborArray{ 1, 2, 3 } } } } } };
    // Minor version 9 with a fifth element after the document map, which an array of the same
    // major version may have.
    const QByteArray bytes = QCborValue(QCborArray{ QStringLiteral("KRIV"), 1, 9, documentMap, QStringLiteral("more") }).toCbor();

    Document read;
    QCOMPARE(Reader::read(bytes, &read), ImportResult::Success);
    // The path of unknown kind is dropped as a whole, with its width of 3.5, and does not remain
    // as an empty entry before the ellipse.
    const Node expectedNode{ .name = "s", .kind = NodeKind::Shape,
                             .paths = { Path{ .kind = PathKind::Ellipse, .width = 4, .height = 2 } } };
    const Listener expectedListener{ .target = 0, .actions = { Action{ .path = "poke" } } };
    QCOMPARE(read.artboards.size(), 1);
    QVERIFY(read.artboards.at(0).nodes == QList<Node>{ expectedNode });
    QVERIFY(read.artboards.at(0).stateMachines.at(0).listeners == QList<Listener>{ expectedListener });
}

void TestRivReader::brokenRulesAreMalformed_data()
{
    QTest::addColumn<Mutation>("mutation");

    // Captured by value in the mutations below, since they run in the test, after this function
    // has returned.
    const auto main = [](Document &d) -> Artboard & { return d.artboards[0]; };
    // An empty function stands for no mutation, and the test then expects success. Without this
    // row a fixture that was broken to begin with would make the others pass for the wrong reason.
    QTest::newRow("the fixture itself is valid") << Mutation();
    QTest::newRow("parent is itself") << Mutation([=](Document &d) { main(d).nodes[1].parent = 1; });
    // A parent has to come before its children in the list, which also rules out cycles.
    QTest::newRow("parent is a later node") << Mutation([=](Document &d) { main(d).nodes[1].parent = 2; });
    QTest::newRow("parent out of range") << Mutation([=](Document &d) { main(d).nodes[1].parent = 99; });
    // Both keyframes now sit at frame 0; equal frames are refused too, not just falling ones.
    QTest::newRow("keyframes do not rise")
        << Mutation([=](Document &d) { main(d).animations[0].keyed[0].keyframes[1].frame = 0; });
    // The layer has the states 0 and 1, so 2 is the first index past them.
    QTest::newRow("transition past the layer's states")
        << Mutation([=](Document &d) { main(d).stateMachines[0].layers[0].transitions[0].to = 2; });
    QTest::newRow("listener target is a group")
        << Mutation([=](Document &d) { main(d).stateMachines[0].listeners[0].target = 0; });
    QTest::newRow("instance value of another kind")
        << Mutation([](Document &d) { d.viewModels[0].instances[0].values[0].kind = PropertyKind::Boolean; });
    // The property is mood, whose enum has the values 0 and 1.
    QTest::newRow("enum index past its values")
        << Mutation([](Document &d) { d.viewModels[0].instances[0].values[1].index = 2; });
    // The path of this action is mood, an enum, so a number does not match the property it would
    // set.
    QTest::newRow("set action of another kind")
        << Mutation([=](Document &d) { main(d).stateMachines[0].keyBindings[0].actions[0].value.kind = PropertyKind::Number; });
    // Main already nests Badge through its last node, so one node back to artboard 0 closes the
    // loop.
    QTest::newRow("nested artboards A -> B -> A") << Mutation([](Document &d) {
        d.artboards[1].nodes = { Node{ .name = "back", .kind = NodeKind::NestedArtboard, .artboard = 0 } };
    });
    // One more than nestedArtboardsReadEightDeep accepts; the two together fix the limit from both
    // sides.
    QTest::newRow("nested artboards 9 deep") << Mutation([](Document &d) { chainArtboards(d, 9); });
    QTest::newRow("NaN coordinate") << Mutation([=](Document &d) { main(d).nodes[0].x = qQNaN(); });
    QTest::newRow("infinite coordinate")
        << Mutation([=](Document &d) { main(d).nodes[1].paths[0].vertices[0].outY = qInf(); });
    QTest::newRow("fps 0") << Mutation([=](Document &d) { main(d).animations[0].fps = 0; });
    QTest::newRow("artboard of 0 x 0") << Mutation([](Document &d) { d.artboards[1].width = d.artboards[1].height = 0; });
    QTest::newRow("artboard 100000 px wide") << Mutation([](Document &d) { d.artboards[1].width = 100'000; });
    // The byte 0xc3 opens a two-byte sequence in UTF-8, and 0x28 cannot continue it.
    QTest::newRow("name not UTF-8") << Mutation([=](Document &d) { main(d).nodes[2].name = "\xc3\x28"; });
    QTest::newRow("text input on a group") << Mutation([=](Document &d) { main(d).stateMachines[0].textInputs[0].node = 0; });
    // The view model has a property called level, so the path is well formed but leads nowhere.
    QTest::newRow("binding to a missing property") << Mutation([=](Document &d) { main(d).bindings[0].path = "lvl"; });
    QTest::newRow("hosted id of 15 bytes")
        << Mutation([](Document &d) { d.assets.append(Asset{ .name = "a", .hostedId = QByteArray(15, 'x') }); });
}

void TestRivReader::brokenRulesAreMalformed()
{
    QFETCH(Mutation, mutation);

    Document document = fixture();
    if (mutation)
        mutation(document);
    // The writer puts the broken document into bytes without objecting, so the refusal comes from
    // the reader.
    const QByteArray bytes = Writer::write(document);
    qint64 peak = 0;
    QCOMPARE(readCounted(bytes, &peak), mutation ? ImportResult::Malformed : ImportResult::Success);
    QCOMPARE_GT(peak, 0); // the counter sees the reader's allocations
    QCOMPARE_LT(peak, heapBound(bytes));
}

void TestRivReader::nestedArtboardsReadEightDeep()
{
    Document document = fixture();
    chainArtboards(document, 8);
    Document read;
    QCOMPARE(Reader::read(Writer::write(document), &read), ImportResult::Success);
    // Compares the whole document, so this also shows that writing and reading again loses nothing
    // of the fixture.
    QVERIFY(read == document);
}

void TestRivReader::itemsOnlyOnLists_data()
{
    QTest::addColumn<PropertyKind>("kind");
    QTest::addColumn<qsizetype>("items");
    QTest::addColumn<ImportResult>("result");

    // The kinds that are not a list. A kind added to PropertyKind needs a row here to be covered.
    const std::pair<const char *, PropertyKind> kinds[] = {
        { "number", PropertyKind::Number }, { "boolean", PropertyKind::Boolean }, { "string", PropertyKind::String },
        { "colour", PropertyKind::Colour }, { "enum of its own view model's index", PropertyKind::Enum },
        { "trigger", PropertyKind::Trigger }, { "nested view model", PropertyKind::ViewModel },
        { "image", PropertyKind::Image }, { "artboard", PropertyKind::Artboard },
    };
    for (const auto &[name, kind] : kinds)
        QTest::addRow("items on a %s", name) << kind << qsizetype(1) << ImportResult::Malformed;
    // A large list on a kind that has no use for it: the refusal must not depend on the number of
    // items.
    QTest::newRow("900000 items on a string") << PropertyKind::String << qsizetype(900'000) << ImportResult::Malformed;
    QTest::newRow("items on a list") << PropertyKind::List << qsizetype(3) << ImportResult::Success;
}

void TestRivReader::itemsOnlyOnLists()
{
    QFETCH(PropertyKind, kind);
    QFETCH(qsizetype, items);
    QFETCH(ImportResult, result);

    RasterRenderContext context;
    ImportResult imported = ImportResult::Success;
    const std::shared_ptr<File> file = File::import(Writer::write(withItemsOn(kind, items)), &context, &imported);
    // A file that imports makes its instances, as a view would, before anything is compared.
    const qint64 made = file ? instancesHeldBy(*file->createViewModelInstance("Holder")) : 0;
    QCOMPARE(imported, result);
    // Holder itself and one instance for each item: 1 + 3 = 4 for the list.
    if (file)
        QCOMPARE(made, 1 + items);
}

// The budget is measured on the document alone, before anything is made. If it counted fewer
// instances than the file makes, a file past the limit would get through, so the two have to agree
// exactly.
void TestRivReader::madeInstancesAreTheMeasuredOnes()
{
    for (const Document &document : { nestedViewModels(12, 2), withItemsOn(PropertyKind::List, 50) }) {
        RasterRenderContext context;
        const std::shared_ptr<File> file = rivfixture::import(document, &context);
        const ViewModel &last = document.viewModels.last();
        qint64 largest = 0;
        // In the nested view models no instance is defined, so this loop does nothing and the call
        // without an instance name below gives the 4095. In the list document the named instance
        // gives 1 + 50 = 51.
        for (const Instance &instance : last.instances)
            largest = std::max(largest, instancesHeldBy(*file->createViewModelInstance(last.name, instance.name)));
        largest = std::max(largest, instancesHeldBy(*file->createViewModelInstance(last.name)));
        QCOMPARE(InstanceBudget::measure(document).viewModelInstances, largest);
    }
}

void TestRivReader::craftedBytesAreMalformed_data()
{
    QTest::addColumn<QByteArray>("bytes");

    // Memory reserved for this many entries on the word of the length alone would run to
    // gigabytes, far over the bound for 40 bytes.
    constexpr quint64 Huge = std::numeric_limits<quint32>::max();
    // The document map claims an asset list of 2^32 - 1 entries.
    QByteArray claimedArray = container([](QCborStreamWriter &cbor) {
        cbor.startMap();
        cbor.append(quint64(1));
        cbor.startArray(Huge);
    });
    QTest::newRow("array of 2^32-1 entries in 40 bytes") << padded(claimedArray, 40);
    // An artboard's name claims 2^32 - 1 bytes: the head of a text string of that length, then little else.
    QByteArray claimedText = container([](QCborStreamWriter &cbor) {
        cbor.startMap();
        cbor.append(quint64(4));
        cbor.startArray(1);
        cbor.startMap();
        cbor.append(quint64(0));
    });
    claimedText.append("\x7a\xff\xff\xff\xff", 5);
    QTest::newRow("text of 2^32-1 bytes in 40 bytes") << padded(claimedText, 40);
    QByteArray claimedBytes = claimedText;
    // In CBOR 0x7a starts a text string with a four-byte length and 0x5a a byte string with the
    // same, so one changed byte turns one claim into the other.
    claimedBytes[claimedText.indexOf("\x7a\xff")] = '\x5a';
    QTest::newRow("byte string of 2^32-1 bytes") << padded(claimedBytes, 40);

    // The endArray in container closes the inner map alone, so the array and the document map
    // around it are still open where the bytes stop.
    QTest::newRow("indefinite container never closes") << container([](QCborStreamWriter &cbor) {
        cbor.startMap();
        cbor.append(quint64(2));
        cbor.startArray();
        cbor.startMap();
        cbor.append(quint64(0));
        cbor.append(QLatin1StringView("Mood"));
    });
    const auto nested = [](int depth) {
        return container([depth](QCborStreamWriter &cbor) {
            cbor.startMap();
            // Document key 9 is one the reader does not know, so the depth limit must hold while a
            // value is being skipped, not just while one is read.
            cbor.append(quint64(9));
            for (int i = 0; i < depth; ++i)
                cbor.startArray(1);
            cbor.append(quint64(0));
            for (int i = 0; i < depth; ++i)
                cbor.endArray();
            cbor.endMap();
        });
    };
    QTest::newRow("nesting deeper than 64") << nested(70);
    // A skip that called itself for each level without a limit could use up the stack here.
    QTest::newRow("nesting of 100000") << nested(100'000);
    QTest::newRow("key that is not an integer") << container([](QCborStreamWriter &cbor) {
        cbor.startMap();
        cbor.append(QLatin1StringView("artboards"));
        cbor.startArray(0);
        cbor.endMap();
    });
    // Both entries give the same value, so the row turns on the repeated key and not on a conflict
    // between the two.
    QTest::newRow("a key twice") << container([](QCborStreamWriter &cbor) {
        cbor.startMap();
        cbor.append(quint64(0));
        cbor.append(qint64(-1));
        cbor.append(quint64(0));
        cbor.append(qint64(-1));
        cbor.endMap();
    });
    // A path or action of unknown kind is skipped in the file of minor version 9 above; a node of
    // unknown kind in this file of minor version 0 is refused.
    QTest::newRow("unknown node kind") << withNodes(1, [](QCborStreamWriter &cbor) {
        cbor.startMap(1);
        cbor.append(quint64(2));
        cbor.append(quint64(99));
        cbor.endMap();
    });
    // Each empty map would become a whole node definition, many times its one byte.
    QTest::newRow("half a million empty nodes") << withNodes(500'000, [](QCborStreamWriter &cbor) {
        cbor.startMap(0);
        cbor.endMap();
    });
    QTest::newRow("integer past 32 bits") << container([](QCborStreamWriter &cbor) {
        cbor.startMap();
        cbor.append(quint64(0));
        // The low 32 bits of 2^40 are zero, so a reader that narrowed the number without a check
        // would take it for a plain 0.
        cbor.append(quint64(1) << 40);
        cbor.endMap();
    });
    QTest::newRow("text over 64 KiB") << container([](QCborStreamWriter &cbor) {
        cbor.startMap();
        cbor.append(quint64(2));
        cbor.startArray(1);
        cbor.startMap();
        cbor.append(quint64(0));
        // The letter takes one byte in UTF-8, so the text is 65537 bytes long, one over.
        cbor.append(QString(64 * 1024 + 1, u'a'));
        cbor.endMap();
        cbor.endArray();
        cbor.endMap();
    });
}

void TestRivReader::craftedBytesAreMalformed()
{
    QFETCH(QByteArray, bytes);

    qint64 peak = 0;
    QCOMPARE(readCounted(bytes, &peak), ImportResult::Malformed);
    QCOMPARE_LT(peak, heapBound(bytes));
}

void TestRivReader::everyPrefixIsMalformed()
{
    const QByteArray bytes = Writer::write(fixture());
    // From the empty input up to one byte short of the whole, so the loop covers a cut at every
    // position, between items as well as inside one.
    for (qsizetype size = 0; size < bytes.size(); ++size) {
        qint64 peak = 0;
        const QByteArray prefix = bytes.first(size);
        QVERIFY2(readCounted(prefix, &peak) == ImportResult::Malformed, qPrintable(QString::number(size)));
        // Measured against the prefix's own size, not that of the whole file, and reported with
        // the size because QVERIFY2 would otherwise not say which cut failed.
        QVERIFY2(peak < heapBound(prefix), qPrintable(QString::number(size)));
    }
}

void TestRivReader::mutantsReturnWithinTheHeapBound_data()
{
    QTest::addColumn<QList<QByteArray>>("fixtures");
    QTest::addColumn<int>("mutants");

    // The two files take turns, so each gets 10000 of the 20000 mutants.
    QTest::newRow("fixtures") << QList<QByteArray>{ Writer::write(fixture()),
                                                    Writer::write(Document{ .artboards = { Artboard{ .name = "A", .width = 1, .height = 1 } } }) }
                              << 20'000;
    for (const auto &[name, document] : shippedDocuments())
        QTest::newRow(name) << QList<QByteArray>{ Writer::write(document) } << 4'000;
}

void TestRivReader::mutantsReturnWithinTheHeapBound()
{
    QFETCH(QList<QByteArray>, fixtures);
    QFETCH(int, mutants);

    // The fixed seed makes a run repeat exactly, so the mutant number in a failure message finds
    // the same bytes again. A change to the order or number of the draws below changes the mutants
    // that follow.
    QRandomGenerator random(20260112);
    int read = 0;
    for (int i = 0; i < mutants; ++i) {
        QByteArray bytes = fixtures.at(i % fixtures.size());
        const int edits = 1 + int(random.bounded(4));
        // A removal or a cut can empty the bytes before the edits are used up, and there is then
        // no position left to draw.
        for (int e = 0; e < edits && !bytes.isEmpty(); ++e) {
            const auto at = qsizetype(random.bounded(quint32(bytes.size())));
            // One to 16 bytes, but not past the end: at position 95 of 100 a draw of 12 is cut to
            // 5.
            const auto length = std::min<qsizetype>(1 + random.bounded(16), bytes.size() - at);
            switch (random.bounded(5)) {
            case 0:
                // Flips a single bit, which is often enough to change the type or the length in a
                // CBOR head.
                bytes[at] = char(bytes.at(at) ^ char(1 << random.bounded(8)));
                break;
            case 1:
                bytes[at] = char(random.bounded(256));
                break;
            case 2:
                bytes.remove(at, length);
                break;
            case 3:
                // Doubles a stretch in place, which can repeat a key or add an item the count
                // before it does not include.
                bytes.insert(at, bytes.mid(at, length));
                break;
            case 4:
                bytes.truncate(at);
                break;
            }
        }
        qint64 peak = 0;
        const bool accepted = readCounted(bytes, &peak) == ImportResult::Success;
        QVERIFY2(peak < heapBound(bytes), qPrintable(QStringLiteral("mutant %1: %2 bytes at the peak").arg(i).arg(peak)));
        if (!accepted)
            continue;
        ++read;
        // A new measurement for the play. It reads the same bytes again through File::import,
        // which may still refuse them for the budget; play then returns at once.
        HeapCounter::resetPeak();
        play(bytes);
        peak = HeapCounter::peakSinceReset();
        QVERIFY2(peak < playHeapBound(bytes),
                 qPrintable(QStringLiteral("mutant %1: %2 bytes at the peak of its play").arg(i).arg(peak)));
    }
    // Some mutants touch only values and still read; most break the file.
    QCOMPARE_LT(read, mutants);
}

void TestRivReader::instancesPastTheBudgetAreRefusedAtImport_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<ImportResult>("result");

    // The count grows with the powers of 6: 1 + 6 + ... + 6^8 = 2015539 artboards from nine
    // definitions. Nine in a row nest eight deep, which the reader accepts, so it is the budget
    // that refuses them.
    QTest::newRow("9 artboards nesting the next 6 times") << Writer::write(rivfixture::fannedArtboards(8, 6))
                                                          << ImportResult::TooManyArtboardNodes;
    QTest::newRow("9 artboards nesting the next 8 times") << Writer::write(rivfixture::fannedArtboards(8, 8))
                                                          << ImportResult::TooManyArtboardNodes;
    // Doubling at each step makes 2^24 - 1 = 16777215 instances.
    QTest::newRow("24 view models nesting the one before twice") << Writer::write(nestedViewModels(24, 2))
                                                                 << ImportResult::TooManyViewModelInstances;
    // Here the number of instances is just 60000, one for each view model, but each lies inside
    // the next, so the depth has a limit and a result of its own.
    QTest::newRow("a chain of 60000 view models") << Writer::write(nestedViewModels(60'000, 1))
                                                  << ImportResult::ViewModelsTooDeep;
    // Decoded at four bytes a pixel, one of these images would take 125440000 bytes.
    QTest::newRow("40 embedded images of 5600 x 5600") << Writer::write(embeddedImages(40, QSize(5600, 5600)))
                                                       << ImportResult::TooManyImagePixels;
    // Well inside each limit, so refusing these would be a budget too tight for real files.
    QTest::newRow("5 artboards nesting the next 6 times") << Writer::write(rivfixture::fannedArtboards(4, 6)) << ImportResult::Success;
    QTest::newRow("12 view models nesting the one before twice") << Writer::write(nestedViewModels(12, 2))
                                                                 << ImportResult::Success;
    // As many view models as in the refused row above, but nested once each: 24 instances instead
    // of 16777215.
    QTest::newRow("a chain of 24 view models") << Writer::write(nestedViewModels(24, 1)) << ImportResult::Success;
    QTest::newRow("2 embedded images of 4096 x 4096") << Writer::write(embeddedImages(2, QSize(4096, 4096)))
                                                      << ImportResult::Success;
}

void TestRivReader::instancesPastTheBudgetAreRefusedAtImport()
{
    QFETCH(QByteArray, bytes);
    QFETCH(ImportResult, result);

    RasterRenderContext context;
    ImportResult imported = ImportResult::Success;
    HeapCounter::resetPeak();
    QElapsedTimer clock;
    clock.start();
    const std::shared_ptr<File> file = File::import(bytes, &context, &imported);
    const qint64 elapsedMs = clock.elapsed();
    // Time and peak are taken before the first comparison, so that neither includes the work of
    // the checks.
    const qint64 peak = HeapCounter::peakSinceReset();
    QCOMPARE(imported, result);
    QCOMPARE(bool(file), result == ImportResult::Success);
    // A refusal has to come before the instances are made or the images decoded. The bound on the
    // heap and the limit of one second would both show an import that expands the file first and
    // counts afterwards.
    if (result != ImportResult::Success) {
        QVERIFY(!Reader::message(result).isEmpty());
        QVERIFY2(peak < heapBound(bytes), qPrintable(QStringLiteral("%1 bytes at the peak").arg(peak)));
        QVERIFY2(elapsedMs < 1000, qPrintable(QStringLiteral("refused after %1 ms").arg(elapsedMs)));
        return;
    }
    // An accepted file must also be usable, so its default artboard has to exist, and play then
    // takes it through a few steps.
    QVERIFY(file->artboardDefault());
    play(bytes);
}

void TestRivReader::shippedFilesUseATenthOfTheBudget()
{
    for (const auto &[name, document] : shippedDocuments()) {
        const InstanceUsage usage = InstanceBudget::measure(document);
        // Each entry pairs what the document uses with the limit of the format. A new count in
        // InstanceUsage is checked here once it has an entry.
        const std::pair<const char *, std::pair<qint64, qint64>> weights[] = {
            { "nodes", { usage.artboardNodes, format::MaxArtboardNodes } },
            { "path vertices", { usage.pathVertices, format::MaxPathVertices } },
            { "glyphs", { usage.glyphs, format::MaxGlyphs } },
            { "gradient stops", { usage.gradientStops, format::MaxGradientStops } },
            { "bindings", { usage.bindings, format::MaxBindings } },
            { "view-model instances", { usage.viewModelInstances, format::MaxViewModelInstances } },
            { "view-model depth", { usage.viewModelDepth, format::MaxViewModelDepth } },
            { "view-model values", { usage.viewModelSlots, format::MaxViewModelSlots } },
            { "image pixels", { usage.imagePixels, format::MaxImagePixels } },
        };
        for (const auto &[weight, measured] : weights) {
            const QString message = QStringLiteral("%1: %2 %3").arg(QLatin1StringView(name)).arg(measured.first).arg(QLatin1StringView(weight));
            // With a limit of 1000, a use of 100 passes and 101 fails, as 1010 is over it.
            QVERIFY2(measured.first * 10 <= measured.second, qPrintable(message));
            // Printed on success too, so the log shows how much room is left before a file reaches
            // its tenth.
            qInfo().noquote() << message;
        }
    }
}

// Runs under a QCoreApplication, without a window system; the drawing goes into a QImage.
QTEST_GUILESS_MAIN(TestRivReader)
#include "tst_rivreader.moc"
