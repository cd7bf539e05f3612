/*
 * Checks how TextLineAssembly::linesOfWords groups word rectangles into lines, using hand-placed
 * regions and no application object. Grouping and order are compared as plain lists of strings;
 * the joined rectangle and confidence have a test of their own.
 */
#include "textlineassembly.h"

#include <QTest>

namespace {

using Regions = QList<TextLineRegion>;

TextLineRegion region(double x, double y, double width, double height, const QString& text, double confidence = 0.9)
{
    return {QRectF(x, y, width, height), confidence, text};
}

QStringList texts(const Regions& lines)
{
    QStringList result;
    for (const TextLineRegion& line : lines)
        result.append(line.text);
    return result;
}

}

class TestTextLineAssembly : public QObject
{
    Q_OBJECT

private slots:
    void wordsJoinIntoLines_data()
    {
        QTest::addColumn<Regions>("words");
        QTest::addColumn<QStringList>("lines");

        QTest::newRow("nothing") << Regions{} << QStringList{};
        // Left edges of 86, 0 and 48 decide the order, not the positions in the list.
        QTest::newRow("words of a line, found out of order")
            << Regions{region(86, 2, 17, 10, QStringLiteral("of")), region(0, 0, 40, 12, QStringLiteral("Line")),
                       region(48, 0, 26, 12, QStringLiteral("182"))}
            << QStringList{QStringLiteral("Line 182 of")};
        // A word with a descender and a short word without ascenders still share the line.
        QTest::newRow("words of different heights")
            << Regions{region(0, 0, 80, 15, QStringLiteral("scrolling")), region(90, 3, 20, 9, QStringLiteral("on"))}
            << QStringList{QStringLiteral("scrolling on")};
        // The first row ends at y = 12 and the second starts at 19, so they share no height. They
        // are given bottom first, so the rows must be sorted too.
        QTest::newRow("rows apart")
            << Regions{region(0, 19, 40, 12, QStringLiteral("second")), region(0, 0, 40, 12, QStringLiteral("first"))}
            << QStringList{QStringLiteral("first"), QStringLiteral("second")};
        // Gaps of 24 and 25 beside words 12 high: the wider is a gutter between columns.
        QTest::newRow("a gap of twice the height joins, a wider one splits")
            << Regions{region(0, 0, 40, 12, QStringLiteral("a")), region(64, 0, 40, 12, QStringLiteral("b")),
                       region(129, 0, 40, 12, QStringLiteral("c"))}
            << QStringList{QStringLiteral("a b"), QStringLiteral("c")};
        // A blank word leaves neither an empty line nor a separator behind, and outer spaces are
        // trimmed from the word that stays.
        QTest::newRow("blank words left out")
            << Regions{region(0, 0, 40, 12, QStringLiteral(" ")), region(50, 0, 40, 12, QStringLiteral(" kept "))}
            << QStringList{QStringLiteral("kept")};
    }

    void wordsJoinIntoLines()
    {
        QFETCH(Regions, words);
        QFETCH(QStringList, lines);
        QCOMPARE(texts(TextLineAssembly::linesOfWords(words)), lines);
    }

    void aLineCoversItsWordsWithTheirMeanConfidence()
    {
        const Regions lines = TextLineAssembly::linesOfWords(
            {region(0, 2, 40, 10, QStringLiteral("one"), 0.6), region(50, 0, 40, 14, QStringLiteral("two"), 1.0)});
        QCOMPARE(lines.size(), 1);
        // The union of both words: x runs from 0 to 50 + 40 = 90, y from the smaller top 0 to the
        // larger bottom 14.
        QCOMPARE(lines.first().rect, QRectF(0, 0, 90, 14));
        // (0.6 + 1.0) / 2 = 0.8; QCOMPARE allows for rounding in doubles.
        QCOMPARE(lines.first().confidence, 0.8);
    }
};

QTEST_APPLESS_MAIN(TestTextLineAssembly)

#include "tst_textlineassembly.moc"
