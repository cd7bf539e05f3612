/*
 * Compares two versions by cutting each into runs of digits, runs of letters and single
 * separators. The first pair of parts that differs decides; if there is none, the extra parts of
 * the longer version do.
 */
#include "versioncomparator.h"

#include <QList>

namespace {

// Text ranks below a separator, which ranks below a number: "1.0b1" < "1.0.1" < "1.01".
enum class PartType { Text = 0, Separator = 1, Number = 2 };

struct Part
{
    PartType type;
    QStringView text;
};

PartType typeOf(QChar c)
{
    if (c.isDigit())
        return PartType::Number;
    if (c.isLetter())
        return PartType::Text;
    return PartType::Separator;
}

// "1.0b1" becomes "1", ".", "0", "b", "1", and an empty text gives no parts. The parts are views
// into version, which must outlive the list.
QList<Part> split(const QString& version)
{
    QList<Part> parts;
    qsizetype start = 0;
    for (qsizetype i = 1; i <= version.size(); ++i) {
        const PartType type = typeOf(version.at(start));
        // Every separator is a part of its own; digits and letters run on.
        if (i == version.size() || type == PartType::Separator || typeOf(version.at(i)) != type) {
            parts.append({type, QStringView(version).mid(start, i - start)});
            start = i;
        }
    }
    return parts;
}

// Works on the digits without converting them, so long numbers cannot overflow. Without leading
// zeros the longer number is larger: "007" against "12" becomes "7" against "12", which gives -1.
int compareNumbers(QStringView a, QStringView b)
{
    while (a.size() > 1 && a.front() == u'0')
        a = a.mid(1);
    while (b.size() > 1 && b.front() == u'0')
        b = b.mid(1);
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

int sign(int value)
{
    return (value > 0) - (value < 0);
}

}

int VersionComparator::compare(const QString& a, const QString& b)
{
    const QList<Part> left = split(a);
    const QList<Part> right = split(b);
    const qsizetype common = std::min(left.size(), right.size());
    for (qsizetype i = 0; i < common; ++i) {
        const Part& l = left.at(i);
        const Part& r = right.at(i);
        if (l.type != r.type)
            return int(l.type) < int(r.type) ? -1 : 1;
        // Separators have no branch, so "1-0" and "1.0" compare as equal.
        if (l.type == PartType::Number) {
            if (const int order = compareNumbers(l.text, r.text))
                return order;
        } else if (l.type == PartType::Text) {
            if (const int order = sign(l.text.compare(r.text)))
                return order;
        }
    }
    if (left.size() == right.size())
        return 0;
    // The longer one is newer, unless what it adds starts with text: "1.0b1" is a pre-release of "1.0".
    const bool leftLonger = left.size() > right.size();
    const Part& extra = leftLonger ? left.at(common) : right.at(common);
    const bool longerIsNewer = extra.type != PartType::Text;
    // For "1.0" against "1.0b2" the right side is longer and adds text, so both flags are false
    // and the result is 1: the left is newer.
    return leftLonger == longerIsNewer ? 1 : -1;
}
