/*
 * Turns Markdown release notes into HTML in three passes: sanitize rewrites the text, styleBlocks
 * sets fonts and margins on the parsed document, and a last replacement swaps the rules in the
 * HTML. The passes depend on each other, since the styling expects the date as a block of its own
 * right after the release title, which is how sanitize writes it. Only the loaded text is kept
 * between calls; the HTML is built anew each time.
 */
#include "changelogservice.h"

#include "logger.h"

#include <QFile>
#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>

namespace {

constexpr int kDefaultPixelSize = 14;
const QString kDefaultDividerColor = QStringLiteral("#808080");
const QString kCategory = QStringLiteral("ChangelogService");

// Halves round up.
int wholePixels(double value)
{
    return int(std::floor(value + 0.5));
}

struct Spacing
{
    int releaseGap;
    int sectionGap;
    int sectionTail;
};

// At 14 pixels the gaps are 28, 20 (from 19.6) and 4 (from 4.2).
Spacing spacingFor(int px)
{
    return {wholePixels(2.0 * px), wholePixels(1.4 * px), wholePixels(0.3 * px)};
}

// The release title and its date, split at the first " - " after the title's first character.
struct ReleaseTitle
{
    QString title;
    QString date;
};

// The first three characters are the "## " marker. "## [1.2] - today" gives the title "1.2" and
// the date "today"; without a separator the whole line is the title and the date is empty.
ReleaseTitle splitReleaseTitle(const QString& headingLine)
{
    QString title = headingLine.mid(3).trimmed();
    title.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    const qsizetype separator = title.indexOf(QLatin1String(" - "));
    if (separator <= 0)
        return {title, QString()};
    return {title.left(separator), title.mid(separator + 3).trimmed()};
}

void formatBlock(const QTextBlock& block, const QTextCharFormat& charFormat, const QTextBlockFormat& blockFormat)
{
    QTextCursor cursor(block);
    // Merging keeps properties that are not named, such as the heading level, which styleBlocks
    // still has to read.
    cursor.mergeBlockFormat(blockFormat);
    cursor.setPosition(block.position());
    // A block's length includes its closing separator, so one is taken off to keep the selection
    // inside the block.
    cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
    cursor.mergeCharFormat(charFormat);
}

QTextCharFormat textFormat(QFont::Weight weight, bool italic, int sizeAdjustment)
{
    QTextCharFormat format;
    format.setFontWeight(weight);
    format.setFontItalic(italic);
    // A step relative to the document's font, so headings grow with the base size; 0 undoes the
    // enlargement that Markdown import gives a heading.
    format.setProperty(QTextFormat::FontSizeAdjustment, sizeAdjustment);
    return format;
}

QTextBlockFormat margins(int top, int bottom)
{
    QTextBlockFormat format;
    format.setTopMargin(top);
    format.setBottomMargin(bottom);
    return format;
}

bool isHeading(const QTextBlock& block)
{
    return block.isValid() && block.blockFormat().headingLevel() > 0;
}

// Goes through the blocks once with two flags: one gives the first heading no top margin, so the
// text starts at the top edge, and the other marks the block after a release title.
void styleBlocks(QTextDocument& document, const Spacing& spacing)
{
    bool firstHeading = true;
    bool afterTitle = false;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        // Any block without a heading level that directly follows a title is styled as its date,
        // whatever it says.
        if (afterTitle && level == 0) {
            // A section heading brings its own gap above, so the date adds one only when something
            // else follows. After the last block, next() is invalid and counts as no heading.
            const int bottom = isHeading(block.next()) ? 0 : spacing.sectionGap;
            formatBlock(block, textFormat(QFont::Normal, false, 0), margins(0, bottom));
            afterTitle = false;
        } else if (level == 2) {
            formatBlock(block, textFormat(QFont::Bold, false, 2), margins(firstHeading ? 0 : spacing.releaseGap, 0));
            afterTitle = true;
            firstHeading = false;
        } else if (level > 0) {
            formatBlock(block, textFormat(QFont::Bold, true, 0),
                        margins(firstHeading ? 0 : spacing.sectionGap, spacing.sectionTail));
            afterTitle = false;
            firstHeading = false;
        } else {
            afterTitle = false;
        }
    }
}

}

ChangelogService::ChangelogService(QObject* parent)
    : QObject(parent)
{
}

QString ChangelogService::html(const QString& fontFamily, int baseFontPixelSize, const QString& dividerColor) const
{
    return renderHtml(rawChangelog(), fontFamily, baseFontPixelSize, dividerColor);
}

QString ChangelogService::rawChangelog() const
{
    if (m_loaded)
        return m_changelog;
    // Set before the file is opened, so a failure is remembered too and the warning is logged only
    // once.
    m_loaded = true;
    QFile file(ResourcePath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        KLOG_WARN(kCategory, QStringLiteral("CHANGELOG.md resource is missing — the Changelog window will be empty"));
        return m_changelog;
    }
    m_changelog = QString::fromUtf8(file.readAll());
    return m_changelog;
}

qsizetype ChangelogService::firstReleaseLine(const QStringList& lines)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        if (!line.startsWith(QLatin1String("## [")))
            continue;
        // The search starts behind the four characters "## [". In "## [1.2]" the bracket closes at
        // index 7, so the slice of three characters from 4 is "1.2". A line without a closing
        // bracket is passed over.
        const qsizetype close = line.indexOf(QLatin1Char(']'), 4);
        if (close >= 0 && QStringView(line).sliced(4, close - 4) != QLatin1String("Unreleased"))
            return i;
    }
    return -1;
}

// Everything above the first release is dropped. A section heading is held back until a line of
// content follows it, so an empty section disappears when the next heading replaces or clears it.
QString ChangelogService::sanitize(const QString& markdown)
{
    const QStringList lines = markdown.split(QLatin1Char('\n'));
    const qsizetype first = firstReleaseLine(lines);
    if (first < 0)
        return QString();

    QStringList output;
    QString pendingSection;
    for (qsizetype i = first; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        if (line.startsWith(QLatin1String("### "))) {
            pendingSection = line;
        } else if (line.startsWith(QLatin1String("## "))) {
            pendingSection.clear();
            const ReleaseTitle release = splitReleaseTitle(line);
            // The blank lines matter: "---" directly below text would make that text a heading in
            // Markdown instead of drawing a rule.
            if (!output.isEmpty())
                output << QString() << QStringLiteral("---") << QString();
            output << QStringLiteral("## ") + release.title;
            // Set apart by blank lines, the date becomes its own paragraph instead of running into
            // the text below.
            if (!release.date.isEmpty())
                output << QString() << release.date << QString();
        } else if (!line.trimmed().isEmpty()) {
            if (!pendingSection.isEmpty()) {
                output << QString() << pendingSection << QString();
                pendingSection.clear();
            }
            // Blank lines of the source are not copied; those in the output are the ones added
            // around headings, dates and rules.
            output << line;
        }
    }
    return output.join(QLatin1Char('\n'));
}

QString ChangelogService::renderHtml(const QString& markdown, const QString& fontFamily, int baseFontPixelSize,
                                     const QString& dividerColor)
{
    const QString reduced = sanitize(markdown);
    if (reduced.isEmpty())
        return QString();
    // Zero and negative sizes fall back to the default, and the gaps are worked out from the
    // corrected size.
    const int px = baseFontPixelSize >= 1 ? baseFontPixelSize : kDefaultPixelSize;

    QTextDocument document;
    QFont font = document.defaultFont();
    font.setFamily(fontFamily);
    font.setPixelSize(px);
    document.setDefaultFont(font);
    document.setMarkdown(reduced, QTextDocument::MarkdownDialectCommonMark);

    const Spacing spacing = spacingFor(px);
    // Has to follow setMarkdown, which replaces the document's content and with it any formatting.
    styleBlocks(document, spacing);

    QString html = document.toHtml();
    // A paragraph one pixel high whose background forms the line; the zero-width space gives it
    // something to lay out without showing a character.
    const QString divider = QStringLiteral("<p style=\"background-color:%1; font-size:1px; margin-top:%2px; "
                                           "margin-bottom:0px;\">&#8203;</p>")
                                .arg(dividerColor.isEmpty() ? kDefaultDividerColor : dividerColor,
                                     QString::number(spacing.releaseGap));
    // Matches only this exact spelling of the tag, so the divider depends on how toHtml writes a
    // rule.
    html.replace(QLatin1String("<hr />"), divider);
    return html;
}
