/*
 * Checks how Markdown release notes become cleaned Markdown and then styled HTML. The text stages
 * are compared as strings, while the HTML is loaded into a QTextDocument and compared block by
 * block, so margins and weights are judged after Qt has parsed them. Most tables reuse the notes
 * in kNotes, and the last two tests read the bundled changelog resource instead. main sets the
 * application version before the tests because one of them compares it with the newest release.
 */
#include "changelogservice.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

namespace {

// Two Unreleased sections above the first release, an empty section before the next release, a
// release without a date whose first item takes the date's place, a date followed by an item rather
// than a section, and an empty section at the end.
const char* const kNotes = R"md(# Changelog

Notes of every release.

## [Unreleased]

### Added

- Not shipped yet.

## [Unreleased]

- Also not shipped.

## [1.2.0] - 2026-01-05

### Added

- Scrolling capture
  across several screens.

- Pinned images.

### Fixed

## [1.1.0]
- Faster history.
- Smaller files.

### Changed

- Quieter log.

## [1.0.0] - 2025-12-01

- First release.

### Removed
)md";

// What sanitize must make of kNotes: everything above the first release is gone, the empty Fixed
// and Removed sections are dropped, dates stand in their own paragraph, and three releases are
// parted by two rules. The text ends without a newline.
const char* const kSanitizedNotes = R"md(## 1.2.0

2026-01-05


### Added

- Scrolling capture
  across several screens.
- Pinned images.

---

## 1.1.0
- Faster history.
- Smaller files.

### Changed

- Quieter log.

---

## 1.0.0

2025-12-01

- First release.)md";

// One block of the rendered document as the changelog window reads it back.
QString describe(const QTextBlock& block)
{
    const QTextBlockFormat format = block.blockFormat();
    // Looks only at the first fragment, so a block with mixed formatting is described by how it
    // starts.
    const QTextCharFormat text = block.begin().fragment().charFormat();
    // The multi-argument arg() fills all places in one pass, so a percent sign in the block text
    // is not taken for a placeholder. An unset size adjustment converts to 0 and prints as +0.
    return QStringLiteral("h%1 %2 top=%3 bottom=%4 weight=%5%6 size%7")
        .arg(QString::number(format.headingLevel()), block.text(), QString::number(format.topMargin()),
             QString::number(format.bottomMargin()), QString::number(text.fontWeight()),
             text.fontItalic() ? QStringLiteral(" italic") : QString(),
             QString::asprintf("%+d", text.property(QTextFormat::FontSizeAdjustment).toInt()));
}

QStringList renderedBlocks(const QString& html)
{
    QTextDocument document;
    document.setHtml(html);
    QStringList blocks;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        blocks.append(describe(block));
    return blocks;
}

QString divider(const QString& colour, int gap)
{
    return QStringLiteral("<p style=\"background-color:%1; font-size:1px; margin-top:%2px; margin-bottom:0px;\">&#8203;</p>")
        .arg(colour, QString::number(gap));
}

}

class TestChangelogService : public QObject
{
    Q_OBJECT

private slots:
    void firstReleaseLine_data();
    void firstReleaseLine();
    void sanitize_data();
    void sanitize();
    void blockStyles_data();
    void blockStyles();
    void dividers_data();
    void dividers();
    void nothingReleasedRendersNothing_data();
    void nothingReleasedRendersNothing();
    void shippedNotes();
    void missingResourceWarnsOnce();
};

// The expected value is a zero-based line index, or -1 when there is no release. It is written as
// qsizetype because Qt Test requires the data to have exactly the column's type.
void TestChangelogService::firstReleaseLine_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<qsizetype>("expected");
    QTest::newRow("no lines") << QStringList() << qsizetype(-1);
    QTest::newRow("only unreleased") << QStringList{"# Changelog", "## [Unreleased]", "- x"} << qsizetype(-1);
    QTest::newRow("after several unreleased")
        << QStringList{"## [Unreleased]", "- a", "## [Unreleased]", "## [2.0.0] - 2026-02-01"} << qsizetype(3);
    // Only the exact spelling "Unreleased" is skipped; in lower case the label counts as a release
    // name.
    QTest::newRow("label is case-sensitive") << QStringList{"## [unreleased]"} << qsizetype(0);
    // A title whose bracket never closes is passed over, so the search goes on to index 1.
    QTest::newRow("no closing bracket") << QStringList{"## [1.0.0 - 2026-01-01", "## [1.0.0]"} << qsizetype(1);
    QTest::newRow("empty brackets count") << QStringList{"## [] - 2026-01-01"} << qsizetype(0);
    // The first four lines each miss the "## [" form in one way, leaving index 4 as the first
    // match.
    QTest::newRow("other heading forms")
        << QStringList{"##[1.0.0]", " ## [1.0.0]", "### [1.0.0]", "## 1.0.0", "## [1.0.0]"} << qsizetype(4);
}

void TestChangelogService::firstReleaseLine()
{
    QFETCH(QStringList, lines);
    QFETCH(qsizetype, expected);
    QCOMPARE(ChangelogService::firstReleaseLine(lines), expected);
}

void TestChangelogService::sanitize_data()
{
    QTest::addColumn<QString>("markdown");
    QTest::addColumn<QString>("expected");
    QTest::newRow("notes") << QString::fromUtf8(kNotes) << QString::fromUtf8(kSanitizedNotes);
    QTest::newRow("no date") << "## [1.2.0]\n- a" << "## 1.2.0\n- a";
    // Brackets are needed only to find the first release. After that a plain "## " title also
    // starts a release, with its own rule and split-off date.
    QTest::newRow("later titles need no brackets")
        << "## [2.0.0]\n- a\n## 1.0.0 - 2026-01-05\n- b" << "## 2.0.0\n- a\n\n---\n\n## 1.0.0\n\n2026-01-05\n\n- b";
    // Without its brackets the title is " - " plus the date. A separator at position 0 would leave
    // an empty version, so the title is not split, and both spaces after ## remain.
    QTest::newRow("separator only after the first character")
        << "## [] - 2026-01-05\n- a" << "##  - 2026-01-05\n- a";
    // The split happens at the first " - " only. The trailing newline is left by the blank line
    // that follows the date when no item comes after it.
    QTest::newRow("date keeps later separators") << "## [1.0.0] - 2026-01-05 - hotfix"
                                                 << "## 1.0.0\n\n2026-01-05 - hotfix\n";
    // A section title appears only once an item follows it. Added has none before Fixed arrives,
    // so Fixed takes its place.
    QTest::newRow("pending section replaced by the next") << "## [1.0.0]\n### Added\n### Fixed\n- a"
                                                          << "## 1.0.0\n\n### Fixed\n\n- a";
    // Splitting at the newline leaves a lone carriage return on the empty line, which still counts
    // as blank. The item "- a" keeps its carriage return, while the title loses its own.
    QTest::newRow("blank lines with carriage returns dropped")
        << "## [1.0.0]\r\n- a\r\n\r\n- b" << "## 1.0.0\n- a\r\n- b";
    QTest::newRow("no release") << "# Changelog\n\n## [Unreleased]\n- a" << "";
}

void TestChangelogService::sanitize()
{
    QFETCH(QString, markdown);
    QFETCH(QString, expected);
    QCOMPARE(ChangelogService::sanitize(markdown), expected);
}

void TestChangelogService::blockStyles_data()
{
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<QStringList>("blocks");
    // Release gap, section gap and section tail: 2, 1.4 and 0.3 times the size, halves rounded up.
    const auto expected = [](int release, int section, int tail) {
        const QString r = QString::number(release);
        const QString s = QString::number(section);
        const QString t = QString::number(tail);
        // The first line under a release title sits in the date's place. When a section title
        // follows, it has no bottom margin, because the section brings its own gap above. When an
        // item follows, it carries the section gap itself, as the date of 1.0.0 and "Faster
        // history." in the undated 1.1.0 do.
        return QStringList{
            "h2 1.2.0 top=0 bottom=0 weight=700 size+2",
            "h0 2026-01-05 top=0 bottom=0 weight=400 size+0",
            "h3 Added top=" + s + " bottom=" + t + " weight=700 italic size+0",
            "h0 Scrolling capture across several screens. top=0 bottom=0 weight=400 size+0",
            "h0 Pinned images. top=0 bottom=0 weight=400 size+0",
            "h0 \u200B top=" + r + " bottom=0 weight=400 size+0",
            "h2 1.1.0 top=" + r + " bottom=0 weight=700 size+2",
            "h0 Faster history. top=0 bottom=" + s + " weight=400 size+0",
            "h0 Smaller files. top=0 bottom=0 weight=400 size+0",
            "h3 Changed top=" + s + " bottom=" + t + " weight=700 italic size+0",
            "h0 Quieter log. top=0 bottom=0 weight=400 size+0",
            "h0 \u200B top=" + r + " bottom=0 weight=400 size+0",
            "h2 1.0.0 top=" + r + " bottom=0 weight=700 size+2",
            "h0 2025-12-01 top=0 bottom=" + s + " weight=400 size+0",
            "h0 First release. top=0 bottom=0 weight=400 size+0",
        };
    };
    QTest::newRow("14 px") << 14 << expected(28, 20, 4);
    // The section tail is 0.3 * 15 = 4.5, which becomes 5, while the gaps of 30 and 21 are exact.
    QTest::newRow("15 px, a half rounds up") << 15 << expected(30, 21, 5);
    QTest::newRow("5 px") << 5 << expected(10, 7, 2);
    // Sizes below 1 are replaced as a whole, so the margins and the font size both come from 14.
    QTest::newRow("zero falls back to 14 px") << 0 << expected(28, 20, 4);
    QTest::newRow("negative falls back to 14 px") << -3 << expected(28, 20, 4);
}

void TestChangelogService::blockStyles()
{
    QFETCH(int, pixelSize);
    QFETCH(QStringList, blocks);
    const QString html = ChangelogService::renderHtml(QString::fromUtf8(kNotes), QStringLiteral("Inter"), pixelSize,
                                                      QStringLiteral("#2a2a2a"));

    QCOMPARE(renderedBlocks(html), blocks);
    const int px = pixelSize >= 1 ? pixelSize : 14;
    // Checked in the HTML text because the block descriptions record only the relative size
    // adjustment, not the pixel size.
    QVERIFY2(html.contains(QStringLiteral("font-family:'Inter'; font-size:%1px;").arg(px)), qPrintable(html));
}

void TestChangelogService::dividers_data()
{
    QTest::addColumn<QString>("markdown");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QString>("expectedColour");
    QTest::addColumn<int>("count");
    QTest::newRow("three releases") << QString::fromUtf8(kNotes) << "#2a2a2a" << "#2a2a2a" << 2;
    // An empty colour is replaced by a mid grey, so the divider still has a valid background.
    QTest::newRow("empty colour") << QString::fromUtf8(kNotes) << "" << "#808080" << 2;
    QTest::newRow("two releases") << "## [2.0.0]\n- b\n## [1.0.0]\n- a" << "#ffffff" << "#ffffff" << 1;
    QTest::newRow("one release") << "## [1.0.0] - 2026-01-01\n- a" << "#ffffff" << "#ffffff" << 0;
}

void TestChangelogService::dividers()
{
    QFETCH(QString, markdown);
    QFETCH(QString, colour);
    QFETCH(QString, expectedColour);
    QFETCH(int, count);
    const QString html = ChangelogService::renderHtml(markdown, QStringLiteral("Inter"), 14, colour);
    // The gap above a divider is the release gap, 2 * 14 = 28 for the size used here.
    const QString line = divider(expectedColour, 28);

    QCOMPARE(html.count(line), count);
    // The "---" rules from sanitize would normally render as hr elements; each one must have been
    // turned into a divider paragraph.
    QVERIFY(!html.contains(QLatin1String("<hr")));
    // None before the first release title.
    QVERIFY(html.indexOf(QLatin1String("<h2")) >= 0);
    // With a single release there is no divider, indexOf returns -1, and the position check would
    // fail.
    if (count > 0)
        QVERIFY(html.indexOf(line) > html.indexOf(QLatin1String("<h2")));
}

void TestChangelogService::nothingReleasedRendersNothing_data()
{
    QTest::addColumn<QString>("markdown");
    QTest::newRow("empty") << "";
    QTest::newRow("title only") << "# Changelog\n\nNothing yet.";
    QTest::newRow("unreleased only") << "## [Unreleased]\n### Added\n- a";
}

void TestChangelogService::nothingReleasedRendersNothing()
{
    QFETCH(QString, markdown);
    const QString html = ChangelogService::renderHtml(markdown, QStringLiteral("Inter"), 14, QStringLiteral("#808080"));
    QVERIFY(html.isNull() || html.isEmpty());
    // Qt treats a null and an empty QString as equal, so either form passes.
    QCOMPARE(html, QString());
}

void TestChangelogService::shippedNotes()
{
    const ChangelogService service;
    const QString raw = service.rawChangelog();
    QVERIFY(raw.startsWith(QLatin1String("# Changelog\n")));
    QVERIFY(ChangelogService::firstReleaseLine(raw.split(QLatin1Char('\n'))) > 0);

    const QString html = service.html(QStringLiteral("Inter"), 14, QStringLiteral("#303030"));
    const QStringList blocks = renderedBlocks(html);
    QVERIFY(!blocks.isEmpty());
    // The newest release must be the version set in main, so the two have to be changed together.
    // The trailing space stops 1.3.3 from matching a longer version such as 1.3.30.
    QVERIFY2(blocks.first().startsWith(QLatin1String("h2 ") + QCoreApplication::applicationVersion() + QLatin1Char(' ')),
             qPrintable(blocks.first()));
    QVERIFY(!html.contains(QLatin1String("Unreleased")));
}

void TestChangelogService::missingResourceWarnsOnce()
{
    Q_CLEANUP_RESOURCE(changelog);
    // Registers the resource again on every way out, including the early return of a failed check,
    // so nothing that runs later is left without it.
    const auto restore = qScopeGuard([] { Q_INIT_RESOURCE(changelog); });
    QVERIFY(!QFile::exists(ChangelogService::ResourcePath));

    const QRegularExpression warning(QStringLiteral(
        "\\[WARN \\] \\[ChangelogService\\] CHANGELOG\\.md resource is missing — the Changelog window will be empty$"));
    // ignoreMessage fails the test if the warning never comes and uses up one occurrence;
    // failOnWarning then fails on a second. Together they demand exactly one warning across the
    // three calls below. Both are in place before the service is built, so a warning from its
    // constructor would count too.
    QTest::ignoreMessage(QtWarningMsg, warning);
    QTest::failOnWarning(warning);
    const ChangelogService service;
    QCOMPARE(service.html(QStringLiteral("Inter"), 14, QStringLiteral("#808080")), QString());
    QCOMPARE(service.html(QStringLiteral("Inter"), 16, QString()), QString());
    QCOMPARE(service.rawChangelog(), QString());
}

// Creates the application itself because the version has to be set between that step and the test
// run.
int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral("1.3.3"));
    TestChangelogService test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_changelogservice.moc"
