/*
 * Checks the arithmetic of PreviewFolderGeometry with tables of inputs and hand-worked results.
 * Each test reads one row, calls the geometry through geometry() and compares numbers, points or
 * rectangles. The tests share the folder measures below and no state of their own, so rows can be
 * added or reordered freely. Most places are in screen pixels on a 1920 x 1080 screen, where the
 * chrome in the left corner sits at (17, 866).
 */
#include "previewfoldergeometry.h"
#include "rectcomparison.h"

#include <QTest>

#include <cmath>

namespace {

// The folder at UI scale 1: a chrome of 136 x 197, cards of 189 x 142 a step of 145 apart in the fan.
constexpr double FolderWidth = 136;
constexpr double FolderHeight = 197;
// A card is wider than the 136 px chrome, so places relative to the chrome can be negative once
// they are mirrored.
const QSizeF Card(189, 142);
constexpr double FanStep = 145;
// Degrees per place in the fan: the card at index 2 turns by 5.
constexpr double FanRotation = 2.5;

PreviewFolderGeometry& geometry()
{
    // Calls the factory that a QML singleton offers to the engine, with null for both engines, so
    // no QML engine has to exist.
    return *PreviewFolderGeometry::create(nullptr, nullptr);
}

} // namespace

// The preview folder's card places, zones and hit tests without a window or a display.
class TestPreviewFolderGeometry : public QObject
{
    Q_OBJECT

private slots:
    void fanFitsTheScreen_data();
    void fanFitsTheScreen();
    void cardPlaces_data();
    void cardPlaces();
    void cardRotation_data();
    void cardRotation();
    void zones_data();
    void zones();
    void zoneHits_data();
    void zoneHits();
    void swungCardHits_data();
    void swungCardHits();
    void inscribedRect_data();
    void inscribedRect();
    void servedImage_data();
    void servedImage();
    void windowPlaces_data();
    void windowPlaces();
    void reachableBounds_data();
    void reachableBounds();
};

void TestPreviewFolderGeometry::fanFitsTheScreen_data()
{
    QTest::addColumn<double>("screenHeight");
    QTest::addColumn<double>("topMargin");
    QTest::addColumn<int>("count");

    QTest::newRow("1080 rows") << 1080.0 << 10.0 << 6;
    QTest::newRow("1440 rows") << 1440.0 << 10.0 << 9;
    QTest::newRow("768 rows") << 768.0 << 10.0 << 4;
    QTest::newRow("a wider margin costs a card") << 768.0 << 130.0 << 3;
    // The count does not fall below one, even where the height is too small or still 0.
    QTest::newRow("too low for a fan") << 300.0 << 10.0 << 1;
    QTest::newRow("no screen yet") << 0.0 << 10.0 << 1;
}

void TestPreviewFolderGeometry::fanFitsTheScreen()
{
    QFETCH(double, screenHeight);
    QFETCH(double, topMargin);
    QFETCH(int, count);

    // The chrome stands 17 px above the bottom edge: 1080 - 197 - 17 = 866. With a height of 0
    // this is -214, and the count must still be 1.
    const double chromeY = screenHeight - FolderHeight - 17;
    const double restingY = geometry().restingCardY(chromeY, FolderHeight, Card.height());
    QCOMPARE(geometry().fittingCardCount(screenHeight, restingY, Card, FanStep, FanRotation, topMargin), count);
}

void TestPreviewFolderGeometry::cardPlaces_data()
{
    QTest::addColumn<double>("left");
    QTest::addColumn<bool>("mirrored");
    QTest::addColumn<double>("expected");

    QTest::newRow("left corner keeps the place") << 27.0 << false << 27.0;
    // Mirroring measures the same distance from the chrome's right edge: 136 - 27 - 189 = -80. In
    // the same way 105 becomes 136 - 105 - 189 = -158.
    QTest::newRow("right corner mirrors it") << 27.0 << true << FolderWidth - 27.0 - Card.width();
    QTest::newRow("rolled out to the right") << 105.0 << false << 105.0;
    QTest::newRow("rolled out to the left") << 105.0 << true << -158.0;
}

void TestPreviewFolderGeometry::cardPlaces()
{
    QFETCH(double, left);
    QFETCH(bool, mirrored);
    QFETCH(double, expected);

    QCOMPARE(geometry().mirroredLeft(left, Card.width(), FolderWidth, mirrored), expected);
    // A card and its mirror image share the chrome's centre line.
    const double mirror = geometry().mirroredLeft(left, Card.width(), FolderWidth, !mirrored);
    // The two left edges and one card width add up to the chrome's width, for example 27 - 80 +
    // 189 = 136.
    QCOMPARE(expected + mirror + Card.width(), FolderWidth);
}

void TestPreviewFolderGeometry::cardRotation_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("fanned");
    QTest::addColumn<bool>("mirrored");
    QTest::addColumn<double>("rotation");

    QTest::newRow("top card of the stack stands straight") << 0 << false << false << 0.0;
    QTest::newRow("second card of the stack leans") << 1 << false << false << -5.855025;
    QTest::newRow("a lean is the same in either corner") << 2 << false << true << 2.995025;
    // In the fan the angle is the index times FanRotation, 2 x 2.5 = 5, and the mirrored fan turns
    // the other way. The leans of the stack keep their sign in either corner.
    QTest::newRow("third card of the fan") << 2 << true << false << 5.0;
    QTest::newRow("third card of the mirrored fan") << 2 << true << true << -5.0;
}

void TestPreviewFolderGeometry::cardRotation()
{
    QFETCH(int, index);
    QFETCH(bool, fanned);
    QFETCH(bool, mirrored);
    QFETCH(double, rotation);

    // The expected leans are given to six decimals, so a fixed tolerance is used; QCOMPARE's
    // relative test for doubles is far tighter and ill suited to an expected 0.
    QVERIFY(std::abs(geometry().cardRotation(index, fanned, mirrored, FanRotation) - rotation) < 1e-5);
}

void TestPreviewFolderGeometry::zones_data()
{
    QTest::addColumn<bool>("mirrored");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("right");
    QTest::addColumn<double>("top");
    QTest::addColumn<QRectF>("zone");

    // The chrome at (17, 866) of a 1920 x 1080 screen, its bottom at 1063.
    QTest::newRow("rolled-out cards") << false << -9.0 << 303.0 << 846.0 << QRectF(8, 846, 312, 217);
    // Mirrored, the distances count from the chrome's right edge at 153: from 153 - 303 = -150 to
    // 153 + 9 = 162, again 312 wide.
    QTest::newRow("mirrored rolled-out cards") << true << -9.0 << 303.0 << 846.0 << QRectF(-150, 846, 312, 217);
    QTest::newRow("the fan reaches higher") << false << -9.0 << 400.0 << 100.0 << QRectF(8, 100, 409, 963);
}

void TestPreviewFolderGeometry::zones()
{
    QFETCH(bool, mirrored);
    QFETCH(double, left);
    QFETCH(double, right);
    QFETCH(double, top);
    QFETCH(QRectF, zone);

    compareRect(geometry().zoneRect(QRectF(17, 866, FolderWidth, FolderHeight), mirrored, left, right, top), zone);
}

void TestPreviewFolderGeometry::zoneHits_data()
{
    QTest::addColumn<QRectF>("zone");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<bool>("inside");

    const QRectF zone(8, 846, 312, 217);
    QTest::newRow("inside") << zone << QPointF(100, 900) << true;
    QTest::newRow("on the left edge") << zone << QPointF(8, 900) << true;
    // All edges belong to the zone, including the right one at 8 + 312 = 320 and the bottom one at
    // 846 + 217 = 1063.
    QTest::newRow("on the bottom-right corner") << zone << QPointF(320, 1063) << true;
    QTest::newRow("a pixel to the right") << zone << QPointF(321, 900) << false;
    QTest::newRow("above") << zone << QPointF(100, 845) << false;
    // QRectF::contains() is false for every point of an empty rectangle, so it could not stand in
    // for zoneContains() here.
    QTest::newRow("an empty zone holds its corner") << QRectF(-1, -1, 0, 0) << QPointF(-1, -1) << true;
    QTest::newRow("an empty zone holds nothing else") << QRectF(-1, -1, 0, 0) << QPointF(0, 0) << false;
}

void TestPreviewFolderGeometry::zoneHits()
{
    QFETCH(QRectF, zone);
    QFETCH(QPointF, point);
    QFETCH(bool, inside);

    QCOMPARE(geometry().zoneContains(zone, point), inside);
}

void TestPreviewFolderGeometry::swungCardHits_data()
{
    QTest::addColumn<double>("rotation");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<bool>("inside");

    // A card of 100 x 50 at (0, 0), its centre at (50, 25).
    QTest::newRow("straight, inside") << 0.0 << QPointF(99, 49) << true;
    QTest::newRow("straight, outside") << 0.0 << QPointF(101, 25) << false;
    // Turned by 90 degrees about its centre, the card covers x from 25 to 75 and y from -25 to 75.
    // The point (95, 45) therefore falls outside and (50, -20) inside, the reverse of the straight
    // card.
    QTest::newRow("a quarter turn takes the corner away") << 90.0 << QPointF(95, 45) << false;
    QTest::newRow("a quarter turn reaches above") << 90.0 << QPointF(50, -20) << true;
    QTest::newRow("a slight lean keeps the centre") << 11.0 << QPointF(50, 25) << true;
    // Seen from the centre the point is (49, -24). Turned back by 11 degrees it becomes about
    // (43.5, -32.9), beyond the half height of 25.
    QTest::newRow("a slight lean turns a corner out") << 11.0 << QPointF(99, 1) << false;
}

void TestPreviewFolderGeometry::swungCardHits()
{
    QFETCH(double, rotation);
    QFETCH(QPointF, point);
    QFETCH(bool, inside);

    QCOMPARE(geometry().swungRectContains(QRectF(0, 0, 100, 50), rotation, point), inside);
}

void TestPreviewFolderGeometry::inscribedRect_data()
{
    QTest::addColumn<QRectF>("selection");
    QTest::addColumn<QRectF>("expected");

    // The card slot of 189 x 142 at (105, 882).
    QTest::newRow("wide selection fills the width") << QRectF(0, 0, 1920, 1080) << QRectF(105, 899.84375, 189, 106.3125);
    // Here the height decides: 142 / 400 = 0.355 makes the width 35.5, and half of the spare 153.5
    // puts the left edge at 181.75. The selection's own position plays no part.
    QTest::newRow("tall selection fills the height") << QRectF(40, 40, 100, 400) << QRectF(181.75, 882, 35.5, 142);
    QTest::newRow("the card's own aspect") << QRectF(0, 0, 378, 284) << QRectF(105, 882, 189, 142);
}

void TestPreviewFolderGeometry::inscribedRect()
{
    QFETCH(QRectF, selection);
    QFETCH(QRectF, expected);

    compareRect(geometry().inscribedRect(QRectF(105, 882, 189, 142), selection), expected);
}

void TestPreviewFolderGeometry::servedImage_data()
{
    QTest::addColumn<QSizeF>("captured");
    QTest::addColumn<QSizeF>("served");
    QTest::addColumn<bool>("powersOfTwo");

    // The longer side is brought down to 2048 and the other follows: 2160 x 2048 / 3840 = 1152.
    // That is no power of two, so the row expects false.
    QTest::newRow("a 4K screen") << QSizeF(3840, 2160) << QSizeF(2048, 1152) << false;
    QTest::newRow("tall scrolling capture") << QSizeF(1000, 8000) << QSizeF(256, 2048) << true;
    // An image within the limit keeps its size and is not enlarged.
    QTest::newRow("small enough as it is") << QSizeF(640, 480) << QSizeF(640, 480) << false;
    // Halving gives a height of 2.5, which must become 3.
    QTest::newRow("a rounding half goes up") << QSizeF(4096, 5) << QSizeF(2048, 3) << false;
}

void TestPreviewFolderGeometry::servedImage()
{
    QFETCH(QSizeF, captured);
    QFETCH(QSizeF, served);
    QFETCH(bool, powersOfTwo);

    const QSizeF size = geometry().servedImageSize(captured, 2048);
    QCOMPARE(size, served);
    QCOMPARE(geometry().isPowerOfTwo(int(size.width())) && geometry().isPowerOfTwo(int(size.height())),
             powersOfTwo);
    // Zero needs its own check, as the usual bit test n & (n - 1) would take it for a power of
    // two.
    QVERIFY(!geometry().isPowerOfTwo(0));
}

void TestPreviewFolderGeometry::windowPlaces_data()
{
    QTest::addColumn<QPointF>("anchor");
    QTest::addColumn<QPointF>("pointer");
    QTest::addColumn<QRectF>("area");
    QTest::addColumn<QPointF>("shareWindow");
    QTest::addColumn<QPointF>("centred");

    // A share window of 248 x 348 with a margin of 24 (its menu 200 x 300); a confirmation of 560 x 320.
    // The pointer is on the share button, just above its bottom centre (the anchor), unless a row says not.
    QTest::newRow("room above the button") << QPointF(300, 900) << QPointF(290, 890) << QRectF(0, 0, 1920, 1080)
        << QPointF(276, 576) << QPointF(680, 380);
    // The right edge limits x to 1920 - 248 = 1672, which spreads the menu from 1696 to 1896 and
    // over the pointer at 1890. The window then moves up until its bottom meets the pointer: 890 -
    // 348 = 542.
    QTest::newRow("held inside the right edge, lifted off the pointer") << QPointF(1900, 900) << QPointF(1890, 890)
        << QRectF(0, 0, 1920, 1080) << QPointF(1672, 542) << QPointF(680, 380);
    // At x = 1910 the pointer is past the menu's right side at 1896, so the window keeps its
    // height at 576.
    QTest::newRow("held inside the right edge, the pointer beside it") << QPointF(1900, 900)
        << QPointF(1910, 890) << QRectF(0, 0, 1920, 1080) << QPointF(1672, 576) << QPointF(680, 380);
    // The bottom edge first limits y to 1080 - 348 = 732. The menu would still lie under the
    // pointer, so the window rises to 1040 - 348 = 692.
    QTest::newRow("in the bottom corner, lifted off the pointer") << QPointF(1880, 1075) << QPointF(1870, 1040)
        << QRectF(0, 0, 1920, 1080) << QPointF(1672, 692) << QPointF(680, 380);
    QTest::newRow("held below the top") << QPointF(300, 100) << QPointF(1000, 1000) << QRectF(0, 0, 1920, 1080)
        << QPointF(276, 0) << QPointF(680, 380);
    QTest::newRow("a second screen") << QPointF(1930, 500) << QPointF(1920, 490) << QRectF(1920, 0, 1280, 1024)
        << QPointF(1920, 176) << QPointF(2280, 352);
    // When a window is larger than the area, the top-left corner wins: centring 560 x 320 in 559 x
    // 319 would give -0.5 on both axes, and 0 is expected.
    QTest::newRow("a screen smaller than the confirmation") << QPointF(10, 360) << QPointF(0, 0)
        << QRectF(0, 0, 559, 319) << QPointF(0, 0) << QPointF(0, 0);
}

void TestPreviewFolderGeometry::windowPlaces()
{
    QFETCH(QPointF, anchor);
    QFETCH(QPointF, pointer);
    QFETCH(QRectF, area);
    QFETCH(QPointF, shareWindow);
    QFETCH(QPointF, centred);

    const QPointF place = geometry().anchoredAbove(anchor, QSizeF(248, 348), 24, area, pointer);
    QCOMPARE(place, shareWindow);
    // The menu is the window without its margin: 248 - 48 = 200 wide and 348 - 48 = 300 high.
    const QRectF menu(place + QPointF(24, 24), QSizeF(200, 300));
    QVERIFY2(!menu.contains(pointer) || menu.top() == area.top(), "a row under the pointer");
    QCOMPARE(geometry().centredIn(QSizeF(560, 320), area), centred);
}

void TestPreviewFolderGeometry::reachableBounds_data()
{
    QTest::addColumn<bool>("mirrored");
    QTest::addColumn<QRectF>("chrome");
    QTest::addColumn<QRectF>("bounds");

    // On the fan's side the bounds reach one card, the fan's width and the margin beyond the
    // chrome: 153 + 189 + 75 + 48 = 465. The top is 866 - 796 - 48 = 22; the left edge and the
    // bottom are cut off at 0 and 1080.
    QTest::newRow("left corner, clipped by the screen's edges") << false << QRectF(17, 866, FolderWidth, FolderHeight)
        << QRectF(0, 22, 465, 1058);
    // The reach turns to the left: 1767 - 189 - 75 - 48 = 1455, with the right side cut off at
    // 1920.
    QTest::newRow("right corner") << true << QRectF(1767, 866, FolderWidth, FolderHeight)
        << QRectF(1455, 22, 465, 1058);
    // Only the top meets an edge here: the left is 500 - 48 = 452, the right 636 + 264 + 48 = 948
    // and the bottom 697 + 48 = 745.
    QTest::newRow("mid-screen, the margin all round") << false << QRectF(500, 500, FolderWidth, FolderHeight)
        << QRectF(452, 0, 496, 745);
}

void TestPreviewFolderGeometry::reachableBounds()
{
    QFETCH(bool, mirrored);
    QFETCH(QRectF, chrome);
    QFETCH(QRectF, bounds);

    // A fan of 6 cards on a 1920 x 1080 screen: 75 px wide and 796 px high, with a margin of 48.
    compareRect(geometry().reachableBounds(chrome, mirrored, Card.width(), 75, 796, 48, QSizeF(1920, 1080)),
                bounds);
}

QTEST_GUILESS_MAIN(TestPreviewFolderGeometry)
#include "tst_previewfoldergeometry.moc"
