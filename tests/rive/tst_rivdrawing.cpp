/*
 * Draws small vector scenes into 100 × 100 images with the raster back end and checks single
 * pixels against colours worked out by hand. A test usually writes its scene as JSON through
 * mainArtboard(), then drawDescription() imports and paints it; tests that need real image or font
 * bytes compile the JSON first, put the bytes into the document and go through drawDocument(). The
 * last tests go below that level and work directly with fonts, the renderer and a command
 * recorder. Colours read back are premultiplied by alpha. Tests share no mutable state apart from
 * the image reader limit set at the start.
 */
#include "rivartboardinstance.h"
#include "rivcommandrecorder.h"
#include "rivfile.h"
#include "rivfixture.h"
#include "rivfontcache.h"
#include "rivrastercontext.h"
#include "rivrenderer.h"

#include <QFile>
#include <QImageReader>
#include <QTest>

using namespace riv;
using rivfixture::Rgba;

namespace {

// Matches the 100 × 100 artboard that mainArtboard() writes, so coordinates in a scene are also
// pixel coordinates in the image. The expected positions in the tests depend on this.
constexpr QSize Frame(100, 100);
constexpr Rgba Clear{};
constexpr Rgba Red{ 255, 0, 0, 255 };

// The text in rest goes in after Main's closing brace but before the last "]}". It can therefore
// start with a comma to add another artboard, or with "]" to close the artboard list and open an
// "assets" list, whose own end it must leave out because the final "]}" supplies it.
QByteArray mainArtboard(const QByteArray &nodes, const QByteArray &rest = {})
{
    return R"({"artboards": [{"name": "Main", "width": 100, "height": 100, "nodes": [)" + nodes + "]}" + rest + "]}";
}

// For scenes that need no bytes beyond their JSON. The artboard is looked up by name, so further
// artboards in the description do not affect which one is drawn.
QImage drawDescription(const QByteArray &description)
{
    // Declared first so that it is destroyed last, after the file and the artboard that were made
    // with its address.
    RasterRenderContext context;
    const std::shared_ptr<File> file = rivfixture::import(description, &context);
    const std::unique_ptr<ArtboardInstance> artboard = file->artboardNamed("Main");
    return rivfixture::draw(artboard.get(), Frame);
}

// Takes a compiled document rather than JSON, so the caller can fill in asset bytes between
// compiling and importing.
QImage drawDocument(const Document &document)
{
    RasterRenderContext context;
    const std::shared_ptr<File> file = rivfixture::import(document, &context);
    const std::unique_ptr<ArtboardInstance> artboard = file->artboardDefault();
    return rivfixture::draw(artboard.get(), Frame);
}

} // namespace

// Qt Test finds the private slots by name and runs them in the order declared. A slot ending in
// _data fills the table for the slot it is named after, which then runs once per row, so the two
// names must change together, and so must each column name and its QFETCH.
class tst_RivDrawing : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fillRules_data();
    void fillRules();
    void strokes_data();
    void strokes();
    void strokesPastTheArtboard_data();
    void strokesPastTheArtboard();
    void gradientStops_data();
    void gradientStops();
    void opacityAndTransforms_data();
    void opacityAndTransforms();
    void imageNodeShowsPremultipliedPixels();
    void textNode_data();
    void textNode();
    void fontsAreSharedWhileACacheLives();
    void nestedArtboardDrawsUnderItsTransform();
    void rendererClipsAndRewoundPathsDrawNothing();
    void transparentNodesIssueNoDrawing();
};

// Qt Test calls this once, before the first test.
void tst_RivDrawing::initTestCase()
{
    // The limit is in megabytes and holds for the whole process: an image that would need more
    // memory than this is refused by QImageReader instead of being decoded.
    QImageReader::setAllocationLimit(64);
}

void tst_RivDrawing::fillRules_data()
{
    QTest::addColumn<QByteArray>("rule");
    QTest::addColumn<int>("centreAlpha");
    QTest::newRow("even-odd leaves the star's centre open") << QByteArray("evenOdd") << 0;
    QTest::newRow("non-zero fills it") << QByteArray("nonZero") << 255;
}

// The winding number at the centre is 2 in size: even, so even-odd leaves it open, but not zero,
// so non-zero fills it. The star's points are wound once and are filled under both rules, which is
// why only the centre's expected value comes from the table.
void tst_RivDrawing::fillRules()
{
    QFETCH(QByteArray, rule);
    QFETCH(int, centreAlpha);
    // A five-point star drawn in one stroke, so its centre is wound twice.
    const QImage image = drawDescription(mainArtboard(
        R"({"name": "star", "kind": "shape", "path": "M50 10 L73.51 82.36 L11.96 37.64 L88.04 37.64 L26.49 82.36 Z",
            "paints": [{"fillRule": ")" + rule + R"(", "colour": "#FF0000"}]})"));
    QCOMPARE(rivfixture::at(image, 50, 50).a, centreAlpha);
    QCOMPARE(rivfixture::at(image, 49, 20), Red); // a point of the star
    QCOMPARE(rivfixture::at(image, 5, 5), Clear);
}

void tst_RivDrawing::strokes_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("style");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<bool>("covered");

    // A line from (20, 50) to (80, 50), 10 wide: its caps beyond the end and at the cap's corner.
    const QByteArray line = "M20 50 L80 50";
    // The butt stroke stops at x 20, while the other caps add half the width, 5, and reach x 15.
    // Pixel 17 lies wholly within that extra part.
    QTest::newRow("butt cap, beyond the end") << line << QByteArray(R"("cap": "butt")") << QPoint(17, 50) << false;
    QTest::newRow("round cap, beyond the end") << line << QByteArray(R"("cap": "round")") << QPoint(17, 50) << true;
    QTest::newRow("square cap, beyond the end") << line << QByteArray(R"("cap": "square")") << QPoint(17, 50) << true;
    // The pixel's nearest corner to the line's end (20, 50) is (16, 46), about 5.7 away and so
    // outside the round cap's radius of 5. The square cap begins exactly at (15, 45) and covers
    // the pixel in full.
    QTest::newRow("round cap, corner") << line << QByteArray(R"("cap": "round")") << QPoint(15, 45) << false;
    QTest::newRow("square cap, corner") << line << QByteArray(R"("cap": "square")") << QPoint(15, 45) << true;

    // A peak at (50, 20): the miter reaches up to y 8.8, the round join to 15, the bevel to 17.8.
    const QByteArray peak = "M20 80 L50 20 L80 80";
    // Two heights tell three joins apart: at y 13 only the miter covers the pixel, at y 16 the
    // miter and the round join do. The miter here is about 2.24 times the stroke's width, so a
    // miter limit below that would turn it into a bevel and fail these rows.
    QTest::newRow("miter join, high") << peak << QByteArray(R"("join": "miter")") << QPoint(49, 13) << true;
    QTest::newRow("round join, high") << peak << QByteArray(R"("join": "round")") << QPoint(49, 13) << false;
    QTest::newRow("bevel join, high") << peak << QByteArray(R"("join": "bevel")") << QPoint(49, 13) << false;
    QTest::newRow("miter join, low") << peak << QByteArray(R"("join": "miter")") << QPoint(49, 16) << true;
    QTest::newRow("round join, low") << peak << QByteArray(R"("join": "round")") << QPoint(49, 16) << true;
    QTest::newRow("bevel join, low") << peak << QByteArray(R"("join": "bevel")") << QPoint(49, 16) << false;
}

// The style is spliced into the paint as one JSON member, either a cap or a join. The comparison
// is exact, so a row's pixel must be wholly covered or wholly clear; a pixel on an antialiased
// edge would match neither colour.
void tst_RivDrawing::strokes()
{
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, style);
    QFETCH(QPoint, pixel);
    QFETCH(bool, covered);
    const QImage image = drawDescription(mainArtboard(R"({"name": "line", "kind": "shape", "path": ")" + path
                                                      + R"(", "paints": [{"kind": "stroke", "thickness": 10, )" + style
                                                      + R"(, "colour": "#FF0000"}]})"));
    QCOMPARE(rivfixture::at(image, pixel.x(), pixel.y()), covered ? Red : Clear);
}

void tst_RivDrawing::strokesPastTheArtboard_data()
{
    QTest::addColumn<QByteArray>("node"); // its start, before its paints
    QTest::addColumn<QByteArray>("paint"); // its paint's start, before its kind and thickness
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<Rgba>("colour");

    const QByteArray red = R"("colour": "#FF0000")";
    const QByteArray line = R"("path": "M20 50 L80 50")";
    // The line itself spans only x 20 to 80, so the corner pixels are reached by the caps, not by
    // the body of the stroke. The paint names no cap, so these rows also depend on the default one
    // extending past the ends.
    QTest::newRow("a stroke 1e7 wide, a corner") << line << red << QPoint(0, 0) << Red;
    QTest::newRow("a stroke 1e7 wide, the far corner") << line << red << QPoint(99, 99) << Red;
    // The line lies about 1.4 million units from the artboard, well within the stroke's half width
    // of 5 million. Discarding a shape because its bare path is out of view would lose this
    // stroke.
    QTest::newRow("a stroke 1e7 wide from far outside the artboard")
        << QByteArray(R"("path": "M-1000000 -1000000 L-999990 -1000000")") << red << QPoint(99, 99) << Red;
    // The gradient keeps its own 100-unit span however wide the stroke is. If it were stretched
    // over the stroke's bounds, both ends of the artboard would show nearly the same mixed colour.
    QTest::newRow("a gradient stroke 1e7 wide, its first stop")
        << line
        << QByteArray(R"("gradient": {"kind": "linear", "start": [0, 0], "end": [100, 0],
                        "stops": [{"position": 0, "colour": "#FF0000"}, {"position": 1, "colour": "#0000FF"}]})")
        << QPoint(0, 90) << Rgba{ 255, 0, 0, 255 };
    QTest::newRow("a gradient stroke 1e7 wide, its last stop")
        << line
        << QByteArray(R"("gradient": {"kind": "linear", "start": [0, 0], "end": [100, 0],
                        "stops": [{"position": 0, "colour": "#FF0000"}, {"position": 1, "colour": "#0000FF"}]})")
        << QPoint(99, 10) << Rgba{ 0, 0, 255, 255 };
    // Scaled by 1e-6, the stroke is 10 wide on the artboard: a line from (20, 50) to (80, 50) again.
    const QByteArray scaled = R"("scaleX": 0.000001, "scaleY": 0.000001, "path": "M20000000 50000000 L80000000 50000000")";
    // The scaled stroke covers y 45 to 55, so y 53 is inside and y 60 is outside. The second row
    // shows that the huge width is reduced along with the path.
    QTest::newRow("a stroke 1e7 wide scaled down, on it") << scaled << red << QPoint(50, 53) << Red;
    QTest::newRow("a stroke 1e7 wide scaled down, beside it") << scaled << red << QPoint(50, 60) << Clear;
}

void tst_RivDrawing::strokesPastTheArtboard()
{
    QFETCH(QByteArray, node);
    QFETCH(QByteArray, paint);
    QFETCH(QPoint, pixel);
    QFETCH(Rgba, colour);
    const QImage image = drawDescription(mainArtboard(R"({"name": "line", "kind": "shape", )" + node
                                                      + R"(, "paints": [{)" + paint
                                                      + R"(, "kind": "stroke", "thickness": 10000000}]})"));
    const Rgba actual = rivfixture::at(image, pixel.x(), pixel.y());
    // Pixels are sampled at their centres, so the ends are not pure: at x 0 the position is 0.005
    // and the colour about (254, 0, 1). The tolerance of 7 absorbs this.
    QVERIFY2(rivfixture::near(actual, colour, 7), qPrintable(rivfixture::describe(actual)));
}

void tst_RivDrawing::gradientStops_data()
{
    QTest::addColumn<QByteArray>("gradient");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<Rgba>("colour");

    const QByteArray stops = R"("stops": [{"position": 0, "colour": "#FF0000"}, {"position": 0.5, "colour": "#00FF00"},
                                          {"position": 1, "colour": "#0000FF"}])";
    const QByteArray linear = R"({"kind": "linear", "start": [0, 0], "end": [100, 0], )" + stops + "}";
    // With stops half the span apart, half a pixel is 1% of the way to the next colour: pixel 0
    // gives about (252, 3, 0) and pixel 50 about (0, 252, 3).
    QTest::newRow("linear, first stop") << linear << QPoint(0, 50) << Rgba{ 255, 0, 0, 255 };
    QTest::newRow("linear, middle stop") << linear << QPoint(50, 50) << Rgba{ 0, 255, 0, 255 };
    QTest::newRow("linear, last stop") << linear << QPoint(99, 50) << Rgba{ 0, 0, 255, 255 };
    // Centred on the middle of pixel (50, 50) with its rim 40 px away.
    const QByteArray radial = R"({"kind": "radial", "start": [50.5, 50.5], "end": [90.5, 50.5], )" + stops + "}";
    QTest::newRow("radial, centre") << radial << QPoint(50, 50) << Rgba{ 255, 0, 0, 255 };
    // The centre of pixel 70 is 20 px from the gradient's centre, half of the 40 px radius, and so
    // falls exactly on the middle stop.
    QTest::newRow("radial, middle stop") << radial << QPoint(70, 50) << Rgba{ 0, 255, 0, 255 };
    // This pixel is 46 px out, beyond the 40 px rim, where the last stop's colour has to continue.
    QTest::newRow("radial, past the rim") << radial << QPoint(96, 50) << Rgba{ 0, 0, 255, 255 };
}

// The rectangle fills the whole artboard, so each sampled pixel shows the gradient alone, with no
// edge or background mixed in.
void tst_RivDrawing::gradientStops()
{
    QFETCH(QByteArray, gradient);
    QFETCH(QPoint, pixel);
    QFETCH(Rgba, colour);
    const QImage image = drawDescription(mainArtboard(
        R"({"name": "box", "kind": "shape", "paths": [{"kind": "rectangle", "width": 100, "height": 100}],
            "paints": [{"gradient": )" + gradient + "}]}"));
    const Rgba actual = rivfixture::at(image, pixel.x(), pixel.y());
    QVERIFY2(rivfixture::near(actual, colour, 7), qPrintable(rivfixture::describe(actual)));
}

void tst_RivDrawing::opacityAndTransforms_data()
{
    QTest::addColumn<QByteArray>("nodes");
    QTest::addColumn<QPoint>("covered");
    QTest::addColumn<Rgba>("colour");
    QTest::addColumn<QPoint>("uncovered");

    const QByteArray square = R"("kind": "shape", "paths": [{"kind": "rectangle", "width": 10, "height": 10}],
                                 "paints": [{"colour": "#FF0000"}])";
    // 0.5 × 0.5 leaves a quarter: 255 × 0.25 is 63.75, rounded to 64. Red is 64 as well because
    // the colour is premultiplied.
    QTest::newRow("a group's opacity multiplies its child's")
        << QByteArray(R"({"name": "g", "opacity": 0.5}, {"name": "s", "parent": "g", "x": 10, "y": 10, "opacity": 0.5, )"
                      + square + "}")
        << QPoint(15, 15) << Rgba{ 64, 0, 0, 64 } << QPoint(25, 15);
    // The square grows from 20–30 to 20–40 in x, so pixel 35 is covered and 41 is not. Scaling
    // about the square's middle would give 15–35 and leave pixel 35 clear.
    QTest::newRow("scale stretches from the node's origin")
        << QByteArray(R"({"name": "s", "x": 20, "y": 20, "scaleX": 2, )" + square + "}") << QPoint(35, 25) << Red
        << QPoint(41, 25);
    // A quarter turn clockwise about (50, 50) takes the box from right of the origin to below it.
    QTest::newRow("rotation turns about the node's origin")
        << QByteArray(R"({"name": "s", "x": 50, "y": 50, "rotation": 1.5707964, "scaleX": 4, )" + square + "}")
        << QPoint(45, 85) << Red << QPoint(75, 55);
    // The child's offset of 10 along x is turned too and points down, which puts the square at x
    // 40–50, y 60–70. Without the group's rotation it would cover (65, 55).
    QTest::newRow("a child turns with its group")
        << QByteArray(R"({"name": "g", "x": 50, "y": 50, "rotation": 1.5707964}, {"name": "s", "parent": "g", "x": 10, )"
                      + square + "}")
        << QPoint(45, 65) << Red << QPoint(65, 55);
}

void tst_RivDrawing::opacityAndTransforms()
{
    QFETCH(QByteArray, nodes);
    QFETCH(QPoint, covered);
    QFETCH(Rgba, colour);
    QFETCH(QPoint, uncovered);
    const QImage image = drawDescription(mainArtboard(nodes));
    const Rgba actual = rivfixture::at(image, covered.x(), covered.y());
    QVERIFY2(rivfixture::near(actual, colour, 1), qPrintable(rivfixture::describe(actual)));
    QCOMPARE(rivfixture::at(image, uncovered.x(), uncovered.y()), Clear);
}

// The four pixels cover partial, full and zero alpha. The node is drawn at a whole-pixel offset
// and unscaled, so each source pixel must land on exactly one target pixel, with no blending
// between neighbours.
void tst_RivDrawing::imageNodeShowsPremultipliedPixels()
{
    // This format stores colours unpremultiplied, so full red at alpha 128 is kept as 255 here and
    // must come back as 128 after drawing.
    QImage pixels(2, 2, QImage::Format_ARGB32);
    pixels.setPixel(0, 0, qRgba(255, 0, 0, 128));
    pixels.setPixel(1, 0, qRgba(0, 255, 0, 255));
    pixels.setPixel(0, 1, qRgba(0, 0, 255, 64));
    pixels.setPixel(1, 1, qRgba(255, 255, 255, 0));
    Document document = rivfixture::compile(
        mainArtboard(R"({"name": "photo", "kind": "image", "image": "pixels", "x": 10, "y": 10})",
                     R"(], "assets": [{"kind": "image", "name": "pixels", "extension": "png"})"));
    // The JSON only declares the asset; its bytes are added here, before drawDocument() imports
    // the document.
    document.assets[0].embedded = rivfixture::png(pixels);
    const QImage image = drawDocument(document);
    QCOMPARE(rivfixture::at(image, 10, 10), (Rgba{ 128, 0, 0, 128 }));
    QCOMPARE(rivfixture::at(image, 11, 10), (Rgba{ 0, 255, 0, 255 }));
    QCOMPARE(rivfixture::at(image, 10, 11), (Rgba{ 0, 0, 64, 64 }));
    QCOMPARE(rivfixture::at(image, 11, 11), Clear);
    QCOMPARE(rivfixture::at(image, 9, 10), Clear);
}

void tst_RivDrawing::textNode_data()
{
    QTest::addColumn<QByteArray>("fontBytes");
    QTest::addColumn<bool>("drawn");
    QFile font(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    // A failure here returns before any row is added, so the test needs this font installed at
    // this path.
    QVERIFY(font.open(QIODevice::ReadOnly));
    QTest::newRow("an embedded font") << font.readAll() << true;
    // The undecodable font must not stop the import: the artboard is still created and drawn, and
    // the text just paints nothing.
    QTest::newRow("a font that cannot be decoded") << QByteArray("not a font") << false;
}

void tst_RivDrawing::textNode()
{
    QFETCH(QByteArray, fontBytes);
    QFETCH(bool, drawn);
    Document document = rivfixture::compile(
        mainArtboard(R"({"name": "label", "kind": "text", "font": "sans", "x": 10, "y": 20, "size": 30,
                         "colour": "#00FF00", "runs": [{"name": "a", "text": "H"}, {"name": "b", "text": "I"}]})",
                     R"(], "assets": [{"kind": "font", "name": "sans", "extension": "ttf"})"));
    document.assets[0].embedded = fontBytes;
    const QImage image = drawDocument(document);

    // Two upright capitals of 30 px: well inside 10 ≤ x < 60 and 20 ≤ y < 50, all of the text's colour.
    const QRect box(10, 20, 50, 30);
    int inside = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const Rgba p = rivfixture::at(image, x, y);
            if (p.a == 0)
                continue;
            QVERIFY2(box.contains(x, y), qPrintable(QStringLiteral("painted at %1, %2").arg(x).arg(y)));
            // Antialiased edges pass too, because premultiplied green stays equal to alpha at any
            // coverage: a half-covered pixel is about (0, 128, 0, 128).
            QVERIFY(p.r == 0 && p.b == 0 && p.g == p.a);
            ++inside;
        }
    }
    if (drawn)
        QVERIFY2(inside > 200, qPrintable(QString::number(inside)));
    else
        QCOMPARE(inside, 0);
}

void tst_RivDrawing::fontsAreSharedWhileACacheLives()
{
    QFile fontFile(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    QVERIFY(fontFile.open(QIODevice::ReadOnly));
    Document document = rivfixture::compile(
        mainArtboard({}, R"(], "assets": [{"kind": "font", "name": "sans", "extension": "ttf"})"));
    document.assets[0].embedded = fontFile.readAll();
    RasterRenderContext context;
    const std::shared_ptr<File> file = rivfixture::import(document, &context);

    // Equal fonts share one font engine: one made per font and size while a cache lives, a new one otherwise.
    QRawFont kept;
    {
        // The caches are not passed to the file; their mere existence switches sharing on. Two are
        // alive at once to check that nesting them still gives shared fonts.
        const FontCache outer;
        const FontCache inner;
        kept = file->font(0, 20);
        // Two invalid fonts would also compare equal, so the next check means something only if
        // this one is valid.
        QVERIFY(kept.isValid());
        QCOMPARE(file->font(0, 20), kept);
        QVERIFY(file->font(0, 30) != kept);
        QCOMPARE(file->font(0, 30).pixelSize(), 30.0);
    }
    // With both caches gone, even a font that is still in use is not handed out again.
    QVERIFY(file->font(0, 20) != kept);
    QVERIFY(file->font(0, 20) != file->font(0, 20));
}

// The badge's 20 units become 40 pixels, from 50 to 90. The unclipped square would run to 110, so
// a clear pixel at 91 shows the clip, and red at 89 shows that the clip is scaled with the badge.
void tst_RivDrawing::nestedArtboardDrawsUnderItsTransform()
{
    // The badge is 20 × 20 with a 30 × 30 square, so its own bounds clip the square; shown at twice its size.
    const QImage image = drawDescription(mainArtboard(
        R"({"name": "slot", "kind": "nestedArtboard", "artboard": "Badge", "x": 50, "y": 50, "scaleX": 2, "scaleY": 2})",
        R"(, {"name": "Badge", "width": 20, "height": 20, "nodes": [{"name": "fill", "kind": "shape",
              "paths": [{"kind": "rectangle", "width": 30, "height": 30}], "paints": [{"colour": "#FF0000"}]}]})"));
    QCOMPARE(rivfixture::at(image, 50, 50), Red);
    QCOMPARE(rivfixture::at(image, 89, 89), Red);
    QCOMPARE(rivfixture::at(image, 49, 49), Clear);
    QCOMPARE(rivfixture::at(image, 91, 91), Clear);
}

void tst_RivDrawing::rendererClipsAndRewoundPathsDrawNothing()
{
    RasterRenderContext context;
    const auto box = [](qreal width, qreal height) {
        RawPath raw;
        raw.moveTo(QPointF(0, 0));
        raw.lineTo(QPointF(width, 0));
        raw.lineTo(QPointF(width, height));
        raw.lineTo(QPointF(0, height));
        raw.close();
        return raw;
    };
    // Starts empty and is filled by addRawPath(), whereas the clip path is built in one call, so
    // both ways of making a path are used.
    const std::shared_ptr<RenderPath> whole = context.makeEmptyRenderPath();
    whole->addRawPath(box(100, 100));
    const std::shared_ptr<RenderPath> left = context.makeRenderPath(box(50, 100), FillRule::NonZero);
    const std::shared_ptr<RenderPaint> paint = context.makeRenderPaint();
    paint->colour(0xFFFF0000);

    QImage image = rivfixture::frame(Frame);
    {
        const std::unique_ptr<Renderer> renderer = context.beginFrame(&image);
        renderer->save();
        renderer->clipPath(left.get());
        renderer->drawPath(whole.get(), paint.get());
        // Lifts the clip again. If it stayed, it would hide the second drawing on the right half
        // and the test could not tell whether rewind() had worked.
        renderer->restore();
        whole->rewind();
        // Moves the path to x 50–150, so any outline left after rewind() would paint pixel (50,
        // 50), which the first drawing leaves clear because of its clip.
        renderer->transform(Mat2D::fromTranslate(50, 0));
        renderer->drawPath(whole.get(), paint.get());
    }
    QCOMPARE(rivfixture::at(image, 49, 50), Red);
    QCOMPARE(rivfixture::at(image, 50, 50), Clear);
}

void tst_RivDrawing::transparentNodesIssueNoDrawing()
{
    // A group of two squares, itself at that opacity, beside a square of its own.
    const auto commands = [](const char *opacity) {
        RasterRenderContext context;
        // Stands in as the render context for the import and wraps the real one, which is declared
        // first so that it outlives the recorder.
        CommandRecorder recorder(&context);
        const QByteArray square = R"("kind": "shape", "paths": [{"kind": "rectangle", "width": 10, "height": 10}],
            "paints": [{"colour": "#FF0000"}])";
        const std::shared_ptr<File> file = rivfixture::import(
            mainArtboard(QByteArray(R"({"name": "group", "opacity": )") + opacity + R"(},
                {"name": "a", "parent": "group", )" + square + R"(}, {"name": "b", "parent": "group", )" + square
                         + R"(}, {"name": "c", )" + square + "}"),
            &recorder);
        const std::unique_ptr<ArtboardInstance> artboard = file->artboardNamed("Main");
        // Recording starts after the import, just before the artboard draws into the recorder's
        // renderer.
        recorder.beginRecording();
        artboard->draw(recorder.recordingRenderer());
        return recorder.commandCount();
    };
    // The group's squares drop out; the square beside it stays.
    const qsizetype faint = commands("0.01"), transparent = commands("0");
    QCOMPARE_LT(transparent, faint);
    QCOMPARE_GT(transparent, 0);
}

QTEST_MAIN(tst_RivDrawing)
#include "tst_rivdrawing.moc"
