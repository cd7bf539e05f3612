/*
 * Scrolls a window down painted pages, feeds each position to a Stitcher as a captured frame, and
 * checks that the image it builds is the page again, row for row. The helpers at the top paint
 * pages of differing difficulty, cut windows out of them, lay bars or prompts over a frame and
 * report the first row that differs. Most tests come as a pair: a _data slot fills a table, and
 * the slot of the same name runs once per table row. Order matters within a run: the first frame
 * seeds the image and later ones are judged against what the earlier ones left, so no Stitcher is
 * shared between tests. Beside the pixels, the tests check the result code and the diagnostics of
 * the latest look.
 */
#include "stitcher.h"
#include "terminalpage.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QTest>

#include <limits>

using Results = QList<int>;

namespace {

// The table rows that name a sampling step count on it being the width over columnDivisor: 320 /
// 20 gives every 16th column and 320 / 45 every 7th. Another width changes what those rows test.
constexpr int kPageWidth = 320;
// On the 1800-row pages this leaves 1400 as the lowest window position. Two windows 400 or more
// rows apart have no row in common.
constexpr int kWindowHeight = 400;
// Has to agree with the band height the stitcher uses by default, because no test sets it through
// a Config. The expected offsets are built on it: a 600-row window scrolled by 100 finds its band
// at 600 - 80 - 100 = 420.
constexpr int kBand = 80;
// Lies outside the 20 to 230 range of the random colours, so a block painted by paintContent never
// has the colour of a blank row.
const QColor kBlank(240, 240, 236);

// Random blocks, thin rules, circles and numbered lines, so that no two bands of rows look alike.
void paintContent(QPainter& painter, const QRect& area, quint32 seed)
{
    // A fixed seed paints the same page on every call, so a test and its data slot can each build
    // the page and still get equal pixels.
    QRandomGenerator random(seed);
    // The order in which the three arguments are evaluated is up to the compiler, so colours may
    // differ between builds. That does no harm, since frames are compared with the page painted in
    // the same run and not with a stored picture.
    const auto colour = [&] {
        return QColor(random.bounded(20, 231), random.bounded(20, 231), random.bounded(20, 231));
    };
    painter.save();
    // Blocks and ellipses may start near an edge and reach past it. Without the clip they would
    // spill into the blank margins and gaps that some pages rely on, or into rows a forked page
    // must share with its source.
    painter.setClipRect(area);
    painter.fillRect(area, colour());
    // One block per 300 pixels: a 320 by 1800 page gets 1920 of them.
    for (int i = 0; i < area.width() * area.height() / 300; ++i) {
        const QRect block(area.left() + random.bounded(area.width()), area.top() + random.bounded(area.height()),
                          random.bounded(4, 100), random.bounded(4, 40));
        painter.fillRect(block, colour());
    }
    // Rules are 3 to 11 rows apart, as the upper bound is exclusive, so any 80 rows inside the
    // area hold at least seven of them at irregular distances.
    for (int y = area.top(); y < area.bottom(); y += random.bounded(3, 12))
        painter.fillRect(QRect(area.left(), y, area.width(), 1), colour());
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < area.height() / 20; ++i) {
        painter.setBrush(colour());
        painter.drawEllipse(QPoint(area.left() + random.bounded(area.width()), area.top() + random.bounded(area.height())),
                            random.bounded(5, 30), random.bounded(5, 30));
    }
    painter.setPen(Qt::black);
    // The number drawn is the row in the image being painted, so each text line on a page differs
    // from the others. With 29 rows between baselines, a band of 80 rows takes in at least two.
    for (int y = area.top() + 14; y < area.bottom(); y += 29)
        painter.drawText(area.left() + 8, y, QStringLiteral("Line %1 of the page").arg(y));
    painter.restore();
}

// The fill is opaque, so turning such a page into RGB32 for a comparison keeps its colours
// exactly.
QImage blankPage(int height)
{
    QImage page(kPageWidth, height, QImage::Format_ARGB32_Premultiplied);
    page.fill(kBlank);
    return page;
}

QImage densePage()
{
    QImage page = blankPage(1800);
    QPainter painter(&page);
    paintContent(painter, page.rect(), 1);
    return page;
}

// Blank margins of more than a band on every side.
QImage marginsPage()
{
    QImage page = blankPage(1800);
    QPainter painter(&page);
    // Content covers columns 24 to 295 and rows 120 to 1679, so the first window starts with 120
    // blank rows and the last one ends with 120.
    paintContent(painter, page.rect().adjusted(24, 120, -24, -120), 2);
    return page;
}

// Blocks between blank gaps of more than a band: some windows begin and end in blank rows.
QImage gapsPage()
{
    constexpr int gap = 125;
    constexpr int block = 150;
    QImage page = blankPage(1800);
    QPainter painter(&page);
    // Blocks start at rows 125, 400, 675, 950, 1225 and 1500. The window at 0 therefore begins
    // with 125 blank rows and ends with rows 275 to 399 blank too. The top row doubles as the
    // seed, so no two blocks are painted from the same one.
    for (int top = gap; top + block + gap <= page.height(); top += block + gap)
        paintContent(painter, QRect(0, top, kPageWidth, block), quint32(top));
    return page;
}

// One tile of 150 rows repeated: a band is found again every 150 rows.
QImage periodicPage()
{
    // Twelve tiles fill the 1800 rows. A band that truly moved to offset 220 of a 400-row window
    // also fits at 70, which is what makes the page ambiguous.
    constexpr int period = 150;
    QImage tile = blankPage(period);
    {
        // The inner scope ends this painter before the tile is read as a source image below.
        QPainter painter(&tile);
        paintContent(painter, tile.rect(), 3);
    }
    QImage page = blankPage(1800);
    QPainter painter(&page);
    for (int top = 0; top < page.height(); top += period)
        painter.drawImage(0, top, tile);
    return page;
}

// Any kind not listed gives the dense page, "dense" included, so a misspelt kind in a table does
// not fail by itself but tests the wrong page.
QImage page(const QString& kind)
{
    // Twice as wide as the other pages, and as high.
    if (kind == QLatin1String("terminal"))
        return terminalPage(2 * kPageWidth, 1800);
    if (kind == QLatin1String("numbered lines"))
        return numberedLinesPage(2 * kPageWidth, 1800);
    if (kind == QLatin1String("margins"))
        return marginsPage();
    if (kind == QLatin1String("gaps"))
        return gapsPage();
    if (kind == QLatin1String("periodic"))
        return periodicPage();
    return densePage();
}

// A page long enough to scroll several windows at a time through.
QImage tallPage(const QString& kind)
{
    // Leaves 4000 rows of scrolling, ten full windows, so that several steps longer than a window
    // fit before the page ends.
    constexpr int height = 4400;
    // At 1600 columns a divisor of 200 samples every 8th column, against every 3rd on the
    // 640-column pages. Details a few pixels wide can then fall between samples.
    if (kind == QLatin1String("wide numbered lines"))
        return numberedLinesPage(5 * kPageWidth, height);
    if (kind == QLatin1String("terminal"))
        return terminalPage(2 * kPageWidth, height);
    if (kind == QLatin1String("numbered lines"))
        return numberedLinesPage(2 * kPageWidth, height);
    QImage page = blankPage(height);
    QPainter painter(&page);
    paintContent(painter, page.rect(), 4);
    return page;
}

// The result is a copy of its own, so tests may draw on it without touching the page. QImage::copy
// fills rows beyond the page with zero pixels instead of failing, which is why callers keep top at
// or below the page height less the window height.
QImage window(const QImage& page, int top, int height = kWindowHeight)
{
    return page.copy(0, top, page.width(), height);
}

// The first row where the stitched image's top `rows` (all when negative) differ from the page's top
// rows, or -1.
int firstDifference(const QImage& stitched, const QImage& page, int rows = -1)
{
    // With rows left at -1 the whole stitched image is compared, and the page may be taller than
    // it. A test that needs the full page has to check the height as well.
    const int compared = rows < 0 ? stitched.height() : rows;
    // Images that cannot be compared count as differing from row 0. A null stitched image, a wrong
    // width or too many rows thus can never pass for the -1 that means equal.
    if (stitched.width() != page.width() || compared > stitched.height() || compared > page.height())
        return 0;
    // A page already in RGB32 is used as it is, which spares the tests that compare after every
    // look a conversion each time. Other formats are cut to the compared rows first, so no more
    // than those are converted.
    const QImage expected = page.format() == QImage::Format_RGB32
                                ? page
                                : page.copy(0, 0, page.width(), compared).convertToFormat(QImage::Format_RGB32);
    const QImage actual = stitched.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < compared; ++y) {
        const auto* actualRow = reinterpret_cast<const QRgb*>(actual.constScanLine(y));
        const auto* expectedRow = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
        // Collects the differing bits of the whole row, so the pixel loop needs no branch. The
        // mask then drops the top byte, which carries no colour in RGB32: 0xff102030 against
        // 0xff102031 leaves 1 and marks the row.
        QRgb differing = 0;
        for (int x = 0; x < actual.width(); ++x)
            differing |= actualRow[x] ^ expectedRow[x];
        if ((differing & 0xffffff) != 0)
            return y;
    }
    return -1;
}

// Four rows are enough for the largest case, three rows read from row 1 on. One byte per pixel
// lets the test write a column straight through scanLine.
QImage flatGrey(int width, int grey)
{
    QImage image(width, 4, QImage::Format_Grayscale8);
    image.fill(grey);
    return image;
}

// A bar that stays put over the scrolling content, as a pager's status line or a header does.
QImage underFixedBar(QImage frame, int top, int rows)
{
    QPainter painter(&frame);
    painter.fillRect(0, top, frame.width(), rows, QColor(200, 200, 200));
    painter.setPen(Qt::black);
    painter.drawText(QRect(4, top, frame.width() - 8, rows), Qt::AlignVCenter, QStringLiteral("lines 1-23/1200 (END)"));
    return frame;
}

// less's prompt line: the file's name in reverse video on the first page, a colon and the block cursor once
// it has scrolled.
QImage underPagerPrompt(QImage frame, bool firstPage)
{
    const QRect line(0, frame.height() - kTerminalLineHeight, frame.width(), kTerminalLineHeight);
    QPainter painter(&frame);
    painter.fillRect(line, QColor(18, 18, 18));
    if (firstPage) {
        painter.fillRect(QRect(line.topLeft(), QSize(120, line.height())), QColor(224, 224, 224));
        painter.setPen(QColor(18, 18, 18));
        painter.drawText(line.adjusted(2, 0, 0, 0), Qt::AlignVCenter, QStringLiteral("numbered.txt"));
    } else {
        painter.setPen(QColor(224, 224, 224));
        painter.drawText(line.adjusted(2, 0, 0, 0), Qt::AlignVCenter, QStringLiteral(":"));
        painter.fillRect(QRect(line.left() + 9, line.top(), 7, line.height()), QColor(224, 224, 224));
    }
    return frame;
}

// Comparing the joined names instead of the numbers lets a failed QCOMPARE show both whole
// sequences, such as "Seeded Appended NoScroll".
QString names(const Results& results)
{
    QStringList list;
    for (const int result : results)
        list.append(Stitcher::resultName(result));
    return list.join(QLatin1Char(' '));
}

}

// Qt Test runs the private slots. The class has no fields, so nothing carries over from one test
// or table row to the next.
class TestStitcher : public QObject
{
    Q_OBJECT

private slots:
    void meanAbsDiffGrayscale_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("stride");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<int>>("changedColumns");
        QTest::addColumn<int>("delta");
        QTest::addColumn<double>("expected");
        const QList<int> all{0, 1, 2, 3, 4, 5, 6, 7};
        // With no rows there is nothing to average, and the result has to be 0.0 and not the
        // outcome of a division by zero.
        QTest::newRow("no rows") << 8 << 1 << 0 << all << 50 << 0.0;
        QTest::newRow("every column") << 8 << 1 << 3 << all << 50 << 50.0;
        QTest::newRow("darker counts the same") << 8 << 1 << 3 << all << -60 << 60.0;
        // One column of eight differs by 80, so the mean over all of them is 80 / 8 = 10. A stride
        // of 0 must act as 1 and not keep the sampling on the spot.
        QTest::newRow("stride 0 samples every column") << 8 << 0 << 2 << QList<int>{1} << 80 << 10.0;
        // Width 8 with stride 4 samples columns 0 and 4, the two left unchanged, so a difference
        // of 80 everywhere else goes unseen.
        QTest::newRow("columns between samples are ignored") << 8 << 4 << 2 << QList<int>{1, 2, 3, 5, 6, 7} << 80
                                                             << 0.0;
        // Stride 3 samples columns 0, 3, 6 and 9. The last of them differs by 40, and 40 / 4 = 10
        // shows that it was counted.
        QTest::newRow("samples reach the last column") << 10 << 3 << 2 << QList<int>{9} << 40 << 10.0;
    }

    void meanAbsDiffGrayscale()
    {
        QFETCH(int, width);
        QFETCH(int, stride);
        QFETCH(int, rows);
        QFETCH(QList<int>, changedColumns);
        QFETCH(int, delta);
        QFETCH(double, expected);
        const QImage a = flatGrey(width, 100);
        QImage b = flatGrey(width, 100);
        for (int y = 0; y < b.height(); ++y) {
            // The deltas in the table keep the value between 40 and 180, so the cast to a byte
            // never wraps.
            for (const int x : changedColumns)
                b.scanLine(y)[x] = uchar(100 + delta);
        }
        // The start rows differ, 1 in a and 0 in b, so both row arguments are in use. With up to
        // three rows, a is read to its last row, 3.
        QCOMPARE(Stitcher::meanAbsDiffGrayscale(a, 1, b, 0, rows, stride), expected);
    }

    void resultName_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("name");
        QTest::newRow("seeded") << int(Stitcher::Seeded) << "Seeded";
        QTest::newRow("appended") << int(Stitcher::Appended) << "Appended";
        QTest::newRow("no scroll") << int(Stitcher::NoScroll) << "NoScroll";
        QTest::newRow("no match") << int(Stitcher::NoMatch) << "NoMatch";
        QTest::newRow("size limit") << int(Stitcher::SizeLimitReached) << "SizeLimitReached";
        // Values just outside the enumeration on both sides must give a printable name, since the
        // function takes a plain int.
        QTest::newRow("above") << 5 << "?";
        QTest::newRow("negative") << -1 << "?";
    }

    void resultName()
    {
        QFETCH(int, result);
        QFETCH(QString, name);
        QCOMPARE(Stitcher::resultName(result), name);
    }

    void firstFrameSeedsAsOpaqueRgbAtRatioOne()
    {
        QImage frame = window(densePage(), 0);
        // A frame from a high-density screen carries a ratio of 2. The stitched image must count
        // in device pixels, so its ratio is 1 while its pixels stay the same.
        frame.setDevicePixelRatio(2.0);
        Stitcher stitcher;
        QCOMPARE(stitcher.appendFrame(frame), Stitcher::Seeded);
        QCOMPARE(stitcher.lastResult(), Stitcher::Seeded);
        QCOMPARE(stitcher.stitched().format(), QImage::Format_RGB32);
        QCOMPARE(stitcher.stitched().devicePixelRatio(), 1.0);
        QCOMPARE(firstDifference(stitcher.stitched(), frame), -1);
        // Seeding searches for nothing and adds to nothing, hence -1 for the offset and 0 new
        // rows, although the image has just gained its first 400.
        QCOMPARE(stitcher.lastOffset(), -1);
        QCOMPARE(stitcher.lastNewRows(), 0);
    }

    void unusableFramesLeaveTheImage_data()
    {
        const QImage dense = densePage();
        QTest::addColumn<QImage>("frame");
        QTest::addColumn<int>("minOffset");
        QTest::addColumn<double>("primaryAvg");
        QTest::newRow("null frame") << QImage() << 1 << -1.0;
        QTest::newRow("other width") << dense.copy(0, 100, kPageWidth - 1, kWindowHeight) << 1 << -1.0;
        QTest::newRow("no taller than the band") << dense.copy(0, 100, kPageWidth, kBand) << 1 << -1.0;
        // The lowest place for an 80-row band in a 400-row window is 320, so a minimum of 400
        // leaves no offset to try. The primary average is then expected at the largest double,
        // while the frames unusable by their size leave it at -1.0.
        QTest::newRow("no candidate offsets") << window(dense, 100) << kWindowHeight << std::numeric_limits<double>::max();
    }

    void unusableFramesLeaveTheImage()
    {
        QFETCH(QImage, frame);
        QFETCH(int, minOffset);
        QFETCH(double, primaryAvg);
        Stitcher::Config config;
        config.minOffset = minOffset;
        Stitcher stitcher(config);
        const QImage page = densePage();
        QCOMPARE(stitcher.appendFrame(window(page, 0)), Stitcher::Seeded);
        // Taken before the refused frame so that the last comparison covers size, format and every
        // pixel. The three diagnostics must also have been reset, not left from the seeding.
        const QImage before = stitcher.stitched();

        QCOMPARE(stitcher.appendFrame(frame), Stitcher::NoMatch);
        QCOMPARE(stitcher.lastResult(), Stitcher::NoMatch);
        QCOMPARE(stitcher.lastOffset(), -1);
        QCOMPARE(stitcher.lastPrimaryAvg(), primaryAvg);
        QCOMPARE(stitcher.lastVerifyAvg(), -1.0);
        QCOMPARE(stitcher.lastNewRows(), 0);
        QCOMPARE(stitcher.stitched(), before);
    }

    // A window moved down the page by `step` rows at a time, up to the page's end, comes back as
    // the page itself; a further look at the end adds nothing.
    void stitchesScrolledPage_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("minOffset");
        QTest::addColumn<int>("columnDivisor");
        QTest::newRow("dense by 40") << "dense" << 40 << 1 << 200;
        QTest::newRow("dense by 100") << "dense" << 100 << 1 << 200;
        QTest::newRow("dense by just under half") << "dense" << 199 << 1 << 200;
        QTest::newRow("dense by just over half") << "dense" << 201 << 1 << 200;
        QTest::newRow("dense by 260") << "dense" << 260 << 1 << 200;
        // A scroll of 319 puts the band at 400 - 80 - 319 = 1, the smallest offset that minOffset
        // 1 lets through.
        QTest::newRow("dense by the most the offsets allow") << "dense" << kWindowHeight - kBand - 1 << 1 << 200;
        // A scroll of 320 puts the band at offset 0, with its 80 rows as the only ones in common,
        // so this row has to lower minOffset to 0.
        QTest::newRow("dense with only the band in common") << "dense" << kWindowHeight - kBand << 0 << 200;
        QTest::newRow("margins by 40") << "margins" << 40 << 1 << 200;
        QTest::newRow("margins by 150") << "margins" << 150 << 1 << 200;
        QTest::newRow("margins by 230") << "margins" << 230 << 1 << 200;
        QTest::newRow("gaps by 40") << "gaps" << 40 << 1 << 200;
        QTest::newRow("gaps by 130") << "gaps" << 130 << 1 << 200;
        QTest::newRow("gaps by 230") << "gaps" << 230 << 1 << 200;
        QTest::newRow("periodic by 100") << "periodic" << 100 << 1 << 200;
        QTest::newRow("dense sampling every 16th column") << "dense" << 230 << 1 << 20;
        QTest::newRow("margins sampling every 7th column") << "margins" << 150 << 1 << 45;
        QTest::newRow("terminal by a line") << "terminal" << kTerminalLineHeight << 1 << 200;
        QTest::newRow("terminal by ten lines") << "terminal" << 10 * kTerminalLineHeight << 1 << 200;
        QTest::newRow("terminal by 7 rows") << "terminal" << 7 << 1 << 200;
        QTest::newRow("terminal by 100 rows") << "terminal" << 100 << 1 << 200;
        QTest::newRow("terminal by 230 rows") << "terminal" << 230 << 1 << 200;
        // Lines alike but for their numbers: every line's offset matches all of each line but its digits.
        QTest::newRow("numbered lines by a line") << "numbered lines" << kTerminalLineHeight << 1 << 200;
        QTest::newRow("numbered lines by two lines") << "numbered lines" << 2 * kTerminalLineHeight << 1 << 200;
        QTest::newRow("numbered lines by 5 rows") << "numbered lines" << 5 << 1 << 200;
        QTest::newRow("numbered lines by 15 lines") << "numbered lines" << 15 * kTerminalLineHeight << 1 << 200;
        QTest::newRow("numbered lines by 300 rows") << "numbered lines" << 300 << 1 << 200;
        QTest::newRow("numbered lines sampling every 16th column") << "numbered lines" << 4 * kTerminalLineHeight << 1
                                                                    << 40;
    }

    void stitchesScrolledPage()
    {
        QFETCH(QString, kind);
        QFETCH(int, step);
        QFETCH(int, minOffset);
        QFETCH(int, columnDivisor);
        const QImage source = page(kind);
        Stitcher::Config config;
        config.minOffset = minOffset;
        config.columnDivisor = columnDivisor;
        Stitcher stitcher(config);
        QCOMPARE(stitcher.appendFrame(window(source, 0)), Stitcher::Seeded);
        const int end = source.height() - kWindowHeight;
        for (int top = 0; top < end;) {
            // The last step is cut short at the page's end. Steps of 260 visit 260, 520, 780, 1040
            // and 1300, then 1400 with only 100 new rows, so a run also covers a change of step.
            const int next = std::min(top + step, end);
            const Stitcher::AppendResult result = stitcher.appendFrame(window(source, next));
            QVERIFY2(result == Stitcher::Appended,
                     qPrintable(QStringLiteral("%1 at %2").arg(Stitcher::resultName(result)).arg(next)));
            QCOMPARE(stitcher.lastNewRows(), next - top);
            top = next;
        }
        QCOMPARE(stitcher.stitched().height(), source.height());
        QCOMPARE(firstDifference(stitcher.stitched(), source), -1);

        QCOMPARE(stitcher.appendFrame(window(source, end)), Stitcher::NoScroll);
        QCOMPARE(stitcher.stitched().height(), source.height());
        // Nothing on these pages stays put, so blank margins or lines that look alike must not
        // have been taken for a fixed bar, which would leave rows out of later matches.
        QCOMPARE(stitcher.fixedTopRows(), 0);
        QCOMPARE(stitcher.fixedBottomRows(), 0);
    }

    // Window positions in order and what each look must read as: no scroll (NoScroll, which the
    // feedback turns into "no new content" and, repeated, "reached the end"), a scroll back
    // (NoMatch, "too fast") and the page's end. The image must hold the page down to the
    // furthest window, whatever came in between.
    void readsScrollSequences_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("minOffset");
        QTest::addColumn<QList<int>>("positions");
        QTest::addColumn<Results>("results");
        const int s = Stitcher::Seeded;
        const int a = Stitcher::Appended;
        const int n = Stitcher::NoScroll;
        const int m = Stitcher::NoMatch;
        const int end = 1800 - kWindowHeight;
        for (const QString kind : {"dense", "margins", "gaps", "terminal", "numbered lines"}) {
            const QByteArray prefix = kind.toLatin1() + ": ";
            QTest::newRow(prefix + "still window") << kind << 1 << QList<int>{0, 100, 100, 100, 100}
                                                   << Results{s, a, n, n, n};
            // The image reaches row 600 after the window at 200. The look at 160 shows nothing new
            // and is refused, yet the next look at 200 must still count as still, so a refused
            // frame may not replace the one compared with.
            QTest::newRow(prefix + "scroll back a little") << kind << 1 << QList<int>{0, 200, 160, 200, 300}
                                                           << Results{s, a, m, n, a};
            QTest::newRow(prefix + "scroll back past the window") << kind << 1 << QList<int>{0, 250, 500, 100, 500, 550}
                                                                  << Results{s, a, a, m, n, a};
            // After the window at 100 the image ends at row 500, so a window starting at 600 would
            // leave 100 rows out. The one at 300 overlaps and brings the image to 700, after which
            // 600 fits and brings it to 1000.
            QTest::newRow(prefix + "scroll on past the window") << kind << 1 << QList<int>{0, 100, 600, 300, 600}
                                                                << Results{s, a, m, a, a};
            // Starts at 1100, so row 0 of the image is not row 0 of the page. The expected image
            // is cut from the first position for this reason.
            QTest::newRow(prefix + "end of the page") << kind << 1 << QList<int>{end - 300, end - 100, end, end, end}
                                                      << Results{s, a, a, n, n};
        }
        // A window whose top band shows what the stitched bottom band showed has moved by all but
        // the band: it is a scroll, not a still window.
        QTest::newRow("top band repeats the bottom band") << "dense" << 0 << QList<int>{0, kWindowHeight - kBand}
                                                          << Results{s, a};
        // The first window ends in 125 blank rows and the second starts in 85, so their blank
        // bands are alike although the content moved by 40.
        QTest::newRow("blank top and bottom bands, moved") << "gaps" << 1 << QList<int>{0, 40, 80}
                                                           << Results{s, a, a};
        QTest::newRow("blank top and bottom bands, still") << "gaps" << 1 << QList<int>{0, 0}
                                                           << Results{s, n};
    }

    void readsScrollSequences()
    {
        QFETCH(QString, kind);
        QFETCH(int, minOffset);
        QFETCH(QList<int>, positions);
        QFETCH(Results, results);
        const QImage source = page(kind);
        Stitcher::Config config;
        config.minOffset = minOffset;
        Stitcher stitcher(config);
        Results actual;
        int reached = positions.first();
        for (const int top : positions) {
            const int heightBefore = stitcher.stitched().height();
            actual.append(stitcher.appendFrame(window(source, top)));
            if (actual.last() != Stitcher::Appended && actual.last() != Stitcher::Seeded) {
                QCOMPARE(stitcher.stitched().height(), heightBefore);
                QCOMPARE(stitcher.lastNewRows(), 0);
            }
            // A still window reports offset 0, which tells it apart from the -1 of a frame that
            // was never searched.
            if (actual.last() == Stitcher::NoScroll)
                QCOMPARE(stitcher.lastOffset(), 0);
            // Only the furthest window counts for the expected height: positions 0, 200, 160, 200
            // and 300 give 300 + 400 = 700 rows, as going back removes nothing.
            reached = std::max(reached, top);
        }
        QCOMPARE(names(actual), names(results));
        const QImage expected = source.copy(0, positions.first(), source.width(), reached - positions.first() + kWindowHeight);
        QCOMPARE(stitcher.stitched().height(), expected.height());
        QCOMPARE(firstDifference(stitcher.stitched(), expected), -1);
    }

    // Scrolled further between two looks than the frames overlap, the window shows lines the image has not
    // reached. Nothing is appended until a frame overlaps the image's end again, so the image stays the page's
    // first rows, every line once and in order; scrolling back to where it stopped and on slowly stitches
    // the rest of the page.
    void neverJoinsAGap_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("statusRows");
        QTest::addColumn<QList<int>>("steps");
        const int line = kTerminalLineHeight;
        const int frame = kWindowHeight;
        for (const int statusRows : {0, line}) {
            const QByteArray suffix = statusRows > 0 ? " under a status line" : "";
            // The smallest gap on a plain page: the second window starts one line below the end of
            // the first. Under the status line the moving part is a line shorter, so two lines are
            // lost from sight.
            QTest::newRow("numbered lines, a frame and a line a look" + suffix)
                << "numbered lines" << statusRows << QList<int>(8, frame + line);
            QTest::newRow("numbered lines, one and a half frames a look" + suffix)
                << "numbered lines" << statusRows << QList<int>(6, 3 * frame / 2);
            QTest::newRow("numbered lines, three frames a look" + suffix)
                << "numbered lines" << statusRows << QList<int>(3, 3 * frame);
            QTest::newRow("numbered lines, fast and slow by turns" + suffix)
                << "numbered lines" << statusRows << QList<int>{2 * line, 2 * frame, 2 * line, 5 * frame / 2, 3 * line, 2 * line};
            QTest::newRow("numbered lines, on a hundred lines" + suffix)
                << "numbered lines" << statusRows << QList<int>{4 * line, 100 * line, line, 100 * line};
            QTest::newRow("numbered lines, back past the window" + suffix)
                << "numbered lines" << statusRows << QList<int>{10 * line, 3 * line, -2 * frame, line};
        }
        // A wide page is sampled every 8th column, which passes over the prompt's colon and most of the cursor.
        QTest::newRow("wide numbered lines under a pager prompt, two frames a look")
            << "wide numbered lines" << -line << QList<int>(3, 2 * frame);
        QTest::newRow("terminal, two frames a look") << "terminal" << 0 << QList<int>(4, 2 * frame);
        QTest::newRow("dense, two frames a look") << "dense" << 0 << QList<int>(4, 2 * frame);
    }

    void neverJoinsAGap()
    {
        QFETCH(QString, kind);
        QFETCH(int, statusRows);
        QFETCH(QList<int>, steps);
        // Converted once here, because firstDifference uses an RGB32 page directly and is called
        // after every look on a 4400-row page.
        const QImage source = tallPage(kind).convertToFormat(QImage::Format_RGB32);
        const int end = source.height() - kWindowHeight;
        // A negative count of status rows stands for a pager's prompt line.
        const bool prompt = statusRows < 0;
        statusRows = std::abs(statusRows);
        // The bar or prompt is drawn after the window is cut, so it stays at the bottom of the
        // frame while the page moves above it.
        const auto frameAt = [&](int top) {
            const QImage plain = window(source, top);
            if (prompt)
                return underPagerPrompt(plain, top == 0);
            return statusRows > 0 ? underFixedBar(plain, kWindowHeight - statusRows, statusRows) : plain;
        };
        Stitcher stitcher;
        // Until the status line is known to stay put, the image ends with the first frame's.
        const auto pageRows = [&](int top) {
            const QImage stitched = stitcher.stitched();
            const int rows = stitched.height() - (stitcher.fixedBottomRows() == 0 ? statusRows : 0);
            const int difference = firstDifference(stitched, source, rows);
            return difference == -1 ? QString()
                                    : QStringLiteral("rows from %1 of %2 are not the page's, window at %3")
                                          .arg(difference)
                                          .arg(rows)
                                          .arg(top);
        };
        QCOMPARE(stitcher.appendFrame(frameAt(0)), Stitcher::Seeded);
        int top = 0;
        bool lost = false;
        for (const int step : std::as_const(steps)) {
            // Steps may be negative or run past the end. The clamp keeps the window on the page,
            // where its rows are real content and not the zero pixels of a copy beyond the edge.
            top = std::clamp(top + step, 0, end);
            // The call to appendFrame has to stand left of the ||. With lost first, the short
            // circuit would stop feeding frames after the first NoMatch.
            lost = stitcher.appendFrame(frameAt(top)) == Stitcher::NoMatch || lost;
            QVERIFY2(pageRows(top).isEmpty(), qPrintable(pageRows(top)));
        }
        // Shows that the steps did outrun the stitcher at least once. Without it, a table row
        // whose steps always overlap would pass and prove nothing about gaps.
        QVERIFY(lost);

        // Back to a window whose moving rows end a few lines below the image's end, then on by a few lines.
        top = std::clamp(stitcher.stitched().height() - (kWindowHeight - statusRows) + 3 * kTerminalLineHeight, 0, end);
        // Steps of two and five lines take turns, so neighbouring frames overlap by far more than
        // a band and no look may be refused. The loop stops as soon as top equals end, without
        // having fed that window.
        for (int look = 0; top < end; ++look) {
            const Stitcher::AppendResult result = stitcher.appendFrame(frameAt(top));
            QVERIFY2(result == Stitcher::Appended || result == Stitcher::NoScroll,
                     qPrintable(QStringLiteral("%1 at %2").arg(Stitcher::resultName(result)).arg(top)));
            QVERIFY2(pageRows(top).isEmpty(), qPrintable(pageRows(top)));
            top = std::min(end, top + (look % 2 == 0 ? 2 : 5) * kTerminalLineHeight);
        }
        // Feeds the window at the page's end, which the loop has left out. Under a status line the
        // page's last rows stay covered, so the height checked next is short by the fixed bottom
        // rows.
        stitcher.appendFrame(frameAt(end));
        QCOMPARE(stitcher.stitched().height(), source.height() - stitcher.fixedBottomRows());
        QVERIFY2(pageRows(end).isEmpty(), qPrintable(pageRows(end)));
    }

    // A frame grabbed while the page redraws can fit the image's end exactly and append what is not the page:
    // torn, its old rows above and rows of a later scroll below (a gap), or with a line half drawn. The next
    // frame shows those rows otherwise: the append is taken back and the frame placed on what stays.
    void takesBackAFrameGrabbedMidRedraw_data()
    {
        QTest::addColumn<QString>("grab");
        QTest::addColumn<int>("statusRows");
        QTest::addColumn<int>("nextStep");
        const int line = kTerminalLineHeight;
        for (const int statusRows : {0, line}) {
            const QByteArray suffix = statusRows > 0 ? " under a status line" : "";
            // With a next step of 0 the good frame stands exactly where the lower part of the torn
            // one came from. Those rows agree, and only the ones above the tear show that lines
            // were skipped.
            QTest::newRow("torn, then at rest" + suffix) << "torn" << statusRows << 0;
            QTest::newRow("torn, then on by a line" + suffix) << "torn" << statusRows << line;
            QTest::newRow("half-drawn line, then on by a line" + suffix) << "half-drawn line" << statusRows << line;
        }
        QTest::newRow("torn, then on by three lines") << "torn" << 0 << 3 * line;
        QTest::newRow("half-drawn line, then on by three lines") << "half-drawn line" << 0 << 3 * line;
    }

    void takesBackAFrameGrabbedMidRedraw()
    {
        QFETCH(QString, grab);
        QFETCH(int, statusRows);
        QFETCH(int, nextStep);
        const QImage source = tallPage(QStringLiteral("numbered lines")).convertToFormat(QImage::Format_RGB32);
        const auto frameAt = [&](int top) {
            const QImage plain = window(source, top);
            return statusRows > 0 ? underFixedBar(plain, kWindowHeight - statusRows, statusRows) : plain;
        };
        const int line = kTerminalLineHeight;
        const int before = 5 * line;
        const int after = before + 10 * line;
        // Through a line below the rows that overlap the first frame.
        const int brokenAt = 19 * line + 7;
        QImage broken = window(source, before);
        // Each painter is a temporary that ends with its statement, so the frame is free to be
        // used afterwards. The half-drawn case blanks the line from its 7th row down in the colour
        // of the last pixel of that row.
        if (grab == QLatin1String("torn"))
            QPainter(&broken).drawImage(QPoint(0, brokenAt), window(source, after), QRect(0, brokenAt, source.width(), kWindowHeight));
        else
            QPainter(&broken).fillRect(0, brokenAt, source.width(), line - 7, broken.pixelColor(broken.width() - 1, brokenAt));
        if (statusRows > 0)
            broken = underFixedBar(broken, kWindowHeight - statusRows, statusRows);

        Stitcher stitcher;
        QCOMPARE(stitcher.appendFrame(frameAt(0)), Stitcher::Seeded);
        // The broken frame has to be accepted first: its rows down to the tear fit the image, and
        // only what it appends is wrong. If it were refused, nothing would be left to take back.
        QCOMPARE(stitcher.appendFrame(broken), Stitcher::Appended);
        const auto pageRows = [&] {
            const QImage stitched = stitcher.stitched();
            const int rows = stitched.height() - (stitcher.fixedBottomRows() == 0 ? statusRows : 0);
            const int difference = firstDifference(stitched, source, rows);
            return difference == -1 ? QString() : QStringLiteral("rows from %1 of %2 are not the page's").arg(difference).arg(rows);
        };
        // Scrolling goes on from the newer of the two positions in a torn frame, and from the
        // single position of a half-drawn one.
        int top = (grab == QLatin1String("torn") ? after : before) + nextStep;
        QCOMPARE(Stitcher::resultName(stitcher.appendFrame(frameAt(top))), Stitcher::resultName(Stitcher::Appended));
        QVERIFY2(pageRows().isEmpty(), qPrintable(pageRows()));
        const int end = source.height() - kWindowHeight;
        // Goes on to the page's end to show that taking rows back left the stitcher able to
        // continue. The results are not checked, as any row lost or doubled would fail the
        // comparison after each look or the final height.
        while (top < end) {
            top = std::min(end, top + 5 * line);
            stitcher.appendFrame(frameAt(top));
            QVERIFY2(pageRows().isEmpty(), qPrintable(pageRows()));
        }
        QCOMPARE(stitcher.stitched().height(), source.height() - stitcher.fixedBottomRows());
    }

    // A bar at the top or bottom edge stays put while the content scrolls under it: the frames are
    // placed by the content between, and the stitched image is the page once (under the header it
    // starts with), without the status line.
    void leavesFixedEdgeBarsOutOfTheMatch_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("headerRows");
        QTest::addColumn<int>("statusRows");
        QTest::addColumn<int>("step");
        for (const QString kind : {"dense", "terminal"}) {
            const QByteArray prefix = kind.toLatin1() + ": ";
            QTest::newRow(prefix + "status line, by a line") << kind << 0 << kTerminalLineHeight << kTerminalLineHeight;
            QTest::newRow(prefix + "status line, by 100") << kind << 0 << kTerminalLineHeight << 100;
            // The 90-row header is taller than the 80-row band, so a band taken from the top edge
            // of the frame would hold nothing but header.
            QTest::newRow(prefix + "tall header, by 60") << kind << 90 << 0 << 60;
            QTest::newRow(prefix + "header and status line, by 45") << kind << 40 << kTerminalLineHeight << 45;
        }
    }

    void leavesFixedEdgeBarsOutOfTheMatch()
    {
        QFETCH(QString, kind);
        QFETCH(int, headerRows);
        QFETCH(int, statusRows);
        QFETCH(int, step);
        const QImage source = page(kind);
        const auto frameAt = [&](int top) {
            const QImage plain = window(source, top);
            const QImage headed = headerRows > 0 ? underFixedBar(plain, 0, headerRows) : plain;
            return statusRows > 0 ? underFixedBar(headed, kWindowHeight - statusRows, statusRows) : headed;
        };
        Stitcher stitcher;
        QCOMPARE(stitcher.appendFrame(frameAt(0)), Stitcher::Seeded);
        int top = 0;
        // Eight steps of at most 100 end at row 800. The extra window that is fed at the very end,
        // 400 rows further, still lies within the 1800-row page.
        for (int i = 0; i < 8; ++i) {
            top += step;
            const Stitcher::AppendResult result = stitcher.appendFrame(frameAt(top));
            QVERIFY2(result == Stitcher::Appended,
                     qPrintable(QStringLiteral("%1 at %2").arg(Stitcher::resultName(result)).arg(top)));
        }
        QCOMPARE(stitcher.appendFrame(frameAt(top)), Stitcher::NoScroll);

        // The bars, and at most a line of blank rows next to them that stayed alike too.
        QVERIFY(stitcher.fixedTopRows() == 0 || stitcher.fixedTopRows() >= headerRows);
        QVERIFY(stitcher.fixedTopRows() <= headerRows + kTerminalLineHeight);
        QVERIFY(stitcher.fixedBottomRows() >= statusRows);
        QVERIFY(stitcher.fixedBottomRows() <= statusRows + kTerminalLineHeight);
        const QImage stitched = stitcher.stitched();
        // Steps of 100 end at top 800, so the page was shown down to row 1200, less the rows
        // hidden under the status line in the last frame.
        QCOMPARE(stitched.height(), top + kWindowHeight - stitcher.fixedBottomRows());
        // The first window is kept as it was captured, header included, while the rows of its
        // status line must have been replaced by page content.
        QCOMPARE(firstDifference(stitched.copy(0, 0, stitched.width(), kWindowHeight - stitcher.fixedBottomRows()),
                                 frameAt(0)),
                 -1);
        // Starts below the header and one line more, because the header is still part of the image
        // there and the bare page has none. From here on the image must match the page with no bar
        // in it.
        const int below = headerRows + kTerminalLineHeight;
        QCOMPARE(firstDifference(stitched.copy(0, below, stitched.width(), stitched.height() - below),
                                 source.copy(0, below, source.width(), source.height() - below)),
                 -1);

        // Content that moved further than a frame can overlap still does not fit.
        QCOMPARE(stitcher.appendFrame(frameAt(top + kWindowHeight)), Stitcher::NoMatch);
    }

    // Moving the content up by 100 rows of a 600-row window puts the band's rows at 600 - 80 - 100;
    // on repeating content, where the band also matches higher up, the smallest scroll wins.
    void placesScrollOffset_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("unique content") << "dense";
        QTest::newRow("content repeating every 150 rows") << "periodic";
    }

    void placesScrollOffset()
    {
        QFETCH(QString, kind);
        const QImage source = page(kind);
        Stitcher stitcher;
        QCOMPARE(stitcher.appendFrame(window(source, 0, 600)), Stitcher::Seeded);
        QCOMPARE(stitcher.appendFrame(window(source, 100, 600)), Stitcher::Appended);
        // On the repeating page the band fits at 420, 270 and 120 with equal averages of 0,
        // standing for scrolls of 100, 250 and 400. The largest offset is the smallest scroll.
        QCOMPARE(stitcher.lastOffset(), 420);
        QCOMPARE(stitcher.lastNewRows(), 100);
        QCOMPARE(stitcher.lastPrimaryAvg(), 0.0);
        QCOMPARE(stitcher.lastVerifyAvg(), 0.0);
        QCOMPARE(firstDifference(stitcher.stitched(), source), -1);
    }

    // The band is found exactly where the scroll put it, but other rows the two frames share
    // disagree: the frame is not placed.
    void overlapMustAgree_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("windowHeight");
        QTest::addColumn<int>("scroll");
        QTest::addColumn<int>("firstDarkRow");
        QTest::addColumn<int>("darkRows");
        // Darkens frame rows 0 to 419, up to the band at 420. The band itself still matches
        // exactly, and only the check of the other shared rows can refuse the frame.
        QTest::newRow("rows above the band") << "dense" << 600 << 100 << 0 << 420;
        // The window's bottom 125 rows are blank, so the band is taken from higher up.
        QTest::newRow("blank rows under a raised band") << "gaps" << kWindowHeight << 40 << 320 << 40;
    }

    void overlapMustAgree()
    {
        QFETCH(QString, kind);
        QFETCH(int, windowHeight);
        QFETCH(int, scroll);
        QFETCH(int, firstDarkRow);
        QFETCH(int, darkRows);
        const QImage source = page(kind);
        Stitcher stitcher;
        QCOMPARE(stitcher.appendFrame(window(source, 0, windowHeight)), Stitcher::Seeded);
        const QImage before = stitcher.stitched();
        QImage frame = window(source, scroll, windowHeight);
        QPainter(&frame).fillRect(0, firstDarkRow, kPageWidth, darkRows, Qt::black);

        QCOMPARE(stitcher.appendFrame(frame), Stitcher::NoMatch);
        // An offset and a primary average of 0 show that the band was found, so the refusal comes
        // from the verify average and not from a failed search.
        QVERIFY(stitcher.lastOffset() >= 0);
        QCOMPARE(stitcher.lastPrimaryAvg(), 0.0);
        QVERIFY(stitcher.lastVerifyAvg() > stitcher.config().verifyMaxMeanDiff);
        QCOMPARE(stitcher.lastNewRows(), 0);
        QCOMPARE(stitcher.stitched(), before);

        // The same window without the dark rows must still be placed, which shows that the refused
        // frame left nothing behind.
        QCOMPARE(stitcher.appendFrame(window(source, scroll, windowHeight)), Stitcher::Appended);
        QCOMPARE(stitcher.lastNewRows(), scroll);
    }

    void verifiedRunnerUpPlacesTheFrame()
    {
        const QImage source = densePage();
        Stitcher stitcher;
        stitcher.appendFrame(window(source, 0, 600));

        // Scrolled by 100 with the band's true place slightly lighter, and an exact copy of the
        // band lower down where the rows above do not fit.
        QImage frame = window(source, 100, 600).convertToFormat(QImage::Format_RGB32);
        // The first frame's band, page rows 520 to 599, is at rows 420 to 499 here. Adding 3
        // cannot overflow a channel, as the dense page has no value above 230, and it makes the
        // true place slightly worse than an exact one.
        for (int y = 420; y < 500; ++y) {
            auto* line = reinterpret_cast<QRgb*>(frame.scanLine(y));
            for (int x = 0; x < frame.width(); ++x)
                line[x] = qRgb(qRed(line[x]) + 3, qGreen(line[x]) + 3, qBlue(line[x]) + 3);
        }
        QPainter painter(&frame);
        // Plants an exact band at offset 500, which would mean a scroll of only 20. It wins the
        // search with an average of 0, but the rows above it do not fit, so the second-best place
        // at 420 must be tried as well.
        painter.drawImage(0, 500, source, 0, 520, kPageWidth, kBand);
        painter.end();

        QCOMPARE(stitcher.appendFrame(frame), Stitcher::Appended);
        QCOMPARE(stitcher.lastOffset(), 420);
        // The averages reported have to be those of the place that was used, about 3 for the
        // lightened band, and not the 0 of the better but refused one.
        QVERIFY(stitcher.lastPrimaryAvg() > 0.0);
        QVERIFY(stitcher.lastPrimaryAvg() <= stitcher.config().maxMeanDiff);
        QCOMPARE(stitcher.lastVerifyAvg(), 0.0);
        QCOMPARE(stitcher.lastNewRows(), 100);
        // Rows already stitched keep the first frame's pixels, so the lightened band does not
        // show. The 100 rows after them come from frame rows 500 to 599, the planted copy
        // included.
        QCOMPARE(firstDifference(stitcher.stitched().copy(0, 0, kPageWidth, 600), source), -1);
        QCOMPARE(stitcher.stitched().copy(0, 600, kPageWidth, 100), frame.copy(0, 500, kPageWidth, 100));
    }

    void stopsAtHeightCap_data()
    {
        QTest::addColumn<int>("cap");
        QTest::addColumn<QList<int>>("positions");
        QTest::addColumn<Results>("results");
        QTest::addColumn<int>("height");
        const int s = Stitcher::Seeded;
        const int a = Stitcher::Appended;
        const int l = Stitcher::SizeLimitReached;
        // Heights run 400, 700, 1000. The cap is met without cutting, so it is only the next frame
        // with new rows that reports the limit.
        QTest::newRow("reaches the cap exactly") << 1000 << QList<int>{0, 300, 600, 700} << Results{s, a, a, l} << 1000;
        // The window at 590 makes 990 rows. The one at 700 would add 110 but only 10 are taken,
        // which still counts as appended, and the window at 800 then meets the limit.
        QTest::newRow("the last rows are cut to the cap") << 1000 << QList<int>{0, 300, 590, 700, 800}
                                                          << Results{s, a, a, a, l} << 1000;
        // The first frame is kept whole even above the cap, so the image has 400 rows and not 300.
        QTest::newRow("cap below the first frame") << 300 << QList<int>{0, 100} << Results{s, l} << kWindowHeight;
        QTest::newRow("no cap") << 0 << QList<int>{0, 300, 600, 900} << Results{s, a, a, a} << 1300;
        // The cap limits growth and must not be taken as the amount of memory to set aside at the
        // start.
        QTest::newRow("cap too large to reserve") << std::numeric_limits<int>::max() << QList<int>{0, 300, 600, 900}
                                                  << Results{s, a, a, a} << 1300;
    }

    void stopsAtHeightCap()
    {
        QFETCH(int, cap);
        QFETCH(QList<int>, positions);
        QFETCH(Results, results);
        QFETCH(int, height);
        const QImage source = densePage();
        Stitcher::Config config;
        config.maxStitchedHeight = cap;
        Stitcher stitcher(config);
        Results actual;
        for (const int top : positions) {
            actual.append(stitcher.appendFrame(window(source, top)));
            if (actual.last() == Stitcher::SizeLimitReached)
                QCOMPARE(stitcher.lastNewRows(), 0);
        }
        QCOMPARE(names(actual), names(results));
        QCOMPARE(stitcher.stitched().height(), height);
        QCOMPARE(firstDifference(stitcher.stitched(), source), -1);
    }

    // Frames are read in place when their words are RGB32 ones; whatever the format and alpha, every
    // result and every stitched pixel is what the frames converted to RGB32 give.
    void framesOfAnyFormatStitchAsTheirRgbConversion_data()
    {
        QTest::addColumn<QImage>("source");
        QTest::addColumn<int>("columnDivisor");
        const QImage dense = densePage();
        const auto translucent = [&dense](const QRect& area) {
            // Shares the dense page's pixels until scanLine detaches it, so the opaque page used
            // by the other table rows does not change.
            QImage page = dense;
            for (int y = area.top(); y <= area.bottom(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(page.scanLine(y));
                // The words are written premultiplied, as the page's format requires. QRect's
                // right and bottom are inclusive, so an area one column wide runs this loop once.
                for (int x = area.left(); x <= area.right(); ++x)
                    line[x] = qPremultiply(qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), 96));
            }
            return page;
        };
        QTest::newRow("opaque premultiplied") << dense << 200;
        QTest::newRow("opaque non-premultiplied") << dense.convertToFormat(QImage::Format_ARGB32) << 200;
        QTest::newRow("RGB32") << dense.convertToFormat(QImage::Format_RGB32) << 200;
        QTest::newRow("24-bit RGB") << dense.convertToFormat(QImage::Format_RGB888) << 200;
        QTest::newRow("translucent rows in the sampled columns") << translucent(QRect(0, 500, kPageWidth, 60)) << 200;
        // Every 16th column is sampled: a translucent column between them shows only in the copied rows.
        QTest::newRow("translucent column between the sampled ones") << translucent(QRect(5, 0, 1, 1800)) << 20;
        QTest::newRow("translucent non-premultiplied")
            << translucent(QRect(0, 700, kPageWidth, 30)).convertToFormat(QImage::Format_ARGB32) << 200;
    }

    void framesOfAnyFormatStitchAsTheirRgbConversion()
    {
        QFETCH(QImage, source);
        QFETCH(int, columnDivisor);
        Stitcher::Config config;
        config.columnDivisor = columnDivisor;
        Stitcher stitcher(config);
        Stitcher reference(config);
        // The repeated 0 and 330 also bring still windows into the comparison. The last window
        // ends at row 1800, so the whole source is stitched, translucent rows included.
        for (int top : {0, 0, 120, 330, 330, 600, 900, 1150, 1400}) {
            QImage frame = window(source, top);
            frame.setDevicePixelRatio(2.0);
            const Stitcher::AppendResult result = stitcher.appendFrame(frame);
            // Both stitchers get the same window in step, one as it is and with a ratio of 2, the
            // other already in RGB32. Equal diagnostics show that the frame was read the same way,
            // not merely that the pixels came out alike.
            QCOMPARE(result, reference.appendFrame(window(source, top).convertToFormat(QImage::Format_RGB32)));
            QCOMPARE(stitcher.lastOffset(), reference.lastOffset());
            QCOMPARE(stitcher.lastPrimaryAvg(), reference.lastPrimaryAvg());
            QCOMPARE(stitcher.lastVerifyAvg(), reference.lastVerifyAvg());
            QCOMPARE(stitcher.lastNewRows(), reference.lastNewRows());
        }
        QCOMPARE(stitcher.stitched().height(), kWindowHeight + 1400);
        QCOMPARE(stitcher.stitched().format(), QImage::Format_RGB32);
        QCOMPARE(stitcher.stitched(), reference.stitched());
    }

    // The image is handed to the preview while later frames are appended to it.
    void handedOutImagesStayAsTheyWere()
    {
        const QImage source = densePage();
        Stitcher stitcher;
        QList<QImage> handedOut;
        for (int top = 0; top <= 1400; top += 200) {
            stitcher.appendFrame(window(source, top));
            handedOut.append(stitcher.stitched());
        }
        // Drawing on an image handed out earlier must not reach the stitcher's rows.
        handedOut.first().fill(Qt::red);
        QCOMPARE(firstDifference(stitcher.stitched(), source), -1);
        stitcher.clear();
        // Starting again after clear must not write over memory that the images handed out earlier
        // still show. They are compared only after two new frames went in.
        QCOMPARE(stitcher.appendFrame(window(source, 900)), Stitcher::Seeded);
        stitcher.appendFrame(window(source, 1000));

        // Skips the first image, which was filled with red. Image i was taken after the window at
        // 200 * i, hence its height of 400 + 200 * i.
        for (int i = 1; i < handedOut.size(); ++i) {
            QCOMPARE(handedOut[i].height(), kWindowHeight + 200 * i);
            QCOMPARE(firstDifference(handedOut[i], source), -1);
        }
        QCOMPARE(firstDifference(stitcher.stitched(), source.copy(0, 900, kPageWidth, 500)), -1);
    }

    void copiesStitchOnTheirOwn_data()
    {
        QTest::addColumn<bool>("assigned");
        QTest::addColumn<bool>("copyFirst");
        QTest::newRow("copied, the copy appends first") << false << true;
        QTest::newRow("copied, the original appends first") << false << false;
        QTest::newRow("assigned, the copy appends first") << true << true;
        QTest::newRow("assigned, the original appends first") << true << false;
    }

    // Two stitchers from one point go on over pages that part below row 600.
    void copiesStitchOnTheirOwn()
    {
        QFETCH(bool, assigned);
        QFETCH(bool, copyFirst);
        const QImage source = densePage();
        QImage fork = source;
        {
            QPainter painter(&fork);
            // Repaints from row 600 down, and the clip keeps the rows above as they are. The
            // windows at 400 thus share rows 400 to 599 on both pages and part exactly where the
            // new rows begin.
            paintContent(painter, QRect(0, 600, kPageWidth, fork.height() - 600), 9);
        }
        Stitcher original;
        original.appendFrame(window(source, 0));
        original.appendFrame(window(source, 200));
        const QImage earlier = original.stitched();
        Stitcher copy = assigned ? Stitcher() : original;
        if (assigned) {
            // Gives the target an image of its own before the assignment, so that nothing of it
            // may remain in what it stitches later.
            copy.appendFrame(window(fork, 1200));
            copy = original;
        }

        Stitcher::AppendResult copyResult = Stitcher::NoMatch;
        Stitcher::AppendResult originalResult = Stitcher::NoMatch;
        QImage copyImage;
        QImage originalImage;
        const auto appendToCopy = [&] {
            // The image is taken right after the append, so it would show rows written by the
            // other stitcher if the two still shared memory. Both orders are run because either
            // side could be the one that overwrites.
            copyResult = copy.appendFrame(window(fork, 400));
            copyImage = copy.stitched();
        };
        const auto appendToOriginal = [&] {
            originalResult = original.appendFrame(window(source, 400));
            originalImage = original.stitched();
        };
        if (copyFirst) {
            appendToCopy();
            appendToOriginal();
        } else {
            appendToOriginal();
            appendToCopy();
        }

        QCOMPARE(copyResult, Stitcher::Appended);
        QCOMPARE(originalResult, Stitcher::Appended);
        // The image taken before the copy ends at row 600, just where both stitchers went on
        // writing, so it must have kept both its size and its pixels.
        QCOMPARE(earlier.height(), 600);
        QCOMPARE(firstDifference(earlier, source), -1);
        QCOMPARE(originalImage.height(), 800);
        QCOMPARE(firstDifference(originalImage, source), -1);
        QCOMPARE(copyImage.height(), 800);
        QCOMPARE(firstDifference(copyImage, fork), -1);
    }

    void clearKeepsDiagnosticsAndSeedsAgain()
    {
        const QImage source = densePage();
        Stitcher stitcher;
        stitcher.appendFrame(window(source, 0));
        stitcher.appendFrame(window(source, 100));
        stitcher.clear();
        QVERIFY(stitcher.stitched().isNull());
        // Clearing drops the image but not the report on the last look, which still tells of the
        // 100 rows appended before.
        QCOMPARE(stitcher.lastResult(), Stitcher::Appended);
        QCOMPARE(stitcher.lastNewRows(), 100);
        // After clear a frame from anywhere on the page seeds a new image and is not matched
        // against the old one.
        QCOMPARE(stitcher.appendFrame(window(source, 500)), Stitcher::Seeded);
        QCOMPARE(firstDifference(stitcher.stitched(), source.copy(0, 500, kPageWidth, kWindowHeight)), -1);
    }
};

// Painting text on a QImage needs the fonts of a GUI application, which this macro sets up before
// the tests run. The moc output is included below because the Q_OBJECT class is declared in a
// source file and not in a header.
QTEST_MAIN(TestStitcher)
#include "tst_stitcher.moc"
