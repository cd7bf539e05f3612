#include "pathredaction.h"

#include <QRegularExpression>

namespace PathRedaction {

namespace {

// A path starts at the beginning of the text or after a space or a delimiter, as a file URL, a
// home path or a slash followed by a name. It runs to a space, a quote, a bracket, a comma or a
// semicolon, and on over spaces while the next word holds a slash or a dot.
const QRegularExpression& pathPattern()
{
    static const QRegularExpression pattern(QStringLiteral(
        R"((?:^|(?<=[\s"'`(\[{<=,:;]))(?:(?i:file:/)|~/|/(?=[^\s/"'`<>()\[\]{},;]))[^\s"'`<>()\[\]{},;]*)"
        R"((?: [^\s"'`<>()\[\]{},;]*[/.][^\s"'`<>()\[\]{},;]*)*)"));
    return pattern;
}

qsizetype trailingPunctuation(QStringView path)
{
    qsizetype count = 0;
    while (count < path.size() - 1 && QStringView(u".:").contains(path[path.size() - 1 - count]))
        ++count;
    return count;
}

}

QString redact(const QString& text)
{
    QString redacted;
    qsizetype copiedUpTo = 0;
    auto matches = pathPattern().globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const qsizetype length = match.capturedLength() - trailingPunctuation(match.capturedView());
        redacted += QStringView(text).mid(copiedUpTo, match.capturedStart() - copiedUpTo);
        redacted += Placeholder;
        copiedUpTo = match.capturedStart() + length;
    }
    if (copiedUpTo == 0)
        return text;
    redacted += QStringView(text).mid(copiedUpTo);
    return redacted;
}

}
