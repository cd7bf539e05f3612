/*
 * Shows one icon at a time on a white stage, grabs the window as a QImage and judges the result by
 * single pixels or by sums along a scan line. Test points are given in design units and turned
 * into pixels by the drawing scale plus a fixed margin. Most tests take their cases from a _data
 * function of the same name. They share one render setup and the global theme and accent settings,
 * so cleanup() has to put those back before the next row runs.
 */
#include "iconstage.h"
#include "icontable.h"
#include "settingsmanager.h"

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

using IconStage::inked;
using IconStage::solidRed;
using IconStage::redCover;
using IconStage::describe;

// White space in px between the stage's corner and the icon's. Probes may lie outside the icon's
// box, so they depend on it: media's x of -2.8 at scale 3 lands on pixel 8 + int(-8.4) = 0, the
// first column of the image. A smaller margin would send that probe off the image.
constexpr int kMargin = 8;
// Pixels per design unit in the tests that draw at three times the design size.
constexpr int kScale = 3;

// Indexed 0 to 5 as the cells of the first mosaic row run from left to right. mosaicMismatch()
// reads all six entries, so a shorter list would run out of range.
const QStringList kDarkGreys = {"#808080", "#CDCDCD", "#666666", "#4D4D4D", "#F3F3F3", "#A6A6A6"};
const QStringList kLightGreys = {"#666666", "#B3B3B3", "#4C4C4C", "#333333", "#D9D9D9", "#8C8C8C"};

// Compares red, green and blue separately and leaves alpha out. The tolerance is inclusive, so 0
// asks for an exact match.
bool near(QRgb pixel, const QColor& colour, int tolerance = 1)
{
    return qAbs(qRed(pixel) - colour.red()) <= tolerance && qAbs(qGreen(pixel) - colour.green()) <= tolerance
           && qAbs(qBlue(pixel) - colour.blue()) <= tolerance;
}

QSizeF designSizeOf(const QString& name)
{
    // An unknown name gives QSizeF(), which is -1 by -1 and therefore not a drawable size.
    const IconRow* row = iconRow(name);
    return row ? QSizeF(row->width, row->height) : QSizeF();
}

// The centre of every mosaic cell on an image of the icon drawn at `scale` from the stage's margin:
// rows 1 and 3 run the greys left to right, rows 2 and 4 right to left. Empty when all match.
QString mosaicMismatch(const QImage& image, const QStringList& greys, QSizeF scale)
{
    // The grid is 6 cells of 5 units across and 4 down, 30 x 20 units, with a half-unit band above
    // and below that makes the icon 21 units high.
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 6; ++column) {
            // `row` counts from 0, so an odd value is row 2 or 4: its first cell takes greys.at(5)
            // and its last greys.at(0).
            const QColor want(greys.at(row % 2 ? 5 - column : column));
            // A cell's centre is 2.5 units into it, and the rows start below the half-unit band.
            // At scale 3, row 2, column 3 gives x = 8 + int(12.5 * 3) = 45 and y = 8 + int(8 * 3)
            // = 32.
            const QPoint centre(kMargin + int((column * 5 + 2.5) * scale.width()),
                                kMargin + int((0.5 + row * 5 + 2.5) * scale.height()));
            const QRgb got = image.pixel(centre);
            // The centre lies well away from the cell's borders, so no blending with a neighbour
            // has to be allowed for.
            if (!near(got, want, 0))
                return QStringLiteral("cell %1,%2 is %3, not %4").arg(row + 1).arg(column + 1).arg(describe(got), want.name());
        }
    }
    return {};
}

}

// The editor's tool icons as the GPU draws them: holes, edges, stroke widths and stretching, the
// translucent overlaps of pen and highlight, the mosaics' theme greys and the scrubber's fixed tones.
class ToolIconRenderTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The stage has to hold the largest icon drawn here plus the margin, which is 96 px on one
        // side.
        m_setup.start(QSize(400, 400), [] {
            SettingsManager::instance()->setThemeMode(QStringLiteral("dark"));
            SettingsManager::instance()->setAccentColor(QString());
        });
    }

    // Qt Test runs this after each data row, also when a QVERIFY has returned early, so a row that
    // fails in the light theme or with a red accent does not pass those settings on.
    void cleanup()
    {
        m_setup.dropStage();
        SettingsManager::instance()->setThemeMode(QStringLiteral("dark"));
        SettingsManager::instance()->setAccentColor(QString());
    }

    void holesShowTheBackground_data()
    {
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QPointF>("point");  // design units
        QTest::addColumn<bool>("ink");

        // `where` goes into the row's name only. The points are in design units and may be
        // negative or beyond the icon's width, as with the media frame, which reaches past both
        // sides of its box.
        const struct {
            const char* icon;
            const char* where;
            QPointF point;
            bool ink;
        } probes[] = {
            {"spotlight", "window", {11.7, 12.6}, false},
            {"spotlight", "card right of the window", {24, 12.6}, true},
            {"spotlight", "card above the window", {11.7, 4}, true},
            {"spotlight", "row below the card", {15, 20.6}, false},
            {"sticky_note", "note", {10, 10}, true},
            {"sticky_note", "note beside the corner", {17, 12.5}, true},
            {"sticky_note", "fold", {15.5, 15.5}, false},
            {"sticky_note", "fold at its edge", {14.5, 18.5}, false},
            {"sticky_note", "cut corner", {18.5, 18.5}, false},
            {"media", "frame", {12, 18}, true},
            {"media", "mountain line", {6.36, 11.72}, false},
            {"media", "sun", {20, 8}, false},
            {"media", "frame past the left side", {-1.5, 12}, true},
            {"media", "frame past the right side", {25.5, 12}, true},
            {"media", "beyond the frame", {-2.8, 12}, false},
            {"add_image", "card", {14, 17}, true},
            {"add_image", "mountain line", {8.365, 10.21}, false},
            {"add_image", "sun", {22, 6.5}, false},
            {"counter_bullet", "disc", {15, 7}, true},
            {"counter_bullet", "stem of the numeral", {15.55, 16}, false},
            {"counter_bullet", "top of the stem", {15.55, 11.5}, false},
            {"counter_bullet", "outside the disc", {3, 3}, false},
            {"crop", "card", {25, 5}, true},
            {"crop", "first cut, down", {11.5713, 4.5}, false},
            {"crop", "first cut, across", {20.2, 13.5}, false},
            {"crop", "second cut, across", {9.6, 6.5}, false},
            {"crop", "second cut, down", {18.4287, 15.8}, false},
            {"crop", "square between the cuts", {15, 10}, true},
            {"rectangle", "inside", {12, 12}, false},
            {"rectangle", "top edge", {12, 6}, true},
            {"rectangle", "right edge", {19, 12}, true},
        };
        // The icon and the place together form the row name, such as "crop, card", so a failure
        // says which part of which figure is wrong.
        for (const auto& probe : probes)
            QTest::addRow("%s, %s", probe.icon, probe.where) << probe.icon << probe.point << probe.ink;
    }

    // In red at three times the design size: solid ink where the figure is, white where a hole is.
    void holesShowTheBackground()
    {
        QFETCH(QString, icon);
        QFETCH(QPointF, point);
        QFETCH(bool, ink);

        // QVERIFY returns from the test on a null item, so nothing is grabbed from an empty stage.
        QVERIFY(show(icon, designSizeOf(icon) * kScale, QColor("red")));
        const QImage image = IconStage::grab(m_setup.stage);
        // int() cuts the fraction off, which picks the pixel that contains the point: spotlight's
        // window at (11.7, 12.6) becomes (8 + 35, 8 + 37).
        const QRgb pixel = image.pixel(kMargin + int(point.x() * kScale), kMargin + int(point.y() * kScale));
        // The two checks are not each other's opposite: a partly covered pixel is neither solid
        // nor empty and fails both, so a probe has to stay clear of edges.
        if (ink)
            QVERIFY2(solidRed(pixel), qPrintable(describe(pixel)));
        else
            QVERIFY2(!inked(pixel), qPrintable(describe(pixel)));
    }

    void slantedAndCurvedEdgesArePartlyCovered_data()
    {
        // Rectangle is not in the list: its edges run along whole units, which fall on whole
        // pixels at scale 3 and leave nothing partly covered.
        QTest::addColumn<QString>("icon");
        for (const char* icon : {"add_image", "arrow", "counter_bullet", "crop", "cursor", "ellipse", "highlight",
                                 "line", "media", "pen", "spotlight"})
            QTest::newRow(icon) << icon;
    }

    // Multisampling: an edge that crosses pixels leaves them partly red.
    void slantedAndCurvedEdgesArePartlyCovered()
    {
        QFETCH(QString, icon);
        QVERIFY(show(icon, designSizeOf(icon) * kScale, QColor("red")));
        const QImage image = IconStage::grab(m_setup.stage);
        int partial = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                // Red over white keeps the red channel at 255 while green falls from 255 to 0 as
                // coverage grows. The limits 30 and 225 count coverage from about 12 to 88
                // percent, so rounding near solid or empty is left out. The bool adds 0 or 1.
                partial += qRed(pixel) >= 245 && qGreen(pixel) > 30 && qGreen(pixel) < 225;
            }
        }
        // A handful of pixels is enough to tell smoothed edges from hard ones, where the count
        // would stay near 0.
        QVERIFY2(partial >= 8, qPrintable(QStringLiteral("partly covered pixels: %1").arg(partial)));
    }

    // At 48 x 48 the 2-unit stroke is 4 px wide; its edges lie on whole pixels, so every pixel across it is
    // either solid or empty.
    void rectangleDrawsAFourPixelOutline()
    {
        QVERIFY(show(QStringLiteral("rectangle"), QSizeF(48, 48), QColor("red")));
        const QImage image = IconStage::grab(m_setup.stage);
        // Collects the runs of solid pixels along the icon's middle row or middle column, in px
        // from the icon's own corner. Each run is half open: solid pixels 8 to 11 give {8, 12}, so
        // the difference is the stroke's width.
        const auto spans = [&](bool across) {
            QList<QPair<int, int>> found;
            // -1 means that no run is open.
            int start = -1;
            // A partly covered pixel shows as a span that starts at -1.
            for (int i = -kMargin; i < 48 + kMargin; ++i) {
                // The loop covers the margin on both sides, so stray ink outside the box is found
                // too, and a run that reaches the box's edge still meets an empty pixel that
                // closes it.
                const QRgb pixel = across ? image.pixel(kMargin + i, kMargin + 24) : image.pixel(kMargin + 24, kMargin + i);
                const bool solid = solidRed(pixel);
                // The extra entry makes the comparison with the expected list fail and gives the
                // position of the soft pixel.
                if (!solid && inked(pixel))
                    found.append({-1, i});
                if (solid && start < 0)
                    start = i;
                if (!solid && start >= 0) {
                    // A run is recorded at the first pixel that is no longer solid, which is why
                    // its end is exclusive.
                    found.append({start, i});
                    start = -1;
                }
            }
            return found;
        };
        // Outer edge from (8, 10) to (40, 38), inner edge from (12, 14) to (36, 34).
        QCOMPARE(spans(true), (QList<QPair<int, int>>{{8, 12}, {36, 40}}));
        // Down the middle column the outline is crossed at the top, 10 to 14, and at the bottom,
        // 34 to 38.
        QCOMPARE(spans(false), (QList<QPair<int, int>>{{10, 14}, {34, 38}}));
    }

    void strokesScaleWithTheItem_data()
    {
        QTest::addColumn<QString>("icon");
        QTest::addColumn<int>("side");
        QTest::addColumn<double>("width");  // px across the scan line
        // arrow: down through the upper arm; cursor: across the left edge, which slants by 3 in 20.
        const double slant = std::hypot(3.0, 20.0) / 20.0;
        // A level scan line crosses a slanted stroke obliquely and so sees more than its true
        // width. For the cursor the factor is hypot(3, 20) / 20 = 1.011, which turns 2 px into
        // 2.02.
        QTest::newRow("arrow, 24") << "arrow" << 24 << 2.0;
        QTest::newRow("arrow, 12") << "arrow" << 12 << 1.0;
        QTest::newRow("cursor, 24") << "cursor" << 24 << 2.0 * slant;
        QTest::newRow("cursor, 12") << "cursor" << 12 << 1.0 * slant;
    }

    // Adds up how red each pixel is along one line across a single stroke. A 1 px stroke that lies
    // half on each of two pixels still sums to 1, so the result does not depend on where the pixel
    // grid falls.
    void strokesScaleWithTheItem()
    {
        QFETCH(QString, icon);
        QFETCH(int, side);
        QFETCH(double, width);

        QVERIFY(show(icon, QSizeF(side, side), QColor("red")));
        const QImage image = IconStage::grab(m_setup.stage);
        // Pixels per design unit: 1 at 24 px and 0.5 at 12 px.
        const double unit = side / 24.0;
        double cover = 0;
        if (icon == QLatin1String("arrow")) {
            // At x 15.5 the upper arm covers y 4 to 6 and the shaft starts at about y 7.1.
            // Stopping the scan at 6.5 counts the arm and leaves the shaft out.
            const int x = kMargin + int(15.5 * unit);
            for (int y = kMargin; y < kMargin + int(6.5 * unit); ++y)
                cover += redCover(image.pixel(x, y));
        } else {
            // The scan stops at the middle of the icon so that only the left edge of the cursor is
            // summed.
            const int y = kMargin + int(12 * unit);
            for (int x = kMargin; x < kMargin + int(12 * unit); ++x)
                cover += redCover(image.pixel(x, y));
        }
        // The tolerance absorbs sampling error but is far below 1 px, the amount by which a stroke
        // that kept its 24 px width would be off at 12 px.
        QVERIFY2(qAbs(cover - width) < 0.2, qPrintable(QStringLiteral("%1 px").arg(cover)));
    }

    // The arrow's shaft from (5, 19) to (19, 5), and arms 7 units long from the tip, at 48 x 48.
    void arrowShaftAndArmsEndWhereTheyShould_data()
    {
        // The points expected to be empty lie further past an end than the stroke's half width of
        // 1 unit, so a line cap cannot reach them: (3.6, 20.4) is about 2 units from the shaft's
        // start at (5, 19).
        QTest::addColumn<QPointF>("point");  // design units
        QTest::addColumn<bool>("ink");
        QTest::newRow("shaft's middle") << QPointF(12, 12) << true;
        QTest::newRow("shaft's start") << QPointF(5, 19) << true;
        QTest::newRow("before the shaft's start") << QPointF(3.6, 20.4) << false;
        QTest::newRow("upper arm's end") << QPointF(12.2, 5) << true;
        QTest::newRow("past the upper arm") << QPointF(10.4, 5) << false;
        QTest::newRow("right arm's end") << QPointF(19, 11.8) << true;
        QTest::newRow("past the right arm") << QPointF(19, 13.6) << false;
        QTest::newRow("between the upper arm and the shaft") << QPointF(14, 7) << false;
    }

    void arrowShaftAndArmsEndWhereTheyShould()
    {
        QFETCH(QPointF, point);
        QFETCH(bool, ink);
        QVERIFY(show(QStringLiteral("arrow"), QSizeF(48, 48), QColor("red")));
        const QImage image = IconStage::grab(m_setup.stage);
        // 48 px for 24 units makes 2 px per unit, so the upper arm's end at (12.2, 5) is read at
        // pixel (8 + 24, 8 + 10).
        const QRgb pixel = image.pixel(kMargin + int(point.x() * 2), kMargin + int(point.y() * 2));
        if (ink)
            QVERIFY2(solidRed(pixel), qPrintable(describe(pixel)));
        else
            QVERIFY2(!inked(pixel), qPrintable(describe(pixel)));
    }

    void ellipseStretchesWithItsBox_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<QSizeF>("radii");  // px, along the centre lines of the stroke
        // The radii are 7 and 5 units. At 48 px a unit is 2 px, giving 14 and 10. Doubling one
        // side doubles only the radius along that side.
        QTest::newRow("square") << QSizeF(48, 48) << QSizeF(14, 10);
        QTest::newRow("twice as wide") << QSizeF(96, 48) << QSizeF(28, 10);
        QTest::newRow("twice as high") << QSizeF(48, 96) << QSizeF(14, 20);
    }

    // The radii, from where the stroke crosses the box's centre lines: 7 : 5 only in a square.
    void ellipseStretchesWithItsBox()
    {
        QFETCH(QSizeF, size);
        QFETCH(QSizeF, radii);
        QVERIFY(show(QStringLiteral("ellipse"), size, QColor("red")));
        const QImage image = IconStage::grab(m_setup.stage);
        const int w = int(size.width());
        const int h = int(size.height());
        // The ink-weighted centre of the stroke on each side of the middle, along one line.
        const auto crossing = [&](bool across, bool far) {
            // Averages pixel positions weighted by their ink, which finds the middle of the stroke
            // to a fraction of a pixel whatever its width. Pixel i spans i to i + 1, so its centre
            // is i + 0.5: full ink on pixels 8 to 11 gives 10.0.
            double sum = 0;
            double weighted = 0;
            const int length = across ? w : h;
            // Each half of the line holds one crossing. Scanning both at once would average them
            // to the middle of the box.
            for (int i = far ? length / 2 : 0; i < (far ? length : length / 2); ++i) {
                const QRgb pixel = across ? image.pixel(kMargin + i, kMargin + h / 2) : image.pixel(kMargin + w / 2, kMargin + i);
                sum += redCover(pixel);
                weighted += redCover(pixel) * (i + 0.5);
            }
            // A half without ink returns 0 instead of dividing by zero, and the radius worked out
            // from it then misses the expected value.
            return sum > 0 ? weighted / sum : 0.0;
        };
        // Half the distance between the two crossings: in the square case they lie at 10 and 38,
        // so rx is 14.
        const double rx = (crossing(true, true) - crossing(true, false)) / 2;
        const double ry = (crossing(false, true) - crossing(false, false)) / 2;
        QVERIFY2(qAbs(rx - radii.width()) < 0.3 && qAbs(ry - radii.height()) < 0.3,
                 qPrintable(QStringLiteral("radii %1, %2").arg(rx).arg(ry)));
    }

    void secondPathShowsOnlyWhenTranslucent_data()
    {
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QColor>("colour");
        // Where the second path may darken the first.
        QTest::addColumn<QRectF>("overlap");  // design units; empty: no pixel may differ
        QTest::newRow("pen, opaque") << "pen" << QColor("red") << QRectF();
        QTest::newRow("pen, alpha 0.5") << "pen" << QColor(255, 0, 0, 128) << QRectF(QPointF(14, 6), QPointF(18, 10));
        QTest::newRow("highlight, opaque") << "highlight" << QColor("red") << QRectF();
        QTest::newRow("highlight, alpha 0.5") << "highlight" << QColor(255, 0, 0, 128)
                                             << QRectF(QPointF(5, 15), QPointF(11, 19));
    }

    // The same icon drawn again with its second path made transparent: only where the two overlap, and
    // only in a translucent colour, is the ink denser.
    void secondPathShowsOnlyWhenTranslucent()
    {
        QFETCH(QString, icon);
        QFETCH(QColor, colour);
        QFETCH(QRectF, overlap);

        // 72 px for 24 units is 3 px per unit, the factor used for `allowed` below.
        QQuickItem* item = show(icon, QSizeF(72, 72), colour);
        QVERIFY(item);
        // Has to be taken before the second path is made transparent, as it is the reference with
        // both paths drawn.
        const QImage both = IconStage::grab(m_setup.stage);
        QList<QObject*> paths;
        for (QQuickItem* shape : item->childItems()) {
            for (QObject* child : shape->children()) {
                // The paths are plain QObject children of a shape, not visual items, so
                // childItems() would not list them. The class is matched by its name, which needs
                // no private Qt header.
                if (qstrcmp(child->metaObject()->className(), "QQuickShapePath") == 0)
                    paths.append(child);
            }
        }
        // paths.at(1) is the second path in child order, so an icon with another number of paths
        // has to stop here.
        QCOMPARE(paths.size(), 2);
        paths.at(1)->setProperty("strokeColor", QColor(Qt::transparent));
        const QImage first = IconStage::grab(m_setup.stage);

        // For the pen this is the 12 x 12 px square at (50, 26). An empty overlap gives a
        // rectangle of no width that contains no point, so in the opaque rows one differing pixel
        // is enough to fail.
        const QRect allowed(kMargin + int(overlap.left() * 3), kMargin + int(overlap.top() * 3), int(overlap.width() * 3),
                            int(overlap.height() * 3));
        int denser = 0;
        for (int y = 0; y < both.height(); ++y) {
            for (int x = 0; x < both.width(); ++x) {
                // More red means less green, so a positive difference marks pixels where the
                // second path added ink. At alpha 0.5 one layer leaves green near 127 and two
                // leave about 63.
                const int difference = qGreen(first.pixel(x, y)) - qGreen(both.pixel(x, y));
                // Differences of up to 2 steps are taken as rounding.
                if (qAbs(difference) <= 2)
                    continue;
                // Fails if the second path made a pixel lighter, or inked one outside the overlap.
                QVERIFY2(difference > 0 && allowed.contains(x, y),
                         qPrintable(QStringLiteral("%1 at %2,%3").arg(difference).arg(x).arg(y)));
                ++denser;
            }
        }
        // Works in both directions: a translucent row needs at least one denser pixel, an opaque
        // row must have none.
        QCOMPARE(denser > 0, !overlap.isEmpty());
    }

    void mosaicCellsShowTheThemeGreys_data()
    {
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("greys");
        // Both mosaics are held to the same greys in the same order.
        for (const char* icon : {"blur", "redact"}) {
            QTest::addRow("%s, dark", icon) << icon << "dark" << kDarkGreys;
            QTest::addRow("%s, light", icon) << icon << "light" << kLightGreys;
        }
    }

    // Each cell's centre in its grey, the half-turned cells included; the half-unit bands above and
    // below stay empty.
    void mosaicCellsShowTheThemeGreys()
    {
        QFETCH(QString, icon);
        QFETCH(QString, mode);
        QFETCH(QStringList, greys);
        SettingsManager::instance()->setThemeMode(mode);
        // 90 x 63 is the 30 x 21 design at scale 3. The invalid QColor() leaves the icon's own
        // colour in place.
        QVERIFY(show(icon, QSizeF(90, 63), QColor()));
        const QImage image = IconStage::grab(m_setup.stage);
        const QString mismatch = mosaicMismatch(image, greys, QSizeF(kScale, kScale));
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        // Half a unit is 1.5 px here, so only the outermost pixel row at each end, 0 and 62, lies
        // wholly in the empty band. The next row inwards is already half covered by the cells.
        for (int x = 0; x < 90; ++x) {
            QVERIFY2(!inked(image.pixel(kMargin + x, kMargin)), qPrintable(QString::number(x)));
            QVERIFY2(!inked(image.pixel(kMargin + x, kMargin + 62)), qPrintable(QString::number(x)));
        }
    }

    // At 60 x 21 a cell is 10 x 5 px: column 1 ends at x 10, row 1 runs from y 0.5 to 5.5.
    void mosaicCellsStretchWithTheItem()
    {
        QVERIFY(show(QStringLiteral("redact"), QSizeF(60, 21), QColor()));
        const QImage image = IconStage::grab(m_setup.stage);
        // The scale differs by axis, 2 px per unit across and 1 down, so the first cell's centre
        // is read at x 5, y 3 from the icon's corner.
        QCOMPARE(mosaicMismatch(image, kDarkGreys, QSizeF(2, 1)), QString());
        const QColor grey1(kDarkGreys.at(0));
        // Rows 1 to 4 lie wholly inside the first row of cells. Row 0 is half empty band and row 5
        // is shared with the cells below.
        for (int y = 1; y <= 4; ++y) {
            QVERIFY(near(image.pixel(kMargin, kMargin + y), grey1, 0));
            // Pixel 9 is the last of column 1 and pixel 10 the first of column 2. Both must match
            // exactly, so the border between the cells is sharp.
            QVERIFY(near(image.pixel(kMargin + 9, kMargin + y), grey1, 0));
            QVERIFY(near(image.pixel(kMargin + 10, kMargin + y), QColor(kDarkGreys.at(1)), 0));
            // The second row of cells starts at y 5.5 and runs right to left, so the last grey is
            // below the first.
            QVERIFY(near(image.pixel(kMargin, kMargin + 5 + y), QColor(kDarkGreys.at(5)), 0));
        }
        // Pixel row 5 is half one cell and half the next, so its colour must differ from the pure
        // grey.
        QVERIFY(!near(image.pixel(kMargin, kMargin + 5), grey1, 0));
    }

    void themeSwitchRepaintsTheShownMosaic_data()
    {
        QTest::addColumn<QString>("icon");
        QTest::newRow("blur") << "blur";
        QTest::newRow("redact") << "redact";
    }

    void themeSwitchRepaintsTheShownMosaic()
    {
        QFETCH(QString, icon);
        QQuickItem* mosaic = show(icon, QSizeF(90, 63), QColor());
        QVERIFY(mosaic);
        QCOMPARE(mosaicMismatch(IconStage::grab(m_setup.stage), kDarkGreys, QSizeF(kScale, kScale)), QString());
        SettingsManager::instance()->setThemeMode(QStringLiteral("light"));
        // The stage still holds the very same item, so the new greys come from repainting it and
        // not from loading another icon.
        QCOMPARE(m_setup.stage->childItems(), QList<QQuickItem*>{mosaic});
        QCOMPARE(mosaicMismatch(IconStage::grab(m_setup.stage), kLightGreys, QSizeF(kScale, kScale)), QString());
        SettingsManager::instance()->setThemeMode(QStringLiteral("dark"));
        // Going back to dark shows that the greys follow later changes as well as the first.
        QCOMPARE(mosaicMismatch(IconStage::grab(m_setup.stage), kDarkGreys, QSizeF(kScale, kScale)), QString());
    }

    void mosaicIgnoresItsColour_data()
    {
        QTest::addColumn<QString>("icon");
        QTest::newRow("blur") << "blur";
        QTest::newRow("redact") << "redact";
    }

    // Set directly, or bound by the themed loader: not one pixel changes.
    void mosaicIgnoresItsColour()
    {
        QFETCH(QString, icon);
        QQuickItem* mosaic = show(icon, QSizeF(90, 63), QColor());
        QVERIFY(mosaic);
        // The reference for both ways of giving a colour. Whole images are compared, so the loader
        // below has to use the same position and size.
        const QImage bare = IconStage::grab(m_setup.stage);
        mosaic->setProperty("color", QColor("red"));
        QCOMPARE(IconStage::grab(m_setup.stage), bare);
        // Deleting the item takes it off the stage. Otherwise it would be drawn along with the
        // loader's icon and hide a difference.
        delete mosaic;

        const QByteArray qml = "import com.orvendale.components\nThemedIconLoader { iconColor: \"#00ff00\"; x: "
                               + QByteArray::number(kMargin) + "; y: " + QByteArray::number(kMargin)
                               + "; width: 90; height: 63 }\n";
        QQuickItem* loader = IconStage::load(*m_setup.engine, QUrl(QStringLiteral("qrc:/uitest/Loader.qml")), m_setup.stage, qml);
        QVERIFY(loader);
        loader->setProperty("source", iconUrl(icon.toLatin1().constData()));
        // The item may not exist as soon as the source is set, so this waits for it.
        QTRY_VERIFY(loader->property("item").value<QQuickItem*>());
        auto* loaded = loader->property("item").value<QQuickItem*>();
        // Proves that the colour did reach the icon. Without this, equal images could also mean
        // that the loader never passed it on.
        QCOMPARE(loaded->property("color").value<QColor>(), QColor("#00ff00"));
        QCOMPARE(IconStage::grab(m_setup.stage), bare);
    }

    void scrubBandKeepsItsAlpha_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QColor>("band");
        QTest::addColumn<QColor>("perforation");
        // Over white, alpha 0.35 leaves 0.65 of it.
        QTest::newRow("opaque red") << QColor("red") << QColor(255, 166, 166) << QColor(255, 0, 0);
        // The band is the same as for opaque red, so it uses its own alpha and not the colour's.
        // The perforation does use it: red at 0.5 over the band leaves 166 * 0.5 = 83 in green and
        // blue.
        QTest::newRow("red at alpha 0.5") << QColor(255, 0, 0, 128) << QColor(255, 166, 166) << QColor(255, 83, 83);
        // Qt::transparent has black as its colour, so the band is black at 0.35, which is 166 grey
        // over white. The perforation adds nothing and shows the band through it.
        QTest::newRow("transparent") << QColor(Qt::transparent) << QColor(166, 166, 166) << QColor(166, 166, 166);
    }

    void scrubBandKeepsItsAlpha()
    {
        QFETCH(QColor, colour);
        QFETCH(QColor, band);
        QFETCH(QColor, perforation);
        QVERIFY(show(QStringLiteral("scrub"), QSizeF(90, 60), colour));
        const QImage image = IconStage::grab(m_setup.stage);
        const auto at = [&](double x, double y) { return image.pixel(kMargin + int(x * kScale), kMargin + int(y * kScale)); };
        // Between the left edge sliver and the first frame cell, and below the perforations.
        for (const QPointF gap : {QPointF(1.67, 10.5), QPointF(10, 13.9)})
            QVERIFY2(near(at(gap.x(), gap.y()), band, 2), qPrintable(describe(at(gap.x(), gap.y()))));
        // These points carry the colour as given, on top of the band. A tolerance of 2 allows for
        // rounding in two successive blends.
        for (const QPointF hole : {QPointF(0.55, 6.1), QPointF(2.8, 15), QPointF(5, 10.5)})
            QVERIFY2(near(at(hole.x(), hole.y()), perforation, 2), qPrintable(describe(at(hole.x(), hole.y()))));
        // The playhead has the same tone in all three rows, the transparent one included.
        QVERIFY(near(at(16.1, 2), QColor("#1680A6"), 1));
    }

    // The accent setting recolours the playhead of the icon on show; the theme mode and `color` do not.
    void scrubPlayheadIsTheAccent()
    {
        QQuickItem* scrub = show(QStringLiteral("scrub"), QSizeF(90, 60), QColor("white"));
        QVERIFY(scrub);
        // Reads the playhead near its top and near its bottom, at y 2 and 18 units, and returns
        // "mixed" unless both are equal, so a half-repainted bar cannot pass.
        const auto playhead = [&] {
            const QImage image = IconStage::grab(m_setup.stage);
            const QRgb above = image.pixel(kMargin + int(16.1 * kScale), kMargin + 2 * kScale);
            const QRgb below = image.pixel(kMargin + int(16.1 * kScale), kMargin + 18 * kScale);
            return above == below ? QColor(above).name(QColor::HexRgb).toUpper() : QStringLiteral("mixed");
        };
        QCOMPARE(playhead(), QStringLiteral("#1680A6"));
        SettingsManager::instance()->setAccentColor(QStringLiteral("red"));
        // The setting is the name of an accent, not a CSS colour: "red" gives #EF4444 and not
        // #FF0000.
        QCOMPARE(playhead(), QStringLiteral("#EF4444"));
        SettingsManager::instance()->setThemeMode(QStringLiteral("light"));
        QCOMPARE(playhead(), QStringLiteral("#EF4444"));
        scrub->setProperty("color", QColor("#0000ff"));
        QCOMPARE(playhead(), QStringLiteral("#EF4444"));
    }

    // At the selected button's 20 x 13 the bar is 20/30 of its 1.1111 units wide, over the full height.
    void scrubPlayheadAtTheSelectedButtonSize()
    {
        QVERIFY(show(QStringLiteral("scrub"), QSizeF(20, 13), QColor("white")));
        const QImage image = IconStage::grab(m_setup.stage);
        const QColor accent("#1680A6");
        // Sums how far the red channel drops from white, as a share of the drop for a fully
        // covered accent pixel, 255 - 22 = 233. The icon is drawn in white on white, so the bar
        // alone counts. The bar is narrower than a pixel, and the sum gives its width even when it
        // is spread over two.
        const auto barWidth = [&](int y) {
            double cover = 0;
            for (int x = -2; x < 22; ++x)
                cover += (255 - qRed(image.pixel(kMargin + x, kMargin + y))) / double(255 - accent.red());
            return cover;
        };
        // About 0.74 px. The width follows the horizontal scale alone, although 13 px for 20 units
        // gives a slightly different vertical one.
        const double width = 1.1111 * 20 / 30;
        for (int y : {0, 1, 11, 12})
            QVERIFY2(qAbs(barWidth(y) - width) < 0.3, qPrintable(QStringLiteral("row %1: %2").arg(y).arg(barWidth(y))));
        // The rows just outside the icon must be almost free of ink, so the bar ends at the box's
        // edges.
        QVERIFY(barWidth(13) < 0.05);
        QVERIFY(barWidth(-1) < 0.05);
    }

private:
    // The icon in `colour` (none: its own default) on a white stage, at the stage's margin.
    QQuickItem* show(const QString& name, QSizeF size, const QColor& colour)
    {
        // The temporary byte array lives until the end of this statement, so the pointer handed to
        // iconUrl() stays valid for the call.
        return m_setup.showIcon(QUrl(iconUrl(name.toLatin1().constData())), size, colour, kMargin);
    }

    // Shared by all tests: started once in initTestCase(), with its stage dropped after each row.
    IconStage::RenderSetup m_setup;
};

// The class with Q_OBJECT is declared in this .cpp, so the moc output has to be included after it
// for the program to link.
QTEST_MAIN(ToolIconRenderTest)
#include "tst_tooliconrender.moc"
