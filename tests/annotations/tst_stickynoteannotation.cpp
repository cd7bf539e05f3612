/*
 * Compares the sticky note's text fitting, card growth, resizing, storage and hit testing with an
 * independent layout of the same text. Many cases build a note with noteWithCard, then measure
 * with noteLayout or search with largestFittingSize, so the expected sizes come from the font at
 * hand instead of fixed numbers. That is why the bundled font has to be registered before the
 * first case runs. The expectations share one geometry: a base card of 175 by 200, text of at
 * least 12 pixels, and padding taken off both sides before measuring.
 */
#include "annotationfactory.h"
#include "annotationfonts.h"
#include "annotationtesthelpers.h"
#include "stickynoteannotation.h"

#include <QCborArray>
#include <QCborMap>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QTextOption>

#include <memory>

namespace {

// Both sides together, so a card side minus kPadding is the room left for text. The rows with a
// 48-pixel side further down count on nothing being left there.
constexpr double kPadding = 2 * StickyNoteAnnotation::NOTE_PADDING;

// The note's text laid out as the renderer lays it out: Inter, centred, wrapped between words.
QSizeF noteLayout(const QString& text, int pixelSize, double width, bool bold = false)
{
    QFont font(QStringLiteral("Inter"));
    font.setPixelSize(pixelSize);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    QTextDocument document;
    document.setDefaultFont(font);
    QTextOption option(Qt::AlignHCenter);
    // WordWrap breaks between words and never inside one. A word wider than the text width sticks
    // out, and idealWidth() then exceeds the width asked for, so callers have to compare the width
    // as well as the height.
    option.setWrapMode(QTextOption::WordWrap);
    document.setDefaultTextOption(option);
    document.setTextWidth(width);
    document.setPlainText(text);
    return QSizeF(document.idealWidth(), document.size().height());
}

// The text wraps one pixel narrower than the room it is then compared with, so a line that just
// fits keeps a pixel of slack. fitsAt in the minimum width test wraps at the full inner width
// instead.
bool fitsInto(const QString& text, int pixelSize, double innerWidth, double innerHeight, bool bold = false)
{
    const QSizeF size = noteLayout(text, pixelSize, innerWidth - 1, bold);
    return size.width() <= innerWidth && size.height() <= innerHeight;
}

// The largest size from 12 to the cap at which the text fits, found by trying every size.
int largestFittingSize(const QString& text, int cap, double innerWidth, double innerHeight)
{
    // Size 12 is not tried: it is the floor, returned even when the text does not fit at that
    // size. A result of 12 therefore proves nothing about fitting. The search measures the normal
    // weight, never bold.
    for (int size = cap; size > 12; --size) {
        if (fitsInto(text, size, innerWidth, innerHeight))
            return size;
    }
    return 12;
}

// Numbered words joined by single spaces: words(3) is "note0 note1 note2" and words(0) is empty.
// The spaces give the layout places to wrap, so the height grows with the count while no word is
// wide.
QString words(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(QStringLiteral("note%1").arg(i));
    return list.join(QLatin1Char(' '));
}

// Taken as end minus start without normalizing, so a card whose end lay left of or above its start
// would show up as a negative size.
QSizeF cardSize(const StickyNoteAnnotation& note)
{
    const QPointF extent = note.endPoint() - note.startPoint();
    return QSizeF(extent.x(), extent.y());
}

// The order matters: finalizeCreation() gives the base card, setText() may then change its height,
// and the bounds applied last overrule both, because the source None takes them as they are. The
// text has to be accepted on the 175-pixel base card first. Cases with long text compare
// note->text() afterwards, as a refused text would leave the note empty.
std::unique_ptr<StickyNoteAnnotation> noteWithCard(const QString& text, const QSizeF& card)
{
    auto note = std::make_unique<StickyNoteAnnotation>();
    note->finalizeCreation();
    note->setText(text);
    note->updateFromBounds(QRectF(QPointF(0, 0), card), EditorTypes::ResizeSource::None);
    return note;
}

// Starts from a note's own formatting option, so the list of choices stays intact and the
// selection alone changes. Index 0 is the bold toggle.
ToggleOption bold()
{
    StickyNoteAnnotation defaults;
    ToggleOption option = defaults.textFormatting();
    option.indices = {0};
    return option;
}

}

class TestStickyNoteAnnotation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Qt silently substitutes another family when a font is missing, so without this check the
        // layouts below could measure a different font.
        QVERIFY(AnnotationFonts::registerBundledFonts().contains(QStringLiteral("Inter")));
    }

    // The dragged end point (500, 20) is discarded. The base card is placed from the start point:
    // 10 + 175 = 185 and 10 + 200 = 210, announced with a single signal.
    void creationGivesTheBaseCard()
    {
        StickyNoteAnnotation note;
        note.setStartPoint(QPointF(10, 10));
        note.setEndPoint(QPointF(500, 20));
        QSignalSpy end(&note, &StickyNoteAnnotation::endPointChanged);
        note.finalizeCreation();
        QCOMPARE(note.endPoint(), QPointF(185, 210));
        QCOMPARE(end.count(), 1);
    }

    // An empty note has no text to measure, so its size comes from the card height: 0.12 * 200 =
    // 24. For a height of 1000 the product is 120 and is cut to 72; for 60 it is 7.2 and is raised
    // to 12. A card without inner room also gets 12.
    void emptyNoteSize_data()
    {
        QTest::addColumn<QSizeF>("card");
        QTest::addColumn<double>("fontSize");
        QTest::newRow("base card: 0.12 of the height") << QSizeF(175, 200) << 24.0;
        QTest::newRow("tall card: at most 72") << QSizeF(175, 1000) << 72.0;
        QTest::newRow("low card: at least 12") << QSizeF(175, 60) << 12.0;
        QTest::newRow("no inner width") << QSizeF(48, 200) << 12.0;
        QTest::newRow("no inner height") << QSizeF(175, 48) << 12.0;
    }

    void emptyNoteSize()
    {
        QFETCH(QSizeF, card);
        QFETCH(double, fontSize);
        QCOMPARE(noteWithCard(QString(), card)->computeFittedFontSize(), fontSize);
    }

    // The cap is 53 for both 175-pixel cards, whether 200 or 400 high. The last row holds a single
    // word that cannot wrap, so the width limits the size there and not the height.
    void fittedSizeIsTheLargestThatFits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QSizeF>("card");
        QTest::addColumn<int>("cap");
        QTest::newRow("one word") << "Hello" << QSizeF(175, 200) << 53;
        QTest::newRow("a sentence") << "Remember to check the numbers" << QSizeF(175, 200) << 53;
        QTest::newRow("a paragraph") << words(40) << QSizeF(175, 400) << 53;
        QTest::newRow("wide card: at most 240") << "Hi" << QSizeF(1000, 1200) << 240;
        QTest::newRow("long word breaks the width") << "Incomprehensibilities" << QSizeF(175, 200) << 53;
    }

    void fittedSizeIsTheLargestThatFits()
    {
        QFETCH(QString, text);
        QFETCH(QSizeF, card);
        QFETCH(int, cap);
        const auto note = noteWithCard(text, card);
        QCOMPARE(note->text(), text);
        const double size = note->computeFittedFontSize();
        // Fitted sizes are whole pixels, which also makes the int conversions below exact.
        QCOMPARE(size, std::round(size));
        QVERIFY(size >= 12 && size <= cap);
        const double innerWidth = card.width() - kPadding;
        const double innerHeight = card.height() - kPadding;
        if (size > 12)
            QVERIFY(fitsInto(text, int(size), innerWidth, innerHeight));
        if (size < cap)
            QVERIFY(!fitsInto(text, int(size) + 1, innerWidth, innerHeight));
        // The two checks above look at the size itself and its next neighbour. Trying each size
        // down from the cap also rules out a larger one that fits further up.
        QCOMPARE(size, double(largestFittingSize(text, cap, innerWidth, innerHeight)));
    }

    // The renderer binds fittedFontSize: a change of the card, the text or its formatting notifies it.
    void fittedSizeIsNotified_data()
    {
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("text") << QByteArray("text") << QVariant(QStringLiteral("Hello there"));
        QTest::newRow("end point") << QByteArray("endPoint") << QVariant(QPointF(400, 500));
    }

    void fittedSizeIsNotified()
    {
        QFETCH(QByteArray, property);
        QFETCH(QVariant, value);
        const auto note = noteWithCard(QStringLiteral("Hi"), QSizeF(175, 200));
        QSignalSpy changed(note.get(), &StickyNoteAnnotation::fittedFontSizeChanged);
        // setProperty() returns true only for a declared property that accepts the value, so this
        // goes through the meta-object as a binding does and also covers the property names. The
        // spy is created after the note is built, so signals from building it are not counted.
        QVERIFY(note->setProperty(property.constData(), value));
        QVERIFY(changed.count() > 0);
        QCOMPARE(note->property("fittedFontSize").toDouble(), note->computeFittedFontSize());
    }

    // The signal is required whether or not bold leads to another number, because the fitted size
    // has to be worked out again for the new weight.
    void fittedSizeFollowsTheFormatting()
    {
        const auto note = noteWithCard(QStringLiteral("Hi"), QSizeF(175, 200));
        QSignalSpy changed(note.get(), &StickyNoteAnnotation::fittedFontSizeChanged);
        note->setTextFormatting(bold());
        QVERIFY(changed.count() > 0);
    }

    void measureTextHeightUsesTheInnerWidth()
    {
        const QString text = words(12);
        const auto note = noteWithCard(text, QSizeF(175, 400));
        QCOMPARE(note->measureTextHeight(18), noteLayout(text, 18, 175 - kPadding).height());
        // Even an empty QTextDocument is one line high, so the 0 for a note without text is a case
        // of its own and not a layout result.
        QCOMPARE(noteWithCard(QString(), QSizeF(175, 200))->measureTextHeight(18), 0.0);
    }

    void cardGrowsWithTheText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("grows");
        QTest::newRow("short text keeps the base height") << "Hi" << false;
        QTest::newRow("longer text grows the card") << words(25) << true;
        QTest::newRow("short words grow it at the largest growth size") << "Buy milk and eggs today" << true;
    }

    void cardGrowsWithTheText()
    {
        QFETCH(QString, text);
        QFETCH(bool, grows);
        StickyNoteAnnotation note;
        note.finalizeCreation();
        QSignalSpy textChanged(&note, &StickyNoteAnnotation::textChanged);
        note.setText(text);
        QCOMPARE(textChanged.count(), 1);
        QCOMPARE(cardSize(note).width(), 175.0);

        // The growth size is at most 0.2 of the base height: 40 for a 175-pixel card.
        const double innerWidth = 175 - kPadding;
        // The card grows in two steps: find the largest size up to 40 whose text fits a card of
        // twice the base height, then take the height needed at that size plus padding. The result
        // is held between 200 and 400 and the width stays 175.
        const int growthSize = largestFittingSize(text, 40, innerWidth, 400 - kPadding);
        const double needed = noteLayout(text, growthSize, innerWidth).height() + kPadding;
        QCOMPARE(needed > 200, grows);
        QCOMPARE(cardSize(note).height(), std::max(needed, 200.0));
        QVERIFY(cardSize(note).height() <= 400);
        // Asking again on the grown card gives the same height, so the target depends on the
        // card's width and text and not on its current height.
        QCOMPARE(note.computeTargetHeight(text), cardSize(note).height());

        // Growth is not one-way: a short text brings the card back to its base height.
        note.setText(QStringLiteral("x"));
        QCOMPARE(cardSize(note), QSizeF(175, 200));
    }

    void refusesATextThatCannotFit()
    {
        StickyNoteAnnotation note;
        note.finalizeCreation();
        // The shortest run of words that is taller than twice the base height even at 12 pixels.
        int count = 1;
        while (noteLayout(words(count), 12, 175 - kPadding).height() <= 400 - kPadding)
            ++count;
        // The loop stops at the first count that is too tall, so one word fewer is the longest run
        // that still fits. The pair tests both sides of the limit.
        const QString fitting = words(count - 1);
        note.setText(fitting);
        QCOMPARE(note.text(), fitting);
        const QPointF grownEnd = note.endPoint();
        QVERIFY(cardSize(note).height() <= 400);

        QSignalSpy textChanged(&note, &StickyNoteAnnotation::textChanged);
        QSignalSpy geometry(&note, &Annotation::geometryChanged);
        // A target of -1 means the text cannot be held. setText() must then leave everything as it
        // was: the old text, the grown card, and no signal for either.
        QCOMPARE(note.computeTargetHeight(words(count)), -1.0);
        note.setText(words(count));
        QCOMPARE(note.text(), fitting);
        QCOMPARE(note.endPoint(), grownEnd);
        QCOMPARE(textChanged.count(), 0);
        QCOMPARE(geometry.count(), 0);
    }

    // The base height follows the current width at the base ratio, 350 / 0.875 = 400, not the
    // card's present height of 200. Without inner width no text can be laid out, so the answer is
    // -1 instead of a height.
    void targetHeightLimits_data()
    {
        QTest::addColumn<double>("cardWidth");
        QTest::addColumn<QString>("candidate");
        QTest::addColumn<double>("target");
        QTest::newRow("empty candidate: base height") << 350.0 << "" << 400.0;
        QTest::newRow("no inner width") << 48.0 << "a" << -1.0;
        QTest::newRow("no width at all") << 0.0 << "a" << -1.0;
    }

    void targetHeightLimits()
    {
        QFETCH(double, cardWidth);
        QFETCH(QString, candidate);
        QFETCH(double, target);
        const auto note = noteWithCard(QString(), QSizeF(cardWidth, 200));
        QCOMPARE(note->computeTargetHeight(candidate), target);
    }

    // At a width of 300 the base height is 300 / 0.875, about 342.9, so the card that was resized
    // to a height of 200 rises to at least that while its width stays.
    void typingIntoAFreelyResizedCardTakesItsBaseHeight()
    {
        const auto note = noteWithCard(QString(), QSizeF(300, 200));
        note->setText(QStringLiteral("a"));
        QCOMPARE(cardSize(*note).width(), 300.0);
        QVERIFY(cardSize(*note).height() >= 300 / StickyNoteAnnotation::BASE_ASPECT);
    }

    // Bold takes more room, but the card is kept and the text size may shrink instead. One
    // geometryChanged is still expected although the size compares equal.
    void boldKeepsTheCardHeight()
    {
        StickyNoteAnnotation note;
        note.finalizeCreation();
        note.setText(words(20));
        const QSizeF grown = cardSize(note);
        const double regularSize = note.computeFittedFontSize();
        QSignalSpy geometry(&note, &Annotation::geometryChanged);
        note.setTextFormatting(bold());
        QCOMPARE(geometry.count(), 1);
        QCOMPARE(cardSize(note), grown);
        QVERIFY(note.computeFittedFontSize() <= regularSize);
    }

    void minimumWidthFitsTheTextAtTheSmallestSize_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("ratio");
        QTest::newRow("long word, base ratio") << "Supercalifragilisticexpialidocious" << 0.875;
        QTest::newRow("many words, base ratio") << words(40) << 0.875;
        QTest::newRow("many words, wide ratio") << words(40) << 3.0;
        QTest::newRow("short word: the floor") << "ok" << 0.875;
    }

    void minimumWidthFitsTheTextAtTheSmallestSize()
    {
        QFETCH(QString, text);
        QFETCH(double, ratio);
        const auto note = noteWithCard(text, QSizeF(175, 400));
        QCOMPARE(note->text(), text);
        const double width = note->computeMinWidth(ratio);
        // A card of this width keeps the ratio, so its height is width / ratio. At ratio 3 the
        // padding alone needs more than 48 * 3 = 144 pixels of width before any height is left,
        // far above the floor of 80.
        const auto fitsAt = [&](double cardWidth) {
            const QSizeF size = noteLayout(text, 12, cardWidth - kPadding);
            return cardWidth / ratio - kPadding > 0 && size.width() <= cardWidth - kPadding
                && size.height() <= cardWidth / ratio - kPadding;
        };
        QVERIFY(width >= 80);
        QVERIFY(fitsAt(width));
        // One pixel less must fail, so the result is the smallest width to within a pixel. At the
        // floor of 80 this is skipped, as a narrower card might fit too.
        if (width > 80)
            QVERIFY(!fitsAt(width - 1));
    }

    // With a ratio of zero or below, width / ratio is not a usable height, so the floor is
    // returned even for a word that needs more.
    void minimumWidthFloor_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("ratio");
        QTest::newRow("empty text") << "" << 0.875;
        QTest::newRow("no ratio") << "Supercalifragilisticexpialidocious" << 0.0;
        QTest::newRow("negative ratio") << "Supercalifragilisticexpialidocious" << -1.0;
    }

    void minimumWidthFloor()
    {
        QFETCH(QString, text);
        QFETCH(double, ratio);
        QCOMPARE(noteWithCard(text, QSizeF(175, 400))->computeMinWidth(ratio), 80.0);
    }

    void cachedMinimumWidthFollowsTextRatioAndFormatting()
    {
        const QString longWord = QStringLiteral("Supercalifragilistic");
        const auto note = noteWithCard(longWord, QSizeF(175, 200));
        const double regular = note->computeMinWidth(0.875);
        QCOMPARE(note->computeMinWidth(0.875), regular);

        note->setTextFormatting(bold());
        const double boldWidth = note->computeMinWidth(0.875);
        QVERIFY(boldWidth > regular);
        // A note that never computed its regular width gives the reference. If the first note
        // answered from a stale cache, it would return the narrower regular value.
        const auto freshBold = noteWithCard(longWord, QSizeF(175, 200));
        freshBold->setTextFormatting(bold());
        QCOMPARE(boldWidth, freshBold->computeMinWidth(0.875));

        // A flatter card needs more width for the same line.
        QVERIFY(note->computeMinWidth(3.0) > boldWidth);
        note->setText(longWord + longWord);
        QCOMPARE(note->text(), longWord + longWord);
        QVERIFY(note->computeMinWidth(0.875) > boldWidth);

        // An emptied cache must not answer for an empty text.
        note->setTextFormatting(ToggleOption{});
        note->setText(QString());
        QCOMPARE(note->computeMinWidth(0.875), 80.0);
    }

    // The anchor is the corner that must not move while the card is widened past the drag. It lies
    // opposite a corner handle; the east, south and floating sources hold the top left, and the
    // north and west edges hold the bottom right.
    void resizeKeepsTheTextWidth_data()
    {
        QTest::addColumn<EditorTypes::ResizeSource>("source");
        QTest::addColumn<QString>("anchor");
        using Source = EditorTypes::ResizeSource;
        QTest::newRow("east") << Source::East << "topLeft";
        QTest::newRow("south-east") << Source::SouthEast << "topLeft";
        QTest::newRow("south") << Source::South << "topLeft";
        QTest::newRow("floating") << Source::Floating << "topLeft";
        QTest::newRow("north-west") << Source::NorthWest << "bottomRight";
        QTest::newRow("north") << Source::North << "bottomRight";
        QTest::newRow("west") << Source::West << "bottomRight";
        QTest::newRow("north-east") << Source::NorthEast << "bottomLeft";
        QTest::newRow("south-west") << Source::SouthWest << "topRight";
    }

    void resizeKeepsTheTextWidth()
    {
        QFETCH(EditorTypes::ResizeSource, source);
        QFETCH(QString, anchor);
        const auto note = noteWithCard(QStringLiteral("Supercalifragilistic"), QSizeF(175, 200));
        const QRectF dragged(100, 100, 60, 80);
        const double minWidth = note->computeMinWidth(60.0 / 80.0);
        QVERIFY(minWidth > dragged.width());

        QSignalSpy geometry(note.get(), &Annotation::geometryChanged);
        QVERIFY(note->updateFromBounds(dragged, source));
        QCOMPARE(geometry.count(), 1);
        // The dragged 60 by 80 is too narrow for the word, so the card takes the minimum width and
        // keeps the dragged ratio of 0.75. A minimum width of 150, for example, would give a
        // height of 200.
        const QSizeF expected(minWidth, minWidth / (60.0 / 80.0));
        QCOMPARE(cardSize(*note), expected);
        const QRectF card(note->startPoint(), note->endPoint());
        if (anchor == QLatin1String("topLeft"))
            QCOMPARE(card.topLeft(), dragged.topLeft());
        else if (anchor == QLatin1String("bottomRight"))
            QCOMPARE(card.bottomRight(), dragged.bottomRight());
        else if (anchor == QLatin1String("bottomLeft"))
            QCOMPARE(card.bottomLeft(), dragged.bottomLeft());
        else
            QCOMPARE(card.topRight(), dragged.topRight());
    }

    // None normalizes the rectangle and applies no minimum: x 50 with width -30 becomes 20 to 50.
    // The other sources enforce 80, so 40 by 80 doubles to 80 by 160. A height of zero has no
    // ratio, so 0.875 is used and the height becomes 80 / 0.875.
    void resizeWithoutALimit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<EditorTypes::ResizeSource>("source");
        QTest::addColumn<QRectF>("bounds");
        QTest::addColumn<QRectF>("card");
        using Source = EditorTypes::ResizeSource;
        QTest::newRow("wider than needed keeps its size")
            << "Hi" << Source::SouthEast << QRectF(10, 10, 300, 100) << QRectF(10, 10, 300, 100);
        QTest::newRow("none applies the bounds exactly")
            << "Supercalifragilistic" << Source::None << QRectF(50, 50, -30, -20) << QRectF(20, 30, 30, 20);
        QTest::newRow("empty text stops at 80")
            << "" << Source::East << QRectF(0, 0, 40, 80) << QRectF(0, 0, 80, 160);
        QTest::newRow("flat bounds take the base ratio")
            << "" << Source::East << QRectF(0, 0, 40, 0) << QRectF(0, 0, 80, 80 / 0.875);
    }

    void resizeWithoutALimit()
    {
        QFETCH(QString, text);
        QFETCH(EditorTypes::ResizeSource, source);
        QFETCH(QRectF, bounds);
        QFETCH(QRectF, card);
        const auto note = noteWithCard(text, QSizeF(175, 200));
        QVERIFY(note->updateFromBounds(bounds, source));
        QCOMPARE(QRectF(note->startPoint(), note->endPoint()), card);
    }

    // The font size is derived from card and text and so is not stored. Loading must not run the
    // growth step, or the stored height of 333 would be lost; the edit afterwards does run it and
    // brings the height to 200.
    void loadingKeepsTheStoredCard()
    {
        const auto original = noteWithCard(QStringLiteral("Stored note"), QSizeF(175, 333));
        const QCborMap stored = original->toCbor();
        QVERIFY(!stored.contains(QStringLiteral("fontSize")));

        StickyNoteAnnotation loaded;
        loaded.fromCbor(stored);
        QCOMPARE(loaded.text(), QStringLiteral("Stored note"));
        QCOMPARE(loaded.endPoint(), QPointF(175, 333));
        // Outside loading the text sets the height it needs.
        loaded.setText(QStringLiteral("Stored note!"));
        QCOMPARE(cardSize(loaded).height(), 200.0);
    }

    void storedFormRoundTrips()
    {
        const auto original = noteWithCard(QStringLiteral("Round trip"), QSizeF(200, 260));
        ToggleOption right = original->textAlignment();
        right.indices = {2};
        original->setTextAlignment(right);
        original->setTextFormatting(bold());
        // Qt reads the eight digits as alpha, red, green, blue, so this colour also shows that an
        // alpha of 128 survives storage.
        original->setColor(QColor(QStringLiteral("#80112233")));
        original->setShadowEnabled(false);

        StickyNoteAnnotation loaded;
        loaded.fromCbor(original->toCbor());
        QCOMPARE(AnnotationTestHelpers::storedValues(loaded), AnnotationTestHelpers::storedValues(*original));
    }

    void alignmentDefaultsToCentre_data()
    {
        QTest::addColumn<QVariantList>("indices");
        QTest::addColumn<int>("selected");
        QTest::newRow("left") << QVariantList{0} << 0;
        QTest::newRow("out of range") << QVariantList{7} << 1;
        QTest::newRow("nothing selected") << QVariantList{} << 1;
    }

    // The option passed in carries indices and no choices, yet the note keeps its three. An index
    // outside them, or none at all, selects 1, the same as a new note.
    void alignmentDefaultsToCentre()
    {
        QFETCH(QVariantList, indices);
        QFETCH(int, selected);
        StickyNoteAnnotation note;
        QCOMPARE(note.textAlignment().indices, QVariantList{1});
        ToggleOption option;
        option.indices = indices;
        note.setTextAlignment(option);
        QCOMPARE(note.textAlignment().indices, QVariantList{selected});
        QCOMPARE(note.textAlignment().options.size(), 3);
    }

    // The hits match a margin of 5 times the second argument: at 1.0 the right edge at 100 reaches
    // to 105 but not 105.5, and at 2.0 the bottom edge at 120 reaches to 130. intersectsRect() has
    // no such margin, so a rectangle starting at 101 misses. An unknown control point name is
    // refused without a signal.
    void controlPointsAndHitTests()
    {
        const auto note = noteWithCard(QString(), QSizeF(175, 200));
        QSignalSpy moved(note.get(), &Annotation::controlPointUpdated);
        QVERIFY(note->updateControlPoint(QStringLiteral("end"), QPointF(100, 120)));
        QVERIFY(!note->updateControlPoint(QStringLiteral("corner"), QPointF(1, 1)));
        QCOMPARE(moved.count(), 1);
        QCOMPARE(note->endPoint(), QPointF(100, 120));
        QVERIFY(note->containsPoint(QPointF(105, 60), 1.0));
        QVERIFY(!note->containsPoint(QPointF(105.5, 60), 1.0));
        QVERIFY(note->containsPoint(QPointF(50, 130), 2.0));
        QVERIFY(note->intersectsRect(QRectF(90, 110, 50, 50)));
        QVERIFY(!note->intersectsRect(QRectF(101, 0, 50, 50)));
    }

    void factoryCreatesStickyNotes()
    {
        AnnotationFactory::initialize();
        // The factory hands over a plain pointer, and the unique_ptr takes charge of deleting it.
        // The cast gives null both for a missing object and for another type.
        std::unique_ptr<Annotation> created(
            AnnotationFactory::instance()->createAnnotation(QStringLiteral("sticky_note")));
        QVERIFY(qobject_cast<StickyNoteAnnotation*>(created.get()));
    }
};

QTEST_MAIN(TestStickyNoteAnnotation)
#include "tst_stickynoteannotation.moc"
