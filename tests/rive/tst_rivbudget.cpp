/*
 * Checks that what a small file can make the runtime do stays bounded, by import result, heap peak
 * and time. The helpers build documents in code, the tests write them to bytes and import them,
 * and play then runs the accepted ones of two tests for two steps. Refused files must also have
 * cost little memory while being read. Another test hands assets in through a loader that counts
 * how often it is asked, and one follows a binding through a nested instance that is replaced.
 */
#include "heapcounter.h"
#include "rivartboardinstance.h"
#include "rivfile.h"
#include "rivfileasset.h"
#include "rivfixture.h"
#include "rivformat.h"
#include "rivrastercontext.h"
#include "rivreader.h"
#include "rivrenderer.h"
#include "rivstatemachineinstance.h"
#include "rivviewmodelinstance.h"
#include "rivwriter.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QtEndian>

using namespace riv;

// Lets a whole Document be a column of test data, which QtTest stores through Qt's meta-type
// system.
Q_DECLARE_METATYPE(riv::Document)

namespace {

constexpr qint64 MiB = 1024 * 1024;

Artboard artboard()
{
    return Artboard{ .name = "Main", .width = 64, .height = 64 };
}

// Points evenly spaced on a circle of radius 30 around (32, 32), so the shape fits the 64 x 64
// artboard. Four points give (62, 32), (32, 62), (2, 32) and (32, 2). Zero points give an empty
// path, since the division happens inside the loop.
Path polygon(int points)
{
    Path path{ .kind = PathKind::Points, .closed = true };
    for (int i = 0; i < points; ++i) {
        const double angle = 2 * M_PI * i / points;
        const auto x = float(32 + 30 * std::cos(angle)), y = float(32 + 30 * std::sin(angle));
        // Both handles lie on the point itself, which makes the edges straight.
        path.vertices.append(Vertex{ x, y, x, y, x, y });
    }
    return path;
}

// Every paint is the default one and goes over the same path, so the work of drawing grows with
// vertices times paints while the file holds the vertices once.
Node shape(int vertices, int paints)
{
    return Node{ .kind = NodeKind::Shape, .paths = { polygon(vertices) }, .paints = QList<Paint>(paints, Paint{}) };
}

// A leaf artboard of one shape that the main artboard nests that many times.
Document nestedShapes(int vertices, int paints, int nestings)
{
    Artboard leaf{ .name = "Leaf", .width = 8, .height = 8, .nodes = { shape(vertices, paints) } };
    Artboard main = artboard();
    // Nested artboards are named by index: the leaf has to stay second in the document, and the
    // main artboard first to be the default.
    main.nodes.fill(Node{ .kind = NodeKind::NestedArtboard, .artboard = 1 }, nestings);
    return Document{ .artboards = { main, leaf } };
}

Document oneShape(int vertices, int paints)
{
    Artboard main = artboard();
    main.nodes.append(shape(vertices, paints));
    return Document{ .artboards = { main } };
}

// Reads a font from a fixed system path; a machine without it ends the whole test program here.
QByteArray fontBytes()
{
    QFile font(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    if (!font.open(QIODevice::ReadOnly))
        qFatal("fixture: no font");
    return font.readAll();
}

// One text node of runs of those lengths, the first bound to a string property whose value has that length.
Document texts(int runs, int characters, int boundString = -1)
{
    Node text{ .kind = NodeKind::Text };
    for (int r = 0; r < runs; ++r)
        text.runs.append(TextRun{ .name = "r", .text = QByteArray(characters, 'W') });
    Artboard main = artboard();
    main.nodes.append(text);
    Document document{ .artboards = { main } };
    if (boundString >= 0) {
        // The run in the file can stay short while its bound value is long: texts(1, 1, n) stores
        // a run of one character and puts the weight in the n characters the binding writes to it.
        const Value caption{ .kind = PropertyKind::String, .text = QByteArray(boundString, 'x') };
        document.viewModels.append(
            ViewModel{ .name = "Model",
                       .properties = { Property{ .name = "caption", .kind = PropertyKind::String } },
                       .instances = { Instance{ .name = "m", .values = { caption } } } });
        document.artboards[0].defaultViewModel = 0;
        // Slot 0 is the first run of node 0, the text node appended above.
        document.artboards[0].bindings.append(
            Binding{ .path = "caption", .node = 0, .target = Target::TextRun, .slot = 0 });
    }
    return document;
}

// One shape of a closed path of that many vertices, stroked that wide with a miter join.
Document stroked(int vertices, float thickness)
{
    Document document = oneShape(vertices, 1);
    // Replaces the one fill that oneShape made, so the shape still has a single paint.
    document.artboards[0].nodes[0].paints[0] = Paint{ .kind = PaintKind::Stroke, .thickness = thickness };
    return document;
}

// That many text nodes of that many characters at that size, of one embedded font.
Document sizedTexts(int nodes, int characters, float size)
{
    Artboard main = artboard();
    // All nodes refer to asset 0, the one font of the document. It is embedded, so the import
    // needs no loader.
    main.nodes.fill(Node{ .kind = NodeKind::Text, .asset = 0, .textSize = size,
                          .runs = { TextRun{ .name = "r", .text = QByteArray(characters, 'W') } } },
                    nodes);
    return Document{ .assets = { Asset{ .kind = AssetKind::Font, .name = "f", .extension = "ttf", .embedded = fontBytes() } },
                     .artboards = { main } };
}

Document gradient(int stops)
{
    Paint paint{ .style = PaintStyle::Linear, .endX = 64 };
    // Positions rise from 0 and stay below 1: four stops lie at 0, 0.25, 0.5 and 0.75. The stop's
    // number goes into the low bits of an opaque colour, so neighbouring stops differ; it would
    // reach the alpha bits only from 16,777,216 stops on.
    for (int s = 0; s < stops; ++s)
        paint.stops.append(GradientStop{ float(s) / float(stops), 0xFF000000 | quint32(s) });
    Artboard main = artboard();
    main.nodes.append(Node{ .kind = NodeKind::Shape, .paths = { Path{ .width = 64, .height = 64 } }, .paints = { paint } });
    return Document{ .artboards = { main } };
}

// A view model of that many number properties, and a list of that many items of it as the artboard's.
Document listOfItems(int properties, int items)
{
    // The values of one instance are stored once, and the list then names that instance again and
    // again. The file grows with properties plus items, what it stands for with properties times
    // items.
    ViewModel row{ .name = "Row", .instances = { Instance{ .name = "r" } } };
    for (int p = 0; p < properties; ++p) {
        row.properties.append(Property{ .name = "p" + QByteArray::number(p) });
        row.instances[0].values.append(Value{});
    }
    Value list{ .kind = PropertyKind::List };
    list.items.fill(0, items);
    Artboard main = artboard();
    // View models are referred to by index too: "Row" is 0, which the list property names as its
    // reference, and "Holder" is 1.
    main.defaultViewModel = 1;
    return Document{ .viewModels = { row, ViewModel{ .name = "Holder",
                                                      .properties = { Property{ .name = "rows", .kind = PropertyKind::List, .reference = 0 } },
                                                      .instances = { Instance{ .name = "h", .values = { list } } } } },
                     .artboards = { main } };
}

// That many bindings of the properties of a view model of that many numbers, in turn, and a state machine of
// that many conditions on the first.
Document bindings(int properties, int count, int conditions = 0)
{
    ViewModel model{ .name = "Model", .instances = { Instance{ .name = "m" } } };
    for (int p = 0; p < properties; ++p) {
        model.properties.append(Property{ .name = "v" + QByteArray::number(p) });
        model.instances[0].values.append(Value{ .number = float(p) });
    }
    Artboard main = artboard();
    main.defaultViewModel = 0;
    main.nodes.append(Node{ .kind = NodeKind::Shape, .paths = { Path{ .width = 4, .height = 4 } }, .paints = { Paint{} } });
    // The paths go round the properties: with 10 of them, binding 10 is on "v0" again and binding
    // 11 on "v1". A call that asks for bindings therefore needs at least one property.
    for (int b = 0; b < count; ++b)
        main.bindings.append(Binding{ .path = "v" + QByteArray::number(b % properties), .node = 0 });
    if (conditions > 0) {
        // A transition from the single state back to itself is enough to carry the conditions.
        // Without conditions no state machine is made, and play goes on without one.
        Transition transition{ .from = 0, .to = 0 };
        transition.conditions.fill(Condition{ .path = "v0", .comparison = Comparison::Greater }, conditions);
        main.stateMachines.append(StateMachine{ .name = "sm", .layers = { Layer{ .states = { State{} }, .transitions = { transition } } } });
    }
    return Document{ .viewModels = { model }, .artboards = { main } };
}

// One flat colour compresses to a small file whatever the size, so the bytes say little about the
// memory the decoded picture takes.
QByteArray png(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return rivfixture::png(image);
}

// An icon file whose one directory entry says 256 x 256 around that PNG.
QByteArray icoAround(const QByteArray &pngBytes)
{
    // The 6 bytes of the header and the 16 of one directory entry. The width and height bytes stay
    // zero, which the icon format reads as 256, and the last field gives 22 as the offset where
    // the PNG starts.
    QByteArray ico(22, '\0');
    qToLittleEndian<quint16>(1, ico.data() + 2);
    qToLittleEndian<quint16>(1, ico.data() + 4);
    qToLittleEndian<quint16>(1, ico.data() + 10);
    qToLittleEndian<quint16>(32, ico.data() + 12);
    qToLittleEndian<quint32>(quint32(pngBytes.size()), ico.data() + 14);
    qToLittleEndian<quint32>(22, ico.data() + 18);
    return ico + pngBytes;
}

// Without embedded bytes the assets have to come from a loader. The copies made by fill share one
// byte array in memory, but each is written to the file.
Document assets(AssetKind kind, int count, const std::optional<QByteArray> &embedded = std::nullopt)
{
    Document document{ .artboards = { artboard() } };
    document.assets.fill(Asset{ .kind = kind, .name = "a", .extension = "x", .embedded = embedded }, count);
    return document;
}

// Hands every asset it is asked for the same bytes, or a copy of its own of them.
class HandingLoader : public FileAssetLoader
{
public:
    HandingLoader(QByteArray bytes, bool copies) : m_bytes(std::move(bytes)), m_copies(copies) { }

    bool loadContents(FileAsset &asset, QByteArrayView, Factory *factory) override
    {
        // Counted before decoding, so an asset whose decoding is refused is included.
        ++asked;
        // A copied QByteArray shares its data with the original. Detaching gives this asset a
        // buffer of its own, which is the difference between the two font rows of 15 MiB.
        QByteArray bytes = m_bytes;
        if (m_copies)
            bytes.detach();
        return asset.decode(bytes, factory);
    }

    int asked = 0;

private:
    QByteArray m_bytes;
    bool m_copies;
};

// Makes and plays what the file makes as a view would: the default artboard with its view model, its default
// state machine advanced and the artboard drawn.
void play(const File &file)
{
    const std::unique_ptr<ArtboardInstance> instance = file.artboardDefault();
    // An artboard without a default view model gives none here and is played unbound.
    if (std::shared_ptr<ViewModelInstance> viewModel = file.createDefaultViewModelInstance(*instance))
        instance->bindViewModelInstance(std::move(viewModel));
    const std::unique_ptr<StateMachineInstance> machine = instance->defaultStateMachine();
    // The machine applies its changes before the artboard advances, and the drawing comes last, so
    // each frame shows both at the same time step. Drawing is part of the cost the tests measure.
    for (int step = 0; step < 2; ++step) {
        if (machine)
            machine->advanceAndApply(0.25f);
        instance->advance(0.25f);
        rivfixture::draw(instance.get(), QSize(64, 64));
    }
}

} // namespace

class tst_RivBudget : public QObject
{
    Q_OBJECT

private slots:
    void weightsPastTheBudgetAreRefusedAtImport_data();
    void weightsPastTheBudgetAreRefusedAtImport();
    void decodedAssetsAreChargedAsDecoded_data();
    void decodedAssetsAreChargedAsDecoded();
    void bindingsFollowANestedInstanceSetAfterBinding();
    void numbersNoWeightCountsDrawBounded_data();
    void numbersNoWeightCountsDrawBounded();
};

void tst_RivBudget::weightsPastTheBudgetAreRefusedAtImport_data()
{
    QTest::addColumn<Document>("document");
    QTest::addColumn<ImportResult>("result");

    // Half the limit, because a vertex in a shape with one paint weighs two: the rows below accept
    // a path of exactly this many and refuse one with a vertex more.
    const int limitVertices = int(format::MaxPathVertices / 2);
    // 65,536 x 16 x 300 is over 314 million painted vertices, from a file that stores 65,536 of
    // them.
    QTest::newRow("vertices: a leaf of 65536 vertices and 16 paints nested 300 times")
        << nestedShapes(65'536, 16, 300) << ImportResult::TooManyPathVertices;
    QTest::newRow("vertices: one shape of 4096 vertices with 2000 paints") << oneShape(4'096, 2'000)
                                                                           << ImportResult::TooManyPathVertices;
    QTest::newRow("vertices: a path past the limit") << oneShape(limitVertices + 1, 1) << ImportResult::TooManyPathVertices;
    QTest::newRow("vertices: a path at the limit") << oneShape(limitVertices, 1) << ImportResult::Success;
    // An eighth of the vertices nested eight times comes to the same weight as the single path
    // above, so nesting multiplies the weight of the leaf.
    QTest::newRow("vertices: nested at the limit") << nestedShapes(limitVertices / 8, 1, 8) << ImportResult::Success;

    QTest::newRow("glyphs: 16 runs of 65000") << texts(16, 65'000) << ImportResult::TooManyGlyphs;
    // The run in the file has one character; the refusal comes from the length of the value bound
    // to it.
    QTest::newRow("glyphs: a bound run at the longest string") << texts(1, 1, int(format::MaxGlyphs) + 1)
                                                               << ImportResult::TooManyGlyphs;
    QTest::newRow("glyphs: at the limit") << texts(2, int(format::MaxGlyphs) / 2) << ImportResult::Success;
    QTest::newRow("glyphs: a bound run at the limit") << texts(1, 1, int(format::MaxGlyphs)) << ImportResult::Success;

    QTest::newRow("stops: 200000") << gradient(200'000) << ImportResult::TooManyGradientStops;
    QTest::newRow("stops: at the limit") << gradient(int(format::MaxGradientStops)) << ImportResult::Success;

    QTest::newRow("view-model values: a list of 99000 items of a 20000-property view model")
        << listOfItems(20'000, 99'000) << ImportResult::TooManyViewModelSlots;
    // One item fewer than would fill the limit, which leaves at least 1,000 values over for what
    // lies outside the list.
    QTest::newRow("view-model values: at the limit")
        << listOfItems(1'000, int(format::MaxViewModelSlots / 1'000) - 1) << ImportResult::Success;

    QTest::newRow("bindings: past the limit") << bindings(10, int(format::MaxBindings) + 1)
                                              << ImportResult::TooManyBindings;
    // The bindings alone are at the limit, and a single condition takes the file past it, so
    // conditions and bindings share one budget.
    QTest::newRow("bindings: with a machine's conditions past the limit") << bindings(10, int(format::MaxBindings), 1)
                                                                          << ImportResult::TooManyBindings;
    // Both numbers are large at once here, and the file is still imported and played.
    QTest::newRow("bindings: 20000 on a 20000-property view model") << bindings(20'000, 20'000) << ImportResult::Success;
}

void tst_RivBudget::weightsPastTheBudgetAreRefusedAtImport()
{
    QFETCH(Document, document);
    QFETCH(ImportResult, result);

    const QByteArray bytes = Writer::write(document);
    RasterRenderContext context;
    ImportResult imported = ImportResult::Success;
    // Writing the bytes and making the context come before the reset, and the peak is read before
    // anything is played, so it is the import that is measured.
    HeapCounter::resetPeak();
    const std::shared_ptr<File> file = File::import(bytes, &context, &imported);
    const qint64 peak = HeapCounter::peakSinceReset();
    QCOMPARE(imported, result);
    QCOMPARE(bool(file), result == ImportResult::Success);
    // An accepted file ends the test here; the checks below are for refused ones. A file of 1 MiB
    // may take up to 16 + 8 = 24 MiB before it is refused.
    if (file)
        return play(*file);
    QVERIFY(!Reader::message(result).isEmpty());
    // What the reading takes, and nothing of what the instances would have made.
    QVERIFY2(peak < 16 * bytes.size() + 8 * MiB, qPrintable(QStringLiteral("%1 bytes at the peak").arg(peak)));
}

void tst_RivBudget::decodedAssetsAreChargedAsDecoded_data()
{
    QTest::addColumn<Document>("document");
    QTest::addColumn<QByteArray>("handed"); // by a loader for every asset; none when empty
    QTest::addColumn<bool>("copies"); // each asset handed bytes of its own
    QTest::addColumn<ImportResult>("result");
    QTest::addColumn<int>("asked"); // how many assets the loader was asked for
    QTest::addColumn<qint64>("peakBound");

    // At four bytes a pixel this is about 120 MiB decoded, and the picture below it 64 MiB.
    const QByteArray large = png(QSize(5'600, 5'600));
    const QByteArray limit = png(QSize(4'096, 4'096));
    const QByteArray font = fontBytes();
    // The decoded 5600 x 5600 pixels, with their conversion to premultiplied RGBA.
    const qint64 oneLargeDecode = 3 * 5'600 * 5'600 * 4 + 16 * MiB;
    // The size in the icon's directory is within bounds and the real one shows only on decoding,
    // so the bound has room for one decoding, not for all forty. The pictures are embedded, hence
    // no loader and none asked for.
    QTest::newRow("an .ico saying 256 px around a 5600 px PNG")
        << assets(AssetKind::Image, 40, icoAround(large)) << QByteArray() << false << ImportResult::ImageTooLarge << 0
        << oneLargeDecode;
    // The bound is far below the 120 MiB of the decoded picture, so the size has to be refused
    // from the PNG's header.
    QTest::newRow("a PNG saying 5600 px, refused undecoded") << assets(AssetKind::Image, 40) << large << false
                                                              << ImportResult::ImageTooLarge << 1 << 16 * MiB;
    // The budget is on the sum: four pictures make 67,108,864 pixels and pass in the next row, the
    // fifth makes 83,886,080 and stops the import. Decoding all forty would take 2.5 GiB.
    QTest::newRow("40 images of 4096 px from a loader") << assets(AssetKind::Image, 40) << limit << false
                                                       << ImportResult::TooManyImagePixels << 5 << 512 * MiB;
    QTest::newRow("4 images of 4096 px from a loader") << assets(AssetKind::Image, 4) << limit << false
                                                      << ImportResult::Success << 4 << 512 * MiB;
    // The bound can hold only if the shared bytes are kept, and charged, once for all the assets.
    QTest::newRow("5000 fonts handed the same bytes") << assets(AssetKind::Font, 5'000) << font << false
                                                     << ImportResult::Success << 5'000 << 16 * MiB;
    // The zeros behind the font leave it readable and make it heavy. Five separate copies come to
    // more than 75 MiB and are refused at the fifth; five assets sharing one copy count it once
    // and pass.
    const QByteArray paddedFont = font + QByteArray(15 * MiB, '\0');
    QTest::newRow("5 fonts of 15 MiB each") << assets(AssetKind::Font, 5) << paddedFont << true
                                            << ImportResult::TooManyFontBytes << 5 << 128 * MiB;
    QTest::newRow("5 fonts sharing 15 MiB") << assets(AssetKind::Font, 5) << paddedFont << false
                                            << ImportResult::Success << 5 << 32 * MiB;
}

void tst_RivBudget::decodedAssetsAreChargedAsDecoded()
{
    QFETCH(Document, document);
    QFETCH(QByteArray, handed);
    QFETCH(bool, copies);
    QFETCH(ImportResult, result);
    QFETCH(int, asked);
    QFETCH(qint64, peakBound);

    const QByteArray bytes = Writer::write(document);
    RasterRenderContext context;
    HandingLoader loader(handed, copies);
    ImportResult imported = ImportResult::Success;
    HeapCounter::resetPeak();
    const std::shared_ptr<File> file = File::import(bytes, &context, &imported, handed.isEmpty() ? nullptr : &loader);
    // Embedded pictures make the file itself large. Twice its size is taken off, so the bounds in
    // the rows speak of decoding.
    const qint64 peak = HeapCounter::peakSinceReset() - 2 * bytes.size();
    QCOMPARE(imported, result);
    QCOMPARE(loader.asked, asked);
    QVERIFY2(peak < peakBound, qPrintable(QStringLiteral("%1 MiB at the peak").arg(peak / MiB)));
    // Looks at the last font, to show that assets which share bytes with earlier ones still give a
    // usable font.
    if (file && document.assets.first().kind == AssetKind::Font && !handed.isEmpty())
        QVERIFY(file->font(qint32(document.assets.size() - 1), 12).isValid());
}

void tst_RivBudget::bindingsFollowANestedInstanceSetAfterBinding()
{
    // A path resolved at binding still reads the nested instance that replaces the one it was resolved through.
    RasterRenderContext context;
    const std::shared_ptr<File> file = rivfixture::import(R"({
      "viewModels": [{"name": "Inner", "properties": [{"name": "x", "kind": "number"}],
                      "instances": [{"name": "near", "values": {"x": 3}}, {"name": "far", "values": {"x": 40}}]},
                     {"name": "Outer", "properties": [{"name": "inner", "kind": "viewModel", "viewModel": "Inner"}],
                      "instances": [{"name": "o", "values": {"inner": "near"}}]}],
      "artboards": [{"name": "Main", "width": 64, "height": 64, "defaultViewModel": "Outer",
        "nodes": [{"name": "box", "kind": "shape", "paths": [{"kind": "rectangle", "width": 4, "height": 4}],
                   "paints": [{"colour": "#FF0000"}]}],
        "bindings": [{"path": "inner/x", "node": "box", "target": "x"}]}]})",
                                                          &context);
    const std::unique_ptr<ArtboardInstance> instance = file->artboardDefault();
    const std::shared_ptr<ViewModelInstance> outer = file->createDefaultViewModelInstance(*instance);
    instance->bindViewModelInstance(outer);
    const qint32 box = instance->nodeNamed("box");
    // Binding applies the value at once; no advance is needed before this first reading.
    QCOMPARE(instance->number(box, Target::X), 3.0f);
    // The replacement is another instance of the same view model, so the path "inner/x" stays
    // valid while the number behind it goes from 3 to 40.
    QVERIFY(outer->setNested("inner", file->createViewModelInstance("Inner", "far")));
    instance->advance(0);
    QCOMPARE(instance->number(box, Target::X), 40.0f);
    // Written to the instance now in place, which shows that the binding follows later changes of
    // it too and did not just copy 40 once.
    outer->nested("inner")->set("x", Value{ .number = 7 });
    instance->advance(0);
    QCOMPARE(instance->number(box, Target::X), 7.0f);
}

QTEST_MAIN(tst_RivBudget)
#include "tst_rivbudget.moc"

void tst_RivBudget::numbersNoWeightCountsDrawBounded_data()
{
    QTest::addColumn<Document>("document");

    // These files have to pass the import: their vertices and glyphs are within the limits, and
    // what is extreme is a width, a text size or the number of nodes.
    QTest::newRow("a stroke 1e7 wide on 32767 vertices") << stroked(32'767, 1e7f);
    // Close to the largest float, so doubling this width already overflows to infinity.
    QTest::newRow("a stroke 3e38 wide") << stroked(4, 3e38f);
    QTest::newRow("29 characters at size 1e7") << sizedTexts(1, 29, 1e7f);
    QTest::newRow("2048 glyphs at size 2000") << sizedTexts(1, 2'048, 2'000);
    QTest::newRow("2048 text nodes of a character") << sizedTexts(2'048, 1, 12);
    // The runs are empty, so the nodes cost something although there is not a glyph to count.
    QTest::newRow("99999 empty text nodes") << sizedTexts(99'999, 0, 12);
}

void tst_RivBudget::numbersNoWeightCountsDrawBounded()
{
    QFETCH(Document, document);
    RasterRenderContext context;
    const std::shared_ptr<File> file = File::import(Writer::write(document), &context);
    QVERIFY(file);
    // Bounds far past what any machine takes now, and far below what these files took when their numbers counted:
    // gigabytes for the stroke, tens of seconds for the texts.
    QElapsedTimer clock;
    // Started after the import, so that time and peak are those of playing: binding, two advances
    // and two drawings.
    clock.start();
    HeapCounter::resetPeak();
    play(*file);
    const qint64 peak = HeapCounter::peakSinceReset();
    QVERIFY2(peak < 256 * MiB, qPrintable(QStringLiteral("%1 MiB at the peak").arg(peak / MiB)));
    QVERIFY2(clock.elapsed() < 20'000, qPrintable(QStringLiteral("%1 ms").arg(clock.elapsed())));
}
