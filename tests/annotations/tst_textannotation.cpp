/*
 * Checks how a text annotation sizes its box, by comparing it with sizes computed independently
 * from Qt's own font metrics. The helpers build the expected font and heights, and the test slots
 * set text, font, width or bounds on a fresh annotation and compare the resulting points. Expected
 * values are derived from the font at run time, so few pixel sizes are fixed. The slots share no
 * annotation, but they depend on initTestCase having registered the bundled fonts first. Later
 * slots cover storing and loading, hit testing, real painting and creation through the factory.
 */
#include "annotationfactory.h"
#include "annotationfonts.h"
#include "annotationtesthelpers.h"
#include "textannotation.h"

#include <QCborMap>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// The font a text in Inter is drawn with, built the way the renderer builds it: the family, the
// weight axis as the weight, the pixel size and the italic flag.
QFont drawnFont(double pixelSize, int weight = 400, bool italic = false)
{
    // Expected values are only meaningful if this font matches the one the annotation measures
    // with, so a change to either side has to be mirrored in the other.
    QFont font(QStringLiteral("Inter"));
    // The pixel size is an int, so fractions are cut off: 150.5 is measured as 150.
    font.setPixelSize(static_cast<int>(pixelSize));
    // The cast admits weights that have no named enumerator, such as the 450 used in the drawing
    // test.
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(italic);
    return font;
}

// Gives the reference metrics for the expectations. The defaults match a new annotation's weight
// and upright style, so metrics(24) describes an unformatted box.
QFontMetricsF metrics(double pixelSize, int weight = 400, bool italic = false)
{
    return QFontMetricsF(drawnFont(pixelSize, weight, italic));
}

// The height of text wrapped into a width, as the renderer lays it out.
double wrappedHeight(const QFontMetricsF& fm, const QString& text, double width, int wrapFlag)
{
    // The 10000 is just layout room. The returned height is that of the wrapped text, while
    // wrapFlag decides whether lines may break inside words.
    return fm.boundingRect(QRectF(0, 0, width, 10000), wrapFlag | Qt::AlignTop | Qt::AlignLeft, text).height();
}

// Rounding absorbs the small difference between a line's height and the line spacing, so the
// result is a whole number of lines even if the last line carries no leading.
int lineCount(double height, const QFontMetricsF& fm)
{
    return qRound(height / fm.lineSpacing());
}

// The size is signed: an end point left of or above the start point gives negative values, so a
// box that was not normalized shows up in comparisons.
QSizeF boxSize(const TextAnnotation& text)
{
    const QPointF extent = text.endPoint() - text.startPoint();
    return QSizeF(extent.x(), extent.y());
}

// Starts from a default annotation's option and replaces just the selection, so the list of
// choices stays the one the annotation supplies. The indices used below are 0 for bold, 1 for
// italic, 2 for underline and 3 for strikethrough.
ToggleOption formatting(const QVariantList& indices)
{
    TextAnnotation defaults;
    ToggleOption option = defaults.textFormatting();
    option.indices = indices;
    return option;
}

// A count of 3 gives "word0 word1 word2". The numbers make words longer from word10 and again from
// word100, which matters when a width is meant to hold one word per line.
QString repeatedWords(int count)
{
    QStringList words;
    for (int i = 0; i < count; ++i)
        words.append(QStringLiteral("word%1").arg(i));
    return words.join(QLatin1Char(' '));
}

}

// Qt Test runs the private slots in order of declaration. A slot whose name ends in _data fills
// the table for the slot of the same name, which then runs once per row and reads its columns with
// QFETCH.
class TestTextAnnotation : public QObject
{
    Q_OBJECT

private slots:
    // Runs before the other slots, and a failure here keeps them from running, since sizes
    // measured with a substitute font would say nothing.
    void initTestCase()
    {
        QVERIFY(AnnotationFonts::registerBundledFonts().contains(QStringLiteral("Inter")));
        // QFontInfo reports the font that was really matched. QFont::family() would return the
        // requested name even if another font had been substituted.
        QCOMPARE(QFontInfo(drawnFont(24)).family(), QStringLiteral("Inter"));
    }

    // With no text to measure, the size comes from the font alone, so a new annotation still has a
    // visible box with room for a cursor line.
    void newBoxIsFiveAverageCharactersWideAndOneLineHigh()
    {
        const TextAnnotation text;
        const QFontMetricsF fm = metrics(24);
        QCOMPARE(text.startPoint(), QPointF(0, 0));
        QCOMPARE(boxSize(text), QSizeF(5 * fm.averageCharWidth(), fm.height()));
        QVERIFY(!text.isHeightClamped());
    }

    // The second row is the exception to the rule: an end point equal to the start point is kept
    // as a zero size instead of being replaced by the font's size.
    void emptyBoxKeepsItsFontSize_data()
    {
        QTest::addColumn<QPointF>("endPoint");
        QTest::addColumn<bool>("collapsed");
        QTest::newRow("end point elsewhere") << QPointF(300, 300) << false;
        QTest::newRow("end point on the start point") << QPointF(0, 0) << true;
    }

    void emptyBoxKeepsItsFontSize()
    {
        QFETCH(QPointF, endPoint);
        QFETCH(bool, collapsed);
        TextAnnotation text;
        // Taken before the end point is changed, so the comparison shows that moving it to (300,
        // 300) did not alter the size of the empty box.
        const QSizeF fontDerived = boxSize(text);
        text.setEndPoint(endPoint);
        QCOMPARE(boxSize(text), collapsed ? QSizeF(0, 0) : fontDerived);
    }

    // Line feeds separate lines and do not end them, so "ab\n" counts as two lines, the second one
    // empty.
    void naturalSize_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("one line") << "two words" << QStringList{"two words"};
        QTest::newRow("widest line wins") << "short\na much longer line" << QStringList{"short", "a much longer line"};
        QTest::newRow("empty lines count") << "a\n\nb" << QStringList{"a", "", "b"};
        QTest::newRow("trailing line feed") << "ab\n" << QStringList{"ab", ""};
    }

    void naturalSize()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        TextAnnotation annotation;
        annotation.setText(text);
        const QFontMetricsF fm = metrics(24);
        double widest = 0;
        for (const QString& line : lines)
            widest = std::max(widest, fm.horizontalAdvance(line));
        // A width of 0 means no wrapping: the widest line gives the width, and the height is the
        // line count times the font height. For "a\n\nb" that is three heights. No margin is
        // included here.
        QCOMPARE(annotation.measureText(0), QSizeF(widest, fm.height() * lines.size()));
    }

    // The margin is the larger of 4 and a tenth of the font size. At 24 a tenth is 2.4, so 4
    // applies; at 100 it is 10.
    void automaticWidthAddsAMargin_data()
    {
        QTest::addColumn<double>("fontSize");
        QTest::addColumn<double>("margin");
        QTest::newRow("small font: at least 4") << 24.0 << 4.0;
        QTest::newRow("large font: a tenth of the size") << 100.0 << 10.0;
    }

    void automaticWidthAddsAMargin()
    {
        QFETCH(double, fontSize);
        QFETCH(double, margin);
        TextAnnotation text;
        text.setFontSize(fontSize);
        text.setText(QStringLiteral("two words"));
        const QFontMetricsF fm = metrics(fontSize);
        QCOMPARE(boxSize(text).width(), fm.horizontalAdvance(QStringLiteral("two words")) + margin);
        QCOMPARE(boxSize(text).height(), fm.height());
        // A width that follows the text must not count as chosen by the user, or later typing
        // would wrap instead of widening the box.
        QVERIFY(!text.widthCommitted());
    }

    void automaticWidthStopsAt2000AndWraps()
    {
        TextAnnotation text;
        const QString longText = repeatedWords(400);
        const QFontMetricsF fm = metrics(24);
        // Guards the premise: if the text fitted into 2000, the checks below would no longer
        // exercise the limit.
        QVERIFY(fm.horizontalAdvance(longText) > 2000);
        text.setText(longText);
        // The box takes the full 2000 and not the width of the longest wrapped line, and the
        // height is then measured by wrapping at that same 2000.
        QCOMPARE(boxSize(text).width(), 2000.0);
        QCOMPARE(boxSize(text).height(), wrappedHeight(fm, longText, 2000, Qt::TextWordWrap));
        QVERIFY(lineCount(boxSize(text).height(), fm) > 1);
    }

    // Spaces, tabs and line feeds all separate words, and runs of them produce no extra words.
    // Leading and trailing white space must not add to the width either.
    void largestWordWidth_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("widestWord");
        QTest::newRow("empty") << "" << "";
        QTest::newRow("spaces") << "a bbbbbb cc" << "bbbbbb";
        QTest::newRow("line feeds and tabs") << "short\nlongestword\tmid" << "longestword";
        QTest::newRow("runs of white space") << "  x   wide  " << "wide";
        QTest::newRow("white space only") << " \n\t " << "";
    }

    void largestWordWidth()
    {
        QFETCH(QString, text);
        QFETCH(QString, widestWord);
        TextAnnotation annotation;
        annotation.setText(text);
        QCOMPARE(annotation.largestWordWidth(), metrics(24).horizontalAdvance(widestWord));
    }

    // Widths are given as multiples of the longest word, so the rows hold whatever the font
    // measures. The middle row fixes the boundary: a width equal to the word still keeps words
    // whole.
    void wrappedMeasuring_data()
    {
        QTest::addColumn<double>("widthInWords");
        QTest::addColumn<bool>("breaksWords");
        QTest::newRow("wider than the longest word: whole words") << 1.2 << false;
        QTest::newRow("exactly the longest word: whole words") << 1.0 << false;
        QTest::newRow("narrower than the longest word: anywhere") << 0.6 << true;
    }

    void wrappedMeasuring()
    {
        QFETCH(double, widthInWords);
        QFETCH(bool, breaksWords);
        TextAnnotation text;
        const QString content = QStringLiteral("tiny extraordinarily tiny");
        text.setText(content);
        const QFontMetricsF fm = metrics(24);
        const double widest = fm.horizontalAdvance(QStringLiteral("extraordinarily"));
        // Confirms that the annotation and the reference agree on the longest word. Otherwise the
        // row with factor 1.0 would not sit exactly on the boundary.
        QCOMPARE(text.largestWordWidth(), widest);

        const double width = widthInWords * widest;
        const QSizeF measured = text.measureText(width);
        // Breaking only between words would let the long word stick out of the box.
        QVERIFY(measured.width() <= width);
        // The wrap mode depends on whether the longest word fits. At factor 1.2 "tiny" does not
        // fit beside the long word, so the three words take three lines; at 0.6 the long word
        // itself is split.
        const int wrap = breaksWords ? Qt::TextWrapAnywhere : Qt::TextWordWrap;
        QCOMPARE(measured.height(), wrappedHeight(fm, content, width, wrap));
        if (!breaksWords)
            QCOMPARE(lineCount(measured.height(), fm), 3);
    }

    void commitWidthKeepsTheWidthWhileTyping()
    {
        TextAnnotation text;
        text.setText(QStringLiteral("first"));
        const double width = boxSize(text).width();
        QSignalSpy committed(&text, &TextAnnotation::widthCommittedChanged);
        // Calling by name also proves that the method is reachable through the meta-object system.
        // The second call must succeed without emitting the change signal again.
        QVERIFY(QMetaObject::invokeMethod(&text, "commitWidth"));
        QVERIFY(QMetaObject::invokeMethod(&text, "commitWidth"));
        QCOMPARE(committed.count(), 1);
        QVERIFY(text.widthCommitted());

        // The committed width holds "first" plus the margin, so the longer text has to wrap and
        // the box grows downwards only.
        const QString longer = QStringLiteral("first second third");
        text.setText(longer);
        const QFontMetricsF fm = metrics(24);
        QCOMPARE(boxSize(text).width(), width);
        QCOMPARE(boxSize(text).height(), text.measureText(width).height());
        QVERIFY(lineCount(boxSize(text).height(), fm) >= 2);
    }

    // Zero widths or heights in several rows are filled in by the test, because they depend on
    // font metrics. The last column selects which adjustment and which set of checks apply.
    void resizePerHandle_data()
    {
        QTest::addColumn<EditorTypes::ResizeSource>("source");
        QTest::addColumn<QRectF>("bounds");
        QTest::addColumn<QString>("expectation");
        using Source = EditorTypes::ResizeSource;
        // The box starts at (10, 20) holding one line of "resize me" at 24 pixels.
        QTest::newRow("none: exact bounds") << Source::None << QRectF(50, 60, -30, -25) << "exact";
        // For the side handles the 99 and the 5 are decoys: the vertical position stays at 20 and
        // the height follows from the wrapped text.
        QTest::newRow("east: width, wrapped") << Source::East << QRectF(10, 99, 0, 5) << "width";
        QTest::newRow("west: width, wrapped") << Source::West << QRectF(-20, 99, 0, 5) << "width";
        // Here the bounds run from x = 5 to 305, and the requested height of 500 is ignored. The
        // box keeps its old height and the width stays uncommitted.
        QTest::newRow("south-east: width only") << Source::SouthEast << QRectF(5, 99, 300, 500) << "horizontal";
        QTest::newRow("north: font follows the height") << Source::North << QRectF(10, 0, 0, 0) << "scaled";
        QTest::newRow("north-west: font follows the height") << Source::NorthWest << QRectF(0, 0, 0, 0) << "scaled";
        QTest::newRow("south: font follows the height") << Source::South << QRectF(10, 20, 0, 0) << "scaled";
        QTest::newRow("floating: font follows the height") << Source::Floating << QRectF(10, 20, 0, 0) << "scaled";
        // The test makes this height 0.05 larger than before, too little to count as scaling. The
        // font and size stay, the width of 500 is ignored, and the box just moves to (40, 50).
        QTest::newRow("tiny height change: moved only") << Source::NorthEast << QRectF(40, 50, 500, 0) << "moved";
    }

    void resizePerHandle()
    {
        QFETCH(EditorTypes::ResizeSource, source);
        QFETCH(QRectF, bounds);
        QFETCH(QString, expectation);
        TextAnnotation text;
        text.setStartPoint(QPointF(10, 20));
        const QString content = QStringLiteral("resize me");
        text.setText(content);
        const QSizeF before = boxSize(text);
        const QFontMetricsF fm = metrics(24);
        // Wide enough for the longest word, too narrow for the line.
        if (expectation == QLatin1String("width"))
            bounds.setWidth(fm.horizontalAdvance(QStringLiteral("resize")) + 5);
        if (expectation == QLatin1String("scaled"))
            bounds.setHeight(before.height() * 2);
        if (expectation == QLatin1String("moved"))
            bounds.setHeight(before.height() + 0.05);

        // Created after the setup, so it counts signals from the resize alone. The check asks for
        // at least one, as a resize may change geometry in several steps.
        QSignalSpy geometry(&text, &Annotation::geometryChanged);
        QVERIFY(text.updateFromBounds(bounds, source));
        QVERIFY(geometry.count() >= 1);
        // Bounds may be dragged inside out. The first row, (50, 60) with size -30 by -25,
        // normalizes to a box from (20, 35) to (50, 60).
        const QRectF target = bounds.normalized();

        if (expectation == QLatin1String("exact")) {
            QCOMPARE(text.startPoint(), target.topLeft());
            QCOMPARE(text.endPoint(), target.bottomRight());
        } else if (expectation == QLatin1String("width")) {
            const double width = target.width();
            // Confirms that the full line does not fit, so "resize me" has to break into exactly
            // two lines at the space.
            QVERIFY(width < fm.horizontalAdvance(content));
            QCOMPARE(text.startPoint(), QPointF(target.left(), 20));
            QCOMPARE(boxSize(text), QSizeF(width, wrappedHeight(fm, content, width, Qt::TextWordWrap)));
            QVERIFY(lineCount(boxSize(text).height(), fm) == 2);
            QVERIFY(text.widthCommitted());
        } else if (expectation == QLatin1String("horizontal")) {
            QCOMPARE(text.startPoint(), QPointF(target.left(), 20));
            QCOMPARE(text.endPoint(), QPointF(target.right(), 20 + before.height()));
            QVERIFY(!text.widthCommitted());
        } else if (expectation == QLatin1String("scaled")) {
            // The height was doubled, so the font goes from 24 to 48. The margin is then 4.8, a
            // tenth of 48, since that exceeds the minimum of 4.
            QCOMPARE(text.fontSize(), 48.0);
            const QFontMetricsF large = metrics(48);
            QCOMPARE(text.startPoint(), target.topLeft());
            QCOMPARE(boxSize(text), QSizeF(large.horizontalAdvance(content) + 4.8, large.height()));
        } else {
            QCOMPARE(text.fontSize(), 24.0);
            QCOMPARE(text.startPoint(), target.topLeft());
            QCOMPARE(boxSize(text), before);
        }
    }

    // At half the long word's width, the whole text is more than two box widths long, so breaking
    // anywhere needs at least three lines. The bounds' height of 10 plays no part.
    void sideResizeNarrowerThanTheLongestWordBreaksAnywhere()
    {
        TextAnnotation text;
        const QString content = QStringLiteral("a remarkablylongword");
        text.setText(content);
        const QFontMetricsF fm = metrics(24);
        const double width = 0.5 * fm.horizontalAdvance(QStringLiteral("remarkablylongword"));
        QVERIFY(text.updateFromBounds(QRectF(0, 0, width, 10), EditorTypes::ResizeSource::West));
        QCOMPARE(boxSize(text), QSizeF(width, wrappedHeight(fm, content, width, Qt::TextWrapAnywhere)));
        QVERIFY(lineCount(boxSize(text).height(), fm) >= 3);
        QVERIFY(text.widthCommitted());
    }

    void heightStopsAtTheLimit_data()
    {
        QTest::addColumn<bool>("bySideResize");
        QTest::newRow("typing into a committed width") << false;
        QTest::newRow("side resize") << true;
    }

    void heightStopsAtTheLimit()
    {
        QFETCH(bool, bySideResize);
        TextAnnotation text;
        // Places the still empty box at y = 30. The side resizes below keep the vertical position,
        // so the limit is checked as a height and not as an absolute y coordinate.
        QVERIFY(text.updateFromBounds(QRectF(0, 30, 10, 10), EditorTypes::ResizeSource::None));
        const QFontMetricsF fm = metrics(24);
        const double width = fm.horizontalAdvance(QStringLiteral("word000"));
        // Enough one-word lines to pass the limit at that width.
        const QString tall = repeatedWords(qCeil(TextAnnotation::MAX_TEXT_HEIGHT / fm.lineSpacing()) + 10);
        QSignalSpy clampedChanged(&text, &TextAnnotation::isHeightClampedChanged);
        // Both orders have to end in the same state: wrapping tall text by a resize, or typing it
        // into a width that is already committed.
        if (bySideResize) {
            text.setText(tall);
            QVERIFY(text.updateFromBounds(QRectF(0, 30, width, 10), EditorTypes::ResizeSource::East));
        } else {
            QVERIFY(text.updateFromBounds(QRectF(0, 30, width, 10), EditorTypes::ResizeSource::East));
            text.setText(tall);
        }
        // Measuring reports the full height; the limit applies to the box. With the start at y =
        // 30, the end point lies at 30 plus the limit.
        QVERIFY(text.measureText(width).height() > TextAnnotation::MAX_TEXT_HEIGHT);
        QCOMPARE(text.endPoint(), QPointF(width, 30 + TextAnnotation::MAX_TEXT_HEIGHT));
        QVERIFY(text.isHeightClamped());
        // One signal for entering the limit and, after the short text, a second for leaving it.
        // Intermediate measuring must not toggle the flag.
        QCOMPARE(clampedChanged.count(), 1);

        text.setText(QStringLiteral("short"));
        QVERIFY(!text.isHeightClamped());
        QCOMPARE(clampedChanged.count(), 2);
        // Shortening the text releases the height but keeps the committed width.
        QCOMPARE(text.endPoint(), QPointF(width, 30 + fm.height()));
    }

    // Requests are limited to 8 through 300 and otherwise stored unrounded. Infinities go to the
    // nearer limit, and a value that is not a number becomes the minimum, so it never reaches the
    // font.
    void fontSizeLimits_data()
    {
        QTest::addColumn<double>("requested");
        QTest::addColumn<double>("stored");
        QTest::newRow("above the maximum") << 400.0 << 300.0;
        QTest::newRow("below the minimum") << 2.0 << 8.0;
        QTest::newRow("inside") << 150.5 << 150.5;
        QTest::newRow("not a number") << qQNaN() << 8.0;
        QTest::newRow("minus infinity") << -qInf() << 8.0;
        QTest::newRow("infinity") << qInf() << 300.0;
    }

    void fontSizeLimits()
    {
        QFETCH(double, requested);
        QFETCH(double, stored);
        TextAnnotation text;
        text.setText(QStringLiteral("size"));
        text.setFontSize(requested);
        QCOMPARE(text.fontSize(), stored);
        // For 150.5 the stored size keeps its fraction while the reference font is 150 pixels, so
        // this also pins the truncation used for measuring.
        QCOMPARE(boxSize(text).height(), metrics(stored).height());
    }

    // Scaling by a handle stops at 200, although setFontSize accepts up to 300. The size is
    // already 200, so the resize leaves the font unchanged and the box must be measured anew
    // without a font change to prompt it.
    void heightResizeAtTheLargestScaledSizeRemeasures()
    {
        TextAnnotation text;
        text.setText(QStringLiteral("big"));
        text.setFontSize(200);
        text.setEndPoint(text.endPoint() + QPointF(0, 300));
        QVERIFY(text.updateFromBounds(QRectF(0, 0, 100, 2000), EditorTypes::ResizeSource::South));
        QCOMPARE(text.fontSize(), 200.0);
        // The height is that of one line at 200, not the 2000 requested by the bounds.
        QCOMPARE(boxSize(text).height(), metrics(200).height());
    }

    // The factor applies to the natural size at 24 pixels: 2 gives 48, 20 would give 480 and stops
    // at 200, and 0.01 would give 0.24 and is raised to 8.
    void endControlPointScalesTheFont_data()
    {
        QTest::addColumn<double>("factor");
        QTest::addColumn<double>("fontSize");
        QTest::newRow("twice the natural size") << 2.0 << 48.0;
        QTest::newRow("never above 200") << 20.0 << 200.0;
        QTest::newRow("never below 8") << 0.01 << 8.0;
    }

    void endControlPointScalesTheFont()
    {
        QFETCH(double, factor);
        QFETCH(double, fontSize);
        TextAnnotation text;
        text.setText(QStringLiteral("scale"));
        // The scale is relative to the unwrapped size without the margin, so the target has to be
        // built from this measurement and not from the box.
        const QSizeF natural = text.measureText(0);
        const QPointF end(natural.width() * factor, natural.height() * factor);
        QSignalSpy moved(&text, &Annotation::controlPointUpdated);
        QVERIFY(text.updateControlPoint(QStringLiteral("end"), end));
        QCOMPARE(text.fontSize(), fontSize);
        // The end point stays where it was dragged, even when the font size hits a limit and the
        // text no longer fills the box exactly.
        QCOMPARE(text.endPoint(), end);
        QCOMPARE(moved.count(), 1);
        // An unknown control point name is refused by returning false.
        QVERIFY(!text.updateControlPoint(QStringLiteral("middle"), end));
    }

    // Not-a-number coordinates give no usable scale, yet the update still succeeds and the font
    // falls to the lower limit.
    void endControlPointAtNoNumberGivesTheSmallestFont()
    {
        TextAnnotation text;
        text.setText(QStringLiteral("scale"));
        QVERIFY(text.updateControlPoint(QStringLiteral("end"), QPointF(qQNaN(), qQNaN())));
        QCOMPARE(text.fontSize(), 8.0);
    }

    // The order of indices does not matter, as the bold italic row shows. Underline and
    // strikethrough leave the measuring font as it was.
    void formattingChangesTheMeasuringFont_data()
    {
        QTest::addColumn<QVariantList>("indices");
        QTest::addColumn<int>("weight");
        QTest::addColumn<bool>("italic");
        QTest::newRow("bold") << QVariantList{0} << 700 << false;
        QTest::newRow("italic") << QVariantList{1} << 400 << true;
        QTest::newRow("bold italic") << QVariantList{1, 0} << 700 << true;
        QTest::newRow("underline and strikethrough") << QVariantList{2, 3} << 400 << false;
    }

    void formattingChangesTheMeasuringFont()
    {
        QFETCH(QVariantList, indices);
        QFETCH(int, weight);
        QFETCH(bool, italic);
        TextAnnotation text;
        const QString content = QStringLiteral("Formatted words");
        text.setText(content);
        text.setTextFormatting(formatting(indices));
        // Bold is carried by the weight axis, so selecting it changes variableAxes to 700 as well
        // as the box.
        QCOMPARE(text.variableAxes().weight, double(weight));
        const QFontMetricsF fm = metrics(24, weight, italic);
        QCOMPARE(boxSize(text).width(), fm.horizontalAdvance(content) + 4);
        QCOMPARE(text.largestWordWidth(), fm.horizontalAdvance(QStringLiteral("Formatted")));
    }

    void boldMakesTheBoxWider()
    {
        TextAnnotation text;
        text.setText(QStringLiteral("Weighty words"));
        const double regular = boxSize(text).width();
        QSignalSpy axes(&text, &TextAnnotation::variableAxesChanged);
        text.setTextFormatting(formatting({0}));
        QCOMPARE(axes.count(), 1);
        QVERIFY(boxSize(text).width() > regular);
    }

    // The formatting sets the weight itself: a selection without bold puts it back to 400 and
    // overwrites the 600 set directly. Code that needs another weight has to set the axes after
    // the formatting.
    void formattingResetsADirectWeight()
    {
        TextAnnotation text;
        VariableAxes axes;
        axes.weight = 600;
        text.setVariableAxes(axes);
        text.setTextFormatting(formatting({2}));
        QCOMPARE(text.variableAxes().weight, 400.0);
    }

    // Exactly one alignment is selected at a time. Of several indices the first counts, and an
    // invalid or missing one falls back to 0.
    void alignment_data()
    {
        QTest::addColumn<QVariantList>("indices");
        QTest::addColumn<int>("selected");
        QTest::newRow("right") << QVariantList{2} << 2;
        QTest::newRow("first index wins") << QVariantList{1, 2} << 1;
        QTest::newRow("out of range") << QVariantList{5} << 0;
        QTest::newRow("negative") << QVariantList{-1} << 0;
        QTest::newRow("nothing selected") << QVariantList{} << 0;
    }

    void alignment()
    {
        QFETCH(QVariantList, indices);
        QFETCH(int, selected);
        TextAnnotation text;
        ToggleOption option;
        option.indices = indices;
        text.setTextAlignment(option);
        QCOMPARE(text.textAlignment().indices, QVariantList{selected});
        // Just the indices were filled in above, so the three choices have to come from the
        // annotation and not from the option passed in.
        QCOMPARE(text.textAlignment().options.size(), 3);

        // The overload taking an int must apply the same fallback. With no index to pass, the
        // untouched default is compared instead.
        TextAnnotation byIndex;
        if (!indices.isEmpty())
            QVERIFY(QMetaObject::invokeMethod(&byIndex, "setTextAlignment", Q_ARG(int, indices.first().toInt())));
        QCOMPARE(byIndex.textAlignment().indices, QVariantList{selected});
    }

    void loadingRemeasuresTheStoredBox_data()
    {
        QTest::addColumn<bool>("widthCommitted");
        QTest::newRow("automatic width") << false;
        QTest::newRow("committed width") << true;
    }

    // The stored height is replaced by 999, which loading must not trust. The committed row also
    // has to keep its width of 90, while the automatic row gets its width from the text.
    void loadingRemeasuresTheStoredBox()
    {
        QFETCH(bool, widthCommitted);
        TextAnnotation original;
        original.setText(QStringLiteral("stored text here"));
        if (widthCommitted)
            QVERIFY(original.updateFromBounds(QRectF(0, 0, 90, 1), EditorTypes::ResizeSource::East));
        QCborMap stored = original.toCbor();
        // As if written on a machine whose fonts measure differently.
        stored.insert(QStringLiteral("endPoint"), QCborArray{original.endPoint().x(), 999.0});

        TextAnnotation loaded;
        loaded.fromCbor(stored);
        QCOMPARE(loaded.text(), original.text());
        QCOMPARE(loaded.endPoint(), original.endPoint());
        QCOMPARE(loaded.widthCommitted(), widthCommitted);
    }

    // Nearly every setting differs from a new annotation's, so a value dropped on saving or
    // loading would show. The color is half transparent (alpha 0x80) to prove that alpha survives
    // too.
    void storedFormRoundTrips()
    {
        TextAnnotation original;
        original.setText(QStringLiteral("Round trip"));
        original.setFontSize(40);
        original.setTextFormatting(formatting({0, 2}));
        ToggleOption right = original.textAlignment();
        right.indices = {2};
        original.setTextAlignment(right);
        original.setFontStyle(EditorTypes::FontStyle::Box);
        original.setColor(QColor(QStringLiteral("#80112233")));
        original.setShadowEnabled(false);
        QVERIFY(original.updateFromBounds(QRectF(5, 6, 150, 1), EditorTypes::ResizeSource::West));

        TextAnnotation loaded;
        loaded.fromCbor(original.toCbor());
        QCOMPARE(AnnotationTestHelpers::storedValues(loaded), AnnotationTestHelpers::storedValues(original));
    }

    // Pins the stored keys, including their order, and the smaller set offered for configuration.
    // A property added to either set has to be added here. The second list is alphabetical because
    // QVariantMap sorts its keys.
    void storedAndDesignableProperties()
    {
        const TextAnnotation text;
        const QCborMap stored = text.toCbor();
        QStringList keys;
        for (auto it = stored.constBegin(); it != stored.constEnd(); ++it)
            keys.append(it.key().toString());
        QCOMPARE(keys, (QStringList{"type", "startPoint", "endPoint", "text", "fontName", "variableAxes", "fontStyle",
                                    "fontSize", "textAlignment", "textFormatting", "color", "widthCommitted",
                                    "shadowEnabled"}));
        const QVariantMap designable = text.properties().value(QStringLiteral("configurableProperties")).toMap();
        QCOMPARE(designable.keys(), (QStringList{"color", "fontSize", "fontStyle", "shadowEnabled", "textAlignment",
                                                 "textFormatting"}));
        const QVariantMap size = designable.value(QStringLiteral("fontSize")).toMap();
        // The offered range matches the limits of setFontSize, not the lower maximum of 200 that
        // handle scaling uses.
        QCOMPARE(size.value(QStringLiteral("min")).toDouble(), 8.0);
        QCOMPARE(size.value(QStringLiteral("max")).toDouble(), 300.0);
    }

    // The tolerance is 5 times the scale and includes its edge. At scale 1 the right side reaches
    // 120 + 5 = 125; at scale 2 the bottom reaches 60 + 10 = 70.
    void hitTests_data()
    {
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<double>("toleranceScale");
        QTest::addColumn<bool>("hit");
        // The box spans (20, 10) to (120, 60).
        QTest::newRow("inside") << QPointF(50, 30) << 1.0 << true;
        QTest::newRow("on the tolerance edge") << QPointF(125, 30) << 1.0 << true;
        QTest::newRow("beyond the tolerance") << QPointF(125.5, 30) << 1.0 << false;
        QTest::newRow("doubled tolerance") << QPointF(50, 70) << 2.0 << true;
        QTest::newRow("beyond the doubled tolerance") << QPointF(50, 70.5) << 2.0 << false;
    }

    void hitTests()
    {
        QFETCH(QPointF, point);
        QFETCH(double, toleranceScale);
        QFETCH(bool, hit);
        TextAnnotation text;
        // The negative size is deliberate: it normalizes to the box from (20, 10) to (120, 60),
        // and the text-free annotation accepts these exact bounds.
        QVERIFY(text.updateFromBounds(QRectF(120, 60, -100, -50), EditorTypes::ResizeSource::None));
        QCOMPARE(text.containsPoint(point, toleranceScale), hit);
        QVERIFY(text.intersectsRect(QRectF(110, 50, 30, 30)));
        // Rectangles get no tolerance: one starting at 121, a single unit past the right side,
        // already misses.
        QVERIFY(!text.intersectsRect(QRectF(121, 0, 30, 30)));
    }

    void drawnTextStaysInsideTheMeasuredBox_data()
    {
        QTest::addColumn<int>("weight");
        QTest::addColumn<bool>("italic");
        QTest::newRow("regular") << 400 << false;
        QTest::newRow("between two faces") << 450 << false;
        QTest::newRow("black italic") << 900 << true;
        QTest::newRow("thin") << 100 << false;
    }

    void drawnTextStaysInsideTheMeasuredBox()
    {
        QFETCH(int, weight);
        QFETCH(bool, italic);
        TextAnnotation text;
        VariableAxes axes;
        axes.weight = weight;
        text.setVariableAxes(axes);
        if (italic) {
            text.setTextFormatting(formatting({1}));
            // Choosing italic has just reset the weight to 400, so the axes are applied again.
            // Without this the 900 row would measure the regular weight.
            text.setVariableAxes(axes);
        }
        const QString content = QStringLiteral("Quarterly WAVE jumps\nover the fjord");
        text.setText(content);

        const QFont font = drawnFont(text.fontSize(), weight, italic);
        // Compares the matched faces by style name, so that differing ink cannot come from the
        // painter and the annotation picking different faces, for instance at 450.
        QCOMPARE(QFontInfo(font).styleName(), QFontInfo(AnnotationFonts::font(QStringLiteral("Inter"), weight, 24, italic)).styleName());
        const QSizeF box = boxSize(text);
        // Leaves 20 pixels around the box, and the image starts fully transparent, so any pixel
        // with alpha was put there by the text.
        QImage image(QSize(qCeil(box.width()) + 40, qCeil(box.height()) + 40), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(QPointF(20, 20), box), Qt::TextWordWrap | Qt::AlignTop | Qt::AlignLeft, content);
        painter.end();

        // Uniting with a null rectangle returns the other one, so this grows from the first inked
        // pixel to the bounding rectangle of them all. Faint antialiased pixels count as well.
        QRect ink;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qAlpha(image.pixel(x, y)) > 0)
                    ink |= QRect(x, y, 1, 1);
            }
        }
        // An image without ink would pass the containment check for the wrong reason.
        QVERIFY(!ink.isEmpty());
        // Glyph ink may reach a pixel past the advance of the last letter.
        const QRectF allowed = QRectF(QPointF(20, 20), box).adjusted(-2, -2, 2, 2);
        QVERIFY2(allowed.contains(QRectF(ink)), qPrintable(QStringLiteral("ink %1,%2 %3x%4 outside box %5x%6")
                                                              .arg(ink.x()).arg(ink.y()).arg(ink.width())
                                                              .arg(ink.height()).arg(box.width()).arg(box.height())));
        // Two lines at the drawn font's line spacing: the measured height matches what is drawn.
        QCOMPARE(lineCount(box.height(), QFontMetricsF(font)), 2);
    }

    void factoryCreatesTextAnnotations()
    {
        // The start of the run registers fonts alone, so the factory has to be initialized here
        // before it can create a type by name.
        AnnotationFactory::initialize();
        // The unique_ptr takes ownership of the returned annotation and deletes it when the slot
        // ends.
        std::unique_ptr<Annotation> created(AnnotationFactory::instance()->createAnnotation(QStringLiteral("text")));
        QVERIFY(qobject_cast<TextAnnotation*>(created.get()));
        QCOMPARE(created->type(), QStringLiteral("text"));
    }
};

// Supplies main() with an application object, which Qt needs before fonts can be registered and
// measured.
QTEST_MAIN(TestTextAnnotation)
#include "tst_textannotation.moc"
