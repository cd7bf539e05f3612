/*
 * Runs ArtboardGeometry's rectangle rules through tables of inputs and expected results: size
 * limits, aspect ratios, snapping, dragging the crop or the background, and typed or stepped
 * sizes. Each pair of slots works alike: the _data slot fills rows, and its partner fetches them,
 * makes the call and compares the returned rectangle and any flags or guides. Rectangles are in
 * canvas units with y growing downwards, and a handle is passed as an int so that a move can share
 * the parameter with the resize sources. The slots keep no state between them, so a failing row
 * can be run by itself.
 */
#include "artboardgeometry.h"
#include "editortypes.h"
#include "rectcomparison.h"

#include <QTest>

using Source = EditorTypes::ResizeSource;

namespace {

// A move is not one of the ResizeSource values used here, which is why the handle columns are int
// rather than the enum.
constexpr int Move = ArtboardGeometry::CropMove;
// Maximum width and height for the background, size edit and aspect lock rows. Half of it is 4096,
// which explains offsets such as 4000 - 4096 = -96.
const QSizeF Limit8192(8192, 8192);

// Converts the enum for the int columns; QFETCH needs the stored type to match the column type
// exactly.
int handle(Source source)
{
    return int(source);
}

} // namespace

// The artboard's crop and background rules without an overlay or a display.
class TestArtboardGeometry : public QObject
{
    Q_OBJECT

private slots:
    // Column names and types are matched at run time, not by the compiler, so renaming or retyping
    // a column means changing both its addColumn line and its QFETCH line.
    void backgroundConstraints_data();
    void backgroundConstraints();
    void effectiveRectConversions_data();
    void effectiveRectConversions();
    void aspectOfACropResize_data();
    void aspectOfACropResize();
    void snapping_data();
    void snapping();
    void centreSnapping_data();
    void centreSnapping();
    void edgeTest_data();
    void edgeTest();
    void resizedCrop_data();
    void resizedCrop();
    void resizedBackground_data();
    void resizedBackground();
    void keptAround_data();
    void keptAround();
    void sizeEdits_data();
    void sizeEdits();
    void roundToUnit_data();
    void roundToUnit();
    void aspectLock_data();
    void aspectLock();
};

void TestArtboardGeometry::backgroundConstraints_data()
{
    QTest::addColumn<QRectF>("crop");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QRectF>("original");
    QTest::addColumn<QRectF>("proposed");
    QTest::addColumn<QRectF>("expected");
    QTest::addColumn<bool>("limitReached");

    // A small crop well inside the backgrounds of most of the following rows, so that the limit
    // alone shapes their results.
    const QRectF inside(2000, 2000, 100, 100);
    // The rectangle slides and keeps its size: the left edge goes from 1100 back to 1000, and the
    // right edge moves with it from 3100 to 3000, which is exactly the right edge of the crop.
    QTest::newRow("west edge stops at the crop") << QRectF(1000, 1000, 2000, 1500) << 0.0
        << QRectF(900, 900, 2200, 1700) << QRectF(1100, 900, 2000, 1700) << QRectF(1000, 900, 2000, 1700) << false;
    // Here the proposal is smaller than the crop, 1900 x 1400 against 2000 x 1500, so sliding
    // cannot help and both sides grow to the crop's size.
    QTest::newRow("centred shrink ends on the crop") << QRectF(1000, 1000, 2000, 1500) << 0.0
        << QRectF(900, 900, 2200, 1700) << QRectF(1050, 1050, 1900, 1400) << QRectF(1000, 1000, 2000, 1500) << false;
    // The excess width is cut around the centre: the proposal is centred on x = 4000, so the left
    // edge becomes 4000 - 4096 = -96. The height is below the limit and passes unchanged.
    QTest::newRow("growth past the limit") << inside << 0.0 << QRectF(0, 0, 8000, 5000)
        << QRectF(-200, -200, 8400, 5400) << QRectF(-96, -200, 8192, 5400) << false;
    // The height still grows to 5800 while the width is held, so the flag stays false: it reports
    // that neither axis can grow.
    QTest::newRow("a width at the limit stays") << inside << 0.0 << QRectF(-96, -200, 8192, 5400)
        << QRectF(-296, -400, 8592, 5800) << QRectF(-96, -400, 8192, 5800) << false;
    QTest::newRow("a width at the limit may shrink") << inside << 0.0 << QRectF(-96, -200, 8192, 5400)
        << QRectF(-46, -200, 8092, 5400) << QRectF(-46, -200, 8092, 5400) << false;
    // With both axes full the original comes back as it was. Cutting the proposal around its own
    // centre would have shifted the rectangle to (44, 84), so it would creep during a drag.
    QTest::newRow("both axes at the limit") << inside << 0.0 << QRectF(0, 0, 8192, 8192)
        << QRectF(-10, -20, 8300, 8400) << QRectF(0, 0, 8192, 8192) << true;
    // Cutting the width to 8192 has to cut the height too: 8192 * 9 / 16 = 4608. Around the centre
    // (4000, 2250) that gives (-96, -54).
    QTest::newRow("ratio 16:9 past the limit, centred") << inside << 16.0 / 9 << QRectF(0, 0, 8000, 4500)
        << QRectF(-300, -169, 8600, 4838) << QRectF(-96, -54, 8192, 4608) << false;
    // A crop wider than the limit cannot be contained. The result is centred on it, 4500 - 4096 =
    // 404, and leaves 404 uncovered on either side.
    QTest::newRow("the limit wins over the crop") << QRectF(0, 0, 9000, 100) << 0.0 << QRectF(0, 0, 9000, 100)
        << QRectF(0, 0, 9000, 100) << QRectF(404, 0, 8192, 100) << false;
}

void TestArtboardGeometry::backgroundConstraints()
{
    QFETCH(QRectF, crop);
    QFETCH(double, ratio);
    QFETCH(QRectF, original);
    QFETCH(QRectF, proposed);
    QFETCH(QRectF, expected);
    QFETCH(bool, limitReached);

    // The order of the rectangles matters and the compiler cannot catch a swap, as original,
    // proposed and crop have the same type.
    const ArtboardFit fit = ArtboardGeometry::constrainBackground(original, proposed, crop, ratio, Limit8192);
    compareRect(fit.rect, expected);
    QCOMPARE(fit.limitReached, limitReached);
}

void TestArtboardGeometry::effectiveRectConversions_data()
{
    QTest::addColumn<double>("chrome");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<QRectF>("there");
    QTest::addColumn<QRectF>("back");

    // The strip sits above the rectangle: the top moves up by 56 and the height grows by 56, while
    // the bottom edge stays at 400.
    QTest::newRow("there and back") << 56.0 << QRectF(100, 100, 400, 300) << QRectF(100, 44, 400, 356)
                                    << QRectF(100, 100, 400, 300);
    QTest::newRow("zero height") << 56.0 << QRectF(5, 5, 10, 0) << QRectF(5, -51, 10, 56) << QRectF(5, 5, 10, 0);
    // On the way back 48 - 56 = -8 is clamped to 0, so the round trip does not restore a negative
    // height; the top edge still returns to 5.
    QTest::newRow("negative height comes back as 0") << 56.0 << QRectF(5, 5, 10, -8) << QRectF(5, -51, 10, 48)
                                                     << QRectF(5, 5, 10, 0);
    QTest::newRow("no strip") << 0.0 << QRectF(3, 4, 20, 40) << QRectF(3, 4, 20, 40) << QRectF(3, 4, 20, 40);
}

void TestArtboardGeometry::effectiveRectConversions()
{
    QFETCH(double, chrome);
    QFETCH(QRectF, rect);
    QFETCH(QRectF, there);
    QFETCH(QRectF, back);

    const QRectF effective = ArtboardGeometry::toEffectiveRect(rect, chrome);
    compareRect(effective, there);
    compareRect(ArtboardGeometry::fromEffectiveRect(effective, chrome), back);
}

void TestArtboardGeometry::aspectOfACropResize_data()
{
    QTest::addColumn<int>("handle");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<double>("chrome");
    QTest::addColumn<QRectF>("original");
    QTest::addColumn<QRectF>("proposed");
    QTest::addColumn<QRectF>("expected");

    // A side handle drives the other axis. The width of 500 asks for a height of 500, spread
    // around the old vertical centre at 250, so the top lands at 0.
    QTest::newRow("east, 1:1") << handle(Source::East) << 1.0 << 0.0 << QRectF(100, 100, 400, 300)
                               << QRectF(100, 100, 500, 300) << QRectF(100, 0, 500, 500);
    // The ratio applies to the crop together with the strip: 500 wide needs 500 in total, so the
    // crop gets 500 - 56 = 444. The centre is that of the combined rectangle, (44 + 400) / 2 =
    // 222, hence the top at 222 - 250 + 56 = 28.
    QTest::newRow("east, 1:1 with the strip") << handle(Source::East) << 1.0 << 56.0 << QRectF(100, 100, 400, 300)
                                              << QRectF(100, 100, 500, 300) << QRectF(100, 28, 500, 444);
    QTest::newRow("west keeps the vertical centre") << handle(Source::West) << 2.0 << 0.0
        << QRectF(100, 100, 400, 200) << QRectF(0, 100, 500, 200) << QRectF(0, 75, 500, 250);
    QTest::newRow("south keeps the horizontal centre") << handle(Source::South) << 2.0 << 0.0
        << QRectF(100, 100, 400, 200) << QRectF(100, 100, 400, 300) << QRectF(0, 100, 600, 300);
    // A corner handle keeps the opposite corner, here (1600, 900). The proposal has a ratio of 2,
    // wider than 16:9, so the width leads: 2000 * 9 / 16 = 1125 and the top is 900 - 1125 = -225.
    QTest::newRow("north-west, 16:9") << handle(Source::NorthWest) << 16.0 / 9 << 0.0 << QRectF(0, 0, 1600, 900)
                                      << QRectF(-400, -100, 2000, 1000) << QRectF(-400, -225, 2000, 1125);
    // At 400 x 300 the proposal is narrower than 2:1, so the height leads instead: the width
    // becomes 600 and the left edge 400 - 600 = -200. Taking the larger side means the crop does
    // not shrink below the drag.
    QTest::newRow("north-west, taller") << handle(Source::NorthWest) << 2.0 << 0.0 << QRectF(0, 0, 400, 200)
                                        << QRectF(0, -100, 400, 300) << QRectF(-200, -100, 600, 300);
    QTest::newRow("south-east, 16:9 taller") << handle(Source::SouthEast) << 16.0 / 9 << 0.0
        << QRectF(0, 0, 1600, 900) << QRectF(0, 0, 1600, 1200) << QRectF(0, 0, 1200 * 16.0 / 9, 1200);
    QTest::newRow("south-east at the ratio") << handle(Source::SouthEast) << 2.0 << 0.0 << QRectF(0, 0, 400, 200)
                                             << QRectF(0, 0, 500, 250) << QRectF(0, 0, 500, 250);
    QTest::newRow("north-east, wider") << handle(Source::NorthEast) << 1.0 << 0.0 << QRectF(0, 0, 100, 100)
                                       << QRectF(0, 0, 200, 100) << QRectF(0, -100, 200, 200);
    QTest::newRow("south-west, taller") << handle(Source::SouthWest) << 1.0 << 0.0 << QRectF(0, 0, 100, 100)
                                        << QRectF(0, 0, 100, 200) << QRectF(-100, 0, 200, 200);
    // A proposal without height has no ratio to compare. Treating it as wider lets the width lead,
    // 50 / 2 = 25, and avoids a division by zero.
    QTest::newRow("zero height counts as wider") << handle(Source::SouthEast) << 2.0 << 0.0
        << QRectF(0, 0, 100, 100) << QRectF(0, 0, 50, 0) << QRectF(0, 0, 50, 25);
    QTest::newRow("zero by zero keeps no width") << handle(Source::SouthEast) << 2.0 << 0.0
        << QRectF(0, 0, 100, 100) << QRectF(0, 0, 0, 0) << QRectF(0, 0, 0, 0);
    // Moves and floating sources have no edge to drive the ratio, so the proposal is returned even
    // where it breaks the 2:1 ratio, as in the 120 x 100 row.
    QTest::newRow("a move is left alone") << Move << 2.0 << 0.0 << QRectF(0, 0, 100, 100)
                                          << QRectF(10, 10, 100, 100) << QRectF(10, 10, 100, 100);
    QTest::newRow("floating is left alone") << handle(Source::Floating) << 2.0 << 0.0 << QRectF(0, 0, 100, 100)
                                            << QRectF(10, 10, 120, 100) << QRectF(10, 10, 120, 100);
}

void TestArtboardGeometry::aspectOfACropResize()
{
    QFETCH(int, handle);
    QFETCH(double, ratio);
    QFETCH(double, chrome);
    QFETCH(QRectF, original);
    QFETCH(QRectF, proposed);
    QFETCH(QRectF, expected);

    compareRect(ArtboardGeometry::constrainCropToAspect(original, proposed, handle, ratio, chrome), expected);
}

void TestArtboardGeometry::snapping_data()
{
    QTest::addColumn<double>("threshold");
    QTest::addColumn<int>("handle");
    QTest::addColumn<QList<double>>("vertical");
    QTest::addColumn<QList<double>>("horizontal");
    QTest::addColumn<QRectF>("bounds");
    QTest::addColumn<QRectF>("expected");
    QTest::addColumn<QList<double>>("activeV");
    QTest::addColumn<QList<double>>("activeH");

    using L = QList<double>;
    // Its edges are left 95, right 295, top 50 and bottom 150; the distances in the rows that use
    // it are counted from these.
    const QRectF b(95, 50, 200, 100);
    // Zoom 3 truncates the threshold of 8 window pixels to 2 canvas pixels.
    QTest::newRow("zoom 3: 1.9 away snaps") << 2.0 << handle(Source::West) << L{100} << L{}
        << QRectF(101.9, 50, 200, 100) << QRectF(100, 50, 201.9, 100) << L{100} << L{};
    // The comparison is strict: a distance equal to the threshold does not snap. The same holds
    // for 8 at zoom 1.
    QTest::newRow("zoom 3: 2 away does not") << 2.0 << handle(Source::West) << L{100} << L{}
        << QRectF(102, 50, 200, 100) << QRectF(102, 50, 200, 100) << L{} << L{};
    QTest::newRow("8 away does not at zoom 1") << 8.0 << handle(Source::West) << L{100} << L{}
        << QRectF(108, 50, 200, 100) << QRectF(108, 50, 200, 100) << L{} << L{};
    // The guide at 104 is closer, 1 away against 3, but the search stops at the first one within
    // reach. The order in which guides are listed therefore changes the result.
    QTest::newRow("the first guide in list order wins") << 8.0 << handle(Source::West) << L{100, 104} << L{}
        << QRectF(103, 50, 200, 100) << QRectF(100, 50, 203, 100) << L{100} << L{};
    // Both edges are 5 away from a guide. A move takes one snap per axis, since it may not change
    // the size; snapping both edges would squeeze the crop from 200 to 190.
    QTest::newRow("move: left before right") << 8.0 << Move << L{100, 290} << L{} << b
                                             << QRectF(100, 50, 200, 100) << L{100} << L{};
    QTest::newRow("move: right when the left finds nothing") << 8.0 << Move << L{255} << L{}
        << QRectF(50, 50, 200, 100) << QRectF(55, 50, 200, 100) << L{255} << L{};
    QTest::newRow("move: top before bottom") << 8.0 << Move << L{} << L{45, 152} << QRectF(0, 50, 200, 100)
                                             << QRectF(0, 45, 200, 100) << L{} << L{45};
    QTest::newRow("move: bottom when the top finds nothing") << 8.0 << Move << L{} << L{155}
        << QRectF(0, 50, 200, 100) << QRectF(0, 55, 200, 100) << L{} << L{155};
    // The axes are independent: the left edge moves by 3 to 98, while the top finds nothing and
    // the bottom moves by 3 to 153.
    QTest::newRow("move: both axes") << 8.0 << Move << L{98} << L{153} << b << QRectF(98, 53, 200, 100) << L{98}
                                     << L{153};
    QTest::newRow("west resize keeps the right edge") << 8.0 << handle(Source::West) << L{100} << L{} << b
                                                      << QRectF(100, 50, 195, 100) << L{100} << L{};
    QTest::newRow("east resize") << 8.0 << handle(Source::East) << L{300} << L{} << b << QRectF(95, 50, 205, 100)
                                 << L{300} << L{};
    // The guide is 2 away from the left edge, but an east resize tests just the right edge, so the
    // fixed side does not jump.
    QTest::newRow("east resize leaves the left edge") << 8.0 << handle(Source::East) << L{97} << L{} << b << b
                                                      << L{} << L{};
    // The vertical guide lies exactly on the left edge and is still not reported, because a north
    // resize looks at horizontal guides for the top edge alone.
    QTest::newRow("north resize") << 8.0 << handle(Source::North) << L{95} << L{46, 150} << b
                                  << QRectF(95, 46, 200, 104) << L{} << L{46};
    QTest::newRow("south-west resize") << 8.0 << handle(Source::SouthWest) << L{90} << L{147} << b
                                       << QRectF(90, 50, 205, 97) << L{90} << L{147};
    QTest::newRow("north-east resize") << 8.0 << handle(Source::NorthEast) << L{299} << L{52} << b
                                       << QRectF(95, 52, 204, 98) << L{299} << L{52};
    // Snapping enforces no minimum size: the right edge stays at 101, so the width becomes 101 -
    // 105 = -4. Code that uses a snapped rectangle has to apply the minimum after this step, not
    // before it.
    QTest::newRow("a one-pixel crop pulled past its right edge") << 8.0 << handle(Source::West) << L{105} << L{}
        << QRectF(100, 50, 1, 100) << QRectF(105, 50, -4, 100) << L{105} << L{};
    QTest::newRow("none snaps nothing") << 8.0 << handle(Source::None) << L{100} << L{50}
        << QRectF(101, 51, 200, 100) << QRectF(101, 51, 200, 100) << L{} << L{};
    QTest::newRow("floating snaps nothing") << 8.0 << handle(Source::Floating) << L{100} << L{50}
        << QRectF(101, 51, 200, 100) << QRectF(101, 51, 200, 100) << L{} << L{};
}

void TestArtboardGeometry::snapping()
{
    QFETCH(double, threshold);
    QFETCH(int, handle);
    QFETCH(QList<double>, vertical);
    QFETCH(QList<double>, horizontal);
    QFETCH(QRectF, bounds);
    QFETCH(QRectF, expected);
    QFETCH(QList<double>, activeV);
    QFETCH(QList<double>, activeH);

    const ArtboardSnap snap = ArtboardGeometry::snapped(bounds, handle, vertical, horizontal, threshold);
    compareRect(snap.rect, expected);
    // The active lists hold the guides that were hit, not all guides within reach, and stay empty
    // on an axis without a snap.
    QCOMPARE(snap.vertical, activeV);
    QCOMPARE(snap.horizontal, activeH);
}

void TestArtboardGeometry::centreSnapping_data()
{
    QTest::addColumn<QRectF>("moving");
    QTest::addColumn<QRectF>("target");
    QTest::addColumn<QRectF>("expected");
    QTest::addColumn<QList<double>>("activeV");
    QTest::addColumn<QList<double>>("activeH");

    // Centres are compared, not edges: (503, 400) against (500, 398), so the rectangle moves by
    // (-3, -2). The reported guides are the target's centre lines.
    QTest::newRow("both axes") << QRectF(453, 350, 100, 100) << QRectF(400, 298, 200, 200)
                               << QRectF(450, 348, 100, 100) << QList<double>{500} << QList<double>{398};
    // The vertical centres, 400 and 420, are 20 apart, so y stays while x snaps.
    QTest::newRow("only x") << QRectF(453, 350, 100, 100) << QRectF(400, 320, 200, 200) << QRectF(450, 350, 100, 100)
                            << QList<double>{500} << QList<double>{};
    QTest::newRow("8 away does not") << QRectF(458, 350, 100, 100) << QRectF(400, 320, 200, 200)
                                     << QRectF(458, 350, 100, 100) << QList<double>{} << QList<double>{};
}

void TestArtboardGeometry::centreSnapping()
{
    QFETCH(QRectF, moving);
    QFETCH(QRectF, target);
    QFETCH(QRectF, expected);
    QFETCH(QList<double>, activeV);
    QFETCH(QList<double>, activeH);

    const ArtboardSnap snap = ArtboardGeometry::centreSnapped(moving, target, 8);
    compareRect(snap.rect, expected);
    QCOMPARE(snap.vertical, activeV);
    QCOMPARE(snap.horizontal, activeH);
}

void TestArtboardGeometry::edgeTest_data()
{
    QTest::addColumn<QList<double>>("guides");
    QTest::addColumn<bool>("snapping");

    QTest::newRow("no guides") << QList<double>{} << false;
    // The second guide is 7.5 away and is enough, although the first is 50 away: one guide within
    // reach decides.
    QTest::newRow("within") << QList<double>{50, 107.5} << true;
    QTest::newRow("at the threshold") << QList<double>{108} << false;
}

void TestArtboardGeometry::edgeTest()
{
    QFETCH(QList<double>, guides);
    QFETCH(bool, snapping);

    QCOMPARE(ArtboardGeometry::isEdgeSnapping(100, guides, 8), snapping);
}

// From a press on the crop (100, 100, 400, 300) or, with a background, in (50, 50, 500, 400).
void TestArtboardGeometry::resizedCrop_data()
{
    QTest::addColumn<int>("handle");
    QTest::addColumn<QPointF>("travel");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QSizeF>("limit");
    QTest::addColumn<QRectF>("background");
    QTest::addColumn<QRectF>("expected");
    QTest::addColumn<bool>("limitReached");

    // Large enough that no row using it reaches the limit, which leaves the minimum size or the
    // background as the deciding rule.
    const QSizeF big(16384, 16384);
    const QSizeF small(450, 350);
    // A null rectangle stands for having no background.
    const QRectF none;
    const QRectF background(50, 50, 500, 400);
    QTest::newRow("east") << handle(Source::East) << QPointF(40, 0) << 0.0 << big << none
                          << QRectF(100, 100, 440, 300) << false;
    QTest::newRow("east past west keeps 2 pixels") << handle(Source::East) << QPointF(-500, 0) << 0.0 << big << none
                                                   << QRectF(100, 100, 2, 300) << false;
    // The edge under the pointer stops 2 pixels short of the fixed one, at 500 - 2 = 498, so the
    // crop neither flips over nor slides along.
    QTest::newRow("west past east keeps the right edge") << handle(Source::West) << QPointF(500, 0) << 0.0 << big
                                                         << none << QRectF(498, 100, 2, 300) << false;
    // With a lock the shorter side gets the minimum of 2 and the ratio sets the other to 4. The
    // corner at (500, 400) stays, giving (496, 398).
    QTest::newRow("locked, north-west past south-east") << handle(Source::NorthWest) << QPointF(600, 600) << 2.0
                                                        << big << none << QRectF(496, 398, 4, 2) << false;
    // The width of 600 is cut to 450 from the dragged side, 500 - 450 = 50. One axis over the
    // limit does not raise the flag; the next row exceeds both and does.
    QTest::newRow("west over the width keeps the right edge") << handle(Source::West) << QPointF(-200, 0) << 0.0
                                                              << small << none << QRectF(50, 100, 450, 300) << false;
    QTest::newRow("south-east over both") << handle(Source::SouthEast) << QPointF(200, 200) << 0.0 << small << none
                                          << QRectF(100, 100, 450, 350) << true;
    // The lock first yields 600 x 600 at (0, -200), centred on x = 300. The limit then brings the
    // top down to 400 - 350 = 50 and leaves the left edge at 0, so the result is no longer centred
    // on the old crop.
    QTest::newRow("locked, north over the limit") << handle(Source::North) << QPointF(0, -300) << 1.0 << small
                                                  << none << QRectF(0, 50, 350, 350) << true;
    QTest::newRow("within the background") << handle(Source::East) << QPointF(40, 0) << 0.0 << big << background
                                           << QRectF(100, 100, 440, 300) << false;
    // The right edge would land on 650, past the background's 550. The width then stays at 400
    // instead of stopping at the background's edge, while the height may still grow to 320.
    QTest::newRow("the background holds the width") << handle(Source::SouthEast) << QPointF(150, 20) << 0.0 << big
                                                    << background << QRectF(100, 100, 400, 320) << false;
    // The height of its own would fit, but changing one axis alone would break the lock, so the
    // drag has no effect at all.
    QTest::newRow("a locked ratio holds the whole crop") << handle(Source::SouthEast) << QPointF(150, 20) << 1.25
                                                         << big << background << QRectF(100, 100, 400, 300) << false;
    // The limit applies to the crop plus its padding of 50 on each side: 410 + 100 = 510 and 310 +
    // 100 = 410 both exceed 500 x 400, so the crop is held and the flag is set.
    QTest::newRow("padding over the limit on both axes") << handle(Source::SouthEast) << QPointF(10, 10) << 0.0
                                                         << QSizeF(500, 400) << background
                                                         << QRectF(100, 100, 400, 300) << true;
}

void TestArtboardGeometry::resizedCrop()
{
    QFETCH(int, handle);
    QFETCH(QPointF, travel);
    QFETCH(double, ratio);
    QFETCH(QSizeF, limit);
    QFETCH(QRectF, background);
    QFETCH(QRectF, expected);
    QFETCH(bool, limitReached);

    const QRectF crop(100, 100, 400, 300);
    // Two steps: the pointer's travel first moves just the edges that belong to the handle, then
    // resizedCrop applies ratio, minimum, limit and background. The pressed crop is passed both as
    // the start and as the crop that goes with the background.
    const QRectF perSide = ArtboardGeometry::perSideRect(crop, handle, travel.x(), travel.y());
    const ArtboardFit fit = ArtboardGeometry::resizedCrop(crop, perSide, handle, ratio, 0, limit, crop, background);
    compareRect(fit.rect, expected);
    QCOMPARE(fit.limitReached, limitReached);
}

// From a press on the background (50, 50, 500, 400), or the locked (50, 75, 200, 100) at ratio 2.
void TestArtboardGeometry::resizedBackground_data()
{
    QTest::addColumn<int>("handle");
    QTest::addColumn<QPointF>("travel");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QRectF>("expected");

    // Without Shift the padding stays even: the larger of the two travels, 30, is added on all
    // four sides, so the size grows by 60 on both axes.
    QTest::newRow("north-west (-30, -10)") << handle(Source::NorthWest) << QPointF(-30, -10) << false << 0.0
                                           << QRectF(20, 20, 560, 460);
    QTest::newRow("north-west (-10, -10)") << handle(Source::NorthWest) << QPointF(-10, -10) << false << 0.0
                                           << QRectF(40, 40, 520, 420);
    QTest::newRow("east +10 grows every side") << handle(Source::East) << QPointF(10, 0) << false << 0.0
                                               << QRectF(40, 40, 520, 420);
    // Outward travel counts as growth whichever way the handle faces: 5 to the west and 20 to the
    // south, of which 20 wins.
    QTest::newRow("south-west (-5, 20)") << handle(Source::SouthWest) << QPointF(-5, 20) << false << 0.0
                                         << QRectF(30, 30, 540, 440);
    QTest::newRow("shift, east +25 moves the right side") << handle(Source::East) << QPointF(25, 0) << true << 0.0
                                                          << QRectF(50, 50, 525, 400);
    // Shift lets the dragged sides move on their own, the left by 20 and the top by 10, while the
    // bottom-right corner stays at (550, 450).
    QTest::newRow("shift, north-west (-20, -10)") << handle(Source::NorthWest) << QPointF(-20, -10) << true << 0.0
                                                  << QRectF(30, 40, 520, 410);
    // With a lock the travel is added once, not per side: the width goes from 200 to 220 and the
    // height to 110, spread around the centre (150, 125).
    QTest::newRow("locked, east +20, centred") << handle(Source::East) << QPointF(20, 0) << false << 2.0
                                               << QRectF(40, 70, 220, 110);
    QTest::newRow("locked, east +20, shift keeps the top-left") << handle(Source::East) << QPointF(20, 0) << true
                                                                << 2.0 << QRectF(50, 75, 220, 110);
    // A north drag leads with the height, 110, and the ratio gives a width of 220. The fixed
    // corner is (250, 175), hence (30, 65).
    QTest::newRow("locked, north +10, shift keeps the bottom-right") << handle(Source::North) << QPointF(0, -10)
                                                                     << true << 2.0 << QRectF(30, 65, 220, 110);
    // The corner takes the axis that gives the larger result: a width of 240 asks for a height of
    // 120, more than the 105 from the vertical travel.
    QTest::newRow("locked, north-east, shift keeps the bottom-left") << handle(Source::NorthEast) << QPointF(40, -5)
                                                                     << true << 2.0 << QRectF(50, 55, 240, 120);
    // Here the vertical travel leads: the height of 130 asks for a width of 260, more than the 210
    // from the horizontal travel.
    QTest::newRow("locked, south-west, shift keeps the top-right") << handle(Source::SouthWest) << QPointF(-10, 30)
                                                                   << true << 2.0 << QRectF(-10, 75, 260, 130);
}

void TestArtboardGeometry::resizedBackground()
{
    QFETCH(int, handle);
    QFETCH(QPointF, travel);
    QFETCH(bool, shift);
    QFETCH(double, ratio);
    QFETCH(QRectF, expected);

    // A locked ratio needs a start that already satisfies it, otherwise the expected sizes would
    // mix the drag with a correction of the ratio.
    const QRectF original = ratio > 0 ? QRectF(50, 75, 200, 100) : QRectF(50, 50, 500, 400);
    compareRect(ArtboardGeometry::resizedBackground(original, handle, travel.x(), travel.y(), shift, ratio), expected);
}

void TestArtboardGeometry::keptAround_data()
{
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<QRectF>("expected");

    QTest::newRow("containing") << QRectF(40, 40, 200, 200) << QRectF(40, 40, 200, 200);
    // The rectangle is moved, not resized: its left edge goes from 120 to 100 so that it covers
    // the inner one again.
    QTest::newRow("past the left edge") << QRectF(120, 40, 200, 200) << QRectF(100, 40, 200, 200);
    // The bottom edge lies at 200 and the inner one ends at 220, so the rectangle moves down by
    // 20.
    QTest::newRow("short of the bottom edge") << QRectF(40, 0, 200, 200) << QRectF(40, 20, 200, 200);
}

// Around the inner rect (100, 100, 120, 120).
void TestArtboardGeometry::keptAround()
{
    QFETCH(QRectF, rect);
    QFETCH(QRectF, expected);

    compareRect(ArtboardGeometry::keptAround(rect, QRectF(100, 100, 120, 120)), expected);
}

void TestArtboardGeometry::sizeEdits_data()
{
    QTest::addColumn<QRectF>("exportRect");
    QTest::addColumn<QRectF>("crop");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<bool>("fromArrow");
    QTest::addColumn<bool>("background");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<double>("unit");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QRectF>("newExport");
    QTest::addColumn<QRectF>("newCrop");

    const QRectF crop(100, 100, 400, 300);
    // Typed sizes are taken as they are, without rounding to the unit, and grow around the centre:
    // 5 more pixels move the left edge by 2.5.
    QTest::newRow("typed width") << crop << crop << QSizeF(405, 300) << false << false << 0.0 << 2.0 << true
                                 << QRectF(97.5, 100, 405, 300) << QRectF(97.5, 100, 405, 300);
    // An arrow step is rounded to whole units: a change of 1 is a quarter of the unit 4 and would
    // round to nothing, so the minimum of one unit applies and the width becomes 404.
    QTest::newRow("arrow up at scale 2") << crop << crop << QSizeF(401, 300) << true << false << 0.0 << 4.0 << true
                                         << QRectF(98, 100, 404, 300) << QRectF(98, 100, 404, 300);
    QTest::newRow("arrow down at scale 2") << crop << crop << QSizeF(399, 300) << true << false << 0.0 << 4.0 << true
                                           << QRectF(102, 100, 396, 300) << QRectF(102, 100, 396, 300);
    QTest::newRow("arrow up at scale 1: a half rounds up") << crop << crop << QSizeF(401, 300) << true << false << 0.0
                                                           << 2.0 << true << QRectF(99, 100, 402, 300)
                                                           << QRectF(99, 100, 402, 300);
    // -1 / 2 = -0.5 rounds up to 0, and the minimum then turns it into a full step of -2. Without
    // it the down arrow would do nothing here while the up arrow works.
    QTest::newRow("arrow down at scale 1: at least a unit") << crop << crop << QSizeF(399, 300) << true << false
                                                            << 0.0 << 2.0 << true << QRectF(101, 100, 398, 300)
                                                            << QRectF(101, 100, 398, 300);
    // The step of -4 would leave a height of -1, so it is clamped to 2 around the centre at 101.5.
    QTest::newRow("arrow held at the minimum height") << QRectF(100, 100, 400, 3) << QRectF(100, 100, 400, 3)
                                                      << QSizeF(400, 2) << true << false << 0.0 << 4.0 << true
                                                      << QRectF(100, 100.5, 400, 2) << QRectF(100, 100.5, 400, 2);
    // The typed height is that of the export rectangle, strip included: it grows by 44 to 400 and
    // the crop by the same 44 to 344. The strip of 56 between the two top edges remains.
    QTest::newRow("typed height with the chrome strip") << QRectF(100, 44, 400, 356) << crop << QSizeF(400, 400)
                                                        << false << false << 0.0 << 4.0 << true
                                                        << QRectF(100, 22, 400, 400) << QRectF(100, 78, 400, 344);
    // 500 x 300 is narrower than 2:1, so the height leads and the width is raised to 600, around
    // the centre (300, 200).
    QTest::newRow("unlocked pair fitted to the ratio") << QRectF(100, 100, 400, 200) << QRectF(100, 100, 400, 200)
                                                       << QSizeF(500, 300) << false << false << 2.0
                                                       << 2.0 << true << QRectF(0, 50, 600, 300)
                                                       << QRectF(0, 50, 600, 300);
    QTest::newRow("re-committed") << crop << crop << QSizeF(400, 300) << false << false << 0.0 << 2.0 << false
                                  << QRectF() << QRectF();
    // NaN compares false with everything, so range checks alone would let it through; it has to
    // count as no change.
    QTest::newRow("not a number") << crop << crop << QSizeF(qQNaN(), 300) << false << false << 0.0 << 2.0 << false
                                  << QRectF() << QRectF();
    const QRectF background(50, 50, 500, 400);
    // The total padding across is 100, and a shrink of 50 fits into it, so the crop is untouched
    // and the padding drops to 25 on each side.
    QTest::newRow("the padding absorbs a shrink") << background << crop << QSizeF(450, 400) << false << true << 0.0
                                                  << 2.0 << true << QRectF(75, 50, 450, 400) << crop;
    // A shrink of 150 uses up the padding of 100 first; the remaining 50 come off the crop, which
    // ends as wide as the background.
    QTest::newRow("the excess reaches the crop") << background << crop << QSizeF(350, 400) << false << true << 0.0
                                                 << 2.0 << true << QRectF(125, 50, 350, 400)
                                                 << QRectF(125, 100, 350, 300);
    QTest::newRow("a growth goes to the crop") << background << crop << QSizeF(600, 400) << false << true << 0.0
                                               << 2.0 << true << QRectF(0, 50, 600, 400) << QRectF(50, 100, 500, 300);
    // The width is floored at 2 + 100 = 102, the minimum crop plus the starting padding. The
    // shrink of 398 then takes the padding first and 298 from the crop, which also ends at 102.
    QTest::newRow("the crop keeps 2 pixels and the padding") << background << crop << QSizeF(50, 400) << false
                                                             << true << 0.0 << 2.0 << true
                                                             << QRectF(249, 50, 102, 400)
                                                             << QRectF(249, 100, 102, 300);
}

void TestArtboardGeometry::sizeEdits()
{
    QFETCH(QRectF, exportRect);
    QFETCH(QRectF, crop);
    QFETCH(QSizeF, size);
    QFETCH(bool, fromArrow);
    QFETCH(bool, background);
    QFETCH(double, ratio);
    QFETCH(double, unit);
    QFETCH(bool, changed);
    QFETCH(QRectF, newExport);
    QFETCH(QRectF, newCrop);

    const ArtboardSizeEdit edit = ArtboardGeometry::editedSize(exportRect, crop, size.width(), size.height(), false,
                                                               fromArrow, background, ratio, Limit8192, unit);
    QCOMPARE(edit.changed, changed);
    QVERIFY(!edit.limitReached);
    // Rows without a change carry empty rectangles as fillers, so comparing them would test
    // nothing.
    if (!changed)
        return;
    compareRect(edit.exportRect, newExport);
    compareRect(edit.crop, newCrop);
}

void TestArtboardGeometry::roundToUnit_data()
{
    QTest::addColumn<double>("delta");
    QTest::addColumn<double>("expected");

    QTest::newRow("a half rounds up") << 1.0 << 2.0;
    // Halves go towards plus infinity, not away from zero: -3 / 2 = -1.5 becomes -1, which is -2
    // in units of 2. Rounding with std::round would give -4.
    QTest::newRow("a negative half rounds up") << -3.0 << -2.0;
    // -0.1 rounds to no unit at all, so one full unit is used and the sign of the change is kept.
    // A change of exactly 0 is exempt, as the next row shows.
    QTest::newRow("at least a unit") << -0.1 << -2.0;
    QTest::newRow("nothing stays nothing") << 0.0 << 0.0;
    QTest::newRow("whole units") << 5.1 << 6.0;
}

void TestArtboardGeometry::roundToUnit()
{
    QFETCH(double, delta);
    QFETCH(double, expected);

    QCOMPARE(ArtboardGeometry::roundToUnit(delta, 2), expected);
}

// A new lock on the crop (100, 100, 400, 300) inside the background (50, 50, 500, 400).
void TestArtboardGeometry::aspectLock_data()
{
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QSizeF>("limit");
    QTest::addColumn<QRectF>("crop");
    QTest::addColumn<QRectF>("background");

    // The crop shrinks to fit its old area, 300 x 300 around the centre (300, 250). The background
    // keeps its width of 500 and grows in height from 400 to 500.
    QTest::newRow("square") << 1.0 << Limit8192 << QRectF(150, 100, 300, 300) << QRectF(50, 0, 500, 500);
    QTest::newRow("wide") << 2.0 << Limit8192 << QRectF(100, 150, 400, 200) << QRectF(50, 125, 500, 250);
    // Here the height of 400 is kept and the width follows as 200; keeping the width of 500 would
    // have needed a height of 1000.
    QTest::newRow("tall") << 0.5 << Limit8192 << QRectF(225, 100, 150, 300) << QRectF(200, 50, 200, 400);
    // The limit of 350 shrinks the background around the same centre, 300 - 175 = 125. The crop is
    // the same as in the first row, since aspectCrop takes no limit.
    QTest::newRow("the limit bounds the background") << 1.0 << QSizeF(350, 350) << QRectF(150, 100, 300, 300)
                                                     << QRectF(125, 75, 350, 350);
}

void TestArtboardGeometry::aspectLock()
{
    QFETCH(double, ratio);
    QFETCH(QSizeF, limit);
    QFETCH(QRectF, crop);
    QFETCH(QRectF, background);

    const QRectF reference(100, 100, 400, 300);
    // The new crop has to be computed first, because aspectBackground needs both the old and the
    // new one.
    const QRectF newCrop = ArtboardGeometry::aspectCrop(reference, ratio);
    compareRect(newCrop, crop);
    compareRect(ArtboardGeometry::aspectBackground(QRectF(50, 50, 500, 400), reference, newCrop, ratio, limit),
                background);
}

// Sets up a QCoreApplication without a GUI, so the test runs without a display. The moc file is
// included below because the Q_OBJECT class is defined in this source file rather than in a
// header.
QTEST_GUILESS_MAIN(TestArtboardGeometry)
#include "tst_artboardgeometry.moc"
